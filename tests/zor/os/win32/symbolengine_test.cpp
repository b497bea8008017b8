/*
 * Tests the stack-trace text helpers and CSymbolEngine::resolveStackTrace, which turns 0x address
 * lines into "file(line) : address function" using the executable at a Windows path. executable()
 * reads the running program's load bias and its lowest loaded segment address through
 * dl_iterate_phdr. This lets the tests turn a run-time address into an address of the file.
 * executablePath() gives the path that resolveStackTrace takes.
 */
#include "zor/os/win32/symbolengine.h"

#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/stringconverter.h"

namespace zor::os {
namespace {

// noinline keeps the function at an address of its own so resolution can name it, and the last
// check calls it.
__attribute__((noinline)) int knownFunction(int value) { return value * 3 + 1; }

struct Executable {
  std::uint64_t bias = 0;
  // Starts at the largest value so the first PT_LOAD segment sets it through min.
  std::uint64_t low = ~0ull;  // lowest address of the file's loaded segments
};

// The running test executable as the file gives its addresses.
Executable executable() {
  Executable result;
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* exe = static_cast<Executable*>(data);
        exe->bias = info->dlpi_addr;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type == PT_LOAD) exe->low = std::min<std::uint64_t>(exe->low, segment.p_vaddr);
        }
        return 1;
      },
      &result);
  return result;
}

WindowsPath executablePath() {
  char exe[4096];
  ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  EXPECT_GT(length, 0);
  return WindowsPath(StringConverter::toWString(host::toWindowsPath(std::string(exe, length > 0 ? length : 0))));
}

// Writes exactly `digits` hex digits from the low end and drops any higher bits; hex(0x2A, 4,
// true) gives "002A".
std::string hex(std::uint64_t value, int digits, bool upper) {
  std::string text(static_cast<std::size_t>(digits), '0');
  const char* alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = alphabet[value & 0xF];
  return text;
}

std::string resolve(const std::string& text, const WindowsPath& path) {
  return StringConverter::toString(CSymbolEngine::resolveStackTrace(StringConverter::toWString(text), path));
}

// The kind is 0 for an 'R' and 1 for a 'D' just before the first '\n' or the end of the text. A
// lower-case mark, a '\r' before the newline, empty text or an empty first line all give 2.
TEST(StackTraceText, BuildKindFromTheEndOfTheFirstLine) {
  const struct {
    const char16_t* text;
    std::int32_t kind;
  } rows[] = {{u"2009-07-14T09:05:03R\nInst: 1.4\nStack trace:\n", 0},
              {u"2009-07-14T09:05:03D\n", 1},
              {u"2009-07-14T09:05:03D", 1},
              {u"2009-07-14T09:05:03r\n", 2},
              {u"2009-07-14T09:05:03R\r\n", 2},
              {u"", 2},
              {u"\nR", 2},
              {u"R", 0}};
  for (const auto& row : rows) {
    EXPECT_EQ(getStackTraceBuildKind(row.text), row.kind) << StringConverter::toString(WString(row.text));
  }
}

TEST(StackTraceText, HasStackTrace) {
  EXPECT_TRUE(hasStackTrace(u"x\nStack trace:\n0x0000000000401000\n"));
  EXPECT_FALSE(hasStackTrace(u"Stack"));
  EXPECT_FALSE(hasStackTrace(u"Stack trace"));
  EXPECT_FALSE(hasStackTrace(u""));
}

TEST(StackTraceResolution, AddressLinesOfEitherWidthBecomeFunctionNames) {
  Executable exe = executable();
  // Subtracting the bias gives the file's address, and +1 points inside the function rather than
  // at its first byte.
  std::uint64_t address = reinterpret_cast<std::uint64_t>(&knownFunction) - exe.bias + 1;
  ASSERT_LT(address, 0x100000000ull) << "the file address fits 8 digits";
  // The text holds the same address once with 16 digits and once with 8, then an address outside
  // the executable, each on its own line.
  std::string text = "2009-07-14T09:05:03R\nStack trace:\n0x" + hex(address, 16, true) + "\n0x" +
                     hex(address, 8, true) + "\n0x00007F0000001000\nOS Identifier: 6.1.0.2.x.0.0";
  std::string resolved = resolve(text, executablePath());
  // Resolved lines always show the address in 16 lower-case digits, even when the input used 8.
  std::regex line(".+\\([0-9]+\\) : 0x" + hex(address, 16, false) +
                  " zor::os::\\(anonymous namespace\\)::knownFunction\\(int\\)");
  std::vector<std::string> lines;
  // Unlike getline, this split keeps the piece after the last newline, so the line without a
  // trailing '\n' is counted.
  for (std::size_t start = 0;;) {
    std::size_t end = resolved.find('\n', start);
    lines.push_back(resolved.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 6u) << resolved;
  EXPECT_EQ(lines[0], "2009-07-14T09:05:03R");
  EXPECT_EQ(lines[1], "Stack trace:");
  EXPECT_TRUE(std::regex_match(lines[2], line)) << lines[2];
  EXPECT_EQ(lines[3], lines[2]);
  EXPECT_EQ(lines[4], "0x00007F0000001000");  // outside the executable
  EXPECT_EQ(lines[5], "OS Identifier: 6.1.0.2.x.0.0");
  EXPECT_EQ(knownFunction(1), 4);
}

TEST(StackTraceResolution, AnAddressWithoutFunctionOrLine) {
  // The file's own header: inside the executable, but no function there.
  std::uint64_t address = executable().low + 0x10;
  std::string resolved = resolve("0x" + hex(address, 16, true) + "\n", executablePath());
  EXPECT_EQ(resolved, "Unknown(0) : 0x" + hex(address, 16, false) + " Function not found\n");
}

TEST(StackTraceResolution, TextWithoutAddressLinesStaysAsItWas) {
  // Neither " x0401000" nor "0X00401000" is taken as an address line: one has a leading space and
  // the other an upper-case X.
  std::string text = "2009-07-14T09:05:03R\n x0401000\n0X00401000\n\nStack trace:\n";
  EXPECT_EQ(resolve(text, executablePath()), text);
}

TEST(StackTraceResolution, UnreadableExecutableLeavesTheText) {
  zor::test::TempDrive drive;
  zor::test::TempDrive::writeFile(drive.tempDir() + "/notes.exe", "not an executable");
  // Text that cannot be resolved is returned unchanged, with no error. Here that covers a file
  // that is not an executable, a missing file, and a path on drive Q:.
  std::string text = "Stack trace:\n0x0000000000001000\n";
  EXPECT_EQ(resolve(text, WindowsPath(StringConverter::toWString(host::toWindowsPath(drive.tempDir() + "/notes.exe")))),
            text);
  EXPECT_EQ(resolve(text, WindowsPath(u"C:\\missing\\program.exe")), text);
  EXPECT_EQ(resolve(text, WindowsPath(u"Q:\\program.exe")), text);
}

}  // namespace
}  // namespace zor::os
