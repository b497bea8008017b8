/*
 * Keeps one last-error value per thread, turns POSIX errno values into Windows error codes, and
 * turns those codes into Windows' message texts. The usual path is setLastErrorFromErrno. It maps
 * through errorFromErrno and, for a missing file, asks the host whether the parent folder exists,
 * to choose between codes 2 and 3. formatMessage stands apart from the rest and reads no state.
 */
#include "host/error.h"

#include <sys/stat.h>

#include <cerrno>

namespace host {

namespace {

// Each thread starts at Success and sees only its own value, so a failure on one thread cannot
// overwrite the code another thread is about to read.
thread_local std::uint32_t lastError = error::Success;

}  // namespace

std::uint32_t getLastError() { return lastError; }

void setLastError(std::uint32_t code) { lastError = code; }

// Several errno values share one code (EACCES, EPERM and EISDIR all give AccessDenied). Any value
// not listed, including unknown ones, gives GenFailure.
std::uint32_t errorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return error::Success;
    case ENOENT:
      return error::FileNotFound;
    case ENOTDIR:
      return error::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return error::AccessDenied;
    case EROFS:
      return error::WriteProtect;
    case EEXIST:
      return error::AlreadyExists;
    case ENOTEMPTY:
      return error::DirNotEmpty;
    case EXDEV:
      return error::NotSameDevice;
    case ENOSPC:
    case EDQUOT:
      return error::DiskFull;
    case ENAMETOOLONG:
      return error::FilenameExcedRange;
    case EBADF:
      return error::InvalidHandle;
    case EINVAL:
      return error::InvalidParameter;
    case EBUSY:
      return error::Busy;
    case ETXTBSY:
    // A would-block result is reported as the file being in use elsewhere, the same as ETXTBSY.
    case EWOULDBLOCK:
      return error::SharingViolation;
    case EIO:
      return error::IoDevice;
    case ENOMEM:
      return error::NotEnoughMemory;
    case EMFILE:
    case ENFILE:
      return error::TooManyOpenFiles;
    case ELOOP:
      return error::CantResolveFilename;
    case EFBIG:
      return error::FileTooLarge;
    case ENOTSUP:
      return error::NotSupported;
    case ENODEV:
    case ENXIO:
      return error::InvalidDrive;
    default:
      return error::GenFailure;
  }
}

// The host check runs only for ENOENT with a non-empty path. Every other errno, or an empty path,
// takes the plain mapping.
std::uint32_t setLastErrorFromErrno(int errnoValue, const std::string& hostPath) {
  std::uint32_t code = errorFromErrno(errnoValue);
  if (errnoValue == ENOENT && !hostPath.empty()) {
    std::string parent = hostPath;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    std::string::size_type slash = parent.rfind('/');
    if (slash != std::string::npos) {
      // A slash at index 0 keeps the root: "/x" checks "/", while "a/b" checks "a". A name with no
      // slash at all stays at FileNotFound.
      parent.erase(slash == 0 ? 1 : slash);
      struct stat status {};
      // A parent that is missing, cannot be stat'ed or is not a folder turns 2 into 3. For
      // example, "/no/such/f" with no "/no/such" gives PathNotFound.
      if (::stat(parent.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) code = error::PathNotFound;
    }
  }
  // Written straight to the thread's value; the code is also returned so a caller can pass it on.
  lastError = code;
  return code;
}

// An unknown code gives an empty string rather than a generic text, so a caller can tell that no
// message exists.
std::string formatMessage(std::uint32_t code) {
  const char* text = nullptr;
  switch (code) {
    case error::Success: text = "The operation completed successfully."; break;
    case error::InvalidFunction: text = "Incorrect function."; break;
    case error::FileNotFound: text = "The system cannot find the file specified."; break;
    case error::PathNotFound: text = "The system cannot find the path specified."; break;
    case error::TooManyOpenFiles: text = "The system cannot open the file."; break;
    case error::AccessDenied: text = "Access is denied."; break;
    case error::InvalidHandle: text = "The handle is invalid."; break;
    case error::NotEnoughMemory: text = "Not enough memory resources are available to process this command."; break;
    case error::InvalidDrive: text = "The system cannot find the drive specified."; break;
    case error::NotSameDevice: text = "The system cannot move the file to a different disk drive."; break;
    case error::NoMoreFiles: text = "There are no more files."; break;
    case error::WriteProtect: text = "The media is write protected."; break;
    case error::GenFailure: text = "A device attached to the system is not functioning."; break;
    case error::SharingViolation:
      text = "The process cannot access the file because it is being used by another process.";
      break;
    case error::HandleEof: text = "Reached the end of the file."; break;
    case error::NotSupported: text = "The request is not supported."; break;
    case error::BadNetPath: text = "The network path was not found."; break;
    case error::FileExists: text = "The file exists."; break;
    case error::InvalidParameter: text = "The parameter is incorrect."; break;
    case error::DiskFull: text = "There is not enough space on the disk."; break;
    case error::InsufficientBuffer: text = "The data area passed to a system call is too small."; break;
    case error::InvalidName: text = "The filename, directory name, or volume label syntax is incorrect."; break;
    case error::NegativeSeek:
      text = "An attempt was made to move the file pointer before the beginning of the file.";
      break;
    case error::DirNotEmpty: text = "The directory is not empty."; break;
    case error::Busy: text = "The requested resource is in use."; break;
    case error::AlreadyExists: text = "Cannot create a file when that file already exists."; break;
    case error::FilenameExcedRange: text = "The filename or extension is too long."; break;
    case error::FileTooLarge: text = "The file size exceeds the limit allowed and cannot be saved."; break;
    case error::Directory: text = "The directory name is invalid."; break;
    case error::TooManyPosts: text = "Too many posts were made to a semaphore."; break;
    case error::IoDevice: text = "The request could not be performed because of an I/O device error."; break;
    case error::Cancelled: text = "The operation was canceled by the user."; break;
    case error::NoneMapped: text = "No mapping between account names and security IDs was done."; break;
    case error::InvalidSecurityDescr: text = "The security descriptor structure is invalid."; break;
    case error::AllottedSpaceExceeded: text = "No more memory is available for security information updates."; break;
    case error::CantResolveFilename: text = "The name of the file cannot be resolved by the system."; break;
    default: return {};
  }
  // A CR LF is appended to every known text, matching how Windows message texts end.
  return std::string(text) + "\r\n";
}

}  // namespace host
