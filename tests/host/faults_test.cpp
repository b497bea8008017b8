/*
 * Tests the fault layer: turning a signal, its si_code and fault address into a Windows exception
 * code, and filling OS version info from the kernel release. The signal table is checked against
 * one fixed stack pointer, so stack overflows can be told from other access violations by address.
 * The version test reads uname itself and compares the numbers and the trailing text with what
 * getVersionEx returns.
 */
#include "host/faults.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/utsname.h>

#include <string>

namespace host {
namespace {

TEST(FaultCodes, SignalsMapToExceptionCodes) {
  // A fixed stack pointer; the SIGSEGV rows place their fault addresses relative to it.
  const std::uint64_t sp = 0x7ffd00100000ull;
  const struct {
    int signal;
    // The si_code of the signal, such as SEGV_MAPERR or SI_USER.
    int code;
    std::uint64_t faultAddress;
    std::uint32_t expected;
  } rows[] = {
      {SIGSEGV, SEGV_MAPERR, 0, exception::AccessViolation},
      {SIGSEGV, SEGV_ACCERR, 0x401000, exception::AccessViolation},
      {SIGSEGV, SEGV_MAPERR, sp - 8, exception::StackOverflow},
      {SIGSEGV, SEGV_ACCERR, sp - 64 * 1024, exception::StackOverflow},
      {SIGSEGV, SEGV_MAPERR, sp - 64 * 1024 - 1, exception::AccessViolation},
      {SIGSEGV, SEGV_MAPERR, sp + 4000, exception::StackOverflow},
      {SIGSEGV, SEGV_MAPERR, sp + 1024 * 1024, exception::AccessViolation},
      {SIGSEGV, SI_USER, sp, exception::AccessViolation},
      {SIGBUS, BUS_ADRALN, 0, exception::DatatypeMisalignment},
      {SIGBUS, BUS_ADRERR, 0, exception::InPageError},
      {SIGFPE, FPE_INTDIV, 0, exception::IntDivideByZero},
      {SIGFPE, FPE_INTOVF, 0, exception::IntOverflow},
      {SIGFPE, FPE_FLTDIV, 0, exception::FltDivideByZero},
      {SIGFPE, FPE_FLTOVF, 0, exception::FltOverflow},
      {SIGFPE, FPE_FLTUND, 0, exception::FltUnderflow},
      {SIGFPE, FPE_FLTRES, 0, exception::FltInexactResult},
      {SIGFPE, FPE_FLTINV, 0, exception::FltInvalidOperation},
      {SIGFPE, FPE_FLTSUB, 0, exception::ArrayBoundsExceeded},
      {SIGILL, ILL_ILLOPC, 0, exception::IllegalInstruction},
      {SIGILL, ILL_PRVOPC, 0, exception::PrivInstruction},
      {SIGILL, ILL_PRVREG, 0, exception::PrivInstruction},
      {SIGTRAP, TRAP_BRKPT, 0, exception::Breakpoint},
      {SIGTRAP, SI_KERNEL, 0, exception::Breakpoint},
      {SIGTRAP, TRAP_TRACE, 0, exception::SingleStep},
      {SIGABRT, SI_TKILL, 0, exception::FailFast},
  };
  // Traced from the rows: a SIGSEGV fault from sp - 64 KiB up to sp + 4000 gives StackOverflow,
  // while sp - 64 KiB - 1 and sp + 1 MiB give AccessViolation; a SIGSEGV sent with SI_USER gives
  // AccessViolation even at sp.
  for (const auto& row : rows) {
    EXPECT_EQ(exceptionCodeOfSignal(row.signal, row.code, row.faultAddress, sp), row.expected)
        << row.signal << " " << row.code << " " << std::hex << row.faultAddress;
  }
}

TEST(FaultVersion, KernelReleaseGivesTheVersionNumbers) {
  struct utsname name;
  ASSERT_EQ(::uname(&name), 0);
  OsVersionInfo info;
  ASSERT_TRUE(getVersionEx(info));
  std::string release = name.release;
  std::string numbers = std::to_string(info.major) + "." + std::to_string(info.minor);
  // rfind with position 0 returns 0 only when the release starts with major.minor; a release such
  // as 6.8.0-generic needs major 6 and minor 8.
  EXPECT_EQ(release.rfind(numbers, 0), 0u) << release;
  EXPECT_EQ(info.platformId, 2u);
  std::string rest = info.servicePack;
  // servicePack must be a suffix of the release text; an empty servicePack also passes.
  EXPECT_EQ(release.substr(release.size() - rest.size()), rest);
  EXPECT_EQ(info.servicePackMajor, 0);
  EXPECT_EQ(info.servicePackMinor, 0);
}

}  // namespace
}  // namespace host
