/*
 * Implements the traditional ZIP stream cipher. Three 32-bit keys start at fixed values and are
 * stirred by each password byte, then by each plaintext byte. Each keystream byte depends only on
 * key2. decrypt and encrypt run the schedule on local copies and store the keys back, so
 * consecutive calls continue one stream. checkHeader and makeHeader reset the keys to the password
 * state first.
 */
#include "zor/util/zipcryptokeys.h"

#include <random>
#include <utility>

#include "zor/util/crc32.h"

namespace zor::util {

namespace {

// The key schedule on local copies, so that the byte loops keep the keys in registers.
struct Keys {
  std::uint32_t k0;
  std::uint32_t k1;
  std::uint32_t k2;
  const std::uint32_t* table = crc32Table();

  void update(std::uint8_t plain) {
    k0 = crc32Step(table, k0, plain);
    // Unsigned arithmetic wraps modulo 2^32; only the low byte of k0 enters k1.
    k1 = (k1 + (k0 & 0xFFu)) * 134775813u + 1u;
    k2 = crc32Step(table, k2, static_cast<std::uint8_t>(k1 >> 24));
  }
  std::uint8_t keystream() const {
    // The OR with 2 keeps t from being 0 or 1. For example, with the low 16 bits of k2 at 0, t is
    // 2 and t^1 is 3, and 6 >> 8 gives the byte 0.
    std::uint32_t t = (k2 & 0xFFFFu) | 2u;
    return static_cast<std::uint8_t>((t * (t ^ 1u)) >> 8);
  }
};

}  // namespace

ZipCryptoKeys::ZipCryptoKeys(std::vector<std::uint8_t> password) : password_(std::move(password)) { initialise(); }

void ZipCryptoKeys::initialise() {
  key0_ = 0x12345678u;
  key1_ = 0x23456789u;
  key2_ = 0x34567890u;
  for (std::uint8_t b : password_) update(b);
}

void ZipCryptoKeys::update(std::uint8_t plain) {
  Keys keys{key0_, key1_, key2_};
  keys.update(plain);
  key0_ = keys.k0;
  key1_ = keys.k1;
  key2_ = keys.k2;
}

std::uint8_t ZipCryptoKeys::keystreamByte() const { return Keys{key0_, key1_, key2_}.keystream(); }

void ZipCryptoKeys::decrypt(void* buffer, std::uint32_t count) {
  Keys keys{key0_, key1_, key2_};
  auto* p = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The keys are stirred with the recovered plaintext, the same bytes encrypt uses, so both
    // directions stay in step.
    std::uint8_t plain = static_cast<std::uint8_t>(p[i] ^ keys.keystream());
    keys.update(plain);
    p[i] = plain;
  }
  key0_ = keys.k0;
  key1_ = keys.k1;
  key2_ = keys.k2;
}

void ZipCryptoKeys::encrypt(void* buffer, std::uint32_t count) {
  Keys keys{key0_, key1_, key2_};
  auto* p = static_cast<std::uint8_t*>(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t plain = p[i];
    p[i] = static_cast<std::uint8_t>(plain ^ keys.keystream());
    keys.update(plain);
  }
  key0_ = keys.k0;
  key1_ = keys.k1;
  key2_ = keys.k2;
}

bool ZipCryptoKeys::checkHeader(std::uint8_t* header, std::uint8_t checkByte) {
  initialise();
  // The header is decrypted in place, which leaves the keys positioned at the first byte of the
  // entry data.
  decrypt(header, headerSize);
  // A single check byte lets a wrong password pass about once in 256 tries.
  return header[headerSize - 1] == checkByte;
}

void ZipCryptoKeys::makeHeader(std::uint8_t* header, std::uint8_t checkByte) {
  // Random filler: a constant one would let the key stream repeat across entries.
  std::random_device random;
  // Each draw supplies four filler bytes. For example, 11 filler bytes take three draws, and the
  // last uses only its low three bytes.
  for (std::uint32_t i = 0; i < headerSize - 1; i += 4) {
    std::uint32_t bits = random();
    for (std::uint32_t j = i; j < i + 4 && j < headerSize - 1; ++j, bits >>= 8) {
      header[j] = static_cast<std::uint8_t>(bits);
    }
  }
  // The keys are reset after the filler is drawn and before encryption, so the header starts the
  // stream that the entry data continues.
  initialise();
  header[headerSize - 1] = checkByte;
  encrypt(header, headerSize);
}

}  // namespace zor::util
