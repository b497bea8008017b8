/*
 * Exposes a secret setting's current value as ASCII password bytes.
 */
#include "zor/util/archivesecrets.h"

#include "zor/base/storage/storable.h"

namespace zor::util {

std::vector<std::uint8_t> SecretSetting::getBytes() const { return base::toAsciiBytes(getValue()); }

}  // namespace zor::util
