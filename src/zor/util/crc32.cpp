#include "zor/util/crc32.h"

#include <zlib.h>

namespace zor::util {

namespace {

// zlib's published table; the cipher steps through it byte by byte, so a call per byte is avoided.
const z_crc_t* crcTable() {
  static const z_crc_t* const table = get_crc_table();
  return table;
}

}  // namespace

std::uint32_t updateCrc32(std::uint32_t crc, const void* data, std::uint32_t count) {
  return static_cast<std::uint32_t>(::crc32(crc, static_cast<const Bytef*>(data), count));
}

std::uint32_t crc32Step(std::uint32_t crc, std::uint8_t byte) {
  return static_cast<std::uint32_t>(crcTable()[(crc ^ byte) & 0xFFu]) ^ (crc >> 8);
}

}  // namespace zor::util
