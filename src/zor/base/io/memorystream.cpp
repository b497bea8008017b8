/*
 * Keeps the written bytes in a heap block grown with realloc. size_ is the furthest byte written,
 * capacity_ the bytes allocated, and setPosition keeps position_ within size_. When a write
 * overruns the block, it grows by growthStep_ or by the exact shortfall, and any failure is raised
 * as a write error.
 */
#include "zor/base/io/memorystream.h"

#include <cstdlib>
#include <cstring>

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

const char* const kFile = "base/memorystream";

// The largest capacity plus one: a block never reaches 2^32 - 1 bytes.
constexpr std::uint64_t kCapacityLimit = 0xFFFFFFFFull;

[[noreturn]] void raiseWriteFailure(const MessageRecord& cause, std::int32_t line) {
  Exception reason(&cause, nullptr, nullptr, company::Torvel, logtype::Error, nullptr, nullptr, nullptr, 0, false,
                   WString());
  raiseWithContext(reason, MSG_ErrorWritingStream, FNC_write, CLS_MemoryStream, kFile, line);
}

}  // namespace

MemoryStream::MemoryStream(std::uint32_t growthStep) : growthStep_(growthStep) {}

MemoryStream::~MemoryStream() { std::free(buffer_); }

void MemoryStream::setPosition(std::uint32_t position) {
  if (position > size_) raise(MSG_ErrorSettingPosition, FNC_setPosition, CLS_MemoryStream, kFile, 42);
  position_ = position;
}

std::uint32_t MemoryStream::read(std::uint8_t* buffer, std::uint32_t count) {
  // The size_ <= count test comes first so that size_ - count cannot underflow. Example: size 10,
  // position 7 and count 5 give a count of 3.
  if (size_ <= count || size_ - count < position_) count = size_ - position_;
  if (count != 0) {
    std::memcpy(buffer, buffer_ + position_, count);
    position_ += count;
  }
  return count;
}

void MemoryStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  if (count == 0) return;
  std::uint32_t room = capacity_ - position_;
  if (count > room) {
    std::uint32_t shortfall = count - room;
    std::uint64_t growth = 0;
    // Example: capacity 100, step 64, position 100. A count of 10 grows the block by 64 to 164; a
    // count of 100 grows it by the shortfall of 100 to 200.
    if (shortfall < growthStep_ && std::uint64_t{capacity_} + growthStep_ < kCapacityLimit) {
      growth = growthStep_;
    } else if (std::uint64_t{capacity_} + shortfall < kCapacityLimit) {
      growth = shortfall;
    } else {
      raiseWriteFailure(MSG_MemoryBlockTooBig, 73);
    }
    // Both branches keep capacity_ + growth below kCapacityLimit, so the cast loses nothing.
    auto capacity = static_cast<std::uint32_t>(capacity_ + growth);
    void* resized = std::realloc(buffer_, capacity);
    // buffer_ and capacity_ change only after realloc succeeds, so a failure leaves the old block
    // in place.
    if (resized == nullptr) raiseWriteFailure(MSG_ErrorAllocatingMemory, 81);
    buffer_ = static_cast<std::uint8_t*>(resized);
    capacity_ = capacity;
  }
  std::memcpy(buffer_ + position_, bytes, count);
  position_ += count;
  if (position_ > size_) size_ = position_;
}

}  // namespace zor::base
