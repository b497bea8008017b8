// The traditional PKWARE stream cipher of the ZIP format: three 32-bit keys driven by a password.
#pragma once

#include <cstdint>
#include <vector>

namespace zor::util {

class ZipCryptoKeys {
 public:
  // Length of the encryption header in front of the data of an encrypted entry.
  static constexpr std::uint32_t headerSize = 12;

  // Keeps the password bytes and sets the keys up from them.
  explicit ZipCryptoKeys(std::vector<std::uint8_t> password);

  // The published initial keys, then one update per password byte.
  void initialise();
  void update(std::uint8_t plain);
  std::uint8_t keystreamByte() const;

  // In place, continuing the key stream.
  void decrypt(void* buffer, std::uint32_t count);
  void encrypt(void* buffer, std::uint32_t count);

  // Initialises, decrypts the 12 header bytes in place and compares the last one with `checkByte`.
  bool checkHeader(std::uint8_t* header, std::uint8_t checkByte);
  // Initialises and encrypts a new header in place: 11 random bytes, then `checkByte`.
  void makeHeader(std::uint8_t* header, std::uint8_t checkByte);

  const std::vector<std::uint8_t>& getPassword() const { return password_; }
  std::uint32_t getKey0() const { return key0_; }
  std::uint32_t getKey1() const { return key1_; }
  std::uint32_t getKey2() const { return key2_; }

 private:
  std::vector<std::uint8_t> password_;
  std::uint32_t key0_ = 0;
  std::uint32_t key1_ = 0;
  std::uint32_t key2_ = 0;
};

}  // namespace zor::util
