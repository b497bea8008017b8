// Parsers of StringConverter: numbers, truth values, characters, index texts, hexadecimal text.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {
namespace {

using SC = StringConverter;

// Limits of 32-bit int and unsigned int as doubles, the type every parse result is widened to.
// From the rows, Long and ULong share these limits.
constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;
constexpr double kUIntMax = 4294967295.0;

// Target types of the parsers under test; kindName indexes its table by the enumerator value, so
// both lists must keep the same order.
enum class Kind { Int, Short, Long, UInt, ULong, UChar, UShort, Float, Double };
const char* kindName(Kind kind) {
  static const char* const names[] = {"Int", "Short", "Long", "UInt", "ULong", "UChar", "UShort", "Float", "Double"};
  return names[static_cast<int>(kind)];
}

// The four entry points of each parser: narrow or wide, zero-terminated or string object.
enum class Form { NarrowPointer, NarrowObject, WidePointer, WideObject };
// All four forms; every case loops over them so that each entry point is exercised.
constexpr Form kForms[] = {Form::NarrowPointer, Form::NarrowObject, Form::WidePointer, Form::WideObject};
// Indexed by the Form value, so the names follow the enumerator order.
const char* formName(Form form) {
  static const char* const names[] = {"narrow pointer", "narrow object", "wide pointer", "wide object"};
  return names[static_cast<int>(form)];
}

// Runs one parser in the chosen form and widens its result to double, so that one table can hold
// results of every type. The pointer forms pass c_str and stop at the first NUL, while the object
// forms read the whole length.
template <class Narrow, class Wide>
double call(Form form, const std::string& text, Narrow narrow, Wide wide) {
  const WString wtext(text.begin(), text.end());  // the tables are ASCII
  switch (form) {
    case Form::NarrowPointer: return static_cast<double>(narrow(text.c_str()));
    case Form::NarrowObject: return static_cast<double>(narrow(text));
    case Form::WidePointer: return static_cast<double>(wide(wtext.c_str()));
    case Form::WideObject: return static_cast<double>(wide(wtext));
  }
  // Not reached for a valid Form; it gives every path a return value.
  return 0;
}

// Expands to two generic lambdas, narrow then wide, that call stringTo and wstringTo of the named
// type with the same extra arguments. The auto parameter lets one lambda take both the pointer and
// the string object.
#define ZOR_BOTH(name, ...)                                       \
  [&](const auto& t) { return SC::stringTo##name(t, __VA_ARGS__); }, \
      [&](const auto& t) { return SC::wstringTo##name(t, __VA_ARGS__); }

// Picks the parser pair for the kind. Float and Double are written out because they also take a
// decimal character, here '.', after the quiet flag.
double parse(Kind kind, Form form, const std::string& text, bool quiet) {
  switch (kind) {
    case Kind::Int: return call(form, text, ZOR_BOTH(Int, quiet));
    case Kind::Short: return call(form, text, ZOR_BOTH(Short, quiet));
    case Kind::Long: return call(form, text, ZOR_BOTH(Long, quiet));
    case Kind::UInt: return call(form, text, ZOR_BOTH(UInt, quiet));
    case Kind::ULong: return call(form, text, ZOR_BOTH(ULong, quiet));
    case Kind::UChar: return call(form, text, ZOR_BOTH(UChar, quiet));
    case Kind::UShort: return call(form, text, ZOR_BOTH(UShort, quiet));
    case Kind::Float:
      return call(
          form, text, [&](const auto& t) { return SC::stringToFloat(t, quiet, '.'); },
          [&](const auto& t) { return SC::wstringToFloat(t, quiet, u'.'); });
    case Kind::Double:
      return call(
          form, text, [&](const auto& t) { return SC::stringToDouble(t, quiet, '.'); },
          [&](const auto& t) { return SC::wstringToDouble(t, quiet, u'.'); });
  }
  return 0;
}

// The message number a call raises, or 0 when it returns.
template <class F>
int messageOf(F f) {
  // Only Exception is caught, so any other exception escapes and fails the test.
  try {
    f();
  } catch (const Exception& e) {
    return e.getReason()->number;
  }
  return 0;
}

// Reason numbers as StringConverter throws them; RefusalCarriesItsRecords pairs each one with its
// text.
constexpr int kNull = 4, kDecimals = 5, kTooBig = 6, kTooSmall = 7, kEmpty = 11, kWrongFormat = 15;
constexpr Kind kAllKinds[] = {Kind::Int,   Kind::Short,  Kind::Long,  Kind::UInt,  Kind::ULong,
                              Kind::UChar, Kind::UShort, Kind::Float, Kind::Double};

// One strict parse: the text, the target type, the expected reason number and, when accepted, the
// value.
struct StrictCase {
  const char* text;
  Kind kind;
  int message;   // 0: accepted
  double value;  // when accepted
};

TEST(StringConverterParse, StrictNumbers) {
  // From the accepted rows, leading white space, a sign, leading zeros, a point with digits on one
  // side only and an exponent are all allowed. An integer target also accepts a fraction that
  // comes out whole, so 12000e-3 gives 12. Trailing white space or any other trailing text is a
  // format error.
  const StrictCase cases[] = {
      {"12", Kind::Int, 0, 12},
      {" 12", Kind::Int, 0, 12},
      {"\t\n\v\f\r 12", Kind::Int, 0, 12},
      {"+7", Kind::Int, 0, 7},
      {"-0", Kind::Int, 0, 0},
      {"007", Kind::Int, 0, 7},
      {"1.0", Kind::Int, 0, 1},
      {"1e3", Kind::Int, 0, 1000},
      {"1E+3", Kind::Int, 0, 1000},
      {"12000e-3", Kind::Int, 0, 12},
      {".5e1", Kind::Int, 0, 5},
      {"5.", Kind::Int, 0, 5},
      {"12 ", Kind::Int, kWrongFormat, 0},
      {"12abc", Kind::Int, kWrongFormat, 0},
      {" ", Kind::Int, kWrongFormat, 0},
      {"abc", Kind::Int, kWrongFormat, 0},
      {"+", Kind::Int, kWrongFormat, 0},
      {".", Kind::Int, kWrongFormat, 0},
      {"- 1", Kind::Int, kWrongFormat, 0},
      {"1e", Kind::Int, kWrongFormat, 0},
      {"1e+", Kind::Int, kWrongFormat, 0},
      {"1,5", Kind::Int, kWrongFormat, 0},
      {"1.5", Kind::Int, kDecimals, 0},
      {"-0.5", Kind::Int, kDecimals, 0},
      {"2147483647", Kind::Int, 0, kIntMax},
      {"2147483648", Kind::Int, kTooBig, 0},
      {"-2147483648", Kind::Int, 0, kIntMin},
      {"-2147483649", Kind::Int, kTooSmall, 0},
      {"2147483647", Kind::Long, 0, kIntMax},
      {"2147483648", Kind::Long, kTooBig, 0},
      {"-2147483649", Kind::Long, kTooSmall, 0},
      {"32767", Kind::Short, 0, 32767},
      {"32768", Kind::Short, kTooBig, 0},
      {"-32768", Kind::Short, 0, -32768},
      {"-32769", Kind::Short, kTooSmall, 0},
      {"4294967295", Kind::UInt, 0, kUIntMax},
      {"4294967296", Kind::UInt, kTooBig, 0},
      {"-1", Kind::UInt, kTooSmall, 0},
      {"4294967295", Kind::ULong, 0, kUIntMax},
      {"4294967296", Kind::ULong, kTooBig, 0},
      {"-1", Kind::ULong, kTooSmall, 0},
      {"255", Kind::UChar, 0, 255},
      {"256", Kind::UChar, kTooBig, 0},
      {"-1", Kind::UChar, kTooSmall, 0},
      {"65535", Kind::UShort, 0, 65535},
      {"65536", Kind::UShort, kTooBig, 0},
      {"-1", Kind::UShort, kTooSmall, 0},
      // The order of the tests: infinity before trailing text before fraction before range.
      {"1e999abc", Kind::Int, kTooBig, 0},
      {"-1e999abc", Kind::UInt, kTooSmall, 0},
      {"1.5x", Kind::Int, kWrongFormat, 0},
      {"-1.5", Kind::UInt, kDecimals, 0},
      {"2147483648.5", Kind::Int, kDecimals, 0},
      // No words and no hexadecimal.
      {"inf", Kind::Double, kWrongFormat, 0},
      {"-infinity", Kind::Double, kWrongFormat, 0},
      {"nan", Kind::Double, kWrongFormat, 0},
      {"NAN(1)", Kind::Float, kWrongFormat, 0},
      {"0x10", Kind::Int, kWrongFormat, 0},
      {"0x1p3", Kind::Double, kWrongFormat, 0},
      // Floating point.
      {"0", Kind::Float, 0, 0},
      {"-1.5", Kind::Float, 0, -1.5},
      {"3.4028234663852886e38", Kind::Float, 0, FLT_MAX},
      {"-3.4028234663852886e38", Kind::Float, 0, -FLT_MAX},
      {"3.4028236e38", Kind::Float, kTooBig, 0},
      {"-3.4028236e38", Kind::Float, kTooSmall, 0},
      {"1e-50", Kind::Float, 0, 0},
      {"1e300", Kind::Double, 0, 1e300},
      {"-1.5e-3", Kind::Double, 0, -1.5e-3},
      {"1.7976931348623157e308", Kind::Double, 0, DBL_MAX},
      {"1.8e308", Kind::Double, kTooBig, 0},
      {"-1.8e308", Kind::Double, kTooSmall, 0},
      {"4.9e-324", Kind::Double, 0, 4.9e-324},
      {"1e-999", Kind::Double, 0, 0},
      {"1e-99999999999999999999999", Kind::Double, 0, 0},
      {"0e99999999999999999999999", Kind::Double, 0, 0},
      {"1e99999999999999999999999", Kind::Double, kTooBig, 0},
      {"0.000000000000000000000000000000000000000000001e45", Kind::Double, 0, 1},
      {"12345678901234567890123456789012345678901234567890e-49", Kind::Double, 0,
       1.2345678901234567890123456789012345678901234567890},
      {" \t-0.25E+2", Kind::Double, 0, -25},
  };
  // Each case runs in all four forms with quiet false, so every refusal throws.
  for (const StrictCase& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(testing::Message() << "'" << c.text << "' as " << kindName(c.kind) << ", " << formName(form));
      double value = 0;
      // value stays 0 when the call throws, so it is checked only for accepted cases.
      EXPECT_EQ(messageOf([&] { value = parse(c.kind, form, c.text, false); }), c.message);
      if (c.message == 0) {
        // A Float result is compared with the row value rounded to float, so 3.4028234663852886e38
        // must come back as FLT_MAX.
        if (c.kind == Kind::Float)
          EXPECT_EQ(value, static_cast<float>(c.value));
        else
          EXPECT_EQ(value, c.value);
      }
    }
  }
}

TEST(StringConverterParse, OverflowAndEmptyForEveryType) {
  for (Kind kind : kAllKinds) {
    for (Form form : kForms) {
      SCOPED_TRACE(testing::Message() << kindName(kind) << ", " << formName(form));
      // 1e999 is too big and -1e999 too small for every type, unsigned ones included, and the
      // empty text has its own reason.
      EXPECT_EQ(messageOf([&] { parse(kind, form, "1e999", false); }), kTooBig);
      EXPECT_EQ(messageOf([&] { parse(kind, form, "-1e999", false); }), kTooSmall);
      EXPECT_EQ(messageOf([&] { parse(kind, form, "", false); }), kEmpty);
      EXPECT_EQ(parse(kind, form, "", true), 0);
      // In quiet mode an infinite value reads as 0, unlike a finite value out of range, which the
      // quiet cases show clamped: -1e300 as Int gives the int minimum.
      EXPECT_EQ(parse(kind, form, "1e999", true), 0);
      EXPECT_EQ(parse(kind, form, "-1e999", true), 0);
      EXPECT_EQ(parse(kind, form, "x", true), 0);
      // Quiet mode reads the leading number and ignores the rest.
      EXPECT_EQ(parse(kind, form, "12abc", true), 12);
    }
  }
}

TEST(StringConverterParse, NullPointer) {
  // A null pointer throws reason 4 in strict mode for every parser family; in quiet mode it gives
  // 0, false or the NUL character.
  EXPECT_EQ(messageOf([] { SC::stringToInt(static_cast<const char*>(nullptr), false); }), kNull);
  EXPECT_EQ(messageOf([] { SC::wstringToUChar(static_cast<const char16_t*>(nullptr), false); }), kNull);
  EXPECT_EQ(messageOf([] { SC::stringToDouble(static_cast<const char*>(nullptr), false, ','); }), kNull);
  EXPECT_EQ(messageOf([] { SC::wstringToFloat(static_cast<const char16_t*>(nullptr), false, ','); }), kNull);
  EXPECT_EQ(messageOf([] { SC::stringToBool(static_cast<const char*>(nullptr), false); }), kNull);
  EXPECT_EQ(messageOf([] { SC::wstringToWChar(static_cast<const char16_t*>(nullptr), false); }), kNull);
  EXPECT_EQ(SC::stringToInt(static_cast<const char*>(nullptr), true), 0);
  EXPECT_EQ(SC::wstringToDouble(static_cast<const char16_t*>(nullptr), true, u'.'), 0.0);
  EXPECT_FALSE(SC::wstringToBool(static_cast<const char16_t*>(nullptr), true));
  EXPECT_EQ(SC::stringToChar(static_cast<const char*>(nullptr), true), '\0');
}

// Quiet parse: the value quiet mode must return without throwing.
struct QuietCase {
  const char* text;
  Kind kind;
  double value;
};

TEST(StringConverterParse, QuietTruncatesIgnoresTrailingTextAndClamps) {
  // Quiet mode truncates toward zero, so 1.5 gives 1 and -1.9 gives -1, and it reads the leading
  // number while ignoring what follows, so 1e3x gives 1000.
  const QuietCase cases[] = {
      {"12abc", Kind::Int, 12},
      {"1.5", Kind::Int, 1},
      {"-1.9", Kind::Int, -1},
      {"12 ", Kind::Int, 12},
      {"abc", Kind::Int, 0},
      {"1e3x", Kind::Int, 1000},
      // Values outside the type are clamped to its range.
      {"2147483648", Kind::Int, kIntMax},
      {"-1e300", Kind::Int, kIntMin},
      {"-2147483649", Kind::Long, kIntMin},
      {"1e10", Kind::Short, 32767},
      {"-40000", Kind::Short, -32768},
      {"-5", Kind::UInt, 0},
      {"5e9", Kind::UInt, kUIntMax},
      {"-0.5", Kind::ULong, 0},
      {"300", Kind::UChar, 255},
      {"-3", Kind::UChar, 0},
      {"70000", Kind::UShort, 65535},
      {"1e300", Kind::Float, FLT_MAX},
      {"-1e300", Kind::Float, -FLT_MAX},
      {"2.5e-3xyz", Kind::Double, 2.5e-3},
  };
  for (const QuietCase& c : cases) {
    for (Form form : kForms) {
      SCOPED_TRACE(testing::Message() << "'" << c.text << "' as " << kindName(c.kind) << ", " << formName(form));
      double value = -1;
      EXPECT_EQ(messageOf([&] { value = parse(c.kind, form, c.text, true); }), 0);
      if (c.kind == Kind::Float)
        EXPECT_EQ(value, static_cast<float>(c.value));
      else
        EXPECT_EQ(value, c.value);
    }
  }
}

// Each refusal must carry its reason number and text, the function record of the entry point that
// was called, the class record, the source file name, a positive line, the error type and the
// company record.
TEST(StringConverterParse, RefusalCarriesItsRecords) {
  struct Row {
    int message;
    const char16_t* text;
    const FunctionRecord* function;
    // A lambda without captures converts to this plain function pointer, so each row can hold its
    // own call.
    void (*call)();
  };
  const Row rows[] = {
      {4, u"Null pointer.", &FNC_stringToInt, [] { SC::stringToInt(static_cast<const char*>(nullptr), false); }},
      {11, u"String is empty.", &FNC_wstringToShort, [] { SC::wstringToShort(u"", false); }},
      {15, u"Wrong format.", &FNC_stringToLong, [] { SC::stringToLong("1x", false); }},
      {5, u"Number contains decimals.", &FNC_wstringToUInt, [] { SC::wstringToUInt(u"0.5", false); }},
      {6, u"Number is too big.", &FNC_stringToULong, [] { SC::stringToULong("1e10", false); }},
      {7, u"Number is too small.", &FNC_wstringToUChar, [] { SC::wstringToUChar(u"-1", false); }},
      {6, u"Number is too big.", &FNC_stringToUShort, [] { SC::stringToUShort("65536", false); }},
      {6, u"Number is too big.", &FNC_wstringToFloat, [] { SC::wstringToFloat(u"1e39", false, u'.'); }},
      {7, u"Number is too small.", &FNC_stringToDouble, [] { SC::stringToDouble("-1e999", false, '.'); }},
      {10, u"String does not contain a boolean.", &FNC_wstringToBool, [] { SC::wstringToBool(u"1", false); }},
      {12, u"String is too long.", &FNC_stringToChar, [] { SC::stringToChar("ab", false); }},
      {1, u"Can not convert.", &FNC_wstringToChar, [] { SC::wstringToChar(u"\u00e9", false); }},
      {1, u"Can not convert.", &FNC_stringToWChar, [] { SC::stringToWChar("\xe9", false); }},
      {22, u"Invalid index format.", &FNC_wstringToIndex, [] { SC::wstringToIndex(u"[]"); }},
      {23, u"Expected index begin bracket", &FNC_wstringToIndex, [] { SC::wstringToIndex(u"x5]"); }},
      {24, u"Expected index end bracket", &FNC_wstringToIndex, [] { SC::wstringToIndex(u"[55"); }},
      {15, u"Wrong format.", &FNC_wstringToIndex, [] { SC::wstringToIndex(u"[a]"); }},
  };
  for (const Row& row : rows) {
    // From the rows: 1e10 is too big for ULong, and a digit is not a truth value.
    SCOPED_TRACE(row.function->name);
    try {
      row.call();
      // Reached only when the call returned, which every row counts as a failure.
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.getReason()->number, row.message);
      EXPECT_EQ(e.getReason()->nameSpace, &NS_zor);
      EXPECT_EQ(translate(e.getReasonText()), row.text);
      EXPECT_EQ(e.getFunction(), row.function);
      EXPECT_EQ(e.getClass(), &CLS_StringConverter);
      EXPECT_STREQ(e.getFile(), "stringconverter");
      EXPECT_GT(e.getLine(), 0);
      EXPECT_EQ(e.getType(), logtype::Error);
      EXPECT_EQ(e.getCompany(), company::Torvel);
    }
  }
}

TEST(StringConverterParse, DecimalCharacter) {
  // The decimal character is a parameter. With ',' both 1,5 and 1.5 read as 1.5, so the point is
  // still accepted; with '.' a comma is a format error.
  EXPECT_EQ(SC::stringToFloat("1,5", false, ','), 1.5f);
  EXPECT_EQ(SC::stringToFloat("1.5", false, ','), 1.5f);
  EXPECT_EQ(SC::wstringToFloat(u"1,5", false, u','), 1.5f);
  EXPECT_EQ(SC::wstringToDouble(WString(u"-2,25e1"), false, u','), -22.5);
  EXPECT_EQ(SC::stringToDouble(std::string("0,125"), false, ','), 0.125);
  // Only the first occurrence is read as the point.
  EXPECT_EQ(messageOf([] { SC::stringToDouble("1,5,5", false, ','); }), kWrongFormat);
  // In quiet mode reading stops at the second comma, giving 1.5.
  EXPECT_EQ(SC::stringToDouble("1,5,5", true, ','), 1.5);
  EXPECT_EQ(messageOf([] { SC::wstringToDouble(u"1,5", false, u'.'); }), kWrongFormat);
  // A non-ASCII decimal character.
  EXPECT_EQ(SC::wstringToDouble(u"3\u066b25", false, u'\u066b'), 3.25);
  // The text of the caller is not changed.
  WString text = u"7,5";
  EXPECT_EQ(SC::wstringToDouble(text, false, u','), 7.5);
  EXPECT_EQ(text, u"7,5");
}

// Randomised texts against the C runtime's reading in the "C" locale (set by the test main).
TEST(StringConverterParse, AgreesWithCorrectlyRoundedReading) {
  // A fixed seed makes the 20000 texts the same on every run, so a failing text from the trace can
  // be reproduced.
  std::mt19937_64 random(12345);
  auto digits = [&](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + random() % 10));
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    // Each text has an optional sign, up to 29 leading zeros and up to 24 integer digits, then
    // optionally a point with up to 39 fraction digits, and optionally an exponent from -350 to
    // 349.
    std::string text;
    if (random() % 2) text += '-';
    if (random() % 4 == 0) text += std::string(random() % 30, '0');
    text += digits(static_cast<int>(random() % 25));
    if (random() % 2) text += "." + digits(static_cast<int>(random() % 40));
    // Guarantees at least one digit, since a sign and a point alone are not a number.
    if (text.find_first_of("0123456789") == std::string::npos) text += "1";
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    const double expected = std::strtod(text.c_str(), nullptr);
    // Texts that overflow are skipped: strtod returns infinity for them, while the parser refuses
    // them as too big or too small.
    if (std::isinf(expected)) continue;
    SCOPED_TRACE(text);
    // Equality is exact, so the parser must give bit for bit what strtod gives. ASSERT stops at
    // the first mismatch instead of reporting thousands.
    ASSERT_EQ(SC::stringToDouble(text, false, '.'), expected);
  }
}

TEST(StringConverterParse, TruthValues) {
  // true, yes and on, and false, no and off, are accepted in any letter case, and nothing else is:
  // no digits, no surrounding spaces, no extra characters. The empty text gives reason 11 and
  // every other refusal gives 10.
  const struct {
    const char* text;
    int message;
    bool value;
  } cases[] = {
      {"true", 0, true},  {"YES", 0, true},   {"On", 0, true},   {"tRuE", 0, true},
      {"FALSE", 0, false}, {"no", 0, false},  {"oFF", 0, false}, {"1", 10, false},
      {" true", 10, false}, {"true ", 10, false}, {"yes!", 10, false}, {"", 11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string narrow = c.text;
    const WString wide(narrow.begin(), narrow.end());
    auto check = [&](auto parse) {
      // Starts opposite to the expected value, so an accepted case cannot pass unless the parser
      // writes its result.
      bool value = !c.value;
      EXPECT_EQ(messageOf([&] { value = parse(); }), c.message);
      if (c.message == 0) {
        EXPECT_EQ(value, c.value);
      }
    };
    check([&] { return SC::stringToBool(c.text, false); });
    check([&] { return SC::stringToBool(narrow, false); });
    check([&] { return SC::wstringToBool(wide.c_str(), false); });
    check([&] { return SC::wstringToBool(wide, false); });
    // Quiet mode returns false for every refused text, which is what the refused rows hold in
    // value.
    EXPECT_EQ(SC::stringToBool(c.text, true), c.value);
    EXPECT_EQ(SC::wstringToBool(wide, true), c.value);
  }
  // Wide letters are compared in lower case.
  EXPECT_FALSE(SC::wstringToBool(u"\uff59es", true));
  EXPECT_TRUE(SC::wstringToBool(u"YeS", false));
}

TEST(StringConverterParse, Characters) {
  EXPECT_EQ(SC::stringToChar("a", false), 'a');
  EXPECT_EQ(SC::stringToChar("\xe9", false), '\xe9');  // any byte
  EXPECT_EQ(messageOf([] { SC::stringToChar("ab", false); }), 12);
  // Quiet mode takes the first character of a longer text instead of refusing it.
  EXPECT_EQ(SC::stringToChar("ab", true), 'a');
  EXPECT_EQ(messageOf([] { SC::stringToChar("", false); }), kEmpty);
  EXPECT_EQ(SC::stringToChar(std::string("z"), false), 'z');

  EXPECT_EQ(SC::wstringToChar(u"a", false), 'a');
  EXPECT_EQ(SC::wstringToChar(u"\x7f", false), '\x7f');
  // A wide character above 0x7f does not fit a char: strict mode throws reason 1, and quiet mode
  // keeps the low byte, so 0x20ac gives 0xac.
  EXPECT_EQ(messageOf([] { SC::wstringToChar(u"\u00e9", false); }), 1);
  EXPECT_EQ(SC::wstringToChar(u"\u00e9", true), '\xe9');  // the low byte
  EXPECT_EQ(SC::wstringToChar(u"\u20ac", true), '\xac');
  EXPECT_EQ(messageOf([] { SC::wstringToChar(u"ab", false); }), 12);
  EXPECT_EQ(SC::wstringToChar(WString(u"ab"), true), 'a');
  // The length is tested before the code.
  EXPECT_EQ(messageOf([] { SC::wstringToChar(u"\u00e9\u00e9", false); }), 12);

  EXPECT_EQ(SC::stringToWChar("A", false), u'A');
  // Strict mode widens only ASCII bytes; 0x80 throws reason 1.
  EXPECT_EQ(messageOf([] { SC::stringToWChar("\x80", false); }), 1);
  EXPECT_EQ(SC::stringToWChar("\xe9", true), u'\xffe9');  // widened as a signed byte
  EXPECT_EQ(SC::stringToWChar(std::string("\xff"), true), u'\xffff');
  EXPECT_EQ(messageOf([] { SC::stringToWChar("\xc3\xa9", false); }), 12);  // two bytes

  EXPECT_EQ(SC::wstringToWChar(u"\u00e9", false), u'\u00e9');
  // A lone surrogate unit is returned as it is. Only the number of units is checked, so a
  // character written with two units is too long.
  EXPECT_EQ(SC::wstringToWChar(u"\xd800", false), u'\xd800');
  EXPECT_EQ(messageOf([] { SC::wstringToWChar(u"\U0001F600", false); }), 12);  // two units
  EXPECT_EQ(SC::wstringToWChar(WString(u"xy"), true), u'x');
}

TEST(StringConverterParse, IndexText) {
  // An index text is an unsigned 32-bit decimal number between square brackets.
  EXPECT_EQ(SC::wstringToIndex(u"[5]"), 5u);
  EXPECT_EQ(SC::wstringToIndex(u"[0]"), 0u);
  EXPECT_EQ(SC::wstringToIndex(u"[4294967295]"), 4294967295u);
  const struct {
    const char16_t* text;
    int message;
  } refused[] = {
      {u"5", 22},    {u"[5", 22},  {u"[]", 22},   {u"", 22},          {u"[55", 24},     {u"x5]", 23},
      {u"[a]", 15},  {u"[ ]", 15}, {u"[5 ]", 15}, {u"[1.5]", 5},      {u"[-1]", 7},     {u"[4294967296]", 6},
      {u"[1e999]", 6},
  };
  // From the rows: texts shorter than three characters give 22, a wrong first character gives 23
  // and a wrong last one 24. The content is then read like a strict unsigned number with that
  // parser's reasons, so a lone space is a format error.
  for (const auto& r : refused) {
    SCOPED_TRACE(SC::toString(WString(r.text)));
    EXPECT_EQ(messageOf([&] { SC::wstringToIndex(r.text); }), r.message);
  }
  // Round trip: indexToWString writes the form that wstringToIndex reads, up to the 32-bit
  // maximum.
  for (std::uint32_t n : {0u, 7u, 123456u, 4294967295u}) EXPECT_EQ(SC::wstringToIndex(SC::indexToWString(n)), n);
  EXPECT_EQ(SC::indexToWString(42), u"[42]");
}

TEST(StringConverterParse, Hexadecimal) {
  const struct {
    const char16_t* text;
    std::uint64_t value;
  } cases[] = {
      {u"ff", 255},
      {u"FF", 255},
      {u"  \t0xFf", 255},
      {u"0X1a", 26},
      {u"12g4", 0x12},
      {u"", 0},
      {u"g", 0},
      {u"0x", 0},
      {u"0xg", 0},
      {u"-1", 0},
      {u"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFFull},
      {u"123456789abcdef01", 0x23456789ABCDEF01ull},  // the low 64 bits
      {u"00000000000000000000ff", 255},
  };
  // hexToUInt64 never throws. It skips leading white space and an optional 0x or 0X, reads hex
  // digits in either case up to the first other character, and returns 0 when no digit is read; a
  // minus sign is not accepted. Beyond 16 digits the high ones are shifted out, so 17 digits keep
  // the low 64 bits, while leading zeros cost nothing.
  for (const auto& c : cases) EXPECT_EQ(SC::hexToUInt64(c.text), c.value) << SC::toString(WString(c.text));
}

TEST(StringConverterParse, StringObjectsReadTheirWholeLength) {
  // A string object with an embedded NUL is read to its full length, so strict mode sees the NUL
  // as trailing text and refuses it, while quiet mode stops at 12.
  const std::string narrow("12\0" "3", 4);
  const WString wide(u"12\0" u"3", 4);
  EXPECT_EQ(messageOf([&] { SC::stringToInt(narrow, false); }), kWrongFormat);
  EXPECT_EQ(messageOf([&] { SC::wstringToInt(wide, false); }), kWrongFormat);
  EXPECT_EQ(SC::wstringToInt(wide, true), 12);
  EXPECT_EQ(SC::stringToInt(narrow.c_str(), false), 12);  // the zero-terminated text ends at the NUL
}

}  // namespace
}  // namespace zor
