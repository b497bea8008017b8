/*
 * Reads back the native binary form: little-endian fixed-width values and raw text bytes. Every
 * fixed-width type goes through one template. It reads sizeof(T) bytes in a single call, refuses a
 * short read, and gathers the bytes least significant first into a 64-bit value before converting
 * to T. Strings are filled in place, and their current length sets how many bytes are asked for.
 */
#include "zor/base/codec/nativebinarydecoder.h"

#include <bit>
#include <type_traits>
#include <vector>

#include "zor/base/records.h"
#include "zor/base/io/streambase.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// A value of sizeof(T) bytes, least significant first, in one read; a short read fails and leaves
// the value as it was. Integers take the low bytes, a bool is true for any byte but 0, floating
// values take the bits.
template <class T>
std::int32_t decodeLittleEndian(T& value, StreamBase& stream) {
  constexpr std::size_t width = sizeof(T);
  std::uint8_t bytes[width];
  // There is only one read, so a stream that would deliver the rest on a second call still fails
  // here.
  if (stream.read(bytes, static_cast<std::uint32_t>(width)) < width) {
    raise(MSG_UnexpectedEndOfStream, FNC_read, CLS_NativeBinaryDecoder, "base/nativebinarydecoder", 92);
  }
  std::uint64_t bits = 0;
  // Byte i lands at bits 8i to 8i+7, so 04 03 02 01 becomes 0x01020304 whatever the host's byte
  // order.
  for (std::size_t i = 0; i < width; ++i) bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  if constexpr (std::is_integral_v<T>) {
    // For bool, any nonzero integer converts to true, so the byte 02 decodes as true.
    value = static_cast<T>(bits);
  } else if constexpr (width == 4) {
    // bit_cast needs equal sizes, so a float is cast from a 4-byte integer, while a double below
    // takes all 64 bits.
    value = std::bit_cast<T>(static_cast<std::uint32_t>(bits));
  } else {
    value = std::bit_cast<T>(bits);
  }
  return static_cast<std::int32_t>(width);
}

}  // namespace

std::int32_t NativeBinaryDecoder::decode(WString& value, StreamBase& stream) {
  // An empty string reads nothing and returns 0, since its length is the whole request.
  if (value.empty()) return 0;
  std::vector<std::uint8_t> bytes(2 * value.size());
  const std::uint32_t count = stream.read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  // The test i + 1 < count limits the loop to whole pairs: 5 bytes fill units 0 and 1 and leave
  // byte 4 to the step below.
  for (std::uint32_t i = 0; i + 1 < count; i += 2) {
    value[i / 2] = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  }
  if (count % 2 != 0) {  // an odd last byte replaces the low byte of its unit
    // With count 5 this is unit 2; its high byte stays as before and its low byte becomes byte 4.
    char16_t& unit = value[count / 2];
    unit = static_cast<char16_t>((unit & 0xFF00) | bytes[count - 1]);
  }
  // Returns bytes, not characters: 5 in the example above.
  return static_cast<std::int32_t>(count);
}

std::int32_t NativeBinaryDecoder::decode(std::string& value, StreamBase& stream) {
  if (value.empty()) return 0;
  return static_cast<std::int32_t>(
      stream.read(reinterpret_cast<std::uint8_t*>(value.data()), static_cast<std::uint32_t>(value.size())));
}

std::int32_t NativeBinaryDecoder::decode(double& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(float& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(std::uint32_t& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(std::int32_t& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(std::uint16_t& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(std::int16_t& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(std::uint8_t& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(char& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

std::int32_t NativeBinaryDecoder::decode(bool& value, StreamBase& stream) {
  return decodeLittleEndian(value, stream);
}

}  // namespace zor::base
