/*
 * Converts numbers, characters and strings between text forms: decimal and hexadecimal digits,
 * UTF-8 and UTF-16, upper and lower case, XML-escaped text, and placeholder formatting. The UTF-8
 * and UTF-16 converters raise on malformed input instead of repairing it, and all narrow and wide
 * conversion entry points pass through them. Case mapping works unit by unit: ASCII is handled
 * directly, surrogates are left as they are, and the rest goes through QChar with a few explicit
 * exceptions. The template helpers serve both std::string and WString, or both vector and deque,
 * from one body.
 */
#include "zor/stringconverter.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "host/utf8.h"
#include "zor/exception.h"
#include "zor/records.h"

namespace zor {

namespace {

// File name handed to raise by the conversion errors.
constexpr const char* kFile = "stringconverter";

template <class Char = char16_t, class N>
std::basic_string<Char> decimal(N value) {
  // 24 bytes fit any 32-bit value with its sign; the longest, "-2147483648", needs 11.
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::basic_string<Char>(buffer, result.ptr);
}

// Digits of `value` from the least significant end: at most `maxDigits`, or exactly `width`
// (the low digits, zero padded) when a width not above the maximum is given.
template <class Char>
std::basic_string<Char> hexDigits(std::uint64_t value, bool upper, std::int32_t width, int maxDigits) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Digits are produced lowest first and reversed at the end. The loop stops at zero or at the
  // limit, and padding then fills up to width. For example, 0x1234 with width 2 gives "34", and
  // 0x5 with width 4 gives "0005". A width above maxDigits pads past the limit: 0x5 with width 10
  // and maximum 8 gives "0000000005".
  int limit = (width > 0 && width <= maxDigits) ? width : maxDigits;
  std::basic_string<Char> reversed;
  // A do-while loop, so that zero still yields one digit, "0".
  do {
    reversed.push_back(static_cast<Char>(digits[value & 0xF]));
    value >>= 4;
  } while (value != 0 && static_cast<int>(reversed.size()) < limit);
  if (width > 0) {
    std::size_t wanted = static_cast<std::size_t>(width);
    if (reversed.size() < wanted) reversed.append(wanted - reversed.size(), static_cast<Char>('0'));
  }
  return std::basic_string<Char>(reversed.rbegin(), reversed.rend());
}

template <class String>
String replaceAllImpl(const String& text, const String& pattern, const String& replacement) {
  if (pattern.empty()) return text;  // nothing to find; the scan would never end
  String result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(pattern, from);
    if (at == String::npos) break;
    result.append(text, from, at - from);
    result.append(replacement);
    // The search resumes after the replaced text, so matches never overlap: replacing "aa" with
    // "b" in "aaa" gives "ba".
    from = at + pattern.size();
  }
  result.append(text, from, String::npos);
  return result;
}

template <class List>
WString joinImpl(const List& list, const WString& separator, const WString& prefix, const WString& suffix) {
  // An empty list gives an empty string without prefix or suffix; otherwise the prefix and suffix
  // wrap the joined elements.
  if (list.empty()) return {};
  WString result = prefix;
  bool first = true;
  for (const WString& element : list) {
    if (!first) result += separator;
    result += element;
    first = false;
  }
  result += suffix;
  return result;
}

template <class List>
void splitImpl(const WString& text, const WString& separator, List& list) {
  // With no separator the whole text becomes one element. Elements are appended to what the list
  // already holds. Splitting "a,,b" at "," adds "a", "" and "b", and an empty text adds one empty
  // element.
  if (separator.empty()) {
    list.push_back(text);
    return;
  }
  std::size_t from = 0;
  for (;;) {
    std::size_t at = text.find(separator, from);
    if (at == WString::npos) break;
    list.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  list.push_back(text.substr(from));
}

// Lower case of a unit: wide units by the simple Unicode mapping, narrow (UTF-8) bytes only in ASCII.
char16_t lowerUnit(char16_t c) { return StringConverter::toLower(c); }
// Only ASCII letters are lowered here, so UTF-8 sequences compare byte by byte.
unsigned char lowerUnit(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
}

template <class Char>
int compareUnits(const Char* a, const Char* b, bool caseSensitive) {
  for (;; ++a, ++b) {
    // Units are compared as unsigned values, so bytes of 0x80 and above sort after ASCII. The walk
    // stops at the first difference or at a shared NUL, and a shorter string sorts first because
    // its NUL is smaller.
    std::uint32_t ca = static_cast<std::make_unsigned_t<Char>>(*a);
    std::uint32_t cb = static_cast<std::make_unsigned_t<Char>>(*b);
    if (!caseSensitive) {
      ca = lowerUnit(*a);
      cb = lowerUnit(*b);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

}  // namespace

WString StringConverter::toWString(std::int32_t value) { return decimal(value); }
WString StringConverter::toWString(std::uint32_t value) { return decimal(value); }
WString StringConverter::toWString(std::int16_t value) { return decimal(value); }
WString StringConverter::toWString(std::uint16_t value) { return decimal(value); }
WString StringConverter::toWString(std::uint8_t value) { return decimal(static_cast<unsigned>(value)); }
WString StringConverter::toWString(bool value) { return value ? u"true" : u"false"; }

std::string StringConverter::intToString(std::int32_t value) { return decimal<char>(value); }
std::string StringConverter::ucharToString(std::uint8_t value) { return decimal<char>(static_cast<unsigned>(value)); }
std::string StringConverter::shortToString(std::int16_t value) { return decimal<char>(value); }
std::string StringConverter::uintToString(std::uint32_t value) { return decimal<char>(value); }
std::string StringConverter::longToString(std::int32_t value) { return decimal<char>(value); }
std::string StringConverter::ulongToString(std::uint32_t value) { return decimal<char>(value); }
std::string StringConverter::boolToString(bool value) { return value ? "true" : "false"; }

// Index 5 gives "[5]".
WString StringConverter::indexToWString(std::uint32_t index) { return u"[" + toWString(index) + u"]"; }

namespace {

// Source lines of the raise sites.
constexpr std::int32_t kLineMbsToWcs = 1207;
constexpr std::int32_t kLineWcsToMbs = 1241;

WString utf8ToUtf16(const char* text, std::size_t size) {
  WString result;
  result.reserve(size);
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + size;
  // Every malformed sequence raises the same message; nothing is skipped or replaced.
  auto fail = [] { raise(MSG_InvalidMultiByte, FNC_mbsToWcs, CLS_StringConverter, kFile, kLineMbsToWcs); };
  while (p != end) {
    std::uint32_t c = *p++;
    int extra = 0;
    std::uint32_t minimum = 0;
    // The lead byte decides the length: 110xxxxx has one continuation byte, 1110xxxx two and
    // 11110xxx three. A stray continuation byte or a lead of 0xF8 and above raises.
    if (c < 0x80) {
      result.push_back(static_cast<char16_t>(c));
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F, extra = 1, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F, extra = 2, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07, extra = 3, minimum = 0x10000;
    } else {
      fail();
    }
    for (int i = 0; i < extra; ++i) {
      // A sequence cut off by the end of the input, or interrupted by a byte outside 10xxxxxx,
      // raises.
      if (p == end || (*p & 0xC0) != 0x80) fail();
      c = (c << 6) | (*p++ & 0x3F);
    }
    // Overlong forms, surrogates and codes beyond U+10FFFF are not characters.
    if (c < minimum || c > 0x10FFFF || host::isSurrogate(c)) fail();
    // Code points above U+FFFF become a surrogate pair. For U+1F600, subtracting 0x10000 leaves
    // 0xF600, which gives 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 + 0x200).
    if (c >= 0x10000) {
      c -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(c));
    }
  }
  return result;
}

std::string utf16ToUtf8(const char16_t* text, std::size_t size) {
  std::string result;
  result.reserve(size);
  char bytes[4];
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = host::codePointAt(text, size, i);
    // A code point that is a surrogate raises MSG_InvalidWide instead of being encoded.
    if (host::isSurrogate(c)) raise(MSG_InvalidWide, FNC_wcsToMbs, CLS_StringConverter, kFile, kLineWcsToMbs);
    result.append(bytes, host::encodeUtf8(c, bytes));
  }
  return result;
}

}  // namespace

WString StringConverter::mbsToWcs(const char* text) {
  // A null pointer gives the text "NULL" rather than an empty string, and wcsToMbs does the same.
  if (text == nullptr) return u"NULL";
  return utf8ToUtf16(text, std::strlen(text));
}

std::string StringConverter::wcsToMbs(const char16_t* text) {
  if (text == nullptr) return "NULL";
  return utf16ToUtf8(text, std::char_traits<char16_t>::length(text));
}

WString StringConverter::toWString(const std::string& text) { return utf8ToUtf16(text.data(), text.size()); }
std::string StringConverter::toString(const WString& text) { return utf16ToUtf8(text.data(), text.size()); }

WString StringConverter::toWString(char c) {
  // A byte of 0x80 or above is widened as a signed byte.
  return WString(1, static_cast<char16_t>(static_cast<signed char>(c)));
}

std::string StringConverter::toString(char16_t c) { return utf16ToUtf8(&c, 1); }

std::string StringConverter::toHexString(std::uint32_t value, bool upper, std::int32_t width) {
  return hexDigits<char>(value, upper, width, 8);
}
WString StringConverter::intToHexWString(std::int32_t value, bool upper, std::int32_t width) {
  // Negative values are sign-extended, and the 8-digit limit keeps the low 32 bits, so -1 gives
  // "ffffffff". For shorts the limit of 4 gives "ffff".
  return hexDigits<char16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), upper, width, 8);
}
WString StringConverter::uintToHexWString(std::uint32_t value, bool upper, std::int32_t width) {
  return hexDigits<char16_t>(value, upper, width, 8);
}
WString StringConverter::shortToHexWString(std::int16_t value, bool upper, std::int32_t width) {
  return hexDigits<char16_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)), upper, width, 4);
}
WString StringConverter::ucharToHexWString(std::uint8_t value, bool upper, std::int32_t width) {
  return hexDigits<char16_t>(value, upper, width, 2);
}
WString StringConverter::pointerToHexWString(const void* pointer) {
  // The width equals the maximum, so a pointer always shows every digit, e.g. 16 upper-case digits
  // where pointers are 8 bytes.
  constexpr int digits = static_cast<int>(2 * sizeof(void*));
  return hexDigits<char16_t>(reinterpret_cast<std::uintptr_t>(pointer), true, digits, digits);
}

// QChar leaves a character unmapped when its full mapping has more than one character; these are
// the ones among them whose simple mapping is another character.
char16_t StringConverter::toUpper(char16_t c) {
  // ASCII is mapped directly, and surrogates are returned unchanged because half a pair has no
  // case.
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (host::isSurrogate(c)) return c;
  if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97) || (c >= 0x1FA0 && c <= 0x1FA7))
    return static_cast<char16_t>(c + 8);  // Greek with ypogegrammeni -> prosgegrammeni
  // These are the capitals with a following mark: 0x1FB3 + 9 gives 0x1FBC, and likewise 0x1FC3
  // gives 0x1FCC and 0x1FF3 gives 0x1FFC.
  if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3) return static_cast<char16_t>(c + 9);
  uint mapped = QChar::toUpper(static_cast<uint>(c));
  // A mapping outside the 16-bit range cannot be stored in one unit, so the character stays as it
  // is.
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

char16_t StringConverter::toLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (host::isSurrogate(c)) return c;
  if (c == 0x0130) return u'i';  // capital I with dot above
  uint mapped = QChar::toLower(static_cast<uint>(c));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

WString StringConverter::toUpper(const WString& text) {
  WString result(text);
  // Works unit by unit, so characters outside the BMP keep their case.
  for (char16_t& c : result) c = toUpper(c);
  return result;
}

WString StringConverter::toLower(const WString& text) {
  WString result(text);
  for (char16_t& c : result) c = toLower(c);
  return result;
}

WString StringConverter::toUpper(const char16_t* text) { return text == nullptr ? WString() : toUpper(WString(text)); }
WString StringConverter::toLower(const char16_t* text) { return text == nullptr ? WString() : toLower(WString(text)); }

// Only ASCII letters change; all other bytes, including UTF-8 sequences, stay as they are.
std::string StringConverter::toUpper(const std::string& text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return result;
}

std::string StringConverter::toLower(const std::string& text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return result;
}

int StringConverter::compare(const WString& a, const WString& b, bool caseSensitive) {
  // Compares unit by unit after optional lowering; when one string is a prefix of the other, the
  // shorter one sorts first.
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t ca = caseSensitive ? a[i] : toLower(a[i]);
    char16_t cb = caseSensitive ? b[i] : toLower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int StringConverter::compare(const char16_t* a, const char16_t* b, bool caseSensitive) {
  return compareUnits(a, b, caseSensitive);
}

int StringConverter::compare(const char* a, const char* b, bool caseSensitive) {
  return compareUnits(a, b, caseSensitive);
}

WString StringConverter::replaceAll(const WString& text, const WString& pattern, const WString& replacement) {
  return replaceAllImpl(text, pattern, replacement);
}

std::string StringConverter::replaceAll(const std::string& text, const std::string& pattern,
                                        const std::string& replacement) {
  return replaceAllImpl(text, pattern, replacement);
}

WString StringConverter::trim(const WString& text, bool atEnd, bool atStart, char16_t character) {
  // Only the given character is removed, never other white space. With both sides off, the text is
  // returned unchanged.
  if (text.empty() || (!atEnd && !atStart)) return text;
  std::size_t begin = 0;
  std::size_t end = text.size();
  if (atStart)
    while (begin < end && text[begin] == character) ++begin;
  if (atEnd)
    while (end > begin && text[end - 1] == character) --end;
  return text.substr(begin, end - begin);
}

WString StringConverter::replaceControlCharacters(const WString& text, char16_t replacement) {
  WString result;
  result.reserve(text.size());
  for (char16_t c : text) {
    // Units below 32 and DEL count as control characters; a replacement of 0 drops them instead of
    // substituting.
    if (c < 32 || c == 127) {
      if (replacement != 0) result.push_back(replacement);
    } else {
      result.push_back(c);
    }
  }
  return result;
}

namespace {

// Units that XML 1.0 does not allow in a document, not even as a character reference.
bool isForbiddenInXml(char16_t c) {
  // Tab, line feed and carriage return are the only units below 32 that XML allows.
  return (c < 32 && c != 9 && c != 10 && c != 13) || host::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF;
}

}  // namespace

WString StringConverter::escapeXml(const char16_t* text, std::uint32_t maxCount) {
  WString result;
  if (text == nullptr) return result;
  // Stops after maxCount units or at a NUL, whichever comes first.
  for (std::uint32_t i = 0; i < maxCount && text[i] != 0; ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'"': result += u"&quot;"; continue;
      case u'&': result += u"&amp;"; continue;
      case u'\'': result += u"&apos;"; continue;
      case u'<': result += u"&lt;"; continue;
      case u'>': result += u"&gt;"; continue;
      default: break;
    }
    // Units 32 to 122 ('z') are copied. Most units above that, including '{', '|', '}', '~' and
    // non-ASCII letters, become a decimal character reference, e.g. 'é' (233) gives "&#233;".
    if (c >= 32 && c <= 122) {
      result.push_back(c);
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 == maxCount) {
      break;  // the unit after the last one may not be read: a pair would not fit whole
    } else if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      result.push_back(c);
      result.push_back(text[++i]);
    } else if (isForbiddenInXml(c)) {
      // Units that XML cannot carry even as a reference are written as a processing instruction
      // holding their decimal value, e.g. U+0001 gives "<?zor-char 1?>". A tab instead becomes
      // "&#9;".
      result += u"<?zor-char " + toWString(static_cast<std::uint32_t>(c)) + u"?>";
    } else {
      result += u"&#" + toWString(static_cast<std::uint32_t>(c)) + u";";
    }
  }
  return result;
}

WString StringConverter::escapeXmlString(const WString& text) {
  // The terminating NUL counts, so that a high surrogate at the end is seen as the lone unit it is.
  return escapeXml(text.c_str(), static_cast<std::uint32_t>(std::min<std::size_t>(text.size() + 1, UINT32_MAX)));
}

WString StringConverter::format(const WString& text, const WString& a1, const WString& a2, const WString& a3,
                                const WString& a4, const WString& a5, const WString& a6, const WString& a7,
                                const WString& a8, const WString& a9) {
  const WString* arguments[9] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9};
  WString result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only %1 to %9 are placeholders; "%0", "%%" and a trailing "%" stay as written. Inserted
    // arguments are not scanned again, so an argument containing "%1" is kept literally. For
    // example, "%1.%2" with "1" and "4" gives "1.4".
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
      result += *arguments[text[i + 1] - u'1'];
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

WString StringConverter::substitute(const char16_t* text, const char16_t* a1, const char16_t* a2,
                                    const char16_t* a3, const char16_t* a4, const char16_t* a5,
                                    const char16_t* a6, const char16_t* a7, const char16_t* a8,
                                    const char16_t* a9) {
  // Null pointers, including a null pattern, count as empty strings.
  auto orEmpty = [](const char16_t* p) { return p == nullptr ? WString() : WString(p); };
  return format(orEmpty(text), orEmpty(a1), orEmpty(a2), orEmpty(a3), orEmpty(a4), orEmpty(a5), orEmpty(a6),
                orEmpty(a7), orEmpty(a8), orEmpty(a9));
}

WString StringConverter::join(const std::vector<WString>& list, const WString& separator, const WString& prefix,
                              const WString& suffix) {
  return joinImpl(list, separator, prefix, suffix);
}

WString StringConverter::join(const std::deque<WString>& list, const WString& separator, const WString& prefix,
                              const WString& suffix) {
  return joinImpl(list, separator, prefix, suffix);
}

void StringConverter::split(const WString& text, const WString& separator, std::vector<WString>& list) {
  splitImpl(text, separator, list);
}

void StringConverter::split(const WString& text, const WString& separator, std::deque<WString>& list) {
  splitImpl(text, separator, list);
}

}  // namespace zor
