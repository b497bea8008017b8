/*
 * Compares, folds and pattern-matches UTF-8 file names without regard to case. Each name is
 * decoded to code points, and every byte outside a valid sequence becomes its own value above
 * 0x10FFFF. Each code point is then upper-cased on its own: ASCII directly, the rest through
 * towupper_l in a C.UTF-8 locale made once. compareNoCase and foldNoCase skip decoding when all
 * their input is ASCII. foldNoCase encodes the upper-cased points back to UTF-8 and puts invalid
 * bytes back as they were.
 */
#include "host/names.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

#include "host/utf8.h"

namespace host {

namespace {

// UTF-8 to code points; a byte that is no part of a valid sequence stands for itself above 0x10FFFF,
// so that such names still compare consistently.
std::vector<char32_t> decode(const std::string& text, bool* valid = nullptr) {
  std::vector<char32_t> result;
  result.reserve(text.size());
  if (valid != nullptr) *valid = true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char b = bytes[i];
    // The lead byte sets the sequence length; 0 marks a stray continuation byte or a lead byte
    // from 0xF8 up.
    int length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = length != 0 && i + length <= n;
    for (int k = 1; ok && k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (bytes[i + k] & 0x3F);
    }
    if (ok) {
      static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
      // Overlong forms such as 0xC0 0x80 (value 0, below the two-byte minimum 0x80), points above
      // 0x10FFFF and surrogates all count as invalid.
      ok = c >= minimum[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    }
    if (!ok) {
      if (valid != nullptr) *valid = false;
      // Only the lead byte is consumed, so the bytes after it are decoded afresh; a lone 0xFF
      // becomes 0x1100FF.
      result.push_back(0x110000 + b);
      ++i;
      continue;
    }
    result.push_back(c);
    i += static_cast<std::size_t>(length);
  }
  return result;
}

locale_t unicodeLocale() {
  // Made on first use; when C.UTF-8 cannot be made it stays null, and upper then leaves non-ASCII
  // points unchanged.
  static locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

char32_t upper(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
  if (c > 0x10FFFF) return c;
  locale_t locale = unicodeLocale();
  if (locale == static_cast<locale_t>(nullptr)) return c;
  return static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale));
}

}  // namespace

bool isWindowsName(const std::string& name) {
  if (name.find('\\') != std::string::npos) return false;
  bool valid = true;
  decode(name, &valid);
  return valid;
}

int compareNoCase(const std::string& a, const std::string& b) {
  // Plain ASCII names, the common case, need no decoding.
  bool ascii = true;
  for (const std::string* text : {&a, &b}) {
    for (char c : *text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  if (ascii) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      char32_t cx = upper(static_cast<unsigned char>(a[i]));
      char32_t cy = upper(static_cast<unsigned char>(b[i]));
      if (cx != cy) return cx < cy ? -1 : 1;
    }
    // With equal prefixes the shorter name sorts first, so "ab" comes before "ABC".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
  }
  std::vector<char32_t> x = decode(a);
  std::vector<char32_t> y = decode(b);
  std::size_t n = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t cx = upper(x[i]);
    char32_t cy = upper(y[i]);
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

std::string foldNoCase(const std::string& name) {
  std::string key;
  key.reserve(name.size());
  bool ascii = true;
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    for (char c : name) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
    return key;
  }
  for (char32_t c : decode(name)) {
    c = upper(c);
    // A byte outside any valid sequence stays itself.
    if (c > 0x10FFFF) {
      key += static_cast<char>(c - 0x110000);
      continue;
    }
    char bytes[4];
    key.append(bytes, encodeUtf8(c, bytes));
  }
  return key;
}

bool matchSearchPattern(const std::string& name, const std::string& pattern) {
  // Both patterns are taken as matching everything, so "*.*" also matches names without a dot.
  if (pattern == "*" || pattern == "*.*") return true;
  std::vector<char32_t> n = decode(name);
  std::vector<char32_t> p = decode(pattern);
  // Linear match with backtracking to the last star.
  std::size_t i = 0, j = 0, starJ = std::string::npos, starI = 0;
  while (i < n.size()) {
    if (j < p.size() && p[j] == U'*') {
      starJ = j++;
      starI = i;
    } else if (j < p.size() && (p[j] == U'?' || upper(p[j]) == upper(n[i]))) {
      ++i;
      ++j;
    } else if (starJ != std::string::npos) {
      // After a mismatch the last star swallows one more name character and matching resumes just
      // after it; for "a*c" against "abbc" the star takes "", then "b", then "bb" before c
      // matches.
      j = starJ + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == U'*') ++j;
  // Stars left at the end of the pattern match the empty rest of the name.
  return j == p.size();
}

}  // namespace host
