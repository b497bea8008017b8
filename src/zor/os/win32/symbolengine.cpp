/*
 * Turns a crash report's address lines into source positions. resolveStackTrace loads the
 * executable's symbols once into a local engine and walks the text line by line. It hands each
 * line that starts with "0x" to resolveAddress, which looks up the function and then the nearest
 * source line at or before the address.
 */
#include "zor/os/win32/symbolengine.h"

#include <string>
#include <vector>

#include "host/drives.h"
#include "host/symbols.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/stringconverter.h"

namespace zor::os {

namespace {

// How far below the address the line lookup may step: at most 100 tries, from the address down to
// address - 99.
constexpr std::uint64_t kLineSearchBytes = 99;

WString lowerHex16(std::uint64_t value) {
  WString text(16, u'0');
  // Fills from the last digit, four bits at a time, so 0x1a2b becomes "0000000000001a2b".
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = u"0123456789abcdef"[value & 0xF];
  return text;
}

// "%3(%4) : 0x%1 %2"; empty when no module holds the address.
WString resolveAddress(const host::SymbolFile& symbols, std::uint64_t address) {
  if (!symbols.hasModule(address)) return {};
  std::string name;
  WString function = symbols.getSymbol(address, name) ? detail::fromHostText(name) : WString(u"Function not found");
  std::string file;
  std::uint32_t line = 0;
  bool found = false;
  // back <= address keeps address - back from wrapping below 0, and the first address that has a
  // line ends the search.
  for (std::uint64_t back = 0; back <= kLineSearchBytes && back <= address && !found; ++back) {
    found = symbols.getLine(address - back, file, line);
  }
  WString fileText = found ? detail::fromHostText(file) : WString(u"Unknown");
  if (!found) line = 0;
  return StringConverter::format(u"%3(%4) : 0x%1 %2", lowerHex16(address), function, fileText,
                                 StringConverter::toWString(line));
}

}  // namespace

bool hasStackTrace(const WString& text) { return text.find(u"Stack trace:") != WString::npos; }

std::int32_t getStackTraceBuildKind(const WString& text) {
  WString firstLine = text.substr(0, text.find(u'\n'));
  if (firstLine.empty()) return 2;
  if (firstLine.back() == u'R') return 0;
  if (firstLine.back() == u'D') return 1;
  return 2;
}

CSymbolEngine::CSymbolEngine() = default;

CSymbolEngine::~CSymbolEngine() = default;

WString CSymbolEngine::resolveStackTrace(const WString& text, const WindowsPath& executable) {
  CSymbolEngine engine;
  std::string path, hostPath;
  if (!detail::toHostText(executable, path) || !host::mapPath(path, hostPath)) return text;
  engine.process_ = host::SymbolFile::load(hostPath);
  if (!engine.process_) return text;

  WString result;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(u'\n', start);
    // The last piece runs to the end, whether it follows the final '\n' or the text has none. The
    // loop adds '\n' only between pieces, so the line breaks come out as they went in.
    WString line = text.substr(start, end == WString::npos ? WString::npos : end - start);
    if (line.size() >= 2 && line[0] == u'0' && line[1] == u'x') {
      WString resolved = resolveAddress(*engine.process_, StringConverter::hexToUInt64(line));
      if (!resolved.empty()) line = resolved;
    }
    result += line;
    if (end == WString::npos) break;
    result += u'\n';
    start = end + 1;
  }
  return result;
}

}  // namespace zor::os
