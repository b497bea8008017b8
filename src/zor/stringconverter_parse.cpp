// Parsers of StringConverter: numbers, truth values, characters, index texts and hexadecimal text.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor {

namespace {

// Passed to raise as the file name of every refusal, next to the class record and the site's own
// line.
constexpr const char* kFile = "stringconverter";

// The function record and source line of a raise site.
struct Site {
  const FunctionRecord& function;
  std::int32_t line;
};

// Declared noreturn, so callers such as parseBool and checkPresent need no return after it; raise
// must therefore never come back normally.
[[noreturn]] void refuse(const MessageRecord& message, const Site& site) {
  raise(message, site.function, CLS_StringConverter, kFile, site.line);
}

// A text with its length; data is null for a null pointer.
template <class Char>
struct Text {
  // Null only for a null pointer: an empty std::string still gives a non-null pointer with size 0,
  // so checkPresent can tell "Null pointer." from "String is empty.".
  const Char* data;
  std::size_t size;
};

// A null pointer is not measured and keeps data null, so it reaches checkPresent instead of
// strlen.
Text<char> textOf(const char* text) { return {text, text != nullptr ? std::strlen(text) : 0}; }
// The size counts embedded NUL units, so a NUL after "12" leaves text over and gives "Wrong
// format.".
Text<char> textOf(const std::string& text) { return {text.data(), text.size()}; }
Text<char16_t> textOf(const char16_t* text) {
  return {text, text != nullptr ? std::char_traits<char16_t>::length(text) : 0};
}
Text<char16_t> textOf(const WString& text) { return {text.data(), text.size()}; }

template <class Char>
std::uint32_t unit(Char c) {
  // A char byte such as 0xE9 (-23 as signed char) becomes 233 instead of a huge negative-widened
  // value; char16_t is already unsigned.
  return static_cast<std::make_unsigned_t<Char>>(c);
}

// The common check of every parser: false when `quiet` and there is nothing to read.
template <class Char>
bool checkPresent(const Text<Char>& text, bool quiet, const Site& site) {
  // Null is tested before the size, so a null text reports the null pointer although its size is
  // also 0.
  if (text.data == nullptr) {
    if (quiet) return false;
    refuse(MSG_NullPointer, site);
  }
  if (text.size == 0) {
    if (quiet) return false;
    refuse(MSG_StringEmpty, site);
  }
  return true;
}

// White space of the C "isspace" set.
bool isSpace(std::uint32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }

struct Scan {
  double value;
  std::size_t end;  // where reading stopped; 0 when no number could be read
};

// Reads the longest leading decimal number: white space, an optional sign, digits with an optional
// fraction (at least one digit), an optional exponent. The value is correctly rounded; an overflow
// gives an infinity of the number's sign and an underflow 0.
template <class Char>
Scan scanNumber(const Text<Char>& text) {
  // Reading past the end yields 0 from `at`, which is no space, sign, digit, '.' or 'e', so every
  // loop stops at the end without its own bound test; a NUL unit inside the text stops it the same
  // way.
  const std::size_t n = text.size;
  auto at = [&](std::size_t i) -> std::uint32_t { return i < n ? unit(text.data[i]) : 0; };
  std::size_t i = 0;
  while (isSpace(at(i))) ++i;
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') {
    negative = at(i) == '-';
    ++i;
  }
  // Significant digits, without leading zeros; value = significant * 10^scale.
  std::string significant;
  std::int64_t scale = 0;
  std::size_t mantissaDigits = 0;
  // Zeros after a nonzero digit are held back and appended only when another nonzero digit
  // follows; zeros still held at the end go into the scale, so `significant` never ends in 0.
  // Trace of "1200.50": "12" held 2 zeros, '5' (scale -1) gives "12005", '0' (scale -2) held 1, so
  // scale becomes -1: 12005e-1 = 1200.5.
  std::int64_t trailingZeros = 0;
  auto takeDigit = [&](std::uint32_t c, bool fraction) {
    // Every digit counts, zeros too, so "0" or ".0" is a number while "." or "-" alone is not.
    ++mantissaDigits;
    if (fraction) --scale;
    if (c == '0') {
      if (!significant.empty()) ++trailingZeros;
      return;
    }
    significant.append(static_cast<std::size_t>(trailingZeros), '0');
    trailingZeros = 0;
    significant.push_back(static_cast<char>(c));
  };
  while (isDigit(at(i))) takeDigit(at(i++), false);
  if (at(i) == '.') {
    ++i;
    while (isDigit(at(i))) takeDigit(at(i++), true);
  }
  // End 0 makes readNumber see text left over ("Wrong format."); with quiet the 0 is returned.
  if (mantissaDigits == 0) return {0.0, 0};
  scale += trailingZeros;

  // The exponent is taken only when a digit follows the 'e' and its sign; in "1e" or "1e+" reading
  // stops at the 'e', which is then text left over.
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t j = i + 1;
    bool negativeExponent = false;
    if (at(j) == '+' || at(j) == '-') {
      negativeExponent = at(j) == '-';
      ++j;
    }
    if (isDigit(at(j))) {
      constexpr std::int64_t limit = 1'000'000'000'000'000;  // far beyond any double; saturates
      std::int64_t exponent = 0;
      while (isDigit(at(j))) {
        // Growth stops once the limit is reached, so the exponent stays below 10^16 + 10 and
        // adding it to the scale cannot overflow.
        if (exponent < limit) exponent = exponent * 10 + (at(j) - '0');
        ++j;
      }
      scale += negativeExponent ? -exponent : exponent;
      i = j;
    }
  }

  double value = 0.0;
  if (!significant.empty()) {
    // Decimal exponent of the leading digit.
    const std::int64_t leading = scale + static_cast<std::int64_t>(significant.size()) - 1;
    // Above 10^400 lies beyond every double and below 10^-400 beneath every subnormal, so these
    // cases skip from_chars (the value stays 0 below) and no huge exponent is passed to it.
    if (leading > 400) {
      value = std::numeric_limits<double>::infinity();
    } else if (leading >= -400) {
      // Sign and point are already removed, e.g. "12005e-1"; from_chars reads it in the "C" form
      // whatever the locale and rounds correctly.
      std::string number = significant + "e" + std::to_string(scale);
      auto result = std::from_chars(number.data(), number.data() + number.size(), value);
      // from_chars leaves the value unchanged when out of range, so it is set here: a positive
      // leading exponent overflowed, else the number underflowed to 0.
      if (result.ec == std::errc::result_out_of_range)
        value = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  // The sign comes last, so "-1e999" gives minus infinity and "-0" a negative zero.
  return {negative ? -value : value, i};
}

// The tests of a number parser, in their order. With `quiet` only an infinity is refused (as 0).
template <class Char>
double readNumber(const Text<Char>& text, bool quiet, bool integral, double lower, double upper, const Site& site) {
  const Scan scan = scanNumber(text);
  // Quiet keeps whatever was read: trailing text, fractions and range are ignored, and "abc" gives
  // 0.
  if (quiet) return std::isinf(scan.value) ? 0.0 : scan.value;
  if (std::isinf(scan.value)) refuse(scan.value < 0 ? MSG_NumberTooSmall : MSG_NumberTooBig, site);
  // Trailing white space counts too: "12 " is refused, while leading white space was skipped by
  // the scan.
  if (scan.end != text.size) refuse(MSG_WrongFormat, site);
  // "1.0" and "1e2" pass as integral; "1.5" and "1e-1" do not.
  if (integral && scan.value != std::floor(scan.value)) refuse(MSG_NumberContainsDecimals, site);
  // Range comes after the fraction test, so "300.5" for an 8-bit type reports decimals, not size.
  if (scan.value < lower) refuse(MSG_NumberTooSmall, site);
  if (scan.value > upper) refuse(MSG_NumberTooBig, site);
  return scan.value;
}

// Truncated toward zero; a quiet value outside the type is clamped to its range.
template <class Int, class Char>
Int parseInteger(const Text<Char>& text, bool quiet, const Site& site) {
  // Every integer type used here has limits exactly representable as a double, so the comparisons
  // are exact.
  constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double upper = static_cast<double>(std::numeric_limits<Int>::max());
  if (!checkPresent(text, quiet, site)) return 0;
  // Truncation only changes quiet values: "-2.7" gives -2.
  const double value = std::trunc(readNumber(text, quiet, true, lower, upper, site));
  // Clamping comes before the cast, since casting a double outside the type is undefined; quiet
  // "300" for uint8 gives 255, "-5" gives 0, and "-0" gives 0.
  if (value <= lower) return std::numeric_limits<Int>::min();
  if (value >= upper) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// The first decimal character of the text is read as ".".
template <class Char>
double parseReal(Text<Char> text, bool quiet, Char decimalChar, double lower, double upper, const Site& site) {
  if (!checkPresent(text, quiet, site)) return 0.0;
  std::basic_string<Char> copy;
  // Only the first decimalChar is replaced and '.' is read anyway: with ',' the text "1,5" reads
  // 1.5, "1.5" still reads 1.5, and "1,5,0" becomes "1.5,0", which is "Wrong format.".
  if (decimalChar != Char('.') && decimalChar != Char(0)) {
    const Char* found = std::char_traits<Char>::find(text.data, text.size, decimalChar);
    if (found != nullptr) {
      copy.assign(text.data, text.size);
      copy[static_cast<std::size_t>(found - text.data)] = Char('.');
      text = {copy.data(), copy.size()};
    }
  }
  return readNumber(text, quiet, false, lower, upper, site);
}

template <class Char>
float parseFloat(const Text<Char>& text, bool quiet, Char decimalChar, const Site& site) {
  // Non-quiet values outside ±FLT_MAX are refused; quiet ones are clamped below, as casting them
  // to float would be undefined: quiet "1e39" gives FLT_MAX.
  const double value = parseReal(text, quiet, decimalChar, -FLT_MAX, FLT_MAX, site);
  if (value > FLT_MAX) return FLT_MAX;  // only a quiet value lies outside
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

template <class Char>
double parseDouble(const Text<Char>& text, bool quiet, Char decimalChar, const Site& site) {
  constexpr double infinity = std::numeric_limits<double>::infinity();  // every finite value is in range
  return parseReal(text, quiet, decimalChar, -infinity, infinity, site);
}

// Wide letters follow toLower's Unicode mapping; narrow bytes are lowered only for ASCII, so bytes
// 0x80 and above never match a word.
char16_t lowerUnit(char16_t c) { return StringConverter::toLower(c); }
std::uint32_t lowerUnit(char c) {
  const std::uint32_t b = unit(c);
  return (b >= 'A' && b <= 'Z') ? b + 32 : b;
}

template <class Char>
bool isWord(const Text<Char>& text, const char* word) {
  // Lengths must match exactly and nothing is trimmed: " true" and "yes " are not booleans.
  const std::size_t length = std::strlen(word);
  if (text.size != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (lowerUnit(text.data[i]) != static_cast<std::uint32_t>(word[i])) return false;
  return true;
}

template <class Char>
bool parseBool(const Text<Char>& text, bool quiet, const Site& site) {
  if (!checkPresent(text, quiet, site)) return false;
  for (const char* word : {"true", "yes", "on"})
    if (isWord(text, word)) return true;
  for (const char* word : {"false", "no", "off"})
    if (isWord(text, word)) return false;
  if (quiet) return false;
  refuse(MSG_NoBoolean, site);
}

// The single character of the text (the first one with `quiet`); 0 when there is none.
template <class Char>
Char singleCharacter(const Text<Char>& text, bool quiet, const Site& site) {
  if (!checkPresent(text, quiet, site)) return Char(0);
  // With quiet the first character of a longer text is returned.
  if (text.size > 1 && !quiet) refuse(MSG_StringTooLong, site);
  return text.data[0];
}

char toChar(char c, bool, const Site&) { return c; }
char toChar(char16_t c, bool quiet, const Site& site) {
  // Quiet keeps the low byte: 0x20AC gives 0xAC.
  if (c > 127 && !quiet) refuse(MSG_CanNotConvert, site);
  return static_cast<char>(c & 0xFF);
}

char16_t toWChar(char16_t c, bool, const Site&) { return c; }
char16_t toWChar(char c, bool quiet, const Site& site) {
  // 0xE9 becomes -23 and then 0xFFE9, whose low byte is again 0xE9.
  const auto widened = static_cast<signed char>(c);  // widened as a signed byte
  if (widened < 0 && !quiet) refuse(MSG_CanNotConvert, site);
  return static_cast<char16_t>(widened);
}

template <class Char>
char parseChar(const Text<Char>& text, bool quiet, const Site& site) {
  // A narrow text gives its byte unchecked; only a wide unit above 127 is refused.
  return toChar(singleCharacter(text, quiet, site), quiet, site);
}

template <class Char>
char16_t parseWChar(const Text<Char>& text, bool quiet, const Site& site) {
  return toWChar(singleCharacter(text, quiet, site), quiet, site);
}

}  // namespace

// Each operation raises with its own function record and a fixed source line.
#define ZOR_PARSERS(Result, Name, narrowLine, wideLine, body)                                      \
  Result StringConverter::stringTo##Name(const char* text, bool quiet) {                           \
    return body(textOf(text), quiet, Site{FNC_stringTo##Name, narrowLine});                        \
  }                                                                                                \
  Result StringConverter::stringTo##Name(const std::string& text, bool quiet) {                    \
    return body(textOf(text), quiet, Site{FNC_stringTo##Name, narrowLine});                        \
  }                                                                                                \
  Result StringConverter::wstringTo##Name(const char16_t* text, bool quiet) {                      \
    return body(textOf(text), quiet, Site{FNC_wstringTo##Name, wideLine});                         \
  }                                                                                                \
  Result StringConverter::wstringTo##Name(const WString& text, bool quiet) {                       \
    return body(textOf(text), quiet, Site{FNC_wstringTo##Name, wideLine});                        \
  }

// Int and Long share one parser and range, as do UInt and ULong; they differ only in the function
// record a refusal names.
ZOR_PARSERS(std::int32_t, Int, 212, 430, parseInteger<std::int32_t>)
ZOR_PARSERS(std::int16_t, Short, 228, 446, parseInteger<std::int16_t>)
ZOR_PARSERS(std::int32_t, Long, 244, 462, parseInteger<std::int32_t>)
ZOR_PARSERS(std::uint32_t, UInt, 260, 478, parseInteger<std::uint32_t>)
ZOR_PARSERS(std::uint32_t, ULong, 276, 494, parseInteger<std::uint32_t>)
ZOR_PARSERS(std::uint8_t, UChar, 292, 510, parseInteger<std::uint8_t>)
ZOR_PARSERS(std::uint16_t, UShort, 308, 526, parseInteger<std::uint16_t>)
ZOR_PARSERS(bool, Bool, 360, 578, parseBool)
ZOR_PARSERS(char, Char, 382, 600, parseChar)
ZOR_PARSERS(char16_t, WChar, 404, 622, parseWChar)
#undef ZOR_PARSERS

float StringConverter::stringToFloat(const char* text, bool quiet, char decimalChar) {
  // The float and double forms take a decimal character and so are written out rather than
  // generated by the macro.
  return parseFloat(textOf(text), quiet, decimalChar, Site{FNC_stringToFloat, 324});
}
float StringConverter::stringToFloat(const std::string& text, bool quiet, char decimalChar) {
  return parseFloat(textOf(text), quiet, decimalChar, Site{FNC_stringToFloat, 324});
}
float StringConverter::wstringToFloat(const char16_t* text, bool quiet, char16_t decimalChar) {
  return parseFloat(textOf(text), quiet, decimalChar, Site{FNC_wstringToFloat, 542});
}
float StringConverter::wstringToFloat(const WString& text, bool quiet, char16_t decimalChar) {
  return parseFloat(textOf(text), quiet, decimalChar, Site{FNC_wstringToFloat, 542});
}

double StringConverter::stringToDouble(const char* text, bool quiet, char decimalChar) {
  return parseDouble(textOf(text), quiet, decimalChar, Site{FNC_stringToDouble, 342});
}
double StringConverter::stringToDouble(const std::string& text, bool quiet, char decimalChar) {
  return parseDouble(textOf(text), quiet, decimalChar, Site{FNC_stringToDouble, 342});
}
double StringConverter::wstringToDouble(const char16_t* text, bool quiet, char16_t decimalChar) {
  return parseDouble(textOf(text), quiet, decimalChar, Site{FNC_wstringToDouble, 560});
}
double StringConverter::wstringToDouble(const WString& text, bool quiet, char16_t decimalChar) {
  return parseDouble(textOf(text), quiet, decimalChar, Site{FNC_wstringToDouble, 560});
}

std::uint32_t StringConverter::wstringToIndex(const WString& text) {
  const Site site{FNC_wstringToIndex, 648};
  // The length is tested first, so "5" gives the format error, not a missing "[". At least 3 units
  // leave at least one inside.
  if (text.size() < 3) refuse(MSG_InvalidIndexFormat, site);
  if (text.front() != u'[') refuse(MSG_ExpectedIndexBegin, site);
  if (text.back() != u']') refuse(MSG_ExpectedIndexEnd, site);
  // The inside is parsed as a strict uint32: "[ 7]", "[+7]" and "[1e3]" are accepted (7, 7, 1000),
  // "[7 ]" and "[1.5]" are refused.
  return parseInteger<std::uint32_t>(Text<char16_t>{text.data() + 1, text.size() - 2}, false, site);
}

std::uint64_t StringConverter::hexToUInt64(const WString& text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // The prefix is skipped even when no digit follows: "0x" and "0xg" give 0.
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    std::uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      break;
    }
    // The shift drops the top digit's bits: 17 digits "1" then sixteen "0" give 0.
    value = (value << 4) | digit;  // of more than 16 digits the low 64 bits stay
  }
  return value;
}

}  // namespace zor
