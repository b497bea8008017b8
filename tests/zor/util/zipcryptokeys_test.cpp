/*
 * Tests the CRC-32 helpers and ZipCryptoKeys, the three-key stream cipher of traditional zip
 * encryption. The CRC tests compare against the standard check value and against zlib, byte by
 * byte for the single-step table function. The key tests check the initial keys and the keys after
 * a password, and decrypt an entry made by another zip tool. They also show that encryption
 * continues one key stream across calls, that headers are random but checked by their last byte,
 * and that another password passes that check only by chance.
 */
#include "zor/util/zipcryptokeys.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>

#include "zor/util/crc32.h"

namespace zor::util {
namespace {

// Copies the characters as bytes, without a terminator.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads two hex digits per byte; a lone last digit is skipped because i + 1 must lie inside the
// string.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(Crc32Test, KnownValuesAndPieces) {
  const std::string check = "123456789";
  // 0xCBF43926 is the standard CRC-32 check value of "123456789"; splitting the input into 4 + 5
  // bytes must give the same value, so the running CRC carries over between calls.
  EXPECT_EQ(updateCrc32(crc32Initial, check.data(), 9), 0xCBF43926u);
  EXPECT_EQ(updateCrc32(updateCrc32(crc32Initial, check.data(), 4), check.data() + 4, 5), 0xCBF43926u);
  // An update with no data gives 0, the same value zlib returns for no data.
  EXPECT_EQ(updateCrc32(crc32Initial, nullptr, 0), 0u);
  EXPECT_EQ(static_cast<uLong>(crc32Initial), ::crc32(0, nullptr, 0));
}

TEST(Crc32Test, TableStepIsTheRawSingleByteUpdate) {
  for (std::uint32_t c : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80000001u, 0xDEADBEEFu}) {
    for (unsigned b = 0; b < 256; ++b) {
      auto byte = static_cast<Bytef>(b);
      // zlib inverts the register before and after its update; inverting on both sides here leaves
      // the raw one-byte update that crc32Step must match, for all 256 bytes from each listed
      // start state.
      auto expected = static_cast<std::uint32_t>(~::crc32(static_cast<std::uint32_t>(~c), &byte, 1));
      ASSERT_EQ(crc32Step(c, static_cast<std::uint8_t>(b)), expected) << c << " " << b;
    }
  }
}

TEST(ZipCryptoKeysTest, InitialKeysAndPasswordSchedule) {
  // With an empty password the keys keep their initial values.
  ZipCryptoKeys empty({});
  EXPECT_EQ(empty.getKey0(), 0x12345678u);
  EXPECT_EQ(empty.getKey1(), 0x23456789u);
  EXPECT_EQ(empty.getKey2(), 0x34567890u);

  // Computed independently from the published key schedule.
  ZipCryptoKeys keys(bytes("secret"));
  EXPECT_EQ(keys.getKey0(), 0xDDA9E469u);
  EXPECT_EQ(keys.getKey1(), 0x96212999u);
  EXPECT_EQ(keys.getKey2(), 0xF9FC9651u);
  keys.update('x');
  // initialise goes back to the keys derived from the password, undoing the update with 'x'.
  keys.initialise();
  EXPECT_EQ(keys.getKey0(), 0xDDA9E469u);
}

// An entry written by Info-ZIP zip -0 -e -P secret: header and stored data of "hello, world\n",
// modified 13:45:30 (DOS time 0x6DAF), so its check byte is 0x6D.
TEST(ZipCryptoKeysTest, DecryptsAnEntryOfAnotherProducer) {
  auto data = fromHex("c3e57f5cc14e369bec74592826c2c232eb3c609649f5130a47");
  ZipCryptoKeys keys(bytes("secret"));
  // The first 12 bytes are the encryption header; checkHeader compares its last decrypted byte
  // with the check byte and leaves the keys where the data begin, as the decrypt of the rest
  // shows.
  ASSERT_TRUE(keys.checkHeader(data.data(), 0x6D));
  keys.decrypt(data.data() + 12, static_cast<std::uint32_t>(data.size() - 12));
  EXPECT_EQ(std::string(data.begin() + 12, data.end()), "hello, world\n");

  auto again = fromHex("c3e57f5cc14e369bec74592826c2c232eb3c609649f5130a47");
  ZipCryptoKeys wrong(bytes("Secret"));
  // A password that differs only in case fails the check for this header.
  EXPECT_FALSE(wrong.checkHeader(again.data(), 0x6D));
}

TEST(ZipCryptoKeysTest, EncryptAndDecryptAreInverseAndContinueTheStream) {
  std::string text(1000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  auto buffer = bytes(text);
  ZipCryptoKeys writer(bytes("pw"));
  // Encrypting 300 and then 700 bytes must equal one stream: the reader decrypts all 1000 bytes at
  // once and ends with the same keys.
  writer.encrypt(buffer.data(), 300);
  writer.encrypt(buffer.data() + 300, 700);
  EXPECT_NE(buffer, bytes(text));
  ZipCryptoKeys reader(bytes("pw"));
  reader.decrypt(buffer.data(), 1000);
  EXPECT_EQ(buffer, bytes(text));
  EXPECT_EQ(reader.getKey0(), writer.getKey0());
  EXPECT_EQ(reader.getKey2(), writer.getKey2());
}

TEST(ZipCryptoKeysTest, HeaderChecksWithItsPasswordAndIsRandom) {
  std::array<std::uint8_t, 12> first{};
  std::array<std::uint8_t, 12> second{};
  ZipCryptoKeys writer(bytes("0123456789ABCDEF"));
  writer.makeHeader(first.data(), 0xA5);
  writer.makeHeader(second.data(), 0xA5);
  EXPECT_NE(first, second);  // 88 random bits each

  // After the header both sides stand where the data begin.
  ZipCryptoKeys fresh(bytes("0123456789ABCDEF"));
  fresh.makeHeader(first.data(), 0xA5);
  std::uint8_t payload[3] = {1, 2, 3};
  fresh.encrypt(payload, 3);
  ZipCryptoKeys reader(bytes("0123456789ABCDEF"));
  ASSERT_TRUE(reader.checkHeader(first.data(), 0xA5));
  reader.decrypt(payload, 3);
  EXPECT_EQ(payload[0], 1);
  EXPECT_EQ(payload[2], 3);

  // Another password passes the check byte by chance in about 1 of 256 headers.
  int passed = 0;
  // 4096 headers give on average 4096 / 256 = 16 chance passes; the bounds above 0 and below 64
  // allow for randomness but fail a check that always or never passes.
  for (int i = 0; i < 4096; ++i) {
    std::array<std::uint8_t, 12> header{};
    writer.makeHeader(header.data(), 0x3C);
    ZipCryptoKeys other(bytes("0123456789ABCDEG"));
    if (other.checkHeader(header.data(), 0x3C)) ++passed;
  }
  EXPECT_GT(passed, 0);
  EXPECT_LT(passed, 64);
}

}  // namespace
}  // namespace zor::util
