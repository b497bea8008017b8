// Files and directories with Windows semantics on the host file system.
//
// Every function takes Windows paths (UTF-8, mapped by mapPath of host/drives.h), returns the
// result the Windows call of the same name returns, and sets the thread's last error on failure.
//
// What the host cannot hold:
// - Attributes: read-only is the owner's write bit of a file (setting it clears every write bit,
//   clearing it sets the owner's); a directory is never read-only. Hidden, system, archive and the
//   other bits are not kept: they are ignored when set and never reported.
// - Symbolic links: a directory search reports a link as a reparse point (0x400), never as a
//   directory; the attribute calls report its target's attributes, times and size with that bit, or
//   the bit alone when the target is missing. Opening a file for its data follows a link; no other
//   call changes, copies or removes anything through one.
// - Times: the creation time is the file's birth time where the host file system records one, else
//   its last write time; it cannot be set (setFileTime ignores it).
// - Sharing: emulated with advisory locks (flock), so it holds between handles of this layer only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace host {

namespace attribute {
inline constexpr std::uint32_t ReadOnly = 0x01;
inline constexpr std::uint32_t Hidden = 0x02;
inline constexpr std::uint32_t System = 0x04;
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Archive = 0x20;
inline constexpr std::uint32_t Normal = 0x80;
inline constexpr std::uint32_t ReparsePoint = 0x400;
}  // namespace attribute

inline constexpr std::uint32_t InvalidFileAttributes = 0xFFFFFFFFu;

// File times are Windows file times: 100-nanosecond intervals since 1601-01-01 UTC.
struct FileAttributeData {
  std::uint32_t attributes = 0;
  std::uint64_t creationTime = 0;
  std::uint64_t lastAccessTime = 0;
  std::uint64_t lastWriteTime = 0;
  std::uint64_t size = 0;
};

// A path mapped once (mapPath of host/drives.h) for several calls on one file, such as a test of the
// path followed by its opening. The calls that take it behave as those that take the Windows path.
struct MappedPath {
  std::string hostPath;
};
bool mapPath(const std::string& path, MappedPath& mapped);

// GetFileAttributes: InvalidFileAttributes when the path does not exist or cannot be examined.
std::uint32_t getFileAttributes(const std::string& path);
std::uint32_t getFileAttributes(const MappedPath& path);
// GetFileAttributesEx with the standard information level.
bool getFileAttributesEx(const std::string& path, FileAttributeData& data);
// SetFileAttributes: only the read-only bit of a file is kept (see above); a link is left as it is.
bool setFileAttributes(const std::string& path, std::uint32_t attributes);

bool createDirectory(const std::string& path);
// RemoveDirectory: also removes a symbolic link to a directory; never a drive root.
bool removeDirectory(const std::string& path);
// DeleteFile: a read-only file fails with error 5; a symbolic link is removed itself.
bool deleteFile(const std::string& path);
// CopyFile: fails on an existing destination when `failIfExists` is set (error 80), on a read-only
// or directory destination (5) and onto the source itself (32); carries the read-only attribute and
// the access and write times; a partly written destination is removed. A symbolic link is copied as
// a link (whatever its target, or none), and a link in the destination's place is replaced, never
// written through. A pipe, socket or device is not copied (50).
bool copyFile(const std::string& source, const std::string& destination, bool failIfExists);
// MoveFile: fails on an existing destination (183); a file moves across devices by copy and delete,
// a directory does not (17). A change of case alone renames.
bool moveFile(const std::string& source, const std::string& destination);
// MoveFileEx with MOVEFILE_REPLACE_EXISTING for a file: the source takes the destination's name in
// one step, an existing destination file (or link, never written through) is replaced. A directory
// in the destination's place fails (5); so does a move to another device (17).
bool replaceFile(const std::string& source, const std::string& destination);
// A new directory in the temporary folder (getTempPath of host/drives.h) that only its owner can
// read, write or enter, under a name that cannot be guessed: `prefix` and random characters. Its
// Windows path goes to `path`.
bool createPrivateTempDirectory(const std::string& prefix, std::string& path);

// Open files.
struct FileObject;
using FileHandle = FileObject*;  // null is the invalid handle

namespace access {
inline constexpr std::uint32_t GenericRead = 0x80000000u;
inline constexpr std::uint32_t GenericWrite = 0x40000000u;
inline constexpr std::uint32_t WriteAttributes = 0x100u;
}  // namespace access

namespace share {
inline constexpr std::uint32_t Read = 1;
inline constexpr std::uint32_t Write = 2;
}  // namespace share

namespace creation {
inline constexpr std::uint32_t CreateNew = 1;
inline constexpr std::uint32_t CreateAlways = 2;
inline constexpr std::uint32_t OpenExisting = 3;
inline constexpr std::uint32_t OpenAlways = 4;
inline constexpr std::uint32_t TruncateExisting = 5;
}  // namespace creation

// CreateFile: null on failure. A directory cannot be opened (error 5), nor a read-only file for
// writing (5), nor a pipe or socket (50; the open never waits for the other end). A handle without read or write access (for attributes) stands for the entry itself,
// a symbolic link included. Sharing read and write gives a shared lock, anything else an exclusive one; a
// conflicting lock fails with error 32.
FileHandle createFile(const std::string& path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                      std::uint32_t creationDisposition);
FileHandle createFile(const MappedPath& path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                      std::uint32_t creationDisposition);
// ReadFile: reads until `count` bytes or the end of the file.
bool readFile(FileHandle file, void* buffer, std::uint32_t count, std::uint32_t& read);
// WriteFile: writes all `count` bytes unless the system fails.
bool writeFile(FileHandle file, const void* buffer, std::uint32_t count, std::uint32_t& written);

inline constexpr std::uint32_t InvalidSetFilePointer = 0xFFFFFFFFu;
// SetFilePointer and GetFileSize: the low half of the result, the high half through `high`; the
// last error is 0 on success, so that a low half of all ones is told apart from a failure.
std::uint32_t setFilePointer(FileHandle file, std::int32_t distanceLow, std::int32_t* distanceHigh,
                             std::uint32_t moveMethod);
std::uint32_t getFileSize(FileHandle file, std::uint32_t* high);
// FlushFileBuffers: needs write access (error 5 otherwise).
bool flushFileBuffers(FileHandle file);
bool closeHandle(FileHandle file);
// SetFileTime: null leaves a time as it is; the creation time is ignored.
bool setFileTime(FileHandle file, const std::uint64_t* creationTime, const std::uint64_t* lastAccessTime,
                 const std::uint64_t* lastWriteTime);

std::uint64_t getSystemTimeAsFileTime();
// The conversions between UTC and local file times with the current offset of the time zone.
bool fileTimeToLocalFileTime(std::uint64_t fileTime, std::uint64_t& localFileTime);
bool localFileTimeToFileTime(std::uint64_t localFileTime, std::uint64_t& fileTime);

// Directory search (FindFirstFile): the entries of the pattern's directory whose names match the
// pattern's last level (host/names.h), sorted without regard to case ("." and ".." first; none at
// a drive root). Names that Windows cannot show (not UTF-8, or holding "\") are left out.
struct FindData {
  std::string name;
  std::uint32_t attributes = 0;
};

struct SearchObject;
using SearchHandle = SearchObject*;  // null is the invalid handle

// Null on failure: error 2 when nothing matches, 3 when the directory does not exist, 1223 when the
// progress of the thread (below) stopped it.
SearchHandle findFirstFile(const std::string& pattern, FindData& data);
// False with error 18 after the last entry.
bool findNextFile(SearchHandle search, FindData& data);
bool findClose(SearchHandle search);

// The progress of a thread's long operation: while a scope lives, the directory searches of its
// thread ask it before they start and again after every few entries they read, and stop with error
// 1223 once it answers false; the callers above ask it through goOn() as they walk. Scopes nest.
class ProgressScope {
 public:
  explicit ProgressScope(std::function<bool()> check);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  std::function<bool()> goOn_;
  const ProgressScope* previous_;
  friend bool goOn();
};

// Whether the operation of this thread goes on: the answer of its innermost progress scope, true
// without one.
bool goOn();

}  // namespace host
