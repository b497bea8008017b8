// The built-in keys of the archives, as named settings whose default is the built-in value. A
// program or a test may put another value in force for the process. No value is ever written to a
// log, a dump or an error text.
//
// - settingsArchiveKey: the key from which the password of every encrypted settings archive is
//   derived (archives written with another key cannot be read).
// - logArchivePassword: the password of the log entry of saved log files.
//
// The values are texts of 32 hexadecimal digits; the bytes are the low seven bits of each
// character, in order (toAsciiBytes).
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/text/namedsetting.h"
#include "zor/types.h"

namespace zor::util {

// A named setting that holds a secret: its value also as password bytes.
class SecretSetting : public base::NamedSetting {
 public:
  using NamedSetting::NamedSetting;

  std::vector<std::uint8_t> getBytes() const;
};

namespace secrets {
inline constexpr SecretSetting settingsArchiveKey{"settingsArchiveKey", u"C7E9788C7527913FB10C901CF81D37BB"};
inline constexpr SecretSetting logArchivePassword{"logArchivePassword", u"5E1A0C97D3F24B68A0E7C2195B4D8F36"};
}  // namespace secrets

}  // namespace zor::util
