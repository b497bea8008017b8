#include "zor/os/directoryparser.h"

#include "zor/os/win32/osfilesystemparser.h"
#include "zor/stringconverter.h"

namespace zor::os {

DirectoryParser::~DirectoryParser() = default;

DirectoryIterator::DirectoryIterator() = default;

DirectoryIterator::DirectoryIterator(const WindowsPath& directory, bool skipDots)
    : parser_(new OsFileSystemParser(directory, skipDots)) {
  dropIfExhausted();
}

DirectoryIterator::DirectoryIterator(DirectoryParser* parser) : parser_(parser) {
  if (parser != nullptr) dropIfExhausted();
}

DirectoryIterator::~DirectoryIterator() = default;

const WindowsPath& DirectoryIterator::getPath() const { return parser_->current(); }

bool DirectoryIterator::isDirectory() const { return parser_->isDirectory(); }

void DirectoryIterator::next() {
  parser_->next();
  dropIfExhausted();
}

void DirectoryIterator::dropIfExhausted() {
  if (parser_.isValid() && !parser_->isValid()) parser_.reset();
}

bool matchWildcard(const WString& name, const WString& pattern) {
  // The recursive rule ("*" tries the rest of the pattern at every place of the name) with one
  // backtracking point: only the last "*" met needs to be retried, which keeps the time linear in
  // each of the two lengths.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = WString::npos;
  std::size_t starName = 0;
  for (;;) {
    if (n < name.size() && p < pattern.size()) {
      char16_t c = pattern[p];
      if (c == u'*') {
        star = p++;
        starName = n;
        continue;
      }
      if (c == u'?') {
        if (name[n] != u'.') ++n;
        ++p;
        continue;
      }
      if (StringConverter::toUpper(c) == StringConverter::toUpper(name[n])) {
        ++n;
        ++p;
        continue;
      }
    } else {
      // The name or the pattern is used up: stars, then question marks may remain.
      std::size_t rest = p;
      while (rest < pattern.size() && pattern[rest] == u'*') ++rest;
      while (rest < pattern.size() && pattern[rest] == u'?') ++rest;
      if (rest == pattern.size() && n == name.size()) return true;
    }
    if (star == WString::npos || starName >= name.size()) return false;
    // The last star swallows one more character of the name.
    n = ++starName;
    p = star + 1;
  }
}

}  // namespace zor::os
