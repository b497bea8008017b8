/*
 * Catches the fatal signals, describes each crash as a Windows-style exception record and register
 * context, and passes it to the process's unhandled-exception filter; the process then ends by the
 * signal's default action. setUnhandledExceptionFilter installs the handlers once and swaps the
 * filter. ThreadFaultStack gives a thread an alternate stack, so a stack overflow can still reach
 * the handler. The other functions serve a crash report: a stack walk, the module and function of
 * an address found through /proc/self/maps and the ELF file, the kernel version, appending to a
 * file and the executable's name. Much of the lookup work uses fixed static buffers rather than
 * allocation, because it runs inside a signal handler.
 */
#include "host/faults.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "host/error.h"

namespace host {

namespace {

// previousActions is sized from this list and indexed in the same order.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr std::size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];

// A SIGSEGV this close to the stack pointer is taken for a stack overflow: below it by at most
// the red zone and a few pushes, above it by at most one large frame that was entered.
constexpr std::uint64_t kOverflowBelow = 64 * 1024;
constexpr std::uint64_t kOverflowAbove = 1024 * 1024;

// The alternate stack size for the handler; it is raised to the system minimum when that is
// larger.
constexpr std::size_t kAlternateStackSize = 256 * 1024;
// frameBuffer holds one slot more than this, because captureStackBackTrace drops its own frame.
constexpr std::size_t kMaxFrames = 512;

// installLock guards only installation and handlersInstalled. The filter is atomic, so the handler
// reads it without taking the lock.
std::mutex installLock;
bool handlersInstalled = false;
struct sigaction previousActions[kSignalCount];
std::atomic<ExceptionFilter> currentFilter{nullptr};

// The thread (kernel id) that is reporting a fault; 0 while none is.
std::atomic<pid_t> reportingThread{0};
// Only the reporting thread fills these. They are static, so the filter gets pointers into memory
// that is not on the faulting thread's stack.
ExceptionRecord faultRecord;
Context faultContext;

// The executable's loaded range and load bias, taken before the handlers are installed.
std::atomic<std::uint64_t> executableLow{0};
std::atomic<std::uint64_t> executableHigh{0};
std::atomic<std::uint64_t> executableBias{0};

void* frameBuffer[kMaxFrames + 1];

// --- Small text helpers that are safe in a signal handler. ---

void copyText(char* target, std::size_t size, const char* source, std::size_t length) {
  // The result is always terminated when there is room; a longer source is cut to size - 1
  // characters.
  if (size == 0) return;
  std::size_t n = std::min(length, size - 1);
  std::memcpy(target, source, n);
  target[n] = '\0';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads hexadecimal digits at `p`; advances past them.
std::uint64_t parseHex(const char*& p, const char* end) {
  std::uint64_t value = 0;
  // Stops at the first non-hex character or at end. For example, "7f3a-" gives 0x7f3a and leaves p
  // on the '-'.
  for (int d; p < end && (d = hexDigit(*p)) >= 0; ++p) value = (value << 4) | static_cast<std::uint64_t>(d);
  return value;
}

std::uint32_t parseDecimal(const char*& p) {
  std::uint32_t value = 0;
  // Relies on a non-digit character to stop. For example, "6.5.0" reads 6 and leaves p on the
  // first '.'.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<std::uint32_t>(*p - '0');
  return value;
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  char* target = static_cast<char*>(buffer);
  while (size > 0) {
    ssize_t n = ::pread(fd, target, size, static_cast<off_t>(offset));
    // A read interrupted by a signal is retried. End of file before size bytes counts as failure,
    // so a partly filled structure is never reported as read.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    target += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// --- The fault handler. ---

#if defined(__x86_64__)
constexpr unsigned long kSigcontextHasSs = 0x2;  // UC_SIGCONTEXT_SS of the kernel

std::uint16_t readDs() {
  std::uint16_t value;
  asm volatile("mov %%ds, %0" : "=r"(value));
  return value;
}
std::uint16_t readEs() {
  std::uint16_t value;
  asm volatile("mov %%es, %0" : "=r"(value));
  return value;
}
std::uint16_t readSs() {
  std::uint16_t value;
  asm volatile("mov %%ss, %0" : "=r"(value));
  return value;
}
#endif

void fillContext(const ucontext_t* uc, Context& context) {
  // Zeroed first, so every field that is not filled (all of them off x86-64) reads as 0.
  context = Context();
#if defined(__x86_64__)
  const greg_t* g = uc->uc_mcontext.gregs;
  auto reg = [g](int index) { return static_cast<std::uint64_t>(g[index]); };
  context.rax = reg(REG_RAX);
  context.rbx = reg(REG_RBX);
  context.rcx = reg(REG_RCX);
  context.rdx = reg(REG_RDX);
  context.rsi = reg(REG_RSI);
  context.rdi = reg(REG_RDI);
  context.rbp = reg(REG_RBP);
  context.rsp = reg(REG_RSP);
  context.rip = reg(REG_RIP);
  context.eflags = reg(REG_EFL);
  // cs, gs, fs and (when the kernel saved it) ss in 16 bits each; ds and es are not saved and
  // hold the values every 64-bit thread has.
  std::uint64_t segments = reg(REG_CSGSFS);
  context.cs = static_cast<std::uint16_t>(segments);
  context.gs = static_cast<std::uint16_t>(segments >> 16);
  context.fs = static_cast<std::uint16_t>(segments >> 32);
  // When bit 1 of uc_flags is set, the kernel stored ss in the top 16 bits of the packed word;
  // otherwise the handler's current ss is taken instead.
  context.ss = (uc->uc_flags & kSigcontextHasSs) != 0 ? static_cast<std::uint16_t>(segments >> 48) : readSs();
  context.ds = readDs();
  context.es = readEs();
#else
  (void)uc;
#endif
}

// Resets the handler to SIG_DFL and raises the signal again, so the process ends with the real
// signal status. The handled signal stays blocked while its handler runs, so the raised signal
// waits as pending until pthread_sigmask unblocks it; the default action then takes effect.
[[noreturn]] void endWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
  // If the process survives the unblock, it exits with 128 plus the signal number.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  // Not reached unless the default action was ignored (a stopped or traced process).
  ::_exit(128 + signal);
}

// The first thread to fault claims reportingThread by compare-exchange; only that thread fills the
// shared record and context and calls the filter. If the same thread faults again (for example,
// inside the filter), it finds its own id and goes straight to the default action instead of
// looping. Any other thread waits in pause() until the reporter ends the process.
void onFault(int signal, siginfo_t* info, void* raw) {
  pid_t self = ::gettid();
  pid_t expected = 0;
  if (reportingThread.compare_exchange_strong(expected, self)) {
    fillContext(static_cast<const ucontext_t*>(raw), faultContext);
    faultRecord = ExceptionRecord();
    faultRecord.signal = signal;
    faultRecord.signalCode = info->si_code;
    // The exception address is the faulting instruction. faultAddress is the data address from
    // si_addr, and stays 0 for SIGABRT, which carries no fault address.
    faultRecord.address = faultContext.rip;
    if (signal != SIGABRT) faultRecord.faultAddress = reinterpret_cast<std::uint64_t>(info->si_addr);
    faultRecord.code = exceptionCodeOfSignal(signal, info->si_code, faultRecord.faultAddress, faultContext.rsp);
    ExceptionPointers pointers;
    pointers.exceptionRecord = &faultRecord;
    pointers.contextRecord = &faultContext;
    // With no filter set, nothing is reported and only the default action follows.
    if (ExceptionFilter filter = currentFilter.load()) filter(&pointers);
  } else if (expected != self) {
    // Another thread is reporting; the process ends when it is done.
    for (;;) ::pause();
  }
  endWithDefaultAction(signal);
}

// dl_iterate_phdr visits the executable first, and returning 1 stops after it. The range spans all
// PT_LOAD segments: segments at 0x0–0x2000 and 0x3000–0x5000 with bias 0x555555554000 give low
// 0x555555554000 and high 0x555555559000. With no PT_LOAD segment, all three values stay 0.
int noteExecutable(dl_phdr_info* info, std::size_t, void*) {
  // The first object is the executable.
  std::uint64_t low = ~0ull, high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    low = std::min<std::uint64_t>(low, header.p_vaddr);
    high = std::max<std::uint64_t>(high, header.p_vaddr + header.p_memsz);
  }
  if (high > low) {
    executableBias.store(info->dlpi_addr);
    executableLow.store(low + info->dlpi_addr);
    executableHigh.store(high + info->dlpi_addr);
  }
  return 1;
}

// --- Modules and symbols. ---

// A line reader over /proc/self/maps with fixed buffers.
struct MapsReader {
  // buffer holds raw bytes read from the file, with start..used marking the unread part; line
  // receives one line at a time.
  int fd = -1;
  char buffer[4096];
  std::size_t used = 0;
  std::size_t start = 0;
  bool eof = false;
  char line[4096 + 256];

  // The next line without its line feed; lines longer than the buffer are cut.
  bool next() {
    std::size_t length = 0;
    for (;;) {
      if (start == used) {
        // At end of file, a last line without a line feed is still returned once; length 0 means
        // nothing is left.
        if (eof) return length > 0 ? (line[length] = '\0', true) : false;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          eof = true;
          continue;
        }
        used = static_cast<std::size_t>(n);
        start = 0;
      }
      char c = buffer[start++];
      if (c == '\n') {
        line[length] = '\0';
        return true;
      }
      // Characters past the line's capacity are dropped but still consumed, so the next call
      // starts on the following line.
      if (length + 1 < sizeof line) line[length++] = c;
    }
  }
};

// One static reader, so the signal handler does not put over 8 KiB of buffers on its stack.
MapsReader mapsReader;

// The mapping that holds `address`: its file path and the file offset of the address.
bool findMapping(std::uint64_t address, char* path, std::size_t pathSize, std::uint64_t& fileOffset) {
  // The maps file is reopened on each call and scanned until the first line whose range holds the
  // address.
  MapsReader& reader = mapsReader;
  reader.fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (reader.fd < 0) return false;
  reader.used = reader.start = 0;
  reader.eof = false;
  bool found = false;
  while (!found && reader.next()) {
    // start-end perms offset dev inode path
    const char* p = reader.line;
    const char* end = p + std::strlen(p);
    std::uint64_t low = parseHex(p, end);
    if (p < end && *p == '-') ++p;
    std::uint64_t high = parseHex(p, end);
    // Ranges are half-open: high is the first address past the mapping.
    if (address < low || address >= high) continue;
    found = true;
    while (p < end && *p == ' ') ++p;
    while (p < end && *p != ' ') ++p;  // perms
    while (p < end && *p == ' ') ++p;
    std::uint64_t offset = parseHex(p, end);
    for (int field = 0; field < 2; ++field) {  // dev, inode
      while (p < end && *p == ' ') ++p;
      while (p < end && *p != ' ') ++p;
    }
    while (p < end && *p == ' ') ++p;
    if (p == end || *p != '/') {
      path[0] = '\0';  // anonymous memory, the stack, [vdso]
    } else {
      copyText(path, pathSize, p, static_cast<std::size_t>(end - p));
    }
    // For example, the line "7f00000000-7f00010000 r-xp 00002000 ..." with address 0x7f00000100
    // gives file offset 0x2100.
    fileOffset = address - low + offset;
  }
  ::close(reader.fd);
  reader.fd = -1;
  // A match in an anonymous mapping still returns false, so lookupAddress reports no module for
  // it.
  return found && path[0] != '\0';
}

// Static scratch space for lookupAddress. At most 64 program headers are read; any beyond that are
// ignored.
char mappingPath[4096];
ElfW(Phdr) programHeaders[64];
ElfW(Sym) symbolChunk[256];

// The function symbol of an ELF file around a file offset, by its symbol table (.symtab, else
// .dynsym).
bool findSymbol(const char* path, std::uint64_t fileOffset, char* name, std::size_t nameSize,
                std::uint64_t& displacement) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  do {
    ElfW(Ehdr) header;
    if (!readAt(fd, &header, sizeof header, 0)) break;
    // Only a 64-bit ELF file with the expected header entry sizes is read; anything else gives no
    // symbol.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) break;
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_shentsize != sizeof(ElfW(Shdr))) break;

    // The file offset as a virtual address of the file.
    std::size_t phnum = std::min<std::size_t>(header.e_phnum, sizeof programHeaders / sizeof programHeaders[0]);
    if (!readAt(fd, programHeaders, phnum * sizeof(ElfW(Phdr)), header.e_phoff)) break;
    bool mapped = false;
    std::uint64_t vaddr = 0;
    for (std::size_t i = 0; i < phnum && !mapped; ++i) {
      const ElfW(Phdr)& segment = programHeaders[i];
      if (segment.p_type == PT_LOAD && fileOffset >= segment.p_offset &&
          fileOffset < segment.p_offset + segment.p_filesz) {
        // Turns the file offset into the address the file's symbols use. For example, a PT_LOAD
        // with p_offset 0x1000 and p_vaddr 0x401000 turns offset 0x1234 into 0x401234.
        vaddr = fileOffset - segment.p_offset + segment.p_vaddr;
        mapped = true;
      }
    }
    if (!mapped) break;

    // The symbol table and its string table.
    ElfW(Shdr) symbols{}, strings{};
    bool haveSymbols = false;
    // Every section is checked for .symtab first. .dynsym is tried only when no .symtab qualifies,
    // as in a stripped file.
    for (std::uint32_t wanted : {static_cast<std::uint32_t>(SHT_SYMTAB), static_cast<std::uint32_t>(SHT_DYNSYM)}) {
      for (std::size_t i = 0; i < header.e_shnum && !haveSymbols; ++i) {
        ElfW(Shdr) section;
        if (!readAt(fd, &section, sizeof section, header.e_shoff + i * sizeof section)) break;
        if (section.sh_type != wanted || section.sh_entsize != sizeof(ElfW(Sym))) continue;
        if (section.sh_link >= header.e_shnum) continue;
        // The matching string table is the section named by sh_link, read by its index.
        if (!readAt(fd, &strings, sizeof strings, header.e_shoff + section.sh_link * sizeof strings)) continue;
        symbols = section;
        haveSymbols = true;
      }
      if (haveSymbols) break;
    }
    if (!haveSymbols) break;

    std::size_t count = symbols.sh_size / sizeof(ElfW(Sym));
    const std::size_t chunk = sizeof symbolChunk / sizeof symbolChunk[0];
    // Symbols are read 256 at a time. The first function symbol whose range [st_value, st_value +
    // st_size) holds the address wins, so a zero-size symbol never matches.
    for (std::size_t first = 0; first < count && !found; first += chunk) {
      std::size_t n = std::min(chunk, count - first);
      if (!readAt(fd, symbolChunk, n * sizeof(ElfW(Sym)), symbols.sh_offset + first * sizeof(ElfW(Sym)))) break;
      for (std::size_t i = 0; i < n; ++i) {
        const ElfW(Sym)& symbol = symbolChunk[i];
        int type = ELF64_ST_TYPE(symbol.st_info);
        if ((type != STT_FUNC && type != STT_GNU_IFUNC) || symbol.st_shndx == SHN_UNDEF) continue;
        if (vaddr < symbol.st_value || vaddr >= symbol.st_value + symbol.st_size) continue;
        if (symbol.st_name >= strings.sh_size) continue;
        // The name is read up to the buffer size or the end of the string table, then terminated;
        // a name longer than the buffer is cut.
        std::size_t length = std::min<std::size_t>(nameSize - 1, strings.sh_size - symbol.st_name);
        if (!readAt(fd, name, length, strings.sh_offset + symbol.st_name)) continue;
        name[length] = '\0';
        displacement = vaddr - symbol.st_value;
        // An empty name leaves found false, and the scan moves on to the next chunk.
        found = name[0] != '\0';
        break;
      }
    }
  } while (false);
  ::close(fd);
  return found;
}

}  // namespace

std::uint32_t exceptionCodeOfSignal(int signal, int signalCode, std::uint64_t faultAddress,
                                    std::uint64_t stackPointer) {
  switch (signal) {
    case SIGSEGV:
      // A positive code means the kernel raised the signal, rather than kill or raise. For
      // example, with rsp 0x70000000, a fault at 0x6FFF8000 (32 KiB below) counts as an overflow,
      // while one at 0x70200000 (2 MiB above) is an access violation.
      if (signalCode > 0 && faultAddress + kOverflowBelow >= stackPointer &&
          faultAddress < stackPointer + kOverflowAbove) {
        return exception::StackOverflow;
      }
      return exception::AccessViolation;
    case SIGBUS:
      // Only an alignment fault gives DatatypeMisalignment; every other bus error gives
      // InPageError.
      return signalCode == BUS_ADRALN ? exception::DatatypeMisalignment : exception::InPageError;
    case SIGFPE:
      switch (signalCode) {
        case FPE_INTDIV: return exception::IntDivideByZero;
        case FPE_INTOVF: return exception::IntOverflow;
        case FPE_FLTDIV: return exception::FltDivideByZero;
        case FPE_FLTOVF: return exception::FltOverflow;
        case FPE_FLTUND: return exception::FltUnderflow;
        case FPE_FLTRES: return exception::FltInexactResult;
        case FPE_FLTSUB: return exception::ArrayBoundsExceeded;
        default: return exception::FltInvalidOperation;
      }
    case SIGILL:
      return signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG ? exception::PrivInstruction
                                                                  : exception::IllegalInstruction;
    case SIGTRAP:
      return signalCode == TRAP_TRACE ? exception::SingleStep : exception::Breakpoint;
    case SIGABRT:
      return exception::FailFast;
    default:
      // A signal not listed here gives code 0.
      return 0;
  }
}

// Installation happens once, under the lock; later calls only swap the filter and hand back the
// previous one. If any sigaction fails, the actions already changed are restored in reverse order,
// the last error is set and nothing is marked installed, so a later call tries again.
bool setUnhandledExceptionFilter(ExceptionFilter filter, ExceptionFilter& previous) {
  std::lock_guard<std::mutex> lock(installLock);
  if (!handlersInstalled) {
    // Loads what the stack walk needs (the unwinder library) now rather than while crashing.
    ::backtrace(frameBuffer, 4);
    ::dl_iterate_phdr(&noteExecutable, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &onFault;
    // SA_ONSTACK runs the handler on the thread's alternate stack when ThreadFaultStack has
    // installed one, which is what lets a stack overflow be reported.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
      if (::sigaction(kSignals[i], &action, &previousActions[i]) != 0) {
        int code = errno;
        while (i-- > 0) ::sigaction(kSignals[i], &previousActions[i], nullptr);
        setLastErrorFromErrno(code);
        return false;
      }
    }
    handlersInstalled = true;
  }
  // The previous filter is handed back even when it is null.
  previous = currentFilter.exchange(filter);
  return true;
}

struct ThreadFaultStack::Previous {
  stack_t stack;
};

// Records the thread's current alternate stack, then installs a new one of at least 256 KiB. On
// either failure it returns null with the last error set, and the earlier stack stays in place.
// The returned object owns the stack memory, so it must outlive the thread's use of that stack.
std::unique_ptr<ThreadFaultStack> ThreadFaultStack::install() {
  std::unique_ptr<ThreadFaultStack> result(new ThreadFaultStack);
  result->previous_ = std::make_unique<Previous>();
  if (::sigaltstack(nullptr, &result->previous_->stack) != 0) {
    setLastErrorFromErrno(errno);
    return nullptr;
  }
  long minimum = ::sysconf(_SC_SIGSTKSZ);
  // If sysconf fails and returns -1, the minimum counts as 0 and 256 KiB is used.
  std::size_t size = std::max<std::size_t>(kAlternateStackSize, minimum > 0 ? static_cast<std::size_t>(minimum) : 0);
  result->stack_ = std::make_unique<char[]>(size);
  stack_t stack{};
  stack.ss_sp = result->stack_.get();
  stack.ss_size = size;
  if (::sigaltstack(&stack, nullptr) != 0) {
    setLastErrorFromErrno(errno);
    return nullptr;
  }
  return result;
}

ThreadFaultStack::~ThreadFaultStack() {
  stack_t stack = previous_->stack;
  stack.ss_flags &= SS_DISABLE;
  ::sigaltstack(&stack, nullptr);
}

// noinline keeps this function in its own frame, so dropping frame 0 removes exactly this call.
// One extra frame is requested to make up for that: maxFrames 10 asks for 11 and writes up to 10
// entries. frames must have room for min(maxFrames, 512) values.
std::size_t __attribute__((noinline)) captureStackBackTrace(std::uint64_t* frames, std::size_t maxFrames) {
  int count = ::backtrace(frameBuffer, static_cast<int>(std::min(maxFrames, kMaxFrames) + 1));
  std::size_t n = 0;
  for (int i = 1; i < count; ++i) frames[n++] = reinterpret_cast<std::uint64_t>(frameBuffer[i]);  // 0: here
  return n;
}

// Subtracts the load bias from addresses inside the executable, giving the file's own virtual
// addresses; other addresses come back unchanged. For example, with bias 0x555555554000, address
// 0x555555555234 gives 0x1234.
std::uint64_t toExecutableFileAddress(std::uint64_t address) {
  if (address >= executableLow.load() && address < executableHigh.load()) return address - executableBias.load();
  return address;
}

// Fills module with the base name of the mapped file even when no symbol is found. It returns
// false only when the address lies in no file-backed mapping. It uses the shared static buffers on
// each call.
bool lookupAddress(std::uint64_t address, AddressInfo& info) {
  info.module[0] = '\0';
  info.symbol[0] = '\0';
  info.displacement = 0;
  std::uint64_t fileOffset = 0;
  if (!findMapping(address, mappingPath, sizeof mappingPath, fileOffset)) return false;
  const char* base = std::strrchr(mappingPath, '/');
  base = base != nullptr ? base + 1 : mappingPath;
  copyText(info.module, sizeof info.module, base, std::strlen(base));
  findSymbol(mappingPath, fileOffset, info.symbol, sizeof info.symbol, info.displacement);
  return true;
}

// Parses the kernel release into up to three numbers and keeps the rest as text. For example,
// "6.5.0-14-generic" gives 6, 5 and 0, skips the '-', and leaves "14-generic" as servicePack.
bool getVersionEx(OsVersionInfo& info) {
  info = OsVersionInfo();
  struct utsname name;
  if (::uname(&name) != 0) return false;
  const char* p = name.release;
  std::uint32_t* parts[] = {&info.major, &info.minor, &info.build};
  for (std::size_t i = 0; i < 3; ++i) {
    if (*p < '0' || *p > '9') break;
    *parts[i] = parseDecimal(p);
    if (i < 2 && *p == '.' && p[1] >= '0' && p[1] <= '9') ++p;
  }
  if (*p == '-' || *p == '.' || *p == '+' || *p == '_') ++p;
  copyText(info.servicePack, sizeof info.servicePack, p, std::strlen(p));
  info.platformId = 2;
  return true;
}

// Opens for append, creating the file with mode 0666 before the umask, and writes every byte.
// Interrupted calls are retried and a short write loops on. A zero or failed write, or a failed
// close, returns false.
bool appendToFile(const char* hostPath, const char* data, std::size_t size) {
  int fd;
  do {
    fd = ::open(hostPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool written = true;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) written = false;
  return written;
}

// Empty when /proc/self/exe cannot be read. A target longer than the buffer is cut before the base
// name is taken.
std::string executableBaseName() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace host
