// A read-only stream over bytes that the caller owns.
#pragma once

#include "zor/base/io/streambase.h"

namespace zor::base {

class ConstMemoryStream : public StreamBase {
 public:
  // The bytes are neither copied nor owned; they must outlive the stream.
  ConstMemoryStream(const void* data, std::uint32_t size);

  using StreamBase::write;

  std::uint32_t getSize() override { return size_; }
  // Any position is kept; beyond the size nothing is read.
  void setPosition(std::uint32_t position) override { position_ = position; }
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // Writes are dropped.
  void write(const std::uint8_t*, std::uint32_t) override {}
  void close() override { open_ = false; }
  void flush() override {}
  bool isOpen() override { return open_; }

 private:
  const std::uint8_t* data_;
  std::uint32_t size_;
  std::uint32_t position_ = 0;
  bool open_ = true;
};

}  // namespace zor::base
