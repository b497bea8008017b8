// Names as the Windows file system compares them: without regard to case.
#pragma once

#include <string>

namespace host {

// Whether a host name (UTF-8) can be shown as a Windows name: valid UTF-8 without a backslash.
bool isWindowsName(const std::string& name);

// Three-way comparison of two UTF-8 names after the simple upper-case mapping of each code point.
int compareNoCase(const std::string& a, const std::string& b);
inline bool equalNoCase(const std::string& a, const std::string& b) { return compareNoCase(a, b) == 0; }

// The key of a Windows name (isWindowsName) for lookups without regard to case: two such names have
// the same key exactly when equalNoCase holds for them.
std::string foldNoCase(const std::string& name);

// The filter of a directory search: "*" any run of characters, "?" any one character, compared
// without regard to case; "*.*" matches every name.
bool matchSearchPattern(const std::string& name, const std::string& pattern);

}  // namespace host
