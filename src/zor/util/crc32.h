// CRC-32 of the ZIP format, computed by zlib and kept in 32 bits.
#pragma once

#include <cstdint>

namespace zor::util {

// The value of an empty CRC (zlib's crc32(0, null, 0)).
inline constexpr std::uint32_t crc32Initial = 0;

// The CRC continued over `count` bytes.
std::uint32_t updateCrc32(std::uint32_t crc, const void* data, std::uint32_t count);

// zlib's table of the CRC-32 polynomial, 256 entries.
const std::uint32_t* crc32Table();

// One step of the raw table update, as the traditional cipher uses it: ~crc32(~crc, &byte, 1).
inline std::uint32_t crc32Step(const std::uint32_t* table, std::uint32_t crc, std::uint8_t byte) {
  return table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
}
inline std::uint32_t crc32Step(std::uint32_t crc, std::uint8_t byte) { return crc32Step(crc32Table(), crc, byte); }

}  // namespace zor::util
