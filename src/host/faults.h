// Faults of the process: the unhandled-exception filter over POSIX signals, the per-thread
// alternate signal stack, and the async-signal-safe helpers a crash report is written with.
//
// The filter is called for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP with a Windows-like
// exception record (the signal mapped to a Windows exception code) and the x86-64 processor
// context. One fault is reported at a time: a second thread that faults meanwhile waits for the
// process to end, and a fault inside the filter skips it. After the filter the process ends with
// the signal's default action; no exception ever leaves a signal handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Exception codes (Windows numbering) that signals are mapped to.
namespace exception {
inline constexpr std::uint32_t GuardPage = 0x80000001u;
inline constexpr std::uint32_t DatatypeMisalignment = 0x80000002u;
inline constexpr std::uint32_t Breakpoint = 0x80000003u;
inline constexpr std::uint32_t SingleStep = 0x80000004u;
inline constexpr std::uint32_t AccessViolation = 0xC0000005u;
inline constexpr std::uint32_t InPageError = 0xC0000006u;
inline constexpr std::uint32_t IllegalInstruction = 0xC000001Du;
inline constexpr std::uint32_t ArrayBoundsExceeded = 0xC000008Cu;
inline constexpr std::uint32_t FltDenormalOperand = 0xC000008Du;
inline constexpr std::uint32_t FltDivideByZero = 0xC000008Eu;
inline constexpr std::uint32_t FltInexactResult = 0xC000008Fu;
inline constexpr std::uint32_t FltInvalidOperation = 0xC0000090u;
inline constexpr std::uint32_t FltOverflow = 0xC0000091u;
inline constexpr std::uint32_t FltUnderflow = 0xC0000093u;
inline constexpr std::uint32_t IntDivideByZero = 0xC0000094u;
inline constexpr std::uint32_t IntOverflow = 0xC0000095u;
inline constexpr std::uint32_t PrivInstruction = 0xC0000096u;
inline constexpr std::uint32_t StackOverflow = 0xC00000FDu;
// abort(): the code of a fail-fast end of the process.
inline constexpr std::uint32_t FailFast = 0xC0000409u;
}  // namespace exception

// The Windows exception code of a signal and its si_code. A SIGSEGV whose fault address lies near
// the stack pointer is a stack overflow.
std::uint32_t exceptionCodeOfSignal(int signal, int signalCode, std::uint64_t faultAddress,
                                    std::uint64_t stackPointer);

struct ExceptionRecord {
  std::uint32_t code = 0;
  std::uint64_t address = 0;  // the instruction that faulted
  int signal = 0;
  int signalCode = 0;
  std::uint64_t faultAddress = 0;  // si_addr
};

// The processor context of x86-64 (zero elsewhere).
struct Context {
  std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0;
  std::uint64_t rdi = 0, rbp = 0, rsp = 0, rip = 0, eflags = 0;
  std::uint16_t cs = 0, ds = 0, ss = 0, es = 0, fs = 0, gs = 0;
};

struct ExceptionPointers {
  const ExceptionRecord* exceptionRecord = nullptr;
  const Context* contextRecord = nullptr;
};

using ExceptionFilter = std::int32_t (*)(const ExceptionPointers* pointers);

// SetUnhandledExceptionFilter: makes `filter` the process's filter and gives the one before it
// (null at first). The first call installs the signal handlers. False, with the last error set,
// when a handler cannot be installed.
bool setUnhandledExceptionFilter(ExceptionFilter filter, ExceptionFilter& previous);

// An alternate signal stack for the calling thread, so that a stack overflow can be reported.
// Destroying it puts back what the thread had before; it must be destroyed on the same thread.
class ThreadFaultStack {
 public:
  // Null, with the last error set, when the stack cannot be installed (for example while the
  // thread runs on its alternate stack).
  static std::unique_ptr<ThreadFaultStack> install();
  ~ThreadFaultStack();
  ThreadFaultStack(const ThreadFaultStack&) = delete;
  ThreadFaultStack& operator=(const ThreadFaultStack&) = delete;

 private:
  ThreadFaultStack() = default;
  struct Previous;
  std::unique_ptr<Previous> previous_;
  std::unique_ptr<char[]> stack_;
};

// --- Async-signal-safe helpers (no allocation, no locks, no stdio). One caller at a time. ---

// The return addresses of the calling thread, starting with the caller of this function.
std::size_t captureStackBackTrace(std::uint64_t* frames, std::size_t maxFrames);

// An address inside the executable as the executable's file gives it (without the load bias of a
// position-independent executable), so that a saved report can be resolved later; any other
// address unchanged.
std::uint64_t toExecutableFileAddress(std::uint64_t address);

// The module that holds an address and the function symbol of its file around it.
struct AddressInfo {
  char module[256];             // base name; empty when no module holds the address
  char symbol[256];             // empty when the module's file has no function symbol there
  std::uint64_t displacement;   // from the start of the symbol
};
bool lookupAddress(std::uint64_t address, AddressInfo& info);

// GetVersionEx from uname: the kernel release "6.1.0-18-amd64" gives major 6, minor 1, build 0,
// platform id 2 (NT) and the service-pack text "18-amd64"; the service pack numbers are 0.
struct OsVersionInfo {
  std::uint32_t major = 0, minor = 0, build = 0, platformId = 0;
  char servicePack[128] = {};
  std::uint16_t servicePackMajor = 0, servicePackMinor = 0;
};
bool getVersionEx(OsVersionInfo& info);

// Appends bytes to a file (a host path), creating it; false when it cannot be opened or written.
bool appendToFile(const char* hostPath, const char* data, std::size_t size);

// --- Not for signal handlers. ---

// The base name of the process's executable (GetModuleBaseName of the process); empty when unknown.
std::string executableBaseName();

}  // namespace host
