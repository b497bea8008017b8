// Saved crash reports: whether a text holds a stack trace, which build wrote it, and its address
// lines resolved to source positions and function names.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/os/windowspath.h"

namespace host {
class SymbolFile;
}

namespace zor::os {

// Whether the text contains "Stack trace:".
bool hasStackTrace(const WString& text);

// From the last character of the text's first line: 0 for "R" (release build), 1 for "D" (debug
// build), 2 otherwise (also for an empty first line).
std::int32_t getStackTraceBuildKind(const WString& text);

class CSymbolEngine {
 public:
  CSymbolEngine();
  virtual ~CSymbolEngine();
  CSymbolEngine(const CSymbolEngine&) = delete;
  CSymbolEngine& operator=(const CSymbolEngine&) = delete;

  // The report text with every line that begins with "0x" replaced by
  // "<file>(<line>) : 0x<address> <function>" ("Unknown", 0 and "Function not found" for what the
  // executable's symbols do not tell), looked up in `executable` (the file whose addresses the
  // report holds); lines with an address outside the executable stay. The text unchanged when the
  // executable's symbols cannot be loaded. Addresses of 8 and of 16 digits are read.
  static WString resolveStackTrace(const WString& text, const WindowsPath& executable);

 private:
  // The symbol handler of this engine; null until loaded.
  std::unique_ptr<host::SymbolFile> process_;
};

}  // namespace zor::os
