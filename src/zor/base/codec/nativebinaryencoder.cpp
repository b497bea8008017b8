/*
 * Writes each value as raw little-endian bytes in one stream write. Fixed-width numbers go through
 * a template that shifts out the low bytes one at a time. Narrow text goes out as its bytes, and
 * wide text as each 16-bit unit split into its low byte, then its high byte. Signed values are
 * first converted to the unsigned type of the same width, and floating values are bit_cast to
 * integers, so the shifts act on plain bit patterns. Nothing marks where a value ends, so a reader
 * must know each type and length in advance.
 */
#include "zor/base/codec/nativebinaryencoder.h"

#include <bit>
#include <cstring>
#include <vector>

#include "zor/base/io/streambase.h"

namespace zor::base {
namespace {

// The value's low `Width` bytes, least significant first, in one write.
template <std::size_t Width, class T>
std::int32_t putLittleEndian(T value, StreamBase& stream) {
  std::uint8_t bytes[Width];
  // Shifting rather than copying memory makes the byte order independent of the host: 0x1234 with
  // Width 2 gives 34 12.
  for (std::size_t i = 0; i < Width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  stream.write(bytes, static_cast<std::uint32_t>(Width));
  return static_cast<std::int32_t>(Width);
}

std::int32_t putNarrow(const char* text, std::size_t length, StreamBase& stream) {
  // An empty text returns before the stream is touched, so it makes no write call.
  if (length == 0) return 0;
  stream.write(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint32_t>(length));
  return static_cast<std::int32_t>(length);
}

std::int32_t putWide(const char16_t* text, std::size_t length, StreamBase& stream) {
  if (length == 0) return 0;
  // Each unit takes two bytes, low byte first: u'A' (0x0041) becomes 41 00.
  std::vector<std::uint8_t> bytes(2 * length);
  for (std::size_t i = 0; i < length; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(text[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  stream.write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return static_cast<std::int32_t>(bytes.size());
}

}  // namespace

std::int32_t NativeBinaryEncoder::writeHeader(StreamBase& stream) { return putLittleEndian<4>(headerValue, stream); }

std::int32_t NativeBinaryEncoder::encode(const void* value, StreamBase& stream) {
  // uintptr_t turns the address into an integer the shifts can act on, and Width is the pointer
  // size, so no bits are cut off.
  return putLittleEndian<sizeof(void*)>(reinterpret_cast<std::uintptr_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(const char* value, StreamBase& stream) {
  // strlen stops at the first zero, so neither the terminator nor anything after it is written.
  return putNarrow(value, std::strlen(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(const char16_t* value, StreamBase& stream) {
  return putWide(value, std::char_traits<char16_t>::length(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(const std::string& value, StreamBase& stream) {
  return putNarrow(value.data(), value.size(), stream);
}

std::int32_t NativeBinaryEncoder::encode(const WString& value, StreamBase& stream) {
  return putWide(value.data(), value.size(), stream);
}

std::int32_t NativeBinaryEncoder::encode(double value, StreamBase& stream) {
  // bit_cast keeps the bit pattern exactly: a double of 1.0 (0x3FF0000000000000) goes out as 00 00
  // 00 00 00 00 F0 3F.
  return putLittleEndian<8>(std::bit_cast<std::uint64_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(float value, StreamBase& stream) {
  return putLittleEndian<4>(std::bit_cast<std::uint32_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(std::uint32_t value, StreamBase& stream) {
  return putLittleEndian<4>(value, stream);
}

std::int32_t NativeBinaryEncoder::encode(std::int32_t value, StreamBase& stream) {
  // Converting to uint32_t keeps the two's-complement bits, so -1 is written as FF FF FF FF, and
  // shifting an unsigned value avoids sign extension.
  return putLittleEndian<4>(static_cast<std::uint32_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(std::uint16_t value, StreamBase& stream) {
  return putLittleEndian<2>(value, stream);
}

std::int32_t NativeBinaryEncoder::encode(std::int16_t value, StreamBase& stream) {
  return putLittleEndian<2>(static_cast<std::uint16_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(std::uint8_t value, StreamBase& stream) {
  return putLittleEndian<1>(value, stream);
}

std::int32_t NativeBinaryEncoder::encode(char value, StreamBase& stream) {
  // char may be signed; the cast makes -1 the byte FF instead of depending on how a signed char
  // shifts.
  return putLittleEndian<1>(static_cast<std::uint8_t>(value), stream);
}

std::int32_t NativeBinaryEncoder::encode(bool value, StreamBase& stream) {
  // The byte is always 00 or 01, while the decoder accepts any nonzero byte as true.
  return putLittleEndian<1>(static_cast<std::uint8_t>(value ? 1 : 0), stream);
}

}  // namespace zor::base
