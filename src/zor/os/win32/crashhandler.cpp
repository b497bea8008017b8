/*
 * Installs a process-wide unhandled-exception filter that writes a crash report. The report holds
 * local time and build mark, the active modules, a description of the fault, the registers, a
 * stack trace and the system version. It is appended to a diagnostics log, or goes to debug output
 * when that fails. The constructor first prepares ReportData, whose text needs allocation and
 * translation, then points reportFilter at writeReport. It installs the top-level filter unless a
 * previous one is already recorded, then installs a ThreadFaultStack. writeReport only reads the
 * prepared data and fills fixed static buffers.
 */
#include "zor/os/win32/crashhandler.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "host/clock.h"
#include "host/drives.h"
#include "host/faults.h"
#include "zor/ansitime.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/records.h"
#include "zor/os/win32/debugoutput.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/productversion.h"
#include "zor/softwaremodule.h"
#include "zor/translate.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/crashhandler";

// An optimised build counts as a release build.
#ifdef __OPTIMIZE__
constexpr char kBuildMark = 'R';
#else
// The mark follows the timestamp on the report's first line.
constexpr char kBuildMark = 'D';
#endif

// The most return addresses captured; this is also the size of `frames`.
constexpr std::size_t kMaxFrames = 512;
constexpr std::size_t kDescriptionSize = 1024;
// With a 1024-byte buffer, a description of 717 characters still takes ", ", a 255-character
// symbol, "()+", up to 20 displacement digits and " byte(s)": 717+2+255+3+20+8 = 1005.
constexpr std::size_t kSymbolLimit = 718;  // the symbol goes in while the description is shorter
// Longer symbols are cut to this many characters.
constexpr std::size_t kSymbolNameChars = 255;

// What a report needs that cannot be had inside a signal handler, prepared at installation. Every
// version stays alive (a handler may still read an older one); `older` keeps them reachable.
struct ReportData {
  std::string modules;     // one line each, ending in LF
  std::string executable;  // base name of the process's executable
  std::string logPath;     // host path of the diagnostics log; empty when there is none
  std::int64_t utcOffset = 0;
  // Each newer version points here at the one it replaced, so no version is ever unreachable.
  const ReportData* older = nullptr;

  // Compares everything except `older`, so unchanged data is not published again.
  bool sameAs(const ReportData& other) const {
    return modules == other.modules && executable == other.executable && logPath == other.logPath &&
           utcOffset == other.utcOffset;
  }
};

// Serialises prepareReportData callers. The filter reads reportData with an atomic load and never
// takes this lock.
std::mutex reportDataLock;
std::atomic<const ReportData*> reportData{nullptr};

using ReportFilter = std::int32_t (*)(const host::ExceptionPointers*);
// Called by the top-level filter; while it is null, the filter writes nothing and returns 0.
std::atomic<ReportFilter> reportFilter{nullptr};
// Non-null once a previous filter has been recorded at installation; the exit routine puts this
// one back.
std::atomic<host::ExceptionFilter> previousFilter{nullptr};

// A text in a fixed buffer; what does not fit is cut off.
class TextBuffer {
 public:
  // Wraps caller-owned storage and never adds a terminating null; data() and size() together give
  // the text.
  TextBuffer(char* data, std::size_t capacity) : data_(data), capacity_(capacity) {}

  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_; }

  void put(char c) {
    // Characters beyond the capacity are dropped silently, which is how overlong text is cut off.
    if (size_ < capacity_) data_[size_++] = c;
  }
  void put(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) put(text[i]);
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  void put(const std::string& text) { put(text.data(), text.size()); }

  // Upper-case digits, exactly `digits` of them.
  void hex(std::uint64_t value, int digits) {
    // Example: hex(0x2A, 4) uses shifts 12, 8, 4 and 0 and writes "002A". Digits above `digits`
    // are not written.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) put("0123456789ABCDEF"[(value >> shift) & 0xF]);
  }
  // At least `minDigits` digits, with leading zeros.
  void decimal(std::uint64_t value, int minDigits = 1) {
    // Twenty digits hold the largest 64-bit value, so 24 never overflows.
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    // Example: decimal(7, 2) writes "07"; decimal(123, 2) writes "123", never cut to the minimum.
    for (int i = count; i < minDigits; ++i) put('0');
    while (count > 0) put(digits[--count]);
  }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// Fixed storage, so writing a report allocates nothing.
char reportBuffer[64 * 1024];
char descriptionBuffer[kDescriptionSize];
char debugLineBuffer[64];
std::uint64_t frames[kMaxFrames];
host::AddressInfo addressInfo;
host::OsVersionInfo versionInfo;

// Days since 1970-01-01 of a civil date, and back.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Counts years from March so a leap day falls at the end of the year. Example: 1970-01-01 gives
  // year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and 584388 + 135080 − 719468
  // = 0.
  year -= month <= 2 ? 1 : 0;
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  std::int64_t yearOfEra = year - era * 400;
  std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of daysFromCivil. Example: day 0 gives dayOfEra 135080, yearOfEra 369, dayOfYear
// 306, monthIndex 10, so the date is day 1, month 1, year 369 + 1600 + 1 = 1970.
void civilFromDays(std::int64_t days, std::int64_t& year, std::int64_t& month, std::int64_t& day) {
  days += 719468;
  std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  std::int64_t dayOfEra = days - era * 146097;
  std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The ISO form of a local time, as AnsiTime::toIsoString writes it ("2009-07-14T09:05:03").
void putIsoTime(TextBuffer& text, std::int64_t localSeconds) {
  // Floors toward minus infinity, so −1 second gives day −1 with 86399 seconds rather than day 0
  // with −1.
  std::int64_t days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
  std::int64_t seconds = localSeconds - days * 86400;
  std::int64_t year, month, day;
  civilFromDays(days, year, month, day);
  // Years before 0 are printed as 0000.
  text.decimal(static_cast<std::uint64_t>(year < 0 ? 0 : year), 4);
  text.put('-');
  text.decimal(static_cast<std::uint64_t>(month), 2);
  text.put('-');
  text.decimal(static_cast<std::uint64_t>(day), 2);
  text.put('T');
  // Example: 119103 seconds is day 1 plus 32703 seconds, written 1970-01-02T09:05:03.
  text.decimal(static_cast<std::uint64_t>(seconds / 3600), 2);
  text.put(':');
  text.decimal(static_cast<std::uint64_t>(seconds / 60 % 60), 2);
  text.put(':');
  text.decimal(static_cast<std::uint64_t>(seconds % 60), 2);
}

std::string narrowText(const WString& text) {
  std::string narrow;
  detail::toHostText(text, narrow);
  return narrow;
}

// The diagnostics log: documents folder (else the root of the drive, the system drive C: on this
// host), long name of the current product, " Diagnostics.log"; as a host path.
std::string diagnosticsLogPath() {
  // Runs only while preparing report data, never inside the filter.
  WindowsPath path = FileSystem::getMyDocumentsDirectory();
  if (path.getText().empty()) path = WindowsPath(u"C:\\");
  path.appendComponent(translate(SoftwareModuleTable::longName(ProductVersion::current().getId())) +
                       u" Diagnostics.log");
  std::string text, hostPath;
  // An empty result makes writeReport send the report to debug output.
  if (!detail::toHostText(path, text) || !host::mapPath(text, hostPath)) return {};
  return hostPath;
}

// Builds the new data before taking the lock. Under the lock, unchanged data is discarded by the
// unique pointer; otherwise the new version links to the current one and is published. Old
// versions are never freed, so a filter still reading one keeps a valid pointer.
void prepareReportData() {
  auto data = std::make_unique<ReportData>();
  for (const SoftwareModule& module : SoftwareModuleTable::activeModules()) {
    data->modules += narrowText(translate(module.toString(2)));
    data->modules += '\n';
  }
  data->executable = host::executableBaseName();
  data->logPath = diagnosticsLogPath();
  AnsiTime now;
  if (now.isValid()) {
    // The current calendar fields read as seconds since 1970. Example: fields 1970-01-01 02:00:00
    // give 7200; with toInt64() at 0 the offset is 7200, which writeReport adds to
    // host::currentTime().
    std::int64_t local = daysFromCivil(now.getYear(), now.getMonth(), now.getDay()) * 86400 +
                         now.getHour() * 3600 + now.getMinute() * 60 + now.getSecond();
    data->utcOffset = local - now.toInt64();
  }

  std::lock_guard<std::mutex> lock(reportDataLock);
  const ReportData* current = reportData.load();
  // An unchanged repeat installation keeps the current version and drops the new one.
  if (current != nullptr && current->sameAs(*data)) return;
  data->older = current;
  reportData.store(data.release());
}

void debugText(const char* text) { outputDebugText(text, std::strlen(text)); }

// The top-level filter.
std::int32_t crashHandlerExceptionFilter(const host::ExceptionPointers* pointers) {
  // The stack overflow banner goes out before any report, through the debug text only.
  debugText("Entered CrashHandlerExceptionFilter\n");
  if (pointers != nullptr && pointers->exceptionRecord != nullptr &&
      pointers->exceptionRecord->code == host::exception::StackOverflow) {
    debugText("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
    debugText("EXCEPTION_STACK_OVERFLOW occurred\n");
    debugText("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
  }
  ReportFilter filter = reportFilter.load();
  // Returns 0 when no report filter has been set yet.
  if (filter == nullptr) return 0;
  return filter(pointers);
}

// Writes "0x", 16 upper-case hex digits and LF, e.g. 0x00000000004010A0.
void putAddressLine(TextBuffer& text, std::uint64_t address) {
  text.put("0x");
  text.hex(address, 16);
  text.put('\n');
}

// Name of the executable, the exception, the module and the address, and the function symbol
// when the module's file has one (its name as the file spells it).
void putFaultDescription(TextBuffer& report, const ReportData& data, const host::ExceptionRecord& record,
                         const host::Context& context) {
  // Built in its own buffer so the description's own size limits apply, then copied into the
  // report with a trailing LF.
  TextBuffer text(descriptionBuffer, sizeof descriptionBuffer);
  text.put(data.executable);
  text.put(" caused an ");
  text.put(CrashHandler::exceptionName(record.code));
  text.put(" in module ");
  // Fills the static addressInfo; when the lookup fails, the module reads <UNKNOWN> and no symbol
  // is written.
  bool known = host::lookupAddress(record.address, addressInfo);
  text.put(known && addressInfo.module[0] != '\0' ? addressInfo.module : "<UNKNOWN>");
  text.put(" at ");
  text.hex(context.cs, 4);
  text.put(':');
  // The address written is translated by host::toExecutableFileAddress, like the stack frames.
  text.hex(host::toExecutableFileAddress(record.address), 16);
  if (known && addressInfo.symbol[0] != '\0') {
    text.put(", ");
    // Past the limit only ", " is written, which keeps the suffix below inside the buffer.
    if (text.size() < kSymbolLimit) {
      text.put(addressInfo.symbol, std::min(std::strlen(addressInfo.symbol), kSymbolNameChars));
      if (addressInfo.displacement != 0) {
        text.put("()+");
        // Example: a displacement of 18 is written "()+0018 byte(s)".
        text.decimal(addressInfo.displacement, 4);
        text.put(" byte(s)");
      } else {
        text.put(' ');
      }
    }
  }
  report.put(text.data(), text.size());
  report.put('\n');
}

void putRegisters(TextBuffer& text, const host::Context& c) {
  // Five registers per line; the "\n" in the RDI label starts the second line, and FLG shows
  // eflags.
  const struct {
    const char* label;
    std::uint64_t value;
  } registers[] = {{"RAX=", c.rax}, {"  RBX=", c.rbx}, {"  RCX=", c.rcx}, {"  RDX=", c.rdx}, {"  RSI=", c.rsi},
                   {"\nRDI=", c.rdi}, {"  RBP=", c.rbp}, {"  RSP=", c.rsp}, {"  RIP=", c.rip}, {"  FLG=", c.eflags}};
  for (const auto& r : registers) {
    text.put(r.label);
    text.hex(r.value, 16);
  }
  const struct {
    const char* label;
    std::uint16_t value;
  } segments[] = {{"\nCS=", c.cs}, {"   DS=", c.ds}, {"  SS=", c.ss},
                  {"  ES=", c.es}, {"   FS=", c.fs}, {"  GS=", c.gs}};
  // Segment registers take 4 hex digits each.
  for (const auto& s : segments) {
    text.put(s.label);
    text.hex(s.value, 4);
  }
  text.put('\n');
}

void putOsIdentifier(TextBuffer& text) {
  // The fields are printed whether the call succeeded or not; the service pack numbers appear only
  // when it succeeded.
  bool read = host::getVersionEx(versionInfo);
  text.put("OS Identifier: ");
  text.decimal(versionInfo.major);
  text.put('.');
  text.decimal(versionInfo.minor);
  text.put('.');
  text.decimal(versionInfo.build);
  text.put('.');
  text.decimal(versionInfo.platformId);
  text.put('.');
  text.put(versionInfo.servicePack);
  if (read) {
    text.put('.');
    text.decimal(versionInfo.servicePackMajor);
    text.put('.');
    text.decimal(versionInfo.servicePackMinor);
  }
}

// The caption with the address, the return addresses of the calling thread (the first, this
// routine itself, left out) and the system version.
__attribute__((noinline)) void putStackTrace(TextBuffer& text, const char* caption, std::uint64_t address) {
  // Zero entries are skipped and the rest are compacted in place. recorded never passes i, so
  // nothing unread is overwritten. Each address also goes to debug output as soon as it is
  // translated.
  std::size_t count = host::captureStackBackTrace(frames, kMaxFrames);
  std::size_t recorded = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (frames[i] == 0) continue;
    frames[recorded] = host::toExecutableFileAddress(frames[i]);
    TextBuffer line(debugLineBuffer, sizeof debugLineBuffer);
    line.hex(frames[recorded], 16);
    line.put('\n');
    outputDebugText(line.data(), line.size());
    ++recorded;
  }
  // Address 0, passed when there is no exception record, leaves out the captioned block.
  if (address != 0) {
    text.put(caption);
    text.put(":\n");
    putAddressLine(text, address);
  }
  text.put("Stack trace:\n");
  for (std::size_t i = 1; i < recorded; ++i) putAddressLine(text, frames[i]);
  putOsIdentifier(text);
}

}  // namespace

// Data is prepared before reportFilter is set, and both before the top-level filter exists. Any
// failure raises "Crash handler could not be installed".
CrashHandler::CrashHandler() {
  prepareReportData();
  reportFilter.store(&CrashHandler::writeReport);
  // A recorded previous filter means the top-level filter has been installed already, so later
  // handlers only refresh data and the fault stack.
  if (previousFilter.load() == nullptr) {
    host::ExceptionFilter previous = nullptr;
    if (!host::setUnhandledExceptionFilter(&crashHandlerExceptionFilter, previous)) {
      raise(MSG_CrashHandlerNotInstalled, FNC_installCrashHandler, CLS_CrashHandler, kFile, 323);
    }
    previousFilter.store(previous);
    // Puts the previous filter back at exit, after every static object made later.
    static struct ExitRoutine {
      // Restores the recorded filter at exit and does nothing when none was recorded.
      ~ExitRoutine() {
        if (host::ExceptionFilter filter = previousFilter.load()) {
          host::ExceptionFilter ignored;
          host::setUnhandledExceptionFilter(filter, ignored);
        }
      }
    } exitRoutine;
  }
  // The value install returns is kept in previousStack_. When it tests false, construction raises.
  previousStack_ = host::ThreadFaultStack::install();
  if (!previousStack_) raise(MSG_CrashHandlerNotInstalled, FNC_installCrashHandler, CLS_CrashHandler, kFile, 337);
}

CrashHandler::~CrashHandler() = default;

// Always returns 0. The report is the time line, the modules, the fault description and registers
// when both records are present, then the stack trace, the system version and a dashed separator.
std::int32_t CrashHandler::writeReport(const host::ExceptionPointers* pointers) {
  const ReportData* data = reportData.load();
  // Without prepared data nothing is written.
  if (data == nullptr) return 0;
  TextBuffer text(reportBuffer, sizeof reportBuffer);
  putIsoTime(text, host::currentTime() + data->utcOffset);
  text.put(kBuildMark);
  text.put('\n');
  text.put(data->modules);
  const host::ExceptionRecord* record = pointers != nullptr ? pointers->exceptionRecord : nullptr;
  const host::Context* context = pointers != nullptr ? pointers->contextRecord : nullptr;
  // The description needs both records, so either one missing drops it together with the
  // registers.
  if (record != nullptr && context != nullptr) {
    putFaultDescription(text, *data, *record, *context);
    putRegisters(text, *context);
  }
  putStackTrace(text, "Crash address", record != nullptr ? host::toExecutableFileAddress(record->address) : 0);
  text.put("--------------------------------\n");
  // The whole report goes to debug output when there is no log path or the append fails.
  if (data->logPath.empty() || !host::appendToFile(data->logPath.c_str(), text.data(), text.size())) {
    outputDebugText(text.data(), text.size());
  }
  return 0;
}

// Names the exception in the fault description; any code not listed gives "<UNKNOWN EXCEPTION>".
const char* CrashHandler::exceptionName(std::uint32_t code) {
  switch (code) {
    case 0x80000001u: return "EXCEPTION_GUARD_PAGE";
    case 0x80000002u: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0x80000003u: return "EXCEPTION_BREAKPOINT";
    case 0x80000004u: return "EXCEPTION_SINGLE_STEP";
    case 0xC0000005u: return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006u: return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC0000008u: return "EXCEPTION_INVALID_HANDLE";
    case 0xC000001Du: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025u: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026u: return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008Cu: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008Du: return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008Eu: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case 0xC000008Fu: return "EXCEPTION_FLT_INEXACT_RESULT";
    case 0xC0000090u: return "EXCEPTION_FLT_INVALID_OPERATION";
    case 0xC0000091u: return "EXCEPTION_FLT_OVERFLOW";
    case 0xC0000092u: return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093u: return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094u: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095u: return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096u: return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FDu: return "EXCEPTION_STACK_OVERFLOW";
    default: return "<UNKNOWN EXCEPTION>";
  }
}

}  // namespace zor::os
