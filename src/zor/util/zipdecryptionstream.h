// A stream that decrypts what it reads from, and encrypts what it writes to, another stream with
// the traditional PKWARE cipher.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/io/streambase.h"
#include "zor/util/zipcryptokeys.h"

namespace zor::util {

class ZipDecryptionStream : public base::StreamBase {
 public:
  static constexpr std::uint32_t bufferSize = 4096;

  ZipDecryptionStream(base::SmartPointer<base::StreamBase> inner, std::unique_ptr<ZipCryptoKeys> keys);
  ~ZipDecryptionStream() override;

  using StreamBase::write;

  std::uint32_t getSize() override { return inner_->getSize(); }
  void setPosition(std::uint32_t) override {}
  std::uint32_t getPosition() override { return 0; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // Encrypts in pieces of at most 4096 bytes, each written to the inner stream.
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  void close() override {}
  void flush() override { inner_->flush(); }
  bool isOpen() override { return inner_->isOpen(); }

  ZipCryptoKeys& getKeys() { return *keys_; }

 private:
  base::SmartPointer<base::StreamBase> inner_;
  std::unique_ptr<ZipCryptoKeys> keys_;
  std::unique_ptr<std::uint8_t[]> buffer_;  // allocated at the first write
};

}  // namespace zor::util
