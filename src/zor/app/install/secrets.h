// The built-in passwords and keys of the installer and of the files it shares with the installed
// product, in one place. Each is a named setting whose default is the built-in value; a program or a
// test may put another value in force for the process. No value is ever written to a log, a dump or
// an error text: code that fails with one names the setting at most.
//
// - scriptPassword: the password of the archive entry "__info__" that holds the install script.
// - payloadKey: the key source of the payload entries. The password of a payload entry is the key
//   followed by the entry's CRC-32 as 8 upper-case hexadecimal digits, every character taken as one
//   byte (40 bytes). So every entry has its own password, derived from nothing but the key and what
//   the archive's directory says of the entry.
// - settingsArchiveKey: the archives' own setting (zor/util/archivesecrets.h): the key from which
//   the passwords of the encrypted settings archives ("Orva.uopt") are derived.
// - settingsFilePassword: the password of the entries of the CMM settings file.
//
// The values are texts of 32 hexadecimal digits; a password is the low seven bits of each character,
// in order (toAsciiBytes).
#pragma once

#include <cstdint>
#include <vector>

#include "zor/util/archivesecrets.h"

namespace zor::app::install {

// One kind of named setting for every built-in secret of the program.
using util::SecretSetting;

namespace secrets {
inline constexpr SecretSetting scriptPassword{"scriptPassword", u"C1E7B03F9D82A4C6E5F1B7D03A9C82E4"};
inline constexpr SecretSetting payloadKey{"payloadKey", u"B486456930214DD00A3F9E68854E73B4"};
using util::secrets::settingsArchiveKey;  // shared with the archives
inline constexpr SecretSetting settingsFilePassword{"settingsFilePassword", u"8291B43EFC37F8CB2AF85D2C39F41B1E"};
}  // namespace secrets

// The password bytes of the payload entry whose CRC-32 is `crc` (see payloadKey above).
std::vector<std::uint8_t> payloadEntryPassword(std::uint32_t crc);

}  // namespace zor::app::install
