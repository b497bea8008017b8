/*
 * Applies the ZIP key stream to the bytes that pass through. Read decrypts in place what the inner
 * stream returned, and write encrypts a copy and forwards it; both advance the same keys.
 */
#include "zor/util/zipdecryptionstream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zor::util {

ZipDecryptionStream::ZipDecryptionStream(base::SmartPointer<base::StreamBase> inner,
                                         std::unique_ptr<ZipCryptoKeys> keys)
    : inner_(std::move(inner)), keys_(std::move(keys)) {}

ZipDecryptionStream::~ZipDecryptionStream() = default;

std::uint32_t ZipDecryptionStream::read(std::uint8_t* buffer, std::uint32_t count) {
  std::uint32_t got = inner_->read(buffer, count);
  // Only the bytes actually got are decrypted, so the key stream stays in step with the inner
  // stream.
  keys_->decrypt(buffer, got);
  return got;
}

void ZipDecryptionStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  if (count == 0) return;
  if (buffer_ == nullptr) buffer_.reset(new std::uint8_t[bufferSize]);
  while (count > 0) {
    std::uint32_t piece = std::min(count, bufferSize);
    std::memcpy(buffer_.get(), bytes, piece);
    keys_->encrypt(buffer_.get(), piece);
    inner_->write(buffer_.get(), piece);
    bytes += piece;
    count -= piece;
  }
}

}  // namespace zor::util
