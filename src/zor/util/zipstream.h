// Raw deflate and inflate (no zlib or gzip header) over another stream.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/io/streambase.h"

namespace zor::util {

class ZipStream : public base::StreamBase {
 public:
  static constexpr std::uint8_t modeInflate = 0;  // decompresses on read
  static constexpr std::uint8_t modeDeflate = 1;  // compresses on write
  static constexpr std::uint32_t bufferSize = 65536;

  // Raises "Zip stream error." when zlib cannot set the stream up.
  ZipStream(base::SmartPointer<base::StreamBase> inner, std::uint8_t mode);
  // Closes the stream; a zor::Exception from that is swallowed.
  ~ZipStream() override;

  using StreamBase::write;

  std::uint32_t getSize() override { return 0; }
  // Always raises "Can not change position.".
  void setPosition(std::uint32_t position) override;
  std::uint32_t getPosition() override { return uncompressedCount_; }
  // Inflates up to `count` bytes; 0 once the deflate data ended, and in deflate mode. Corrupt data,
  // and input that ends before the end of the deflate data, raise "Corrupt zip file." and close
  // the stream.
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override;
  // Deflates the bytes onto the inner stream; raises "Zip stream error." on a closed or inflating
  // stream.
  void write(const std::uint8_t* bytes, std::uint32_t count) override;
  // Deflate mode: writes the rest of the compressed data. The stream is closed afterwards, also
  // when that fails.
  void close() override;
  void flush() override {}
  bool isOpen() override { return open_; }

  // Bytes read from (inflate) or written to (deflate) the inner stream.
  std::uint32_t getCompressedCount() const { return compressedCount_; }
  // Bytes returned by read or given to write.
  std::uint32_t getUncompressedCount() const { return uncompressedCount_; }
  std::uint8_t getMode() const { return mode_; }

 private:
  struct State;

  [[noreturn]] void fail(int code, const FunctionRecord& function, std::int32_t line);
  void end();

  base::SmartPointer<base::StreamBase> inner_;
  std::unique_ptr<State> state_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint32_t compressedCount_ = 0;
  std::uint32_t uncompressedCount_ = 0;
  std::uint8_t mode_;
  bool open_ = false;
};

}  // namespace zor::util
