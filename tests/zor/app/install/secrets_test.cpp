/*
 * Checks the built-in install secrets and the password derived from them. Each setting is a text
 * of 32 upper-case hexadecimal digits whose bytes are its characters. The password of a payload
 * entry is the payload key followed by the entry's CRC. A value set for the process lasts until
 * reset.
 */
#include "zor/app/install/secrets.h"

#include <gtest/gtest.h>

#include <string>

namespace zor::app::install {
namespace {

// One byte per char of the text, so results of getBytes and payloadEntryPassword can be compared
// with plain strings.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Secrets, BuiltInValuesAreHexadecimalKeysOf32Digits) {
  EXPECT_EQ(secrets::scriptPassword.getValue(), u"C13B97B6F605592C5C1ECEAF7067AC9A");
  EXPECT_EQ(secrets::scriptPassword.getBytes(), bytesOf("C13B97B6F605592C5C1ECEAF7067AC9A"));
  for (const SecretSetting* setting : {&secrets::scriptPassword, &secrets::payloadKey, &secrets::settingsArchiveKey,
                                       &secrets::settingsFilePassword}) {
    WString value = setting->getValue();
    EXPECT_EQ(value.size(), 32u) << setting->getName();
    EXPECT_EQ(value.find_first_not_of(u"0123456789ABCDEF"), WString::npos) << setting->getName();
  }
}

TEST(Secrets, PayloadEntryPasswordIsTheKeyAndTheEntryCrc) {
  std::string key = "B41D91B40F1C56A5A0C7708BD1ABB6B8";
  // The CRC is appended as eight upper-case hex digits with leading zeros, so 0x1A2B gives
  // 00001A2B and 0 gives 00000000.
  EXPECT_EQ(payloadEntryPassword(0x1A2Bu), bytesOf(key + "00001A2B"));
  EXPECT_EQ(payloadEntryPassword(0xFFFFFFFFu), bytesOf(key + "FFFFFFFF"));
  EXPECT_EQ(payloadEntryPassword(0u), bytesOf(key + "00000000"));
}

TEST(Secrets, AValueSetForTheProcessHoldsUntilReset) {
  secrets::payloadKey.setValue(u"00112233445566778899AABBCCDDEEFF");
  // The derived password takes the value just set, so payloadEntryPassword reads the setting's
  // current value on each call.
  EXPECT_EQ(payloadEntryPassword(0xABCDEF01u), bytesOf("00112233445566778899AABBCCDDEEFFABCDEF01"));
  // The other settings keep their values.
  EXPECT_EQ(secrets::scriptPassword.getValue(), u"C13B97B6F605592C5C1ECEAF7067AC9A");
  // The settings belong to the process, so the built-in value is restored here for the tests that
  // follow.
  secrets::payloadKey.reset();
  EXPECT_EQ(secrets::payloadKey.getValue(), u"B41D91B40F1C56A5A0C7708BD1ABB6B8");
}

}  // namespace
}  // namespace zor::app::install
