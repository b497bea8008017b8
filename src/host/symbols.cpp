/*
 * Looks up function names and source lines for addresses in one ELF executable through elfutils'
 * libdwfl. load opens a Dwfl session with the callbacks below, reports the file as the session's
 * only module and then closes reporting. From then on the Session owns the Dwfl handle and,
 * through it, the file descriptor, and it ends both when the SymbolFile is destroyed. Each query
 * first finds the module that covers the address with dwfl_addrmodule, so an address outside the
 * file answers false.
 */
#include "host/symbols.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <gelf.h>
#include <unistd.h>

#include <cstdlib>

namespace host {

namespace {

// Only the file's own debug information is used: no separate files, no downloads.
int noSeparateDebugInfo(Dwfl_Module*, void**, const char*, Dwarf_Addr, const char*, const char*, GElf_Word,
                        char**) {
  // Returning -1 tells libdwfl that no separate debug file was found, so only the sections of the
  // reported file are searched.
  return -1;
}

char* noDebugInfoPath = nullptr;

const Dwfl_Callbacks callbacks = {
    dwfl_build_id_find_elf, noSeparateDebugInfo, dwfl_offline_section_address, &noDebugInfoPath,
};

std::string demangle(const char* name) {
  int status = 0;
  // __cxa_demangle allocates the readable name with malloc, hence the free below. A name that is
  // not a mangled C++ name, such as "main", gives a nonzero status and is answered unchanged.
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || readable == nullptr) return name;
  std::string result(readable);
  std::free(readable);
  return result;
}

// Whether the address lies in a section of code. Line tables also hold the rows of code the linker
// dropped, moved to address 0, which must not answer for the file's header.
bool isCode(Dwfl_Module* module, std::uint64_t address) {
  Dwarf_Addr offset = address;
  Dwarf_Addr bias = 0;
  // The call turns offset into an offset inside the section it finds; only the section's flags are
  // used here.
  Elf_Scn* section = dwfl_module_address_section(module, &offset, &bias);
  GElf_Shdr header;
  return section != nullptr && gelf_getshdr(section, &header) != nullptr && (header.sh_flags & SHF_EXECINSTR) != 0;
}

}  // namespace

struct SymbolFile::Session {
  Dwfl* dwfl = nullptr;
  ~Session() {
    if (dwfl != nullptr) dwfl_end(dwfl);
  }
};

SymbolFile::SymbolFile(std::unique_ptr<Session> session) : session_(std::move(session)) {}

SymbolFile::~SymbolFile() = default;

std::unique_ptr<SymbolFile> SymbolFile::load(const std::string& hostPath) {
  auto session = std::make_unique<Session>();
  session->dwfl = dwfl_begin(&callbacks);
  // Each early return destroys the session, and its destructor ends the Dwfl handle that was
  // already begun.
  if (session->dwfl == nullptr) return nullptr;
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // At the file's own addresses; libdw owns the descriptor from here on.
  Dwfl_Module* module = dwfl_report_elf(session->dwfl, "executable", hostPath.c_str(), fd, 0, true);
  if (module == nullptr) {
    ::close(fd);
    return nullptr;
  }
  // Ends the reporting phase, which lookups need before dwfl_addrmodule can find the module.
  if (dwfl_report_end(session->dwfl, nullptr, nullptr) != 0) return nullptr;
  return std::unique_ptr<SymbolFile>(new SymbolFile(std::move(session)));
}

bool SymbolFile::hasModule(std::uint64_t address) const {
  return dwfl_addrmodule(session_->dwfl, address) != nullptr;
}

bool SymbolFile::getSymbol(std::uint64_t address, std::string& name) const {
  Dwfl_Module* module = dwfl_addrmodule(session_->dwfl, address);
  if (module == nullptr) return false;
  const char* symbol = dwfl_module_addrname(module, address);
  // An empty name counts as no symbol, the same as null.
  if (symbol == nullptr || *symbol == '\0') return false;
  name = demangle(symbol);
  return true;
}

bool SymbolFile::getLine(std::uint64_t address, std::string& file, std::uint32_t& line) const {
  Dwfl_Module* module = dwfl_addrmodule(session_->dwfl, address);
  if (module == nullptr || !isCode(module, address)) return false;
  Dwfl_Line* entry = dwfl_module_getsrc(module, address);
  if (entry == nullptr) return false;
  int number = 0;
  const char* source = dwfl_lineinfo(entry, nullptr, &number, nullptr, nullptr, nullptr);
  if (source == nullptr) return false;
  file = source;
  // A line number of zero or below from libdw is reported as 0.
  line = number > 0 ? static_cast<std::uint32_t>(number) : 0;
  return true;
}

}  // namespace host
