// Symbols of an executable file, read with elfutils' libdw: the function and the source line at
// an address as the file gives it (for a position-independent executable, without load bias).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace host {

class SymbolFile {
 public:
  // SymInitialize and SymLoadModule for one file (a host path); null when it cannot be read as an
  // ELF file. Separate debug files are not searched.
  static std::unique_ptr<SymbolFile> load(const std::string& hostPath);
  ~SymbolFile();
  SymbolFile(const SymbolFile&) = delete;
  SymbolFile& operator=(const SymbolFile&) = delete;

  // SymGetModuleInfo: whether the loaded file covers the address.
  bool hasModule(std::uint64_t address) const;
  // SymGetSymFromAddr: the demangled name of the function symbol around the address.
  bool getSymbol(std::uint64_t address, std::string& name) const;
  // SymGetLineFromAddr: the source file and line of an address in code, from the file's debug
  // information.
  bool getLine(std::uint64_t address, std::string& file, std::uint32_t& line) const;

 private:
  struct Session;
  explicit SymbolFile(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

}  // namespace host
