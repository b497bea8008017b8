// A growable stream in memory.
#pragma once

#include "zor/base/io/streambase.h"

namespace zor::base {

class MemoryStream : public StreamBase {
 public:
  // The buffer grows by `growthStep` while writes overrun it by less, else by the overrun.
  explicit MemoryStream(std::uint32_t growthStep);
  ~MemoryStream() override;

  using StreamBase::write;

  std::uint32_t getSize() override { return size_; }
  // Refuses a position beyond the size ("Error setting position.").
  void setPosition(std::uint32_t position) override;
  std::uint32_t getPosition() override { return position_; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // A failed write ("Error writing stream.") leaves the stream as it was.
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override {}
  void flush() override {}
  bool isOpen() override { return true; }

  // The bytes written so far (null while nothing was ever allocated), and the bytes allocated.
  const std::uint8_t* getBuffer() const { return buffer_; }
  std::uint32_t getCapacity() const { return capacity_; }
  std::uint32_t getGrowthStep() const { return growthStep_; }

 protected:
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t growthStep_;
};

}  // namespace zor::base
