// Helpers of the ZIP tests: raised exceptions, byte texts and a stream that records its writes.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/io/memorystream.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/util/records.h"

namespace zor::util::test {

using zor::test::raised;

inline std::string narrow(const WString& text) { return StringConverter::toString(text); }

// The reason text with its arguments, without the leading mark.
inline std::string reasonText(const Exception& exception) {
  WString text = exception.getReasonText();
  if (!text.empty() && text[0] == u'\uE000') text.erase(0, 1);
  return narrow(text);
}

// A failure of the zor::util table with the given message and text.
inline void expectUtilFailure(const std::optional<Exception>& exception, const MessageRecord& message,
                              const std::string& text) {
  ASSERT_TRUE(exception.has_value());
  ASSERT_EQ(exception->getReason(), &message) << reasonText(*exception);
  EXPECT_EQ(message.nameSpace, &NS_zor_util);
  EXPECT_EQ(exception->getType(), logtype::Error);
  EXPECT_EQ(exception->getCompany(), company::Torvel);
  EXPECT_EQ(reasonText(*exception), text);
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Reproducible data: text-like when `compressible`, else noise.
inline std::string sampleData(std::size_t size, bool compressible, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  static const char words[] = "the quick brown fox jumps over the lazy dog 0123456789\n";
  for (std::size_t i = 0; i < size; ++i) {
    data[i] = compressible ? words[(i + random() % 3) % (sizeof(words) - 1)] : static_cast<char>(random());
  }
  return data;
}

// A memory stream that remembers the size of every write.
class RecordingStream : public base::MemoryStream {
 public:
  RecordingStream() : MemoryStream(4096) {}
  using MemoryStream::write;
  void write(const std::uint8_t* bytes, std::uint32_t count) override {
    writes.push_back(count);
    MemoryStream::write(bytes, count);
  }
  std::string contents() const {
    return getBuffer() == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(getBuffer()), size_);
  }
  std::vector<std::uint32_t> writes;
};

// The whole content of a memory stream.
inline std::string contentsOf(base::MemoryStream& stream) {
  return stream.getBuffer() == nullptr
             ? std::string()
             : std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.getSize());
}

// Reads a stream to its end in pieces of `piece` bytes.
inline std::string readAll(base::StreamBase& stream, std::uint32_t piece = 4096) {
  std::string out;
  std::vector<std::uint8_t> buffer(piece);
  for (;;) {
    std::uint32_t got = stream.read(buffer.data(), piece);
    if (got == 0) break;
    out.append(reinterpret_cast<const char*>(buffer.data()), got);
  }
  return out;
}

}  // namespace zor::util::test
