#include "zor/base/io/filestream.h"

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::base {

namespace {

const char* const kFile = "base/filestream";

// The failure of a size or position that 32 bits cannot hold.
Exception tooBig(const FunctionRecord& function, std::int32_t line) {
  return Exception(&os::MSG_InvalidFileSize, &function, &CLS_FileStream, company::Torvel, logtype::Error, nullptr,
                   makeMarkedData(u"The file reaches 4 GiB; a stream holds at most 4294967295 bytes."), kFile, line,
                   false, WString());
}

}  // namespace

FileStream::FileStream() = default;

FileStream::~FileStream() = default;

void FileStream::open(const os::WindowsPath& path, std::int32_t mode) {
  file_.open(path, mode);
  if (file_.getSize() <= maximumSize) return;
  try {
    file_.close();
  } catch (const Exception&) {
  }
  raiseWithContext(tooBig(FNC_open, 34), os::MSG_UnableToOpenFile, FNC_open, CLS_FileStream, kFile, 35,
                   makeArguments(os::detail::markedPath(path)));
}

std::uint32_t FileStream::getSize() {
  std::uint64_t size = file_.getSize();
  if (size > maximumSize) throw tooBig(FNC_getSize, 41);
  return static_cast<std::uint32_t>(size);
}

void FileStream::setPosition(std::uint32_t position) {
  try {
    file_.setPosition(position, 0);
  } catch (const Exception& cause) {
    raiseWithContext(cause, MSG_ErrorSettingPosition, FNC_setPosition, CLS_FileStream, kFile, 50);
  }
}

std::uint32_t FileStream::getPosition() {
  std::uint64_t position = file_.getPosition();
  if (position > maximumSize) throw tooBig(FNC_getPosition, 57);
  return static_cast<std::uint32_t>(position);
}

std::uint32_t FileStream::read(std::uint8_t* buffer, std::uint32_t count) { return file_.read(buffer, count); }

void FileStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  try {
    if (count != 0 && file_.isOpen() && file_.getPosition() + count > maximumSize) throw tooBig(FNC_write, 66);
    file_.write(bytes, count);
  } catch (const Exception& cause) {
    raiseWithContext(cause, MSG_ErrorWritingStream, FNC_write, CLS_FileStream, kFile, 72);
  }
}

void FileStream::close() { file_.close(); }

void FileStream::flush() { file_.flush(); }

bool FileStream::isOpen() { return file_.isOpen(); }

}  // namespace zor::base
