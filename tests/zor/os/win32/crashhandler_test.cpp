// Crashes happen only in child processes (death tests); the parent checks how the child ended and
// reads the diagnostics log the child left under the temporary drive.
#include "zor/os/win32/crashhandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/drives.h"
#include "host/faults.h"
#include "support/tempdrive.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/symbolengine.h"
#include "zor/softwaremodule.h"
#include "zor/stringconverter.h"

namespace zor::os {
namespace {

using ::testing::HasSubstr;
using ::testing::KilledBySignal;
using ::testing::ExitedWithCode;

// The mark the report writer sets: "R" in optimised builds.
#ifdef __OPTIMIZE__
const char kBuildMark = 'R';
#else
// In builds without optimisation the mark is 'D'. expectReportLayout requires the mark right after
// the seconds of the first line. ResolvingAReportNamesTheFunctions treats 'R' as build kind 0 and
// 'D' as build kind 1.
const char kBuildMark = 'D';
#endif

// --- What the children do. ---

void noCoreFiles() {
  // A zero soft and hard limit for core files means a child that crashes on purpose leaves no core
  // dump behind.
  struct rlimit none = {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// noinline keeps this function as a frame of its own, so the report can name it. Excluding the
// address and undefined-behaviour sanitizers lets the store reach the real fault instead of a
// sanitizer report. The volatile pointer stops the compiler from removing or folding the write.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashByNullPointer() {
  volatile int* volatile pointer = nullptr;
  *pointer = 1;
}

// Storing the quotient in a volatile global keeps the division from being discarded as an unused
// result.
volatile int quotient = 0;

// Both operands are volatile, so the division by zero is done at run time and not folded at
// compile time. The test expects this integer division to end the child with SIGFPE.
__attribute__((noinline, no_sanitize("address", "undefined"))) void crashByDivisionByZero() {
  volatile int zero = 0;
  volatile int value = 7;
  quotient = value / zero;
}

// The limit is volatile so the compiler cannot bound the recursion. At INT_MAX the stack runs out
// long before the limit is reached.
volatile int recursionLimit = INT_MAX;

// Each level keeps a 1024-byte volatile frame and adds frame[0] after the inner call returns. This
// stops the recursion from becoming a tail-call loop, so every level really uses stack.
__attribute__((noinline, no_sanitize("address", "undefined"))) int recurse(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth < recursionLimit) return recurse(depth + 1) + frame[0];
  return 0;
}

// Runs inside the death-test child. It turns off core files, marks software module 4 active,
// installs a CrashHandler for this thread and then runs the crash. _Exit(0) is reached only if the
// crash did not kill the process, and that fails the KilledBySignal expectations.
void crashChild(void (*crash)()) {
  noCoreFiles();
  SoftwareModuleTable::setActive(4, true);
  CrashHandler handler;
  crash();
  std::_Exit(0);
}

// --- Reading the log. ---

std::string documentsLog(const zor::test::TempDrive&) {
  // Asks the host for the special folder 0x05 and maps it to a path on this system, then appends
  // the log file name. A failure of either call is only recorded through EXPECT, so the path is
  // still built and returned.
  std::string folder, hostFolder;
  EXPECT_TRUE(host::getSpecialFolderPath(0x05, folder, true));
  EXPECT_TRUE(host::mapPath(folder, hostFolder));
  return hostFolder + "/Unknown Diagnostics.log";
}

// getline drops each '\n', and a final newline adds no empty last line. Empty text gives no lines,
// and a '\r' stays part of its line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The reports of a log, each without its closing hyphens.
std::vector<std::string> reportsOf(const std::string& log) {
  // Each report ends with a line of hyphens, and the text before each such line is one report. An
  // empty log gives no reports. Trailing text with no closing line is flagged as a failure and
  // dropped.
  const std::string close = "--------------------------------\n";
  std::vector<std::string> reports;
  for (std::size_t start = 0; start < log.size();) {
    std::size_t end = log.find(close, start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "report without closing line: " << log.substr(start);
      break;
    }
    // For example, "A\n<hyphens>\nB\n<hyphens>\n" yields "A\n" and "B\n".
    reports.push_back(log.substr(start, end - start));
    start = end + close.size();
  }
  return reports;
}

// regex_match must cover the whole text, so the patterns need no anchors. The regex is compiled
// again on every call.
bool matches(const std::string& text, const std::string& pattern) {
  return std::regex_match(text, std::regex(pattern));
}

// Checks the sections of one report in their order; gives the crash address line.
std::string expectReportLayout(const std::string& report, const std::string& exceptionName,
                               const std::string& function) {
  // Ten lines is the fixed minimum: timestamp, Inst, description, three register lines, the crash
  // address heading and value, the stack trace heading and the OS line. With fewer lines the
  // indexing below would run out of range, so the function returns an empty address instead.
  std::vector<std::string> lines = linesOf(report);
  EXPECT_GE(lines.size(), 10u) << report;
  if (lines.size() < 10) return {};
  std::size_t i = 0;
  // The first line is digits in date-and-time form, followed directly by the build mark.
  EXPECT_TRUE(matches(lines[i++], std::string("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d") + kBuildMark)) << report;
  // rfind starting at position 0 only tests whether the line starts with "Inst: ".
  EXPECT_EQ(lines[i++].rfind("Inst: ", 0), 0u) << report;
  const std::string exe = program_invocation_short_name;
  std::smatch match;
  // The executable's short name appears twice, as the process and as the module. Then come a
  // four-digit hex segment and a sixteen-digit hex address, then the function's symbol, followed
  // either by "()+" with a four-digit byte count or by one space. Capture group 1 is the segment
  // and group 2 the address.
  std::regex description(exe + " caused an " + exceptionName + " in module " + exe +
                         " at ([0-9A-F]{4}):([0-9A-F]{16}), \\S*" + function + "\\S*(\\(\\)\\+\\d{4} byte\\(s\\)| )");
  EXPECT_TRUE(std::regex_match(lines[i], match, description)) << lines[i];
  // If the line did not match, match is empty and both captures become empty strings. The later
  // comparisons then fail instead of reading groups that do not exist.
  std::string address = match.size() > 2 ? match[2].str() : std::string();
  std::string cs = match.size() > 1 ? match[1].str() : std::string();
  ++i;
  const std::string r = "[0-9A-F]{16}";
  EXPECT_TRUE(matches(lines[i++], "RAX=" + r + "  RBX=" + r + "  RCX=" + r + "  RDX=" + r + "  RSI=" + r)) << report;
  EXPECT_TRUE(matches(lines[i++], "RDI=" + r + "  RBP=" + r + "  RSP=" + r + "  RIP=" + r + "  FLG=" + r)) << report;
  // CS must repeat the segment captured from the description line, so the two parts of the report
  // must agree.
  EXPECT_TRUE(matches(lines[i++], "CS=" + cs + "   DS=[0-9A-F]{4}  SS=[0-9A-F]{4}  ES=[0-9A-F]{4}   FS=[0-9A-F]{4}  "
                                                "GS=[0-9A-F]{4}"))
      << report;
  EXPECT_EQ(lines[i++], "Crash address:");
  std::string crashAddress = lines[i++];
  // The line under "Crash address:" is the description's address with a 0x prefix.
  EXPECT_EQ(crashAddress, "0x" + address);
  EXPECT_EQ(lines[i++], "Stack trace:");
  // Count the sixteen-digit address lines that follow. The loop stops one line before the end, so
  // the last line is always left for the OS identifier.
  std::size_t frames = 0;
  while (i + 1 < lines.size() && matches(lines[i], "0x[0-9A-F]{16}")) ++i, ++frames;
  EXPECT_GT(frames, 3u) << report;
  // The stack trace must reach the final line directly; any other line between them ends the count
  // early and fails here.
  EXPECT_EQ(i + 1, lines.size()) << report;
  EXPECT_TRUE(matches(lines[i], "OS Identifier: \\d+\\.\\d+\\.\\d+\\.2\\..*\\.0\\.0")) << lines[i];
  return crashAddress;
}

// log() reads the file again on every call, so it sees whatever the children appended to the
// fixture's drive.
struct CrashHandlerTest : zor::test::TempDriveTest {
  std::string log() { return zor::test::TempDrive::readFile(documentsLog(drive_)); }
};

TEST_F(CrashHandlerTest, NullPointerLeavesAReportAndEndsWithSigsegv) {
  // EXPECT_EXIT runs this in a child process. The child must print the filter's entry line on
  // stderr and still die by SIGSEGV, so the handler both ran and left the process to be killed by
  // the signal. The unary + turns the captureless lambda into the plain function pointer
  // crashChild takes.
  EXPECT_EXIT(crashChild(+[] { crashByNullPointer(); }), KilledBySignal(SIGSEGV),
              HasSubstr("Entered CrashHandlerExceptionFilter\n"));
  std::vector<std::string> reports = reportsOf(log());
  // One crash must add exactly one report to the log.
  ASSERT_EQ(reports.size(), 1u);
  expectReportLayout(reports[0], "EXCEPTION_ACCESS_VIOLATION", "crashByNullPointer");
}

TEST_F(CrashHandlerTest, DivisionByZeroLeavesAReportAndEndsWithSigfpe) {
  EXPECT_EXIT(crashChild(+[] { crashByDivisionByZero(); }), KilledBySignal(SIGFPE),
              HasSubstr("Entered CrashHandlerExceptionFilter\n"));
  std::vector<std::string> reports = reportsOf(log());
  ASSERT_EQ(reports.size(), 1u);
  expectReportLayout(reports[0], "EXCEPTION_INT_DIVIDE_BY_ZERO", "crashByDivisionByZero");
}

TEST_F(CrashHandlerTest, AbortLeavesAReportAndEndsWithSigabrt) {
  EXPECT_EXIT(crashChild(+[] { std::abort(); }), KilledBySignal(SIGABRT),
              HasSubstr("Entered CrashHandlerExceptionFilter\n"));
  std::vector<std::string> reports = reportsOf(log());
  ASSERT_EQ(reports.size(), 1u);
  // The abort comes from the C library, whose symbols name other functions.
  std::vector<std::string> lines = linesOf(reports[0]);
  ASSERT_GE(lines.size(), 3u);
  // lines[2] is the description line. The report must have at least three lines, checked above,
  // before it is indexed.
  EXPECT_THAT(lines[2], HasSubstr(" caused an <UNKNOWN EXCEPTION> in module "));
  EXPECT_THAT(reports[0], HasSubstr("\nCrash address:\n0x"));
  EXPECT_THAT(reports[0], HasSubstr("\nStack trace:\n0x"));
  EXPECT_TRUE(matches(lines.back(), "OS Identifier: .*")) << lines.back();
}

TEST_F(CrashHandlerTest, StackOverflowOnAWorkerThreadIsReportedFromTheAlternateStack) {
  // The handler is built on the worker thread, so its alternate signal stack belongs to that
  // thread. The overflow then happens on that same thread, where the normal stack is used up and
  // only the alternate stack can run the handler. No module is marked active here, unlike in
  // crashChild.
  auto overflow = [] {
    noCoreFiles();
    std::thread worker([] {
      CrashHandler handler;
      recurse(0);
    });
    worker.join();
    std::_Exit(0);
  };
  // A line of 33 exclamation marks comes before and after the overflow message on stderr, as the
  // expected text spells out.
  const std::string bang(33, '!');
  const std::string lines =
      "Entered CrashHandlerExceptionFilter\n" + bang + "\nEXCEPTION_STACK_OVERFLOW occurred\n" + bang;
  EXPECT_EXIT(overflow(), KilledBySignal(SIGSEGV), HasSubstr(lines + "\n"));
  std::vector<std::string> reports = reportsOf(log());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], HasSubstr(" caused an EXCEPTION_STACK_OVERFLOW in module "));
  // The overflowing function's symbol only needs to appear somewhere in the report.
  EXPECT_THAT(reports[0], HasSubstr("recurse"));
}

TEST_F(CrashHandlerTest, ReportsAreAppended) {
  // The empty pattern accepts any stderr output. These two children write to the same drive one
  // after the other.
  EXPECT_EXIT(crashChild(+[] { crashByNullPointer(); }), KilledBySignal(SIGSEGV), "");
  EXPECT_EXIT(crashChild(+[] { crashByDivisionByZero(); }), KilledBySignal(SIGFPE), "");
  std::vector<std::string> reports = reportsOf(log());
  // The second report must follow the first, so a new crash appends to the log rather than
  // replacing it.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_THAT(reports[0], HasSubstr("EXCEPTION_ACCESS_VIOLATION"));
  EXPECT_THAT(reports[1], HasSubstr("EXCEPTION_INT_DIVIDE_BY_ZERO"));
}

TEST_F(CrashHandlerTest, WithoutADocumentsFolderTheLogGoesToTheRootOfTheDrive) {
  std::string documents = documentsLog(drive_);
  // Erasing from the last '/' leaves the folder that holds the documents log. rmdir only succeeds
  // on an empty directory, and the ASSERT stops the test if it fails.
  documents.erase(documents.rfind('/'));
  ASSERT_EQ(::rmdir(documents.c_str()), 0) << std::strerror(errno);
  EXPECT_EXIT(crashChild(+[] { crashByNullPointer(); }), KilledBySignal(SIGSEGV), "");
  std::string log = zor::test::TempDrive::readFile(drive_.driveC() + "/Unknown Diagnostics.log");
  std::vector<std::string> reports = reportsOf(log);
  ASSERT_EQ(reports.size(), 1u);
  expectReportLayout(reports[0], "EXCEPTION_ACCESS_VIOLATION", "crashByNullPointer");
  // The fallback must be the root of drive C and not the temporary directory.
  EXPECT_FALSE(zor::test::TempDrive::exists(drive_.tempDir() + "/Unknown Diagnostics.log"));
}

// The register dump and the fault description from a given context, exactly.
TEST_F(CrashHandlerTest, ReportOfAGivenContext) {
  // Calls writeReport directly without a crash. It passes a record with code 0xC0000094 at address
  // 0 and a context filled with recognisable values, then makes a second call with no pointers.
  // Exit code 3 means both calls returned 0.
  auto child = [] {
    CrashHandler handler;
    host::ExceptionRecord record;
    record.code = 0xC0000094u;
    record.address = 0;  // outside every module, and no crash address
    host::Context context;
    // Each value goes into the register with the same index, so RAX gets 0x1 and the flags get
    // 0x0123456789ABCDEF. The expected lines show each one zero-padded to sixteen upper-case
    // digits.
    std::uint64_t values[] = {0x1, 0x22, 0x333, 0x4444, 0x55555, 0x666666, 0x7777777, 0x88888888, 0x999999999,
                              0x0123456789ABCDEFull};
    std::uint64_t* registers[] = {&context.rax, &context.rbx, &context.rcx, &context.rdx, &context.rsi,
                                  &context.rdi, &context.rbp, &context.rsp, &context.rip, &context.eflags};
    for (int i = 0; i < 10; ++i) *registers[i] = values[i];
    context.cs = 0x33;
    context.ds = 0x1;
    context.ss = 0x2B;
    context.es = 0xABCD;
    context.fs = 0x3;
    context.gs = 0xFFFF;
    host::ExceptionPointers pointers;
    pointers.exceptionRecord = &record;
    pointers.contextRecord = &context;
    // && evaluates left to right, so the report for the given context is written first and becomes
    // reports[0]. If that call does not return 0, the call without pointers is never made.
    std::_Exit(CrashHandler::writeReport(&pointers) == 0 && CrashHandler::writeReport(nullptr) == 0 ? 3 : 4);
  };
  EXPECT_EXIT(child(), ExitedWithCode(3), "");
  std::vector<std::string> reports = reportsOf(log());
  ASSERT_EQ(reports.size(), 2u);
  std::vector<std::string> lines = linesOf(reports[0]);
  ASSERT_GE(lines.size(), 7u);
  // Here the description comes directly after the first line. The module is <UNKNOWN> because
  // address 0 is in no module, and the segment 0033 comes from context.cs.
  EXPECT_EQ(lines[1], std::string(program_invocation_short_name) +
                          " caused an EXCEPTION_INT_DIVIDE_BY_ZERO in module <UNKNOWN> at 0033:0000000000000000");
  EXPECT_EQ(lines[2], "RAX=0000000000000001  RBX=0000000000000022  RCX=0000000000000333  RDX=0000000000004444  "
                      "RSI=0000000000055555");
  EXPECT_EQ(lines[3], "RDI=0000000000666666  RBP=0000000007777777  RSP=0000000088888888  RIP=0000000999999999  "
                      "FLG=0123456789ABCDEF");
  // Segment registers are printed as four hex digits, so 0x1 becomes 0001 and 0x2B becomes 002B.
  EXPECT_EQ(lines[4], "CS=0033   DS=0001  SS=002B  ES=ABCD   FS=0003  GS=FFFF");
  EXPECT_EQ(lines[5], "Stack trace:");  // no crash address for the address 0
  // Without exception pointers: the time, then the stack trace.
  std::vector<std::string> bare = linesOf(reports[1]);
  ASSERT_GE(bare.size(), 2u);
  // The pattern only checks the time and build mark at the end of the line; everything before T is
  // accepted.
  EXPECT_TRUE(matches(bare[0], std::string(".*T\\d\\d:\\d\\d:\\d\\d") + kBuildMark));
  EXPECT_EQ(bare[1], "Stack trace:");
}

// This is a SIGUSR1 handler that runs on the alternate stack installed by the outer handler.
// Building a second CrashHandler here must throw. Exit code 12 means every checked property of the
// exception matched, 2 means it was thrown but differed, and 1 means nothing was thrown. The
// reason text goes to stderr with write so the parent can match it.
void reportInstallationFailure(int) {
  try {
    CrashHandler inner;  // cannot replace the alternate stack it runs on
  } catch (const Exception& exception) {
    bool expected = exception.getReason() == &MSG_CrashHandlerNotInstalled &&
                    exception.getFunction() == &FNC_installCrashHandler && exception.getClass() == &CLS_CrashHandler &&
                    std::string(exception.getFile()) == "os/win32/crashhandler" &&
                    exception.getType() == logtype::Error && exception.getCompany() == company::Torvel;
    std::string text = StringConverter::toString(exception.getReasonText()) + "\n";
    ssize_t ignored = ::write(2, text.data(), text.size());
    (void)ignored;
    std::_Exit(expected ? 12 : 2);
  }
  std::_Exit(1);
}

TEST_F(CrashHandlerTest, FailedInstallationRaisesMessage12) {
  auto child = [] {
    // outer installs the alternate stack, and SA_ONSTACK makes the SIGUSR1 handler run on it.
    // raise delivers the signal to the calling thread before it returns, and the handler always
    // exits. So _Exit(5) is reached only if the handler never ran.
    CrashHandler outer;
    struct sigaction action {};
    action.sa_handler = &reportInstallationFailure;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGUSR1, &action, nullptr);
    ::raise(SIGUSR1);
    std::_Exit(5);
  };
  EXPECT_EXIT(child(), ExitedWithCode(12), HasSubstr("Crash handler could not be installed.\n"));
}

TEST_F(CrashHandlerTest, DestructionPutsBackTheThreadsAlternateStack) {
  // Two nested handlers on one thread. While both exist, an enabled alternate stack different from
  // the original must be in place. Once both are destroyed, the original pointer, size and disable
  // flag must all be back.
  auto child = [] {
    stack_t before, during, after;
    ::sigaltstack(nullptr, &before);
    {
      CrashHandler handler;
      CrashHandler nested;
      ::sigaltstack(nullptr, &during);
    }
    ::sigaltstack(nullptr, &after);
    bool installed = (during.ss_flags & SS_DISABLE) == 0 && during.ss_sp != before.ss_sp;
    bool restored = after.ss_sp == before.ss_sp && after.ss_size == before.ss_size &&
                    (after.ss_flags & SS_DISABLE) == (before.ss_flags & SS_DISABLE);
    std::_Exit(installed && restored ? 0 : 1);
  };
  EXPECT_EXIT(child(), ExitedWithCode(0), "");
}

TEST(CrashHandlerNames, ExceptionCodes) {
  const struct {
    std::uint32_t code;
    const char* name;
  } rows[] = {{0x80000001u, "EXCEPTION_GUARD_PAGE"},
              {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
              {0x80000003u, "EXCEPTION_BREAKPOINT"},
              {0x80000004u, "EXCEPTION_SINGLE_STEP"},
              {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
              {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
              {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
              {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
              {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
              {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION"},
              {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
              {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND"},
              {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
              {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT"},
              {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION"},
              {0xC0000091u, "EXCEPTION_FLT_OVERFLOW"},
              {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK"},
              {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW"},
              {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
              {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
              {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION"},
              {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
              {0xC0000409u, "<UNKNOWN EXCEPTION>"},
              {0, "<UNKNOWN EXCEPTION>"},
              {0xC0000007u, "<UNKNOWN EXCEPTION>"}};
  // The last three rows show that codes absent from the table fall back to <UNKNOWN EXCEPTION>: 0,
  // 0xC0000409, and 0xC0000007, which lies between two known codes. std::hex makes a failure print
  // the code in hex.
  for (const auto& row : rows) EXPECT_STREQ(CrashHandler::exceptionName(row.code), row.name) << std::hex << row.code;
}

// A saved report of a real crash, resolved against the executable that wrote it.
TEST_F(CrashHandlerTest, ResolvingAReportNamesTheFunctions) {
  EXPECT_EXIT(crashChild(+[] { crashByNullPointer(); }), KilledBySignal(SIGSEGV), "");
  std::vector<std::string> reports = reportsOf(log());
  ASSERT_EQ(reports.size(), 1u);
  // The crash address returned here is used below to find the crash line in the resolved text.
  std::string crashAddress = expectReportLayout(reports[0], "EXCEPTION_ACCESS_VIOLATION", "crashByNullPointer");

  char exe[4096];
  // readlink does not add a terminator, so the returned length is what builds the string.
  ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(length, 0);
  // resolveStackTrace takes the executable as a Windows-style path, so the host path is converted
  // first.
  WindowsPath executable(StringConverter::toWString(host::toWindowsPath(std::string(exe, length))));
  WString report = StringConverter::toWString(reports[0]);
  EXPECT_TRUE(hasStackTrace(report));
  // The build kind is read from the mark at the end of the report's first line.
  EXPECT_EQ(getStackTraceBuildKind(report), kBuildMark == 'R' ? 0 : 1);

  std::vector<std::string> before = linesOf(reports[0]);
  WString resolvedReport = CSymbolEngine::resolveStackTrace(report, executable);
  std::vector<std::string> after = linesOf(StringConverter::toString(resolvedReport));
  // Resolution replaces lines one for one, so the number of lines must not change.
  ASSERT_EQ(after.size(), before.size());
  // Resolved lines show the address in lower case, so the crash address is lowered to build the
  // pattern. "0x" itself is unaffected by tolower.
  std::string lowerAddress = crashAddress;
  for (char& c : lowerAddress) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool sawCrashLine = false;
  std::size_t resolved = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // Only lines starting with 0x may change; every other line must come back exactly as it was.
    if (before[i].rfind("0x", 0) != 0) {
      EXPECT_EQ(after[i], before[i]);
      continue;
    }
    if (after[i] != before[i]) ++resolved;
    // The first line equal to the crash address is the one under "Crash address:". Later equal
    // lines in the stack trace are only counted.
    if (before[i] == crashAddress && !sawCrashLine) {
      sawCrashLine = true;
      // With debug information the source file and line, else "Unknown(0)".
      std::string file = kBuildMark == 'D' ? ".*crashhandler_test\\.cpp\\([1-9]\\d*\\)" : "Unknown\\(0\\)";
      EXPECT_TRUE(matches(after[i], file + " : " + lowerAddress + " .*crashByNullPointer\\(\\)")) << after[i];
    }
  }
  EXPECT_TRUE(sawCrashLine);
  // More than three changed address lines shows that frames of the stack trace were resolved too,
  // not only the crash line.
  EXPECT_GT(resolved, 3u);
}

}  // namespace
}  // namespace zor::os
