// The string converter's parsers and writers on hostile text: numbers, truth values, characters,
// indexes and hexadecimal read back; values written and read again; UTF-8 and UTF-16; XML
// escaping; placeholders, splitting, joining, trimming, replacing, case and comparison.
//
// Input: a byte that chooses the group, then the text (bytes, or 16-bit units least significant
// byte first).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "zor/stringconverter.h"

namespace {

using zor::StringConverter;
using zor::WString;
using zor::fuzz::attempt;
using zor::fuzz::Pieces;
using zor::fuzz::require;
using SC = StringConverter;

// Both forms of a parser, strict and quiet: what the strict form accepts, the quiet form gives
// too, and the zero-terminated form agrees with the string form on a text without NUL.
template <class Text, class Value, class Parse, class ParseString>
void parseBoth(const Text& text, Parse parse, ParseString parseString) {
  // Each value starts value-initialized, so a parser that raises leaves a defined value behind for
  // the later comparisons.
  Value strict{};
  // A zor::Exception from the strict form means the text was rejected; attempt turns it into false
  // and the run goes on.
  const bool accepted = attempt([&] { strict = parseString(text, false); });
  Value quiet{};
  // The quiet form must not raise on any text; if it does, attempt returns false and require
  // aborts, so the input is kept.
  require(attempt([&] { quiet = parseString(text, true); }), "a quiet parser never raises");
  if (accepted) require(quiet == strict, "the quiet parser gives what the strict one accepts");
  // The zero-terminated form stops at the first NUL, so a text such as "12\0x" would read as "12"
  // there; only NUL-free texts are compared.
  if (text.find(typename Text::value_type{0}) == Text::npos) {
    Value fromPointer{};
    const bool pointerAccepted = attempt([&] { fromPointer = parse(text.c_str(), false); });
    // Agreement runs both ways: both forms reject, or both accept with the same value.
    require(pointerAccepted == accepted && (!accepted || fromPointer == strict),
            "the zero-terminated form agrees with the string form");
  }
}

// The two lambdas wrap the pointer and string overloads of the member named by name, so parseBoth
// can call either form with the same quiet flag.
#define ZOR_PARSE(Text, Value, name, text)                                                            \
  parseBoth<Text, Value>(                                                                             \
      text, [](const Text::value_type* t, bool quiet) { return SC::name(t, quiet); },                 \
      [](const Text& t, bool quiet) { return SC::name(t, quiet); })

// Same as ZOR_PARSE, with the decimal separator passed as a third argument to both forms.
#define ZOR_PARSE_REAL(Text, Value, name, text, decimal)                                              \
  parseBoth<Text, Value>(                                                                             \
      text, [](const Text::value_type* t, bool quiet) { return SC::name(t, quiet, decimal); },        \
      [](const Text& t, bool quiet) { return SC::name(t, quiet, decimal); })

// Every parser gets the same raw bytes; floats and doubles are tried with both '.' and ',' as
// separator.
void narrowParsers(const std::string& text) {
  ZOR_PARSE(std::string, std::int32_t, stringToInt, text);
  ZOR_PARSE(std::string, std::int16_t, stringToShort, text);
  ZOR_PARSE(std::string, std::int32_t, stringToLong, text);
  ZOR_PARSE(std::string, std::uint32_t, stringToUInt, text);
  ZOR_PARSE(std::string, std::uint32_t, stringToULong, text);
  ZOR_PARSE(std::string, std::uint8_t, stringToUChar, text);
  ZOR_PARSE(std::string, std::uint16_t, stringToUShort, text);
  ZOR_PARSE_REAL(std::string, float, stringToFloat, text, '.');
  ZOR_PARSE_REAL(std::string, float, stringToFloat, text, ',');
  ZOR_PARSE_REAL(std::string, double, stringToDouble, text, '.');
  ZOR_PARSE_REAL(std::string, double, stringToDouble, text, ',');
  ZOR_PARSE(std::string, bool, stringToBool, text);
  ZOR_PARSE(std::string, char, stringToChar, text);
  ZOR_PARSE(std::string, char16_t, stringToWChar, text);
}

// The wide parsers mirror the narrow ones; doubles are also read with a non-ASCII separator.
void wideParsers(const WString& text) {
  ZOR_PARSE(WString, std::int32_t, wstringToInt, text);
  ZOR_PARSE(WString, std::int16_t, wstringToShort, text);
  ZOR_PARSE(WString, std::int32_t, wstringToLong, text);
  ZOR_PARSE(WString, std::uint32_t, wstringToUInt, text);
  ZOR_PARSE(WString, std::uint32_t, wstringToULong, text);
  ZOR_PARSE(WString, std::uint8_t, wstringToUChar, text);
  ZOR_PARSE(WString, std::uint16_t, wstringToUShort, text);
  ZOR_PARSE_REAL(WString, float, wstringToFloat, text, u'.');
  ZOR_PARSE_REAL(WString, double, wstringToDouble, text, u'.');
  ZOR_PARSE_REAL(WString, double, wstringToDouble, text, u'\u066b');
  ZOR_PARSE(WString, bool, wstringToBool, text);
  ZOR_PARSE(WString, char, wstringToChar, text);
  ZOR_PARSE(WString, char16_t, wstringToWChar, text);

  // An ASCII text reads the same narrow and wide.
  bool ascii = true;
  // Every unit must be below 0x80 for the narrow copy, made unit by unit, to hold the same
  // characters.
  for (char16_t c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    const std::string narrow(text.begin(), text.end());
    double wide = 0, bytes = 0;
    const bool wideAccepted = attempt([&] { wide = SC::wstringToDouble(text, false, u'.'); });
    const bool bytesAccepted = attempt([&] { bytes = SC::stringToDouble(narrow, false, '.'); });
    require(wideAccepted == bytesAccepted && (!wideAccepted || wide == bytes), "narrow and wide parsers agree");
  }

  // The round trip is checked only for texts the index parser accepts.
  std::uint32_t index = 0;
  if (attempt([&] { index = SC::wstringToIndex(text); })) {
    require(SC::wstringToIndex(SC::indexToWString(index)) == index, "an index reads back");
  }
  (void)SC::hexToUInt64(text);
}

// Values written and read again.
void writers(Pieces& input) {
  // Four bytes, least significant first; bytes past the end read as 0, so input 01 02 gives
  // 0x0201.
  const std::uint32_t bits = input.number(4);
  const auto i32 = static_cast<std::int32_t>(bits);
  require(SC::wstringToInt(SC::toWString(i32), false) == i32, "an int reads back");
  require(SC::stringToInt(SC::intToString(i32), false) == i32, "a narrow int reads back");
  require(SC::wstringToUInt(SC::toWString(bits), false) == bits, "an unsigned int reads back");
  require(SC::stringToULong(SC::ulongToString(bits), false) == bits, "an unsigned long reads back");
  // The casts keep the low bits, so bits 0x00018000 gives i16 = -32768 and u8 = 0.
  const auto i16 = static_cast<std::int16_t>(bits);
  require(SC::wstringToShort(SC::toWString(i16), false) == i16, "a short reads back");
  const auto u16 = static_cast<std::uint16_t>(bits);
  require(SC::wstringToUShort(SC::toWString(u16), false) == u16, "an unsigned short reads back");
  const auto u8 = static_cast<std::uint8_t>(bits);
  require(SC::wstringToUChar(SC::toWString(u8), false) == u8, "an unsigned char reads back");
  require(SC::stringToBool(SC::boolToString((bits & 1) != 0), false) == ((bits & 1) != 0), "a bool reads back");

  // A signed byte, so widths from -128 to 127, negative ones included, reach the hexadecimal
  // writers.
  const auto width = static_cast<std::int32_t>(static_cast<std::int8_t>(input.byte()));
  const bool upper = (bits & 2) != 0;
  (void)SC::toHexString(bits, upper, width);
  (void)SC::intToHexWString(i32, upper, width);
  (void)SC::uintToHexWString(bits, upper, width);
  (void)SC::shortToHexWString(i16, upper, width);
  (void)SC::ucharToHexWString(u8, upper, width);
  // Only width 0 is read back; the other widths are run without a check.
  if (width == 0) require(SC::hexToUInt64(SC::uintToHexWString(bits, upper, 0)) == bits, "hexadecimal reads back");

  // The second number is the high half; memcpy reinterprets the 64 bits as a double, so NaNs,
  // infinities and subnormals all occur.
  std::uint64_t raw = input.number(4) | static_cast<std::uint64_t>(input.number(4)) << 32;
  double value = 0;
  std::memcpy(&value, &raw, sizeof value);
  // digits spans -1024 to 1016 in steps of 8; decimals keeps the dividend's sign, so -1000 % 400
  // gives -200.
  const auto digits = static_cast<std::int32_t>(static_cast<std::int8_t>(input.byte())) * 8;
  const auto decimals = static_cast<std::int32_t>(static_cast<std::int16_t>(input.number(2))) % 400;
  (void)SC::doubleToString(value, digits, ',');
  (void)SC::toWString(value, decimals, u',');
  // A finite double can still overflow as a float, 1e300 becomes infinity, so the float check
  // tests finiteness on its own.
  const float single = static_cast<float>(value);
  // NaN never equals itself, so only finite values are read back.
  if (std::isfinite(value)) {
    require(SC::stringToDouble(SC::doubleToString(value, 17, '.'), false, '.') == value, "a double reads back");
    require(SC::wstringToDouble(SC::toWString(value, u','), false, u',') == value, "a wide double reads back");
  }
  if (std::isfinite(single)) {
    require(SC::stringToFloat(SC::floatToString(single, '.'), false, '.') == single, "a float reads back");
  }
}

// UTF-8 and UTF-16: what converts, converts back.
void conversions(const std::string& bytes, const WString& units) {
  WString wide;
  // Only a text that converts is converted back; the check holds in both directions.
  if (attempt([&] { wide = SC::toWString(bytes); })) require(SC::toString(wide) == bytes, "UTF-8 converts back");
  std::string narrow;
  if (attempt([&] { narrow = SC::toString(units); })) require(SC::toWString(narrow) == units, "UTF-16 converts back");
  // mbsToWcs reads up to the first NUL, so only NUL-free bytes are compared with the string form.
  if (bytes.find('\0') == std::string::npos) {
    WString fromPointer;
    if (attempt([&] { fromPointer = SC::mbsToWcs(bytes.c_str()); })) require(fromPointer == wide, "mbsToWcs agrees");
  }
  // A single unit converted alone may raise; attempt lets that pass.
  if (!units.empty()) attempt([&] { (void)SC::toString(units[0]); });
}

// XML escaping of a caller's buffer of exactly the text's units, without a terminating NUL.
void escaping(const WString& units, std::uint32_t cut) {
  // The buffer holds exactly the text's units with no terminator; an empty text gives a
  // zero-length array.
  auto buffer = std::make_unique<char16_t[]>(units.size());
  std::copy(units.begin(), units.end(), buffer.get());
  const auto size = static_cast<std::uint32_t>(units.size());
  const WString whole = SC::escapeXml(buffer.get(), size);
  (void)SC::escapeXml(buffer.get(), std::min(cut, size));
  const WString escaped = SC::escapeXmlString(units);
  // Once every "<?zor-char " opening is removed, no '<' may remain in the escaped text.
  require(SC::replaceAll(escaped, u"<?zor-char ", WString()).find(u'<') == WString::npos,
          "a '<' in escaped text only opens the form of a forbidden unit");
  // The NUL-terminated string is limited to the same size, so both calls see the same units.
  require(whole == SC::escapeXml(units.c_str(), size), "a buffer without NUL escapes as the string");
  (void)SC::replaceControlCharacters(units, u'?');
  (void)SC::replaceControlCharacters(units, 0);
}

// Placeholders, splitting, joining, replacing and trimming on pieces of the input.
void utilities(Pieces& input) {
  // Three length-prefixed fields, then the rest of the input as the argument.
  const WString text = input.wideField();
  const WString separator = input.wideField();
  const WString replacement = input.wideField();
  const WString argument = input.wideRest();

  std::vector<WString> list;
  SC::split(text, separator, list);
  // With an empty separator the round trip is not checked.
  if (!separator.empty()) require(SC::join(list, separator) == text, "split and joined again gives the text");
  std::deque<WString> queue;
  SC::split(text, separator, queue);
  // The vector and deque overloads must give the same number of pieces.
  require(queue.size() == list.size(), "both list forms split alike");
  (void)SC::join(queue, separator, replacement, argument);

  const WString replaced = SC::replaceAll(text, separator, replacement);
  if (separator.empty()) require(replaced == text, "an empty pattern changes nothing");
  // The trimmed character is the separator's first unit, or a space when the separator is empty.
  const char16_t trimmed = separator.empty() ? u' ' : separator[0];
  (void)SC::trim(text, true, true, trimmed);
  (void)SC::trim(text, false, true, trimmed);
  (void)SC::format(text, argument, replacement, separator);
  // substitute takes zero-terminated pointers, so texts with a NUL would be cut short and are
  // skipped.
  if (text.find(u'\0') == WString::npos && argument.find(u'\0') == WString::npos) {
    (void)SC::substitute(text.c_str(), argument.c_str(), nullptr);
  }
  // Each unit is cut to its low byte to make the narrow copies.
  const std::string narrowText(text.begin(), text.end());
  const std::string narrowPattern(separator.begin(), separator.end());
  (void)SC::replaceAll(narrowText, narrowPattern, std::string(replacement.begin(), replacement.end()));
}

// Case mapping and comparison.
void letterCase(Pieces& input) {
  // a is one field and b the rest of the input.
  const WString a = input.wideField();
  const WString b = input.wideRest();
  const WString upper = SC::toUpper(a);
  require(upper.size() == a.size() && SC::toLower(a).size() == a.size(), "case mapping keeps the length");
  for (bool caseSensitive : {true, false}) {
    // Antisymmetry needs exact negatives, so compare must give -1 and 1 alike rather than
    // arbitrary differences.
    const int ab = SC::compare(a, b, caseSensitive);
    require(ab == -SC::compare(b, a, caseSensitive), "comparison is antisymmetric");
    require(SC::compare(a, a, caseSensitive) == 0, "a text equals itself");
  }
  const std::string narrowA(a.begin(), a.end()), narrowB(b.begin(), b.end());
  (void)SC::toUpper(narrowA);
  (void)SC::toLower(narrowB);
  // The pointer forms stop at NUL, so they are only compared on NUL-free texts.
  if (narrowA.find('\0') == std::string::npos && narrowB.find('\0') == std::string::npos) {
    require(SC::compare(narrowA.c_str(), narrowB.c_str(), false) == -SC::compare(narrowB.c_str(), narrowA.c_str(), false),
            "narrow comparison is antisymmetric");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no selector byte; inputs above 64 KiB are skipped.
  if (size == 0 || size > 1u << 16) return 0;
  // The pieces, the bytes and the units all view the same input after the selector byte.
  Pieces input(data + 1, size - 1);
  const std::string bytes = zor::fuzz::bytesOf(data + 1, size - 1);
  const WString units = zor::fuzz::unitsOf(data + 1, size - 1);
  // The same byte also gives escaping its cut: 88 is 4 modulo 7 and gives cut 11.
  switch (data[0] % 7) {
    case 0: narrowParsers(bytes); break;
    case 1: wideParsers(units); break;
    case 2: writers(input); break;
    case 3: conversions(bytes, units); break;
    case 4: escaping(units, static_cast<std::uint32_t>(data[0] >> 3)); break;
    case 5: utilities(input); break;
    default: letterCase(input); break;
  }
  return 0;
}
