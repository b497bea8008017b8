/*
 * Wraps a host positioned-file handle as a read-only stream. open refuses files whose size exceeds
 * maximumSize. readAt reads at an explicit offset without touching position_, and read advances
 * position_ by what readAt returned. Failures are raised with the system's last-error text.
 */
#include "zor/util/positionedfilestream.h"

#include "host/error.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/util/records.h"

namespace zor::util {

namespace {

const char* const kSource = "util/positionedfilestream";

[[noreturn]] void raiseWithSystemText(const MessageRecord& message, const FunctionRecord& function,
                                      std::int32_t line) {
  raise(message, function, CLS_PositionedFileStream, kSource, line, nullptr, os::detail::systemText());
}

}  // namespace

PositionedFileStream::~PositionedFileStream() {
  // The destructor closes the handle without raising, whatever the close call returns.
  if (file_ != nullptr) host::closePositionedFile(file_);
}

void PositionedFileStream::open(const os::WindowsPath& path) {
  // Opening again closes the previous file first.
  if (file_ != nullptr) close();
  std::string hostText;
  host::PositionedFile file = nullptr;
  std::uint64_t size = 0;
  // A path that cannot be converted leaves file null, which leads to the raise below with the
  // current system text.
  if (os::detail::toHostText(path, hostText)) file = host::openPositionedFile(hostText);
  if (file != nullptr && (!host::getPositionedFileSize(file, size) || size > maximumSize)) {
    // FileTooLarge becomes the last error, so the raised text describes the size. The code is
    // saved around the close call so that closing cannot replace it.
    if (size > maximumSize) host::setLastError(host::error::FileTooLarge);
    std::uint32_t code = host::getLastError();
    host::closePositionedFile(file);
    host::setLastError(code);
    file = nullptr;
  }
  if (file == nullptr) {
    raise(os::MSG_UnableToOpenFile, FNC_open, CLS_PositionedFileStream, kSource, 40,
          makeArguments(os::detail::markedPath(path)), os::detail::systemText());
  }
  file_ = file;
  // Sizes above 0xFFFFFFFF were refused above, so the value fits in 32 bits.
  size_ = static_cast<std::uint32_t>(size);
  position_ = 0;
}

std::uint32_t PositionedFileStream::readAt(std::uint32_t position, std::uint8_t* buffer, std::uint32_t count) {
  if (file_ == nullptr) raise(os::MSG_FileNotOpen, FNC_read, CLS_PositionedFileStream, kSource, 49);
  std::uint32_t read = 0;
  if (!host::readAt(file_, position, buffer, count, read)) raiseWithSystemText(os::MSG_ReadFileFailed, FNC_read, 51);
  return read;
}

std::uint32_t PositionedFileStream::read(std::uint8_t* buffer, std::uint32_t count) {
  std::uint32_t read = readAt(position_, buffer, count);
  // The position moves only by the bytes actually read; at the end of the file a read of 0 leaves
  // it where it is.
  position_ += read;
  return read;
}

void PositionedFileStream::write(const std::uint8_t*, std::uint32_t) {
  // AccessDenied is set so the system text attached to the raise matches a refused write.
  host::setLastError(host::error::AccessDenied);
  raiseWithSystemText(os::MSG_WriteFileFailed, FNC_write, 63);
}

void PositionedFileStream::close() {
  if (file_ == nullptr) return;
  host::PositionedFile file = file_;
  // The state is cleared before closing, so a failed close still leaves the stream closed and the
  // destructor does not close the handle again.
  file_ = nullptr;
  size_ = 0;
  position_ = 0;
  if (!host::closePositionedFile(file)) raiseWithSystemText(os::MSG_CloseFileHandleFailed, FNC_close, 72);
}

}  // namespace zor::util
