/*
 * Reads values from a stream in little-endian byte order. Numbers go through getLittleEndian,
 * which raises on a short read. Text fills a string the caller has already sized and returns the
 * number of bytes actually read, raising nothing. Each numeric decode returns its width in bytes.
 */
#include "zor/base/nativebinarydecoder.h"

#include <bit>
#include <vector>

#include "zor/base/records.h"
#include "zor/base/streambase.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// `Width` bytes, least significant first, as an unsigned number.
template <std::size_t Width>
std::uint64_t getLittleEndian(StreamBase& stream) {
  std::uint8_t bytes[Width];
  // Fewer than Width bytes raise. The caller's value is assigned only after this returns, so it is
  // left untouched.
  if (stream.read(bytes, static_cast<std::uint32_t>(Width)) < Width) {
    raise(MSG_UnexpectedEndOfStream, FNC_read, CLS_NativeBinaryDecoder, "base/nativebinarydecoder", 92);
  }
  std::uint64_t value = 0;
  // Byte i is shifted by 8*i: bytes 0x01 0x02 give 0x0201.
  for (std::size_t i = 0; i < Width; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

std::int32_t NativeBinaryDecoder::decode(WString& value, StreamBase& stream) {
  // The string's current length sets how many units to read. An empty string reads nothing and
  // returns 0.
  if (value.empty()) return 0;
  std::vector<std::uint8_t> bytes(2 * value.size());
  const std::uint32_t count = stream.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  // Each pair of bytes forms one unit, low byte first. Units beyond what was read keep their old
  // content.
  for (std::uint32_t i = 0; i + 1 < count; i += 2) {
    value[i / 2] = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  if (count % 2 != 0) {  // an odd last byte replaces the low byte of its unit
    // For example, with count 5, units 0 and 1 are filled, and byte 4 sets the low byte of unit 2
    // while its high byte stays.
    char16_t& unit = value[count / 2];
    unit = static_cast<char16_t>((unit & 0xFF00) | bytes[count - 1]);
  }
  // The result counts bytes, not units.
  return static_cast<std::int32_t>(count);
}

std::int32_t NativeBinaryDecoder::decode(std::string& value, StreamBase& stream) {
  // Bytes go straight into the string's storage. A short read leaves the remaining characters as
  // they were, and the byte count says how many changed.
  if (value.empty()) return 0;
  return static_cast<std::int32_t>(
      stream.read(reinterpret_cast<std::uint8_t*>(value.data()), static_cast<std::uint32_t>(value.size())));
}

std::int32_t NativeBinaryDecoder::decode(double& value, StreamBase& stream) {
  // bit_cast reinterprets the 64 bits as a double rather than converting the number.
  value = std::bit_cast<double>(getLittleEndian<8>(stream));
  return 8;
}

std::int32_t NativeBinaryDecoder::decode(float& value, StreamBase& stream) {
  value = std::bit_cast<float>(static_cast<std::uint32_t>(getLittleEndian<4>(stream)));
  return 4;
}

std::int32_t NativeBinaryDecoder::decode(std::uint32_t& value, StreamBase& stream) {
  value = static_cast<std::uint32_t>(getLittleEndian<4>(stream));
  return 4;
}

std::int32_t NativeBinaryDecoder::decode(std::int32_t& value, StreamBase& stream) {
  // The conversion keeps the bit pattern: 0xFFFFFFFF reads as -1.
  value = static_cast<std::int32_t>(getLittleEndian<4>(stream));
  return 4;
}

std::int32_t NativeBinaryDecoder::decode(std::uint16_t& value, StreamBase& stream) {
  value = static_cast<std::uint16_t>(getLittleEndian<2>(stream));
  return 2;
}

std::int32_t NativeBinaryDecoder::decode(std::int16_t& value, StreamBase& stream) {
  value = static_cast<std::int16_t>(getLittleEndian<2>(stream));
  return 2;
}

std::int32_t NativeBinaryDecoder::decode(std::uint8_t& value, StreamBase& stream) {
  value = static_cast<std::uint8_t>(getLittleEndian<1>(stream));
  return 1;
}

std::int32_t NativeBinaryDecoder::decode(char& value, StreamBase& stream) {
  value = static_cast<char>(getLittleEndian<1>(stream));
  return 1;
}

std::int32_t NativeBinaryDecoder::decode(bool& value, StreamBase& stream) {
  // Any non-zero byte reads as true.
  value = getLittleEndian<1>(stream) != 0;
  return 1;
}

}  // namespace zor::base
