// The crash handler: a report of every fault that nothing handles, appended to the diagnostics log
// "<long name of the current product> Diagnostics.log" in the user's documents folder (at the root
// of the drive, the system drive C: on this host, when there is no documents folder).
//
// A report reads, line by line: the local time followed by "R" (release build) or "D" (debug
// build); one line per active software module; the fault description; three register lines; the
// caption "Crash address:" and the crash address; "Stack trace:" and one return address a line;
// "OS Identifier: " with the system version, directly followed by 32 hyphens that close the report.
// Lines end in LF, the text is UTF-8, addresses have 16 hexadecimal digits.
//
// The report is written inside the fault's signal handler: with pre-allocated buffers and
// async-signal-safe calls only. What needs more (translated texts, the module table, the log path)
// is prepared when a handler is installed. Then the process ends with the signal's default action.
#pragma once

#include <cstdint>
#include <memory>

namespace host {
struct ExceptionPointers;
class ThreadFaultStack;
}  // namespace host

namespace zor::os {

class CrashHandler {
 public:
  // installCrashHandler: installs the report writer as the process's fault handler (once per
  // process) and an alternate signal stack on the calling thread, so that a stack overflow is
  // reported too. Raises "Crash handler could not be installed." (os message 12) on failure.
  CrashHandler();
  // Puts back the thread's previous alternate signal stack; the process handler stays.
  ~CrashHandler();
  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

  // Appends a report of the fault to the diagnostics log (to the debugger output when the log
  // cannot be written) and returns 0. Async-signal-safe; one caller at a time (the process handler
  // lets one fault in at a time). Writes nothing before a handler was installed.
  static std::int32_t writeReport(const host::ExceptionPointers* pointers);

  // The name of an exception code in the fault description, "<UNKNOWN EXCEPTION>" for other codes.
  static const char* exceptionName(std::uint32_t code);

 private:
  std::unique_ptr<host::ThreadFaultStack> previousStack_;
};

}  // namespace zor::os
