/*
 * Forwards CRC-32 work to zlib, handing back its results and table as 32-bit unsigned values.
 */
#include "zor/util/crc32.h"

#include <zlib.h>

#include <type_traits>

namespace zor::util {

// The casts below rely on zlib's CRC type being a 32-bit unsigned integer.
static_assert(sizeof(z_crc_t) == sizeof(std::uint32_t) && std::is_unsigned_v<z_crc_t>);

std::uint32_t updateCrc32(std::uint32_t crc, const void* data, std::uint32_t count) {
  return static_cast<std::uint32_t>(::crc32(crc, static_cast<const Bytef*>(data), count));
}

const std::uint32_t* crc32Table() {
  static const auto* const table = reinterpret_cast<const std::uint32_t*>(get_crc_table());
  return table;
}

}  // namespace zor::util
