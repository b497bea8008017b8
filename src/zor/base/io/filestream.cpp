/*
 * Wraps an os::OsFile as a stream with 32-bit positions. It caches the file position in position_,
 * and positionKnown_ marks when the cache is valid, so setPosition skips the file when nothing
 * moves. The flag is cleared around each file call, so a throw leaves the position unknown and
 * filePosition asks the file again. Sizes, positions and writes that would pass maximumSize raise
 * the exception built by tooBig.
 */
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
  // The exception is built, not thrown: callers throw it or pass it on as the cause.
  return Exception(&os::MSG_InvalidFileSize, &function, &CLS_FileStream, company::Torvel, logtype::Error, nullptr,
                   makeMarkedData(u"The file reaches 4 GiB; a stream holds at most 4294967295 bytes."), kFile, line,
                   false, WString());
}

}  // namespace

FileStream::FileStream() = default;

FileStream::~FileStream() = default;

void FileStream::open(const os::WindowsPath& path, std::int32_t mode) {
  file_.open(path, mode);
  std::uint64_t size = file_.getSize();
  // A file of exactly maximumSize bytes still opens.
  if (size <= maximumSize) {
    // Only the append mode opens at the end.
    position_ = mode == os::FileBase::modeAppend ? size : 0;
    positionKnown_ = true;
    return;
  }
  try {
    // A failure to close is swallowed so that the size failure is what reaches the caller.
    file_.close();
  } catch (const Exception&) {
  }
  // The size failure becomes the cause of an "unable to open" failure that names the path.
  raiseWithContext(tooBig(FNC_open, 34), os::MSG_UnableToOpenFile, FNC_open, CLS_FileStream, kFile, 35,
                   makeArguments(os::detail::markedPath(path)));
}

std::uint32_t FileStream::getSize() {
  std::uint64_t size = file_.getSize();
  if (size > maximumSize) throw tooBig(FNC_getSize, 41);
  return static_cast<std::uint32_t>(size);
}

std::uint64_t FileStream::filePosition() {
  if (!positionKnown_) {
    position_ = file_.getPosition();
    positionKnown_ = true;
  }
  return position_;
}

void FileStream::setPosition(std::uint32_t position) {
  // When the cached position already matches, the file is not called.
  if (positionKnown_ && position_ == position) return;
  try {
    // The flag is cleared first, so a failed seek leaves the position unknown.
    positionKnown_ = false;
    file_.setPosition(position, 0);
    position_ = position;
    positionKnown_ = true;
  } catch (const Exception& cause) {
    raiseWithContext(cause, MSG_ErrorSettingPosition, FNC_setPosition, CLS_FileStream, kFile, 50);
  }
}

std::uint32_t FileStream::getPosition() {
  std::uint64_t position = filePosition();
  if (position > maximumSize) throw tooBig(FNC_getPosition, 57);
  return static_cast<std::uint32_t>(position);
}

std::uint32_t FileStream::read(std::uint8_t* buffer, std::uint32_t count) {
  // After a failure the file's own position is asked for again.
  bool known = positionKnown_;
  positionKnown_ = false;
  std::uint32_t done = file_.read(buffer, count);
  // The flag is restored only when the read returns; the bytes read then advance the cached
  // position.
  positionKnown_ = known;
  position_ += done;
  return done;
}

void FileStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  try {
    // The sum is taken in 64 bits. Example: position 0xFFFFFF00 with count 0x100 gives
    // 0x100000000, which is refused before any byte is written.
    if (count != 0 && file_.isOpen() && filePosition() + count > maximumSize) throw tooBig(FNC_write, 66);
    bool known = positionKnown_;
    positionKnown_ = false;
    file_.write(bytes, count);
    positionKnown_ = known;
    position_ += count;
  } catch (const Exception& cause) {
    raiseWithContext(cause, MSG_ErrorWritingStream, FNC_write, CLS_FileStream, kFile, 72);
  }
}

void FileStream::close() {
  // Cleared first, so that nothing later trusts the position of the closed file.
  positionKnown_ = false;
  file_.close();
}

void FileStream::flush() { file_.flush(); }

bool FileStream::isOpen() { return file_.isOpen(); }

}  // namespace zor::base
