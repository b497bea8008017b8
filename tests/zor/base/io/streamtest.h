// Helpers of the stream tests: the exception an operation raises and its checks, and the bytes
// of a stream and of a text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/base/io/memorystream.h"
#include "zor/base/io/streambase.h"
#include "zor/exception.h"

namespace zor::base::test {

using zor::test::raised;

// A failure of NS_zor_base: message number and text, records, source and line.
inline void expectStreamFailure(const std::optional<Exception>& exception, const MessageRecord& message,
                                const FunctionRecord& function, const ClassRecord& cls, const char* file,
                                std::int32_t line) {
  ASSERT_TRUE(exception.has_value());
  ASSERT_NE(exception->getReason(), nullptr);
  EXPECT_EQ(exception->getReason()->number, message.number);
  EXPECT_EQ(exception->getReason()->nameSpace, &NS_zor_base);
  EXPECT_EQ(exception->getReasonText(), WString(message.text));
  EXPECT_EQ(exception->getFunction(), &function);
  EXPECT_EQ(exception->getClass(), &cls);
  EXPECT_STREQ(exception->getFile(), file);
  EXPECT_EQ(exception->getLine(), line);
  EXPECT_EQ(exception->getType(), logtype::Error);
  EXPECT_EQ(exception->getCompany(), company::Torvel);
}

inline std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline std::vector<std::uint8_t> pattern(std::uint32_t count, std::uint32_t start = 0) {
  std::vector<std::uint8_t> result(count);
  for (std::uint32_t i = 0; i < count; ++i) result[i] = static_cast<std::uint8_t>((start + i) * 7 + (start + i) / 251);
  return result;
}

// The bytes a memory stream holds, whatever its position.
inline std::vector<std::uint8_t> contents(MemoryStream& stream) {
  const std::uint8_t* buffer = stream.getBuffer();
  if (buffer == nullptr) return {};
  return {buffer, buffer + stream.getSize()};
}

// The units of `text`, low byte first.
inline std::vector<std::uint8_t> utf16Bytes(const WString& text) {
  std::vector<std::uint8_t> result;
  for (char16_t c : text) {
    result.push_back(static_cast<std::uint8_t>(c));
    result.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return result;
}

// Everything from the stream's position to its end, read in pieces of `piece` bytes.
inline std::vector<std::uint8_t> readRest(StreamBase& stream, std::uint32_t piece = 64) {
  std::vector<std::uint8_t> result;
  std::vector<std::uint8_t> buffer(piece);
  for (;;) {
    std::uint32_t count = stream.read(buffer.data(), piece);
    if (count == 0) break;
    result.insert(result.end(), buffer.begin(), buffer.begin() + count);
  }
  return result;
}

}  // namespace zor::base::test
