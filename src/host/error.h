// Windows error codes of the host layer: a thread-local last error and its message texts.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The codes the host layer sets (Windows numbering).
namespace error {
inline constexpr std::uint32_t Success = 0;
inline constexpr std::uint32_t InvalidFunction = 1;
inline constexpr std::uint32_t FileNotFound = 2;
inline constexpr std::uint32_t PathNotFound = 3;
inline constexpr std::uint32_t TooManyOpenFiles = 4;
inline constexpr std::uint32_t AccessDenied = 5;
inline constexpr std::uint32_t InvalidHandle = 6;
inline constexpr std::uint32_t NotEnoughMemory = 8;
inline constexpr std::uint32_t InvalidDrive = 15;
inline constexpr std::uint32_t NotSameDevice = 17;
inline constexpr std::uint32_t NoMoreFiles = 18;
inline constexpr std::uint32_t WriteProtect = 19;
inline constexpr std::uint32_t GenFailure = 31;
inline constexpr std::uint32_t SharingViolation = 32;
inline constexpr std::uint32_t HandleEof = 38;
inline constexpr std::uint32_t NotSupported = 50;
inline constexpr std::uint32_t BadNetPath = 53;
inline constexpr std::uint32_t FileExists = 80;
inline constexpr std::uint32_t InvalidParameter = 87;
inline constexpr std::uint32_t DiskFull = 112;
inline constexpr std::uint32_t InsufficientBuffer = 122;
inline constexpr std::uint32_t InvalidName = 123;
inline constexpr std::uint32_t NegativeSeek = 131;
inline constexpr std::uint32_t DirNotEmpty = 145;
inline constexpr std::uint32_t Busy = 170;
inline constexpr std::uint32_t AlreadyExists = 183;
inline constexpr std::uint32_t FilenameExcedRange = 206;
inline constexpr std::uint32_t FileTooLarge = 223;
inline constexpr std::uint32_t Directory = 267;
inline constexpr std::uint32_t TooManyPosts = 298;
inline constexpr std::uint32_t IoDevice = 1117;
inline constexpr std::uint32_t Cancelled = 1223;
inline constexpr std::uint32_t NoneMapped = 1332;
inline constexpr std::uint32_t InvalidSecurityDescr = 1338;
inline constexpr std::uint32_t AllottedSpaceExceeded = 1344;
inline constexpr std::uint32_t CantResolveFilename = 1921;
}  // namespace error

// The calling thread's last error.
std::uint32_t getLastError();
void setLastError(std::uint32_t code);

// The Windows code for a POSIX errno value. ENOENT gives 2 (file not found); callers that know
// a directory level is missing use 3 themselves.
std::uint32_t errorFromErrno(int errnoValue);

// Sets the last error from errno (ENOENT: 2, or 3 when the parent directory of `hostPath` is
// missing, as Windows tells the two apart) and returns it.
std::uint32_t setLastErrorFromErrno(int errnoValue, const std::string& hostPath = {});

// The system's text of a code, as Windows words it, ending in CR LF; empty for an unknown code.
std::string formatMessage(std::uint32_t code);

}  // namespace host
