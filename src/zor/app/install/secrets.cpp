/*
 * Derives a payload entry's password bytes from the payload key and the entry's CRC-32.
 */
#include "zor/app/install/secrets.h"

#include "zor/base/storage/storable.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

std::vector<std::uint8_t> payloadEntryPassword(std::uint32_t crc) {
  return base::toAsciiBytes(secrets::payloadKey.getValue() + StringConverter::uintToHexWString(crc, true, 8));
}

}  // namespace zor::app::install
