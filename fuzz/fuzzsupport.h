// Helpers of the fuzz targets: failures of the framework as ordinary answers to bad input, checks
// of what must hold for every input, and the input bytes as texts and streams.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zor/base/io/constmemorystream.h"
#include "zor/exception.h"
#include "zor/translate.h"
#include "zor/types.h"

namespace zor::fuzz {

// Runs `operation` as a caller would: a zor::Exception is the framework's answer to bad input, so
// its text is made as for a message box and the run goes on. True when nothing was raised. Any
// other exception (a FatalException among them) leaves the target and is reported as a crash.
template <class Operation>
bool attempt(Operation&& operation) {
  try {
    operation();
    return true;
  } catch (const Exception& failure) {
    (void)translate(failure.getReasonText());
    return false;
  }
}

// What must hold for every input; a violation ends the run as a crash, so the input is kept.
inline void require(bool condition, const char* what) {
  if (condition) return;
  std::fputs("fuzz property violated: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::abort();
}

// The bytes as 16-bit units, least significant byte first; an odd last byte is dropped.
inline WString unitsOf(const std::uint8_t* data, std::size_t size) {
  WString units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  return units;
}

inline std::string bytesOf(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input read through a stream that gives at most `chunk` bytes per read, as a pipe or a
// slow file may; 0 gives everything asked for.
class ChunkedStream : public base::ConstMemoryStream {
 public:
  ChunkedStream(const void* data, std::uint32_t size, std::uint32_t chunk)
      : ConstMemoryStream(data, size), chunk_(chunk) {}

  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    return ConstMemoryStream::read(buffer, chunk_ == 0 ? count : std::min(count, chunk_));
  }

 private:
  std::uint32_t chunk_;
};

// Cuts the input into pieces: fields taken from the front, each after a length byte.
class Pieces {
 public:
  Pieces(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint32_t number(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return value;
  }
  // A field of at most 255 bytes, its length in front.
  std::string field() { return take(byte()); }
  WString wideField() {
    std::string bytes = field();
    return unitsOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::string take(std::size_t count) {
    count = std::min(count, size_ - std::min(at_, size_));
    std::string piece(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return piece;
  }
  std::string rest() { return take(size_); }
  WString wideRest() {
    std::string bytes = rest();
    return unitsOf(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace zor::fuzz
