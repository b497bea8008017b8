/*
 * Checks two output-only streams. DebugStream passes text to the host's debug sink, and
 * ConsoleStream prints to standard output. DebugStreamTest installs capture as the sink, so every
 * piece the stream sends lands in the global pieces and can be counted and compared.
 * ConsoleStreamTest points file descriptor 1 at a temporary file for each test and reads the file
 * back, either as it stands or after flushing stdio. Both fixtures undo their redirection in
 * TearDown, so the order SetUp, test, TearDown is what keeps other tests' output where it belongs.
 */
#include "zor/base/io/debugstream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/debugoutput.h"
#include "zor/base/io/consolestream.h"

namespace zor::base {
namespace {

// Global so that capture, a free function passed to the sink, can reach it.
std::vector<std::string> pieces;

// Built from pointer and length, so the text need not be null-terminated and its exact size is
// kept.
void capture(const char* text, unsigned long length) { pieces.emplace_back(text, length); }

class DebugStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pieces.clear();
    host::setDebugSink(&capture);
  }
  // Removes the sink so later tests do not write into pieces.
  void TearDown() override { host::setDebugSink(nullptr); }

  static std::vector<std::size_t> sizes() {
    std::vector<std::size_t> result;
    for (const auto& piece : pieces) result.push_back(piece.size());
    return result;
  }
};

TEST_F(DebugStreamTest, SendsTextInPiecesOf1023) {
  SmartPointer<StreamBase> stream(new DebugStream);
  std::string narrow(2500, 'n');
  stream->write(narrow.data(), 2500);
  // 2500 = 1023 + 1023 + 454. The characters are ASCII, so piece sizes in bytes match character
  // counts.
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{1023, 1023, 454}));

  pieces.clear();
  std::u16string wide(1024, u'w');
  stream->write(wide.data(), 1024);
  // 1024 UTF-16 units give one full piece of 1023 and one of 1.
  EXPECT_EQ(sizes(), (std::vector<std::size_t>{1023, 1}));

  pieces.clear();
  // Zero-length writes, narrow or wide, send nothing to the sink.
  stream->write("", 0);
  stream->write(u"", 0);
  EXPECT_TRUE(pieces.empty());
}

TEST_F(DebugStreamTest, NarrowWideAndBytes) {
  SmartPointer<StreamBase> stream(new DebugStream);
  // The count is 6, so only "narrow" is sent.
  stream->write("narrow text", 6);
  // Three UTF-16 units arrive as UTF-8: each é takes two bytes.
  stream->write(u"\u00e9t\u00e9", 3);
  const std::uint8_t bytes[] = {'b', 'y', 't', 'e', 's'};
  // Raw bytes arrive as text as they are, unlike ConsoleStream, which prints them in hexadecimal.
  stream->write(bytes, 5);
  EXPECT_EQ(pieces, (std::vector<std::string>{"narrow", "\xC3\xA9t\xC3\xA9", "bytes"}));

  std::uint8_t buffer[4];
  // Everything else is inert: reads give 0, position and size stay 0 even after setPosition(10),
  // and close leaves the stream open.
  EXPECT_EQ(stream->read(buffer, 4), 0u);
  stream->setPosition(10);
  EXPECT_EQ(stream->getPosition(), 0u);
  EXPECT_EQ(stream->getSize(), 0u);
  stream->flush();
  stream->close();
  EXPECT_TRUE(stream->isOpen());
}

// Standard output redirected to a temporary file for the scope of a test.
class ConsoleStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flushes before redirecting, so output already buffered by stdio goes to the original target
    // and not into the file.
    std::fflush(stdout);
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    // Keeps a copy of the original descriptor 1 so TearDown can restore it.
    saved_ = ::dup(1);
    ASSERT_GE(saved_, 0);
    ASSERT_GE(::dup2(::fileno(file_), 1), 0);
  }
  void TearDown() override {
    // Flushes before restoring, so this test's buffered output reaches the temporary file and not
    // the real standard output.
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    std::fclose(file_);
  }
  // What reached the file so far, without flushing standard output.
  std::string written() const {
    std::string result;
    char buffer[256];
    off_t offset = 0;
    for (;;) {
      // pread leaves the file offset alone. Descriptor 1 now shares that offset through dup2, so a
      // plain read would move where the next standard-output write lands.
      ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, offset);
      if (n <= 0) break;
      result.append(buffer, static_cast<std::size_t>(n));
      offset += n;
    }
    return result;
  }
  std::string flushed() const {
    // Pushes stdio's buffer into the file first.
    std::fflush(stdout);
    return written();
  }

  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

TEST_F(ConsoleStreamTest, LeavesOutCarriageReturnsBeforeLineFeeds) {
  struct Row {
    std::string text;
    std::string printed;
  } rows[] = {
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\rb"},
      {"\r\r\n", "\r\n"},
      {"\r\n\r\n", "\n\n"},
      {"x\r", "x\r"},
      {std::string("n\0l", 3), std::string("n\0l", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Remembers earlier output so that only what this write adds is compared.
    std::string before = flushed();
    ConsoleStream narrow;
    narrow.write(row.text.data(), static_cast<std::uint32_t>(row.text.size()));
    EXPECT_EQ(flushed().substr(before.size()), row.printed);

    before = flushed();
    // Widens each char to one char16_t, so the wide write carries the same characters.
    std::u16string wide(row.text.begin(), row.text.end());
    ConsoleStream().write(wide.data(), static_cast<std::uint32_t>(wide.size()));
    EXPECT_EQ(flushed().substr(before.size()), row.printed);
  }

  // A pair split over two calls is no pair.
  std::string before = flushed();
  ConsoleStream stream;
  stream.write("a\r", 2);
  stream.write("\nb", 2);
  EXPECT_EQ(flushed().substr(before.size()), "a\r\nb");
}

TEST_F(ConsoleStreamTest, AnOmittedCarriageReturnFlushesStandardOutput) {
  ConsoleStream stream;
  stream.write("a\r\nb", 4);
  // written does not flush, so the text has already left stdio's buffer once a carriage return is
  // omitted; the same holds for the wide write.
  EXPECT_EQ(written(), "a\nb");
  stream.write(u"c\r\nd", 4);
  EXPECT_EQ(written(), "a\nbc\nd");
}

TEST_F(ConsoleStreamTest, WideTextIsPrintedAsUtf8) {
  ConsoleStream stream;
  std::u16string text = u"\u00e9\u20ac\U0001F600";
  text += char16_t(0xD800);  // a lone surrogate
  text += u"z";
  stream.write(text.data(), static_cast<std::uint32_t>(text.size()));
  // é takes two bytes, € three, and the emoji's surrogate pair four. The lone surrogate becomes
  // the three-byte replacement character, and z follows unharmed.
  EXPECT_EQ(flushed(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz");
}

TEST_F(ConsoleStreamTest, BytesArePrintedInHexadecimal) {
  ConsoleStream stream;
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0x0a};
  stream.write(bytes, 4);
  stream.write(bytes, 0);
  // Each byte is printed as two uppercase hex digits and a space; the zero-count write adds
  // nothing.
  EXPECT_EQ(flushed(), "00 AB 7F 0A ");

  std::uint8_t buffer[4];
  EXPECT_EQ(stream.read(buffer, 4), 0u);
  EXPECT_EQ(stream.getSize(), 0u);
  EXPECT_TRUE(stream.isOpen());
}

}  // namespace
}  // namespace zor::base
