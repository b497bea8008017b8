// Windows paths and wildcard patterns from hostile text, as install scripts and archives give
// them: parts, normalizing, relative paths, containment, joining, comparison and wildcard
// matches (checked against the plain recursive form of the rule).
//
// Input: a field with the path (a length byte, then 16-bit units least significant byte first),
// a field with a second path or a name, then the pattern.
#include <cstdint>
#include <vector>

#include "fuzzsupport.h"
#include "zor/os/directoryparser.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"
#include "zor/util/zipfileparser.h"

namespace {

using zor::StringConverter;
using zor::WString;
using zor::fuzz::Pieces;
using zor::fuzz::require;
using zor::os::WindowsPath;

int sign(int value) { return (value > 0) - (value < 0); }

// The wildcard rule as written, a recursive call for every "*", its answers kept per position.
class ReferenceMatch {
 public:
  ReferenceMatch(const WString& name, const WString& pattern)
      : name_(name), pattern_(pattern), known_((name.size() + 1) * (pattern.size() + 1), -1) {}

  bool operator()() { return match(0, 0); }

 private:
  bool match(std::size_t n, std::size_t p) {
    signed char& known = known_[n * (pattern_.size() + 1) + p];
    if (known < 0) known = compute(n, p) ? 1 : 0;
    return known == 1;
  }

  bool compute(std::size_t n, std::size_t p) {
    while (p < pattern_.size() && n < name_.size()) {
      const char16_t c = pattern_[p];
      if (c == u'*') {
        if (match(n, p + 1)) return true;
        ++n;
      } else if (c == u'?') {
        ++p;
        if (name_[n] != u'.') ++n;
      } else if (StringConverter::toUpper(c) != StringConverter::toUpper(name_[n])) {
        return false;
      } else {
        ++n;
        ++p;
      }
    }
    while (p < pattern_.size() && pattern_[p] == u'*') ++p;
    while (p < pattern_.size() && pattern_[p] == u'?') ++p;
    return p == pattern_.size() && n == name_.size();
  }

  const WString& name_;
  const WString& pattern_;
  std::vector<signed char> known_;
};

void paths(const WString& text, const WString& other) {
  const WindowsPath path(text);
  const auto parts = path.getParts();
  require(parts->drive + parts->directory + parts->name + parts->extension == text, "the parts give the text back");
  (void)path.isAbsolute(text);

  WindowsPath normalized(path);
  if (normalized.normalize()) require(normalized.getText() != text, "a normalized path that changed differs");
  WindowsPath twice(normalized);
  twice.normalize();

  WindowsPath parent, last;
  parent.assignParent(path);
  last.assignLastComponent(path);
  if (text.find(u'\\') != WString::npos) {
    require(parent.getText() + u"\\" + last.getText() == text, "parent and last component give the path back");
  }

  const WindowsPath base(other);
  WindowsPath relative(path);
  relative.makeRelative(base);
  (void)zor::os::isInsideDirectory(base, path);
  (void)(base / path);
  (void)(base / text);
  WindowsPath appended(base);
  appended.appendComponent(text);
  require(sign(path.compareText(other)) == -sign(base.compareText(text)), "comparison is antisymmetric");
  require(path.compareText(text) == 0 && path == WindowsPath(text), "a path equals itself");

  const WString separator = other.substr(0, 2);
  if (!separator.empty()) {
    const WindowsPath converted(text, separator);
    (void)converted.toString(separator);
  }
}

void wildcards(const WString& name, const WString& pattern) {
  const bool matches = zor::os::matchWildcard(name, pattern);
  if (name.size() <= 300 && pattern.size() <= 300) {
    require(matches == ReferenceMatch(name, pattern)(), "the wildcard match follows the recursive rule");
  }
  require(zor::util::ZipfileParser::matchesPattern(WindowsPath(name), WindowsPath(pattern)) == matches,
          "the archive layer's pattern test is the wildcard match");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  Pieces input(data, size);
  const WString text = input.wideField();
  const WString other = input.wideField();
  const WString pattern = input.wideRest();
  paths(text, other);
  wildcards(text, pattern);
  wildcards(other, pattern);
  return 0;
}
