// Conversions between text and values, narrow and wide text, and text utilities.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "zor/types.h"

namespace zor {

class StringConverter {
 public:
  // Decimal writers.
  static WString toWString(std::int32_t value);
  static WString toWString(std::uint32_t value);
  static WString toWString(std::int16_t value);
  static WString toWString(std::uint16_t value);
  static WString toWString(std::uint8_t value);
  static WString toWString(bool value);
  static WString intToWString(std::int32_t value) { return toWString(value); }
  static WString ulongToWString(std::uint32_t value) { return toWString(value); }
  static WString ucharToWString(std::uint8_t value) { return toWString(value); }
  static WString ushortToWString(std::uint16_t value) { return toWString(value); }

  // Narrow (UTF-8) and wide text. Invalid input raises "String contains invalid multi byte
  // characters." or "String contains invalid wide characters."; a null pointer gives "NULL".
  static WString mbsToWcs(const char* text);
  static std::string wcsToMbs(const char16_t* text);
  static WString toWString(const char* text) { return mbsToWcs(text); }
  static WString toWString(const std::string& text);
  static WString charsToWString(const char* text) { return mbsToWcs(text); }
  static WString toWString(const char16_t* text) { return text == nullptr ? WString(u"NULL") : WString(text); }
  static std::string toString(const char16_t* text) { return wcsToMbs(text); }
  static std::string toString(const WString& text);

  // Hexadecimal writers: at most m digits; a width w gives exactly w characters (low digits, zero padded).
  static std::string toHexString(std::uint32_t value, bool upper, std::int32_t width);
  static WString intToHexWString(std::int32_t value, bool upper, std::int32_t width);
  static WString longToHexWString(std::int32_t value, bool upper, std::int32_t width) {
    return intToHexWString(value, upper, width);
  }
  static WString toHexWString(std::int32_t value, bool upper, std::int32_t width) {
    return intToHexWString(value, upper, width);
  }
  static WString uintToHexWString(std::uint32_t value, bool upper, std::int32_t width);
  static WString ulongToHexWString(std::uint32_t value, bool upper, std::int32_t width) {
    return uintToHexWString(value, upper, width);
  }
  static WString shortToHexWString(std::int16_t value, bool upper, std::int32_t width);
  static WString ucharToHexWString(std::uint8_t value, bool upper, std::int32_t width);
  // The address in upper case at the full pointer width.
  static WString pointerToHexWString(const void* pointer);

  // Case: simple Unicode case mapping of each code unit, independent of the process locale.
  static char16_t toUpper(char16_t c);
  static char16_t toLower(char16_t c);
  static WString toUpper(const WString& text);
  static WString toLower(const WString& text);
  static std::string toUpper(const std::string& text);
  static std::string toLower(const std::string& text);
  // Three-way comparison; without case sensitivity both sides are compared in lower case.
  static int compare(const WString& a, const WString& b, bool caseSensitive);
  static int compare(const char16_t* a, const char16_t* b, bool caseSensitive);
  static int compare(const char* a, const char* b, bool caseSensitive);

  static WString replaceAll(const WString& text, const WString& pattern, const WString& replacement);
  static std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement);
  static WString trim(const WString& text, bool atEnd, bool atStart, char16_t character);
  // "%1".."%9" replaced by the arguments; no escape for the percent sign.
  static WString format(const WString& text, const WString& a1 = {}, const WString& a2 = {},
                        const WString& a3 = {}, const WString& a4 = {}, const WString& a5 = {},
                        const WString& a6 = {}, const WString& a7 = {}, const WString& a8 = {},
                        const WString& a9 = {});
  static WString substitute(const char16_t* text, const char16_t* a1 = u"", const char16_t* a2 = u"",
                            const char16_t* a3 = u"", const char16_t* a4 = u"", const char16_t* a5 = u"",
                            const char16_t* a6 = u"", const char16_t* a7 = u"", const char16_t* a8 = u"",
                            const char16_t* a9 = u"");
  static WString join(const std::vector<WString>& list, const WString& separator, const WString& prefix = {},
                      const WString& suffix = {});
  static WString join(const std::deque<WString>& list, const WString& separator, const WString& prefix = {},
                      const WString& suffix = {});
  static void split(const WString& text, const WString& separator, std::vector<WString>& list);
  static void split(const WString& text, const WString& separator, std::deque<WString>& list);
};

}  // namespace zor
