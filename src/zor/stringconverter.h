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
  // --- Parsers --------------------------------------------------------------------------------
  // A null text raises "Null pointer.", an empty one "String is empty.". Numbers are read in the
  // "C" form whatever the process locale is: white space, an optional sign, digits, an optional
  // fraction and exponent; no hexadecimal and no words such as "inf" or "nan". Then, in this order:
  // an overflow to minus / plus infinity raises "Number is too small." / "Number is too big.", text
  // left after the number "Wrong format.", a fraction of an integral type "Number contains
  // decimals.", a value outside the type "Number is too small." / "Number is too big.".
  // With `quiet` nothing raises: a null or empty text or an overflow gives 0, trailing text is
  // ignored, a fraction is truncated and a value outside the type is clamped to the type's range.
  // The string-object forms read the whole object (a NUL unit inside it is text left over).
  static std::int32_t stringToInt(const char* text, bool quiet);
  static std::int32_t stringToInt(const std::string& text, bool quiet);
  static std::int16_t stringToShort(const char* text, bool quiet);
  static std::int16_t stringToShort(const std::string& text, bool quiet);
  static std::int32_t stringToLong(const char* text, bool quiet);
  static std::int32_t stringToLong(const std::string& text, bool quiet);
  static std::uint32_t stringToUInt(const char* text, bool quiet);
  static std::uint32_t stringToUInt(const std::string& text, bool quiet);
  static std::uint32_t stringToULong(const char* text, bool quiet);
  static std::uint32_t stringToULong(const std::string& text, bool quiet);
  static std::uint8_t stringToUChar(const char* text, bool quiet);
  static std::uint8_t stringToUChar(const std::string& text, bool quiet);
  static std::uint16_t stringToUShort(const char* text, bool quiet);
  static std::uint16_t stringToUShort(const std::string& text, bool quiet);
  // The first `decimalChar` of the text is read as ".", and "." is always understood as well.
  // A float outside the single-precision range raises (quiet: is clamped to it).
  static float stringToFloat(const char* text, bool quiet, char decimalChar);
  static float stringToFloat(const std::string& text, bool quiet, char decimalChar);
  static double stringToDouble(const char* text, bool quiet, char decimalChar);
  static double stringToDouble(const std::string& text, bool quiet, char decimalChar);
  // "true", "yes", "on" / "false", "no", "off" in any letter case; else "String does not contain a
  // boolean." (quiet: false).
  static bool stringToBool(const char* text, bool quiet);
  static bool stringToBool(const std::string& text, bool quiet);
  // Exactly one character, else "String is too long." (quiet: the first one).
  static char stringToChar(const char* text, bool quiet);
  static char stringToChar(const std::string& text, bool quiet);
  // Only bytes 0..127 convert ("Can not convert."); with quiet a byte of 0x80 or above is widened
  // as a signed byte, 0xFF80..0xFFFF, so its low byte is the byte.
  static char16_t stringToWChar(const char* text, bool quiet);
  static char16_t stringToWChar(const std::string& text, bool quiet);

  static std::int32_t wstringToInt(const char16_t* text, bool quiet);
  static std::int32_t wstringToInt(const WString& text, bool quiet);
  static std::int16_t wstringToShort(const char16_t* text, bool quiet);
  static std::int16_t wstringToShort(const WString& text, bool quiet);
  static std::int32_t wstringToLong(const char16_t* text, bool quiet);
  static std::int32_t wstringToLong(const WString& text, bool quiet);
  static std::uint32_t wstringToUInt(const char16_t* text, bool quiet);
  static std::uint32_t wstringToUInt(const WString& text, bool quiet);
  static std::uint32_t wstringToULong(const char16_t* text, bool quiet);
  static std::uint32_t wstringToULong(const WString& text, bool quiet);
  static std::uint8_t wstringToUChar(const char16_t* text, bool quiet);
  static std::uint8_t wstringToUChar(const WString& text, bool quiet);
  static std::uint16_t wstringToUShort(const char16_t* text, bool quiet);
  static std::uint16_t wstringToUShort(const WString& text, bool quiet);
  static float wstringToFloat(const char16_t* text, bool quiet, char16_t decimalChar);
  static float wstringToFloat(const WString& text, bool quiet, char16_t decimalChar);
  static double wstringToDouble(const char16_t* text, bool quiet, char16_t decimalChar);
  static double wstringToDouble(const WString& text, bool quiet, char16_t decimalChar);
  static bool wstringToBool(const char16_t* text, bool quiet);
  static bool wstringToBool(const WString& text, bool quiet);
  // Only codes 0..127 convert ("Can not convert."); quiet gives the low byte.
  static char wstringToChar(const char16_t* text, bool quiet);
  static char wstringToChar(const WString& text, bool quiet);
  static char16_t wstringToWChar(const char16_t* text, bool quiet);
  static char16_t wstringToWChar(const WString& text, bool quiet);

  // "[n]" with n in 0..4294967295; never quiet.
  static std::uint32_t wstringToIndex(const WString& text);
  // Leading white space, an optional "0x"/"0X", hexadecimal digits up to the first other character;
  // 0 when there is no digit; of more than 16 digits the low 64 bits are kept. Never raises.
  static std::uint64_t hexToUInt64(const WString& text);

  // --- Decimal writers ------------------------------------------------------------------------
  static WString toWString(std::int32_t value);
  static WString toWString(std::uint32_t value);
  static WString toWString(std::int16_t value);
  static WString toWString(std::uint16_t value);
  static WString toWString(std::uint8_t value);  // a number; toWString(char) is a character
  static WString toWString(bool value);
  static WString intToWString(std::int32_t value) { return toWString(value); }
  static WString ulongToWString(std::uint32_t value) { return toWString(value); }
  static WString ucharToWString(std::uint8_t value) { return toWString(value); }
  static WString ushortToWString(std::uint16_t value) { return toWString(value); }

  static std::string intToString(std::int32_t value);
  static std::string ucharToString(std::uint8_t value);
  static std::string shortToString(std::int16_t value);
  static std::string uintToString(std::uint32_t value);
  static std::string longToString(std::int32_t value);
  static std::string ulongToString(std::uint32_t value);
  static std::string boolToString(bool value);

  // --- Floating-point writers -----------------------------------------------------------------
  // General form with the given number of significant digits (40 where none is given): fixed
  // notation when the decimal exponent (after rounding to the digits) lies in -1 .. digits - 1,
  // else exponential. Trailing zeros of the fraction are dropped, the decimal point stays: "1.5",
  // "100.", "0.", "5.e-002", "1.e+050"; the exponent has a sign and at least three digits. The
  // first "." is written as `decimalChar`. NaN and the infinities give "nan", "inf" and "-inf".
  static std::string floatToString(float value, char decimalChar);
  static std::string doubleToString(double value, std::int32_t digits, char decimalChar);
  static WString toWString(float value, char16_t decimalChar);
  static WString toWString(double value, char16_t decimalChar);
  // Fixed point with `decimals` digits after `decimalChar` ("1.50", "0.050"), exact ties rounded to
  // even. A negative count rounds to a multiple of 10^-decimals and appends "E+n" ("123E+2").
  // "#NaN#" when 256 or more digits would be written; no "-" when every digit is 0; "nan", "inf"
  // and "-inf" for the values that have no digits.
  static WString toWString(double value, std::int32_t decimals, char16_t decimalChar);
  // The fewest significant digits that read back as the same value, in fixed or exponential
  // notation, whichever is shorter ("0.1", "85", "1e+22"), with `decimalChar` for the point; "0" for
  // either zero; "nan", "inf" and "-inf" for the values that have no digits.
  static WString toShortestWString(double value, char16_t decimalChar);

  // --- Hexadecimal writers: at most m digits; a width w gives exactly w characters (low digits,
  // zero padded). ---------------------------------------------------------------------------------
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

  // "[n]", the inverse of wstringToIndex.
  static WString indexToWString(std::uint32_t index);

  // --- Characters -----------------------------------------------------------------------------
  static std::string charToString(char c) { return std::string(1, c); }
  // A byte of 0x80 or above is widened as a signed byte: 0xFF80..0xFFFF.
  static WString toWString(char c);
  static WString toWString(char16_t c) { return WString(1, c); }
  // Through the wide-to-narrow conversion; a lone surrogate raises.
  static std::string toString(char16_t c);

  // --- Narrow (UTF-8) and wide text -----------------------------------------------------------
  // Invalid input raises "String contains invalid multi byte characters." or "String contains
  // invalid wide characters."; a null pointer gives "NULL". The string-object forms convert the
  // whole object.
  static WString mbsToWcs(const char* text);
  static std::string wcsToMbs(const char16_t* text);
  static WString toWString(const char* text) { return mbsToWcs(text); }
  static WString toWString(const std::string& text);
  static WString charsToWString(const char* text) { return mbsToWcs(text); }
  static WString toWString(const char16_t* text) { return text == nullptr ? WString(u"NULL") : WString(text); }
  static std::string toString(const char16_t* text) { return wcsToMbs(text); }
  static std::string toString(const WString& text);

  // --- Case: simple Unicode case mapping of each wide code unit, independent of the process
  // locale; narrow text (UTF-8) maps its ASCII letters only. --------------------------------------
  static char16_t toUpper(char16_t c);
  static char16_t toLower(char16_t c);
  static WString toUpper(const WString& text);
  static WString toLower(const WString& text);
  static WString toUpper(const char16_t* text);  // null gives an empty text
  static WString toLower(const char16_t* text);
  static std::string toUpper(const std::string& text);
  static std::string toLower(const std::string& text);
  // Three-way comparison (-1, 0, 1) in code-unit order; without case sensitivity both sides are
  // compared in lower case.
  static int compare(const WString& a, const WString& b, bool caseSensitive);
  static int compare(const char16_t* a, const char16_t* b, bool caseSensitive);
  static int compare(const char* a, const char* b, bool caseSensitive);

  // --- Text utilities -------------------------------------------------------------------------
  // Left to right; the scan goes on after each inserted replacement. An empty pattern gives the
  // text unchanged.
  static WString replaceAll(const WString& text, const WString& pattern, const WString& replacement);
  static std::string replaceAll(const std::string& text, const std::string& pattern, const std::string& replacement);
  static WString trim(const WString& text, bool atEnd, bool atStart, char16_t character);
  // Codes 0..31 and 127 replaced by `replacement`, or removed when it is 0. Other codes (the C1
  // range 128..159 too) are not control characters here.
  static WString replaceControlCharacters(const WString& text, char16_t replacement);

  // XML element text of at most `maxCount` units of `text`, ending at its first NUL: '"', '&', '\'',
  // '<', '>' become "&quot;", "&amp;", "&apos;", "&lt;", "&gt;"; 32..122 are copied; every other
  // character that XML 1.0 allows becomes "&#N;" (N decimal). Two exceptions keep the result
  // well-formed and readable by our XML reader:
  // - a valid surrogate pair is copied as it is (a reference to a surrogate half is not allowed,
  //   and the SAX reader truncates a reference above U+FFFF to 16 bits); a pair is never split:
  //   when only its first unit fits into `maxCount` the text ends before it (a high surrogate as
  //   the last of `maxCount` units ends it too: the unit after it is never read);
  // - a unit XML 1.0 forbids (0x01..0x08, 0x0B, 0x0C, 0x0E..0x1F, a lone surrogate, 0xFFFE,
  //   0xFFFF) becomes the processing instruction "<?zor-char N?>" (N its decimal code), which the
  //   reader turns back into that unit. Ordinary text can never produce it, since "<" is escaped.
  static WString escapeXml(const char16_t* text, std::uint32_t maxCount);
  static WString escapeXmlString(const WString& text);

  // "%1".."%9" replaced by the arguments; no escape for the percent sign. In `substitute` a null
  // text or argument counts as empty.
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
  // Appends the pieces between the matches of `separator` (the whole text for an empty one). A
  // separator is found wherever it occurs whole: after a partial match the scan resumes one unit
  // after the start of that match, so "xaab" split by "aab" gives "x" and "".
  static void split(const WString& text, const WString& separator, std::vector<WString>& list);
  static void split(const WString& text, const WString& separator, std::deque<WString>& list);
};

}  // namespace zor
