/*
 * OsFile wraps one host file handle. open maps the mode to access, sharing and creation flags and
 * stores the handle; every other call first checks that a handle is held and raises a
 * file-not-open message if not. Host failures are raised with the system's text of the last error.
 * handle_ is the only open-or-closed state: close clears it before calling the host, and the
 * destructor closes only when it is set.
 */
#include "zor/os/win32/osfile.h"

#include "host/error.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/osfile";

[[noreturn]] void raiseWithSystemText(const MessageRecord& message, const FunctionRecord& function,
                                      std::int32_t line) {
  raise(message, function, CLS_OsFile, kFile, line, nullptr, detail::systemText());
}

// A low part equal to the invalid marker can also be a valid low half of a large value, so only a
// nonzero last error makes it a failure.
bool failed(std::uint32_t low) { return low == host::InvalidSetFilePointer && host::getLastError() != 0; }

}  // namespace

OsFile::OsFile() = default;

OsFile::~OsFile() {
  if (handle_ == nullptr) return;
  // No exception may leave the destructor, so everything close throws is caught here.
  try {
    close();
  } catch (...) {
  }
}

void OsFile::checkOpen(const FunctionRecord& function, std::int32_t line) const {
  if (handle_ == nullptr) raise(MSG_FileNotOpen, function, CLS_OsFile, kFile, line);
}

void OsFile::open(const WindowsPath& path, std::int32_t mode) {
  // Opening an already open file raises the close-failure message and leaves the held handle open.
  if (handle_ != nullptr) {
    raise(MSG_CloseFileHandleFailed, FNC_open, CLS_OsFile, kFile, 46, makeArguments(detail::markedPath(path)),
          detail::systemText());
  }
  std::string hostText;
  // The conversion result is kept so that a failure still reaches the single error report below,
  // with last error 123.
  bool convertible = detail::toHostText(path, hostText);
  // These defaults (write access, no sharing, open or create) serve modes 2 and 5 unchanged; mode
  // 3 widens the access, and mode 4 may change the creation below.
  std::uint32_t access = host::access::GenericWrite;
  std::uint32_t share = 0;
  std::uint32_t creation = host::creation::OpenAlways;
  switch (mode) {
    case modeRead:
      access = host::access::GenericRead;
      share = host::share::Read | host::share::Write;
      creation = host::creation::OpenExisting;
      break;
    case modeWrite:
    case modeAppend:
      break;
    case modeReadWrite:
      access = host::access::GenericRead | host::access::GenericWrite;
      break;
    case modeTruncate:
      break;
    default:
      // Any other mode is an internal error, and nothing is opened.
      raise(MSG_InternalError38, FNC_open, CLS_OsFile, kFile, 75);
  }
  // One mapping serves the test of mode 4 and the opening.
  host::MappedPath hostPath;
  bool mapped = convertible && host::mapPath(hostText, hostPath);
  // Mode 4 truncates only an existing non-directory; otherwise creation stays open-or-create, so a
  // missing file is created instead of the open failing.
  if (mode == modeTruncate) {
    std::uint32_t attributes = mapped ? host::getFileAttributes(hostPath) : host::InvalidFileAttributes;
    if (attributes != host::InvalidFileAttributes && (attributes & host::attribute::Directory) == 0) {
      creation = host::creation::TruncateExisting;
    }
  }
  // The handle is null when conversion or mapping failed, and that case lands in the same report.
  host::FileHandle handle = mapped ? host::createFile(hostPath, access, share, creation) : nullptr;
  if (handle == nullptr) {
    Exception item(&MSG_UnableToOpenFile, &FNC_open, &CLS_OsFile, company::Torvel, logtype::Error,
                   makeArguments(detail::markedPath(path)), detail::systemText(), kFile, 81, true, WString());
    throw item;
  }
  // The handle is stored before seeking because setPosition checks that the file is open.
  handle_ = handle;
  mode_ = mode;
  if (mode == modeAppend) {
    try {
      // Offset 0 from origin 2 moves to the end; if this fails, the handle stays open and mode_ is
      // already set.
      setPosition(0, 2);
    } catch (const Exception& cause) {
      raiseWithContext(cause, MSG_AppendToFileFailed, FNC_open, CLS_OsFile, kFile, 92,
                       makeArguments(detail::markedPath(path)), detail::systemText());
    }
  }
}

std::uint32_t OsFile::read(void* buffer, std::uint32_t count) {
  checkOpen(FNC_read, 100);
  std::uint32_t done = 0;
  if (!host::readFile(handle_, buffer, count, done)) raiseWithSystemText(MSG_ReadFileFailed, FNC_read, 102);
  return done;
}

void OsFile::write(const void* buffer, std::uint32_t count) {
  checkOpen(FNC_write, 107);
  std::uint32_t done = 0;
  // A short write counts as a failure even when the host call succeeded.
  if (!host::writeFile(handle_, buffer, count, done) || done != count) {
    raiseWithSystemText(MSG_WriteFileFailed, FNC_write, 110);
  }
}

void OsFile::close() {
  checkOpen(FNC_close, 115);
  // The host releases the handle even when closing reports an error, so it is never retried.
  host::FileHandle handle = handle_;
  handle_ = nullptr;
  if (!host::closeHandle(handle)) raiseWithSystemText(MSG_CloseFileHandleFailed, FNC_close, 119);
}

void OsFile::flush() {
  checkOpen(FNC_flush, 124);
  if (!host::flushFileBuffers(handle_)) raiseWithSystemText(MSG_FlushFileFailed, FNC_flush, 125);
}

std::uint64_t OsFile::getPosition() {
  checkOpen(FNC_getPosition, 130);
  std::int32_t high = 0;
  // Moving by zero from origin 1 leaves the position unchanged and returns it, with the high half
  // written back through the pointer.
  std::uint32_t low = host::setFilePointer(handle_, 0, &high, 1);
  if (failed(low)) raiseWithSystemText(MSG_GetFilePositionFailed, FNC_getPosition, 134);
  // The high half is signed, and passing through uint32 keeps its bits; high 1 and low 16 give
  // 4294967312.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low;
}

void OsFile::setPosition(std::int64_t offset, std::int32_t origin) {
  checkOpen(FNC_setPosition, 139);
  // Only origins 0, 1 and 2 reach the host; any other raises before the host is called.
  if (origin < 0 || origin > 2) raise(MSG_InternalError38, FNC_setPosition, CLS_OsFile, kFile, 140);
  // The offset is split by bits: -1 gives high -1 and low -1 (all bits set), and 0x100000005 gives
  // high 1 and low 5.
  auto high = static_cast<std::int32_t>(static_cast<std::uint64_t>(offset) >> 32);
  auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(offset)));
  std::uint32_t result = host::setFilePointer(handle_, low, &high, static_cast<std::uint32_t>(origin));
  if (failed(result)) raiseWithSystemText(MSG_SetFilePositionFailed, FNC_setPosition, 145);
}

std::uint64_t OsFile::getSize() {
  checkOpen(FNC_getSize, 150);
  std::uint32_t high = 0;
  std::uint32_t low = host::getFileSize(handle_, &high);
  if (failed(low)) raiseWithSystemText(MSG_InvalidFileSize, FNC_getSize, 153);
  // Here high is already unsigned, so it is shifted directly.
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

}  // namespace zor::os
