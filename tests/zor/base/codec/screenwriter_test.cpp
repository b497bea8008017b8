// The global screen writers to the debugger output and the console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/debugoutput.h"
#include "zor/base/io/consolestream.h"
#include "zor/base/io/debugstream.h"
#include "zor/base/codec/screenwriter.h"
#include "zor/cloneable.h"

namespace zor::base {
namespace {

// Global, so each test that installs the capture sink clears it first; every chunk the debug sink
// receives becomes one element.
std::vector<std::string> pieces;

// Copies exactly `length` bytes, so each piece keeps its own boundaries and need not be
// NUL-terminated.
void capture(const char* text, unsigned long length) { pieces.emplace_back(text, length); }

TEST(ScreenWriter, DebugWriterSendsWideTextToTheDebugger) {
  pieces.clear();
  host::setDebugSink(&capture);
  DebugScreenWriter& writer = getDebugWriter();
  EXPECT_EQ(&writer, &getDebugWriter());
  EXPECT_NE(downcast<DebugStream>(writer.getStream().getBody()), nullptr);
  EXPECT_STREQ(writer.getEncoder().getName(), "UTF-16");
  // The return counts encoded bytes: "café " is five UTF-16 units of two bytes each, which gives
  // 10, although the sink receives UTF-8 bytes.
  EXPECT_EQ(writer.write(u"caf\u00E9 "), 10);
  writer.writeInt(42);
  // The sink is removed before the comparison so that no later debug output lands in `pieces`.
  host::setDebugSink(nullptr);
  EXPECT_EQ(pieces, (std::vector<std::string>{"caf\xC3\xA9 ", "42"}));
}

TEST(ScreenWriter, ConsoleWriterPrintsOnStandardOutput) {
  ConsoleScreenWriter& writer = getConsoleWriter();
  EXPECT_EQ(&writer, &getConsoleWriter());
  EXPECT_NE(downcast<ConsoleStream>(writer.getStream().getBody()), nullptr);
  testing::internal::CaptureStdout();
  writer.write(u"line \u00E9\r\n");
  writer.writeBool(true);
  fflush(stdout);
  // The console stream turns "\r\n" into "\n" and é into its two UTF-8 bytes, and writeBool prints
  // the word "true".
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "line \xC3\xA9\ntrue");
}

}  // namespace
}  // namespace zor::base
