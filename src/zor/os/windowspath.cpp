/*
 * Keeps a path as one text plus the separator it is written with, and works on that text alone
 * without asking the file system. PathBase holds the shared text work: appending, parents,
 * normalizing and making relative. It calls back into its subclass for splitting into parts and
 * for comparing, which WindowsPath supplies with drive letters. The kind decides whether another
 * path's text is copied as it is or first rewritten with this path's separator.
 */
#include "zor/os/windowspath.h"

#include <vector>

#include "zor/stringconverter.h"

namespace zor::os {

namespace {

constexpr std::int32_t windowsKind = 0;
const char16_t* const windowsSeparator = u"\\";

// Splits at every occurrence of the separator, keeping empty components.
std::vector<WString> splitKeepingEmpty(const WString& text, const WString& separator) {
  std::vector<WString> components;
  if (separator.empty()) {
    components.push_back(text);
    return components;
  }
  WString::size_type start = 0;
  for (;;) {
    WString::size_type at = text.find(separator, start);
    if (at == WString::npos) break;
    components.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // With "\", the text "\a\\b" gives "", "a", "" and "b"; join with the same separator gives the
  // text back.
  components.push_back(text.substr(start));
  return components;
}

WString join(const std::vector<WString>& components, const WString& separator) {
  WString text;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) text += separator;
    text += components[i];
  }
  return text;
}

}  // namespace

WString replaceAll(const WString& text, const WString& find, const WString& replacement) {
  // An empty find would never move i forward, so it returns the text unchanged, like the other two
  // cases.
  if (text.empty() || find == replacement || find.empty()) return text;
  WString result;
  result.reserve(text.size());
  WString::size_type i = 0;
  while (i < text.size()) {
    // Matches are taken from the left without overlap: "aaa" with find "aa" gives the replacement
    // followed by "a".
    if (text.compare(i, find.size(), find) == 0) {
      result += replacement;
      i += find.size();
    } else {
      result += text[i++];
    }
  }
  return result;
}

bool isInsideDirectory(const PathBase& directory, const PathBase& path) {
  const WString& dir = directory.getText();
  const WString& text = path.getText();
  if (dir.empty()) return true;
  // The prefix is compared with path's own compare, so for Windows paths "c:\Data" holds
  // "C:\data\x".
  if (text.size() <= dir.size() || path.compare(text.substr(0, dir.size()), dir) != 0) return false;
  // A directory written with its trailing separator (a drive root "C:\") holds what follows it.
  if (directory.endsWithSeparator()) return true;
  // Checking for the separator right after the prefix keeps "C:\foo" from holding "C:\foobar".
  return text.compare(dir.size(), path.getSeparator().size(), path.getSeparator()) == 0;
}

// PathBase

PathBase::PathBase(std::int32_t kind, WString separator, WString text)
    : kind_(kind), separator_(std::move(separator)), text_(std::move(text)) {}

PathBase::~PathBase() = default;

void PathBase::assign(const PathBase& other) {
  if (&other == this) return;
  text_ = other.kind_ == kind_ ? other.text_ : convertText(other);
}

bool PathBase::isAbsolute(const WString& text) const {
  return !text.empty() && separator_.find(text[0]) != WString::npos;
}

void PathBase::setParts(const PathParts& parts) {
  text_ = parts.drive + parts.directory + parts.name + parts.extension;
}

WString PathBase::convertText(const PathBase& other) const {
  return replaceAll(other.text_, other.separator_, separator_);
}

WString PathBase::toString(const WString& separator) const { return replaceAll(text_, separator_, separator); }

bool PathBase::operator==(const PathBase& other) const {
  return kind_ == other.kind_ && compareText(other.text_) == 0;
}

bool PathBase::endsWithSeparator() const {
  if (text_.empty() || separator_.empty()) return false;
  WString::size_type last = text_.find_last_of(separator_);
  // find_last_of looks for any one separator character, and the position check makes the text end
  // with it.
  return last != WString::npos && text_.size() >= separator_.size() && last == text_.size() - separator_.size();
}

void PathBase::appendComponent(const WString& component) {
  if (component.empty()) return;
  bool beginsWithSeparator = component.compare(0, separator_.size(), separator_) == 0;
  // Appending "b" to "C:\a" gives "C:\a\b". Appending "b" to "C:\a\", or "\b" to "C:\a", joins
  // them as they stand.
  if (!endsWithSeparator() && !beginsWithSeparator) text_ += separator_;
  text_ += component;
}

void PathBase::append(const PathBase& other) {
  appendComponent(other.kind_ == kind_ ? other.text_ : convertText(other));
}

void PathBase::assignParent(const PathBase& source) {
  WString::size_type at = source.separator_.empty() ? WString::npos : source.text_.rfind(source.separator_);
  // Computed into a local first, so source may be this path. "C:\a\b" gives "C:\a", and a text
  // without a separator gives an empty parent.
  WString text = at == WString::npos ? WString() : source.text_.substr(0, at);
  text_ = replaceAll(text, source.separator_, separator_);
}

void PathBase::assignLastComponent(const PathBase& source) {
  WString::size_type at = source.separator_.empty() ? WString::npos : source.text_.rfind(source.separator_);
  // "C:\a\b.txt" gives "b.txt", and a text without a separator is kept whole.
  WString text = at == WString::npos ? source.text_ : source.text_.substr(at + source.separator_.size());
  text_ = replaceAll(text, source.separator_, separator_);
}

bool PathBase::normalize() {
  AutoPointer<PathParts> parts = getParts();
  // Only the directory part is reworked; drive, name and extension stay as getParts split them.
  std::vector<WString> components = splitKeepingEmpty(parts->directory, separator_);
  // A directory that begins with the separator is rooted: its first (empty) component is the root,
  // which no ".." cancels.
  bool rooted = components.size() > 1 && components[0].empty();
  std::vector<WString> kept;
  // depth counts the kept components that a later ".." may cancel; a leading ".." that is kept is
  // not counted.
  std::int32_t depth = 0;
  bool changed = false;
  // Trace of the directory "\a\.\b\..\": the components are "", "a", ".", "b", "..", "". The root
  // is kept, "." is dropped and ".." cancels "b", giving "\a\". In "..\a\" the leading ".." has
  // nothing to cancel and stays.
  for (std::size_t i = 0; i < components.size(); ++i) {
    const WString& component = components[i];
    if (rooted && i == 0) {
      kept.push_back(component);
    } else if (component == u"..") {
      if (depth > 0) {
        kept.pop_back();
        --depth;
        changed = true;
      } else if (rooted) {
        changed = true;
      } else {
        kept.push_back(component);
      }
    } else if (component == u".") {
      changed = true;
    } else {
      kept.push_back(component);
      ++depth;
    }
  }
  if (!changed) return false;
  parts->directory = join(kept, separator_);
  setParts(*parts);
  return true;
}

bool PathBase::makeRelative(const PathBase& base) {
  if (!isAbsolute(text_) || !isAbsolute(base.text_)) return false;
  // Paths on different drives, compared as the subclass compares, have no relative form.
  if (compare(getParts()->drive, base.getParts()->drive) != 0) return false;
  std::vector<WString> mine = splitKeepingEmpty(text_, separator_);
  std::vector<WString> theirs = splitKeepingEmpty(base.text_, base.separator_);
  // A trailing separator on the base would add an empty component that needs a ".." of its own.
  if (base.endsWithSeparator() && !theirs.empty() && theirs.back().empty()) theirs.pop_back();
  std::size_t common = 0;
  while (common < mine.size() && common < theirs.size() && compare(mine[common], theirs[common]) == 0) ++common;
  std::vector<WString> result(theirs.size() - common, u"..");
  // Example: "C:\a\b\c.txt" against the base "C:\a\d" shares "C:" and "a". One ".." for "d" is
  // followed by "b" and "c.txt", giving "..\b\c.txt".
  result.insert(result.end(), mine.begin() + static_cast<std::ptrdiff_t>(common), mine.end());
  WString text = join(result, separator_);
  if (compareText(text) == 0) return false;
  text_ = text;
  return true;
}

// WindowsPath

WindowsPath::WindowsPath() : PathBase(windowsKind, windowsSeparator, WString()) {}

WindowsPath::WindowsPath(const WString& text) : PathBase(windowsKind, windowsSeparator, text) {}

WindowsPath::WindowsPath(const WString& text, const WString& separator)
    : PathBase(windowsKind, windowsSeparator, replaceAll(text, separator, windowsSeparator)) {}

WindowsPath::WindowsPath(const WindowsPath& other) = default;

WindowsPath& WindowsPath::operator=(const WindowsPath& other) {
  assign(other);
  return *this;
}

WindowsPath& WindowsPath::operator=(const PathBase& other) {
  assign(other);
  return *this;
}

WindowsPath::~WindowsPath() = default;

bool WindowsPath::isAbsolute(const WString& text) const {
  // "C:" and "C:x" count as absolute through the drive's colon.
  return PathBase::isAbsolute(text) || (text.size() >= 2 && text[1] == u':');
}

AutoPointer<PathParts> WindowsPath::getParts() const {
  AutoPointer<PathParts> parts(new PathParts);
  const WString& text = getText();
  if (text.empty()) return parts;
  const char16_t separator = getSeparator().back();
  WString::size_type start = 0;
  if (text.size() >= 2 && text[1] == u':') {
    parts->drive = text.substr(0, 2);
    start = 2;
  }
  WString::size_type i = text.size();
  while (i > 0 && text[i - 1] != separator && text[i - 1] != u'.' && text[i - 1] != u':') --i;
  if (i == 0) {
    parts->name = text.substr(start);
    return parts;
  }
  WString::size_type at = i - 1;
  if (text[at] == u'.' && at >= start) {
    parts->extension = text.substr(at);
    WString::size_type j = at;
    while (j > 0 && text[j - 1] != separator && text[j - 1] != u':') --j;
    // For "C:\dir\file.txt" the drive is "C:" and the extension ".txt". j stops after the second
    // "\", giving the name "file" and the directory "\dir\". With "C:file.txt" the scan ends at
    // the drive's colon, so only the name and extension are set.
    if (j > start && text[j - 1] == separator) {
      parts->name = text.substr(j, at - j);
      parts->directory = text.substr(start, j - start);
    } else {
      parts->name = text.substr(start, at - start);
    }
  } else if (at >= start) {
    // The separator, or a ":" elsewhere than in the drive, which counts like one.
    parts->name = text.substr(at + 1);
    // "C:\dir\" ends in the separator, so the name is empty and the directory is "\dir\".
    parts->directory = text.substr(start, at + 1 - start);
  } else {
    // The drive's ":".
    parts->name = text.substr(start);
  }
  return parts;
}

int WindowsPath::compareText(const WString& text) const { return StringConverter::compare(getText(), text, false); }

int WindowsPath::compare(const WString& a, const WString& b) const { return StringConverter::compare(a, b, false); }

WindowsPath WindowsPath::operator/(const PathBase& other) const {
  WindowsPath result(*this);
  result.append(other);
  return result;
}

WindowsPath WindowsPath::operator/(const WString& component) const {
  WindowsPath result(*this);
  result.appendComponent(component);
  return result;
}

}  // namespace zor::os
