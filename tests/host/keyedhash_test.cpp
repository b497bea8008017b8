#include "host/keyedhash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace host {
namespace {

// The key 00 01 ... 0F of the published test vectors.
constexpr HashKey kVectorKey{0x0706050403020100u, 0x0F0E0D0C0B0A0908u};

// The message 00 01 02 ... of `bytes` bytes.
std::string bytesMessage(std::size_t bytes) {
  std::string message;
  for (std::size_t i = 0; i < bytes; ++i) message.push_back(static_cast<char>(i));
  return message;
}

// The same message (an even count of bytes) as units.
std::u16string unitsMessage(std::size_t bytes) {
  std::u16string units;
  for (std::size_t i = 0; i < bytes; i += 2) units.push_back(static_cast<char16_t>(i | (i + 1) << 8));
  return units;
}

// The rounds are those of the published SipHash-2-4, whose vectors the same code must give for
// bytes, units and numbers alike.
TEST(KeyedHash, GivesThePublishedValuesOfSipHash24) {
  const struct {
    std::size_t bytes;
    std::uint64_t hash;
  } vectors[] = {
      {0, 0x726FDB47DD0E0E31u},  {1, 0x74F839C593DC67FDu},  {2, 0x0D6C8009D9A94F5Au},  {3, 0x85676696D7FB7E2Du},
      {7, 0xAB0200F58B01D137u},  {8, 0x93F5F5799A932462u},  {9, 0x9E0082DF0BA9E4B0u},  {14, 0xF723CA908E7AF2EEu},
      {15, 0xA129CA6149BE45E5u}, {16, 0x3F2ACC7F57C29BDBu}, {62, 0xE51B38608EF25F57u}, {63, 0x958A324CEB064572u},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ((sipHash<2, 4>(std::string_view(bytesMessage(v.bytes)), kVectorKey)), v.hash) << v.bytes;
    if (v.bytes % 2 == 0) {
      EXPECT_EQ((sipHash<2, 4>(unitsMessage(v.bytes), kVectorKey)), v.hash) << v.bytes;
    }
  }
  EXPECT_EQ((sipHash<2, 4>(std::uint64_t{0x0706050403020100u}, kVectorKey)), 0x93F5F5799A932462u);
  // A number is hashed as its eight bytes, units as their bytes, whatever their top bits.
  EXPECT_EQ(keyedHash(std::uint64_t{0x0706050403020100u}, kVectorKey), keyedHash(unitsMessage(8), kVectorKey));
  EXPECT_EQ(keyedHash(u"\xFFFE\x80", kVectorKey), keyedHash(std::string_view("\xFE\xFF\x80\x00", 4), kVectorKey));
}

TEST(KeyedHash, EachProcessHashesUnderAKeyOfItsOwn) {
  const HashKey first = HashKey::random();
  const HashKey second = HashKey::random();
  EXPECT_FALSE(first.k0 == second.k0 && first.k1 == second.k1);
  const HashKey& key = HashKey::process();
  EXPECT_EQ(&key, &HashKey::process());
  EXPECT_FALSE(key.k0 == 0 && key.k1 == 0);
  // The key changes every hash.
  EXPECT_NE(keyedHash(u"id", key), keyedHash(u"id", HashKey{}));
  EXPECT_NE(keyedHash(std::string_view("name"), key), keyedHash(std::string_view("name"), HashKey{}));
  EXPECT_NE(keyedHash(std::uint64_t{7}, key), keyedHash(std::uint64_t{7}, HashKey{}));
}

}  // namespace
}  // namespace host
