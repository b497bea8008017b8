/*
 * Checks that outputDebugText hands narrow and UTF-16 text to the host debug sink in pieces of at
 * most 1023 units, and that wide text arrives as UTF-8. SetUp points the sink at capture, which
 * records each piece in the global pieces. TearDown removes the sink again.
 */
#include "zor/os/win32/debugoutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/debugoutput.h"

namespace zor::os {
namespace {

std::vector<std::string> pieces;

// Each sink call becomes one entry, so the vector's size is the number of pieces.
void capture(const char* text, unsigned long length) { pieces.emplace_back(text, length); }

struct DebugOutputTest : ::testing::Test {
  void SetUp() override {
    pieces.clear();
    host::setDebugSink(&capture);
  }
  void TearDown() override { host::setDebugSink(nullptr); }
};

TEST_F(DebugOutputTest, SplitsIntoPiecesOf1023) {
  struct Row {
    std::size_t count;
    std::vector<std::size_t> sizes;
  } rows[] = {{0, {}}, {1, {1}}, {1023, {1023}}, {1024, {1023, 1}}, {2500, {1023, 1023, 454}}};
  for (const Row& row : rows) {
    pieces.clear();
    std::string narrow(row.count, 'a');
    outputDebugText(narrow.data(), row.count);
    std::vector<std::size_t> sizes;
    for (const auto& p : pieces) sizes.push_back(p.size());
    EXPECT_EQ(sizes, row.sizes) << row.count;

    pieces.clear();
    std::u16string wide(row.count, u'b');
    outputDebugText(wide.data(), row.count);
    sizes.clear();
    for (const auto& p : pieces) sizes.push_back(p.size());
    EXPECT_EQ(sizes, row.sizes) << row.count;
  }
}

TEST_F(DebugOutputTest, WideTextArrivesAsUtf8) {
  std::u16string text = u"\u00e9\u20ac\U0001F600x";
  outputDebugText(text.data(), text.size());
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x");
}

TEST_F(DebugOutputTest, LoneSurrogatesArriveAsReplacementCharacters) {
  // The first two surrogates have no partner and the trailing D83D has no low half, so each
  // becomes U+FFFD.
  const std::u16string text = u"a\xD800" u"b\xDC00\xD83D";
  outputDebugText(text.data(), text.size());
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(DebugOutputTest, CountLimitsTheText) {
  const char* text = "hello world";
  // The count, not the terminator, sets how much text is sent.
  outputDebugText(text, 5);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0], "hello");
}

}  // namespace
}  // namespace zor::os
