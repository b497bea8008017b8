/*
 * Buffers reads and writes to an inner stream through one heap buffer, where fill_ counts the
 * bytes held and cursor_ is the logical offset within them. In read mode the inner stream stands
 * just after the buffered bytes; in write mode it stands at their start. read and write first
 * change mode through switchMode, which flushes and puts the inner stream back at the logical
 * position. setPosition only moves the cursor when the target lies inside the buffer.
 */
#include "zor/base/io/bufferedstream.h"

#include <algorithm>
#include <cstring>

#include "zor/exception.h"

namespace zor::base {

BufferedStream::BufferedStream(const SmartPointer<StreamBase>& inner, std::uint32_t bufferSize, bool readMode)
    : inner_(inner), buffer_(new std::uint8_t[bufferSize]), bufferSize_(bufferSize), readMode_(readMode) {}

BufferedStream::~BufferedStream() {
  if (!inner_.isValid()) return;
  try {
    if (flushBuffer()) inner_->flush();
  } catch (const Exception&) {
  }
}

std::uint32_t BufferedStream::getPosition() {
  std::uint32_t inner = inner_->getPosition();
  // Read mode example: after a 4096-byte fill the inner stream is at 5000, so cursor 100 gives
  // 5000 - 4096 + 100 = 1004.
  return readMode_ ? inner - fill_ + cursor_ : inner + cursor_;
}

std::uint32_t BufferedStream::getSize() {
  std::uint32_t end = inner_->getPosition();
  if (!readMode_) end += fill_;
  // In write mode the pending bytes can reach past the size the inner stream reports.
  return std::max(inner_->getSize(), end);
}

bool BufferedStream::flushBuffer() {
  if (fill_ == 0) return false;
  if (readMode_) {
    fill_ = cursor_ = 0;
    return false;
  }
  inner_->write(buffer_.get(), fill_);
  fill_ = cursor_ = 0;
  return true;
}

void BufferedStream::setPosition(std::uint32_t position) {
  std::uint32_t start = inner_->getPosition();
  if (readMode_) start -= fill_;
  // The end of the range is summed in 64 bits, so start + fill_ cannot wrap near 2^32.
  if (start <= position && std::uint64_t{position} < std::uint64_t{start} + fill_) {
    cursor_ = position - start;
    return;
  }
  // Outside the buffer, flushBuffer drops it in read mode or writes it in write mode before the
  // inner stream moves.
  flushBuffer();
  inner_->setPosition(position);
}

void BufferedStream::switchMode(bool readMode) {
  // The position is taken before flushBuffer, because flushBuffer resets fill_ and cursor_.
  std::uint32_t position = getPosition();
  flushBuffer();
  readMode_ = readMode;
  setPosition(position);
}

std::uint32_t BufferedStream::read(std::uint8_t* buffer, std::uint32_t count) {
  if (!readMode_) switchMode(true);
  std::uint32_t available = fill_ - cursor_;
  if (available >= count) {
    std::memcpy(buffer, buffer_.get() + cursor_, count);
    cursor_ += count;
    return count;
  }
  std::memcpy(buffer, buffer_.get() + cursor_, available);
  cursor_ = fill_;
  std::uint32_t rest = count - available;
  // When a whole buffer or more is still wanted, it is read straight into the caller's memory
  // without a copy.
  if (rest >= bufferSize_) {
    fill_ = cursor_ = 0;
    return available + inner_->read(buffer + available, rest);
  }
  fill_ = cursor_ = 0;
  // Example: 10 bytes are left in the buffer and count is 50. Those 10 are copied, the buffer is
  // refilled, and 40 more come from the fresh fill.
  fill_ = inner_->read(buffer_.get(), bufferSize_);
  std::uint32_t taken = std::min(rest, fill_);
  std::memcpy(buffer + available, buffer_.get(), taken);
  cursor_ = taken;
  return available + taken;
}

void BufferedStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  if (readMode_) switchMode(false);
  if (count > bufferSize_) {
    // The pending bytes after the cursor lie inside the range this write covers.
    fill_ = cursor_;
    flushBuffer();
    inner_->write(bytes, count);
    return;
  }
  // Example: with a buffer of 4096, cursor 4000 and count 200, 96 bytes complete the buffer, the
  // buffer is written, and the other 104 start a new one.
  if (std::uint64_t{cursor_} + count > bufferSize_) {
    std::uint32_t first = bufferSize_ - cursor_;
    std::memcpy(buffer_.get() + cursor_, bytes, first);
    fill_ = cursor_ = bufferSize_;
    flushBuffer();
    std::memcpy(buffer_.get(), bytes + first, count - first);
    fill_ = cursor_ = count - first;
    return;
  }
  std::memcpy(buffer_.get() + cursor_, bytes, count);
  cursor_ += count;
  // A write over bytes before fill_ keeps fill_; a write past it extends fill_.
  fill_ = std::max(fill_, cursor_);
}

void BufferedStream::close() {
  flushBuffer();
  inner_->close();
}

void BufferedStream::flush() {
  // Bytes behind the cursor stay where they are: the inner stream returns to the logical position.
  bool behind = cursor_ < fill_;
  std::uint32_t position = behind ? getPosition() : 0;
  flushBuffer();
  // The seek back is needed because flushBuffer leaves the inner stream after the written bytes.
  if (behind) inner_->setPosition(position);
  inner_->flush();
}

bool BufferedStream::isOpen() { return inner_.isValid() && inner_->isOpen(); }

}  // namespace zor::base
