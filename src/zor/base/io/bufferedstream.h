// A buffering layer over another stream. In read mode the buffer holds bytes read from the inner
// stream that end at its position; in write mode bytes still to be written at its position.
#pragma once

#include <memory>

#include "zor/base/io/streambase.h"

namespace zor::base {

class BufferedStream : public StreamBase {
 public:
  BufferedStream(const SmartPointer<StreamBase>& inner, std::uint32_t bufferSize, bool readMode);
  // Writes the pending bytes and then flushes the inner stream; a zor::Exception is swallowed.
  ~BufferedStream() override;

  using StreamBase::write;

  std::uint32_t getSize() override;
  void setPosition(std::uint32_t position) override;
  std::uint32_t getPosition() override;
  // Refills the buffer at most once, so it may return fewer bytes than asked before the end.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override;
  void flush() override;
  bool isOpen() override;

  // Write mode: writes the pending bytes and returns true when there were any. Read mode: drops
  // the buffer and returns false.
  bool flushBuffer();

  std::uint32_t getBufferSize() const { return bufferSize_; }
  bool isReadMode() const { return readMode_; }

 protected:
  const SmartPointer<StreamBase>& getInner() const { return inner_; }

 private:
  // Empties the buffer and puts the inner stream at the logical position before a change of mode.
  void switchMode(bool readMode);

  SmartPointer<StreamBase> inner_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t fill_ = 0;
  std::uint32_t bufferSize_;
  std::uint32_t cursor_ = 0;
  bool readMode_;
};

}  // namespace zor::base
