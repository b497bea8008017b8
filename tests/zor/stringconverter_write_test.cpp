// Writers of StringConverter: decimal, floating point, fixed point, hexadecimal and characters.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor {
namespace {

using SC = StringConverter;

// -2147483647 - 1 is spelled out because the literal 2147483648 does not fit an int and would take
// a wider type; the result must be the int minimum, written with its sign.
TEST(StringConverterWrite, Decimal) {
  EXPECT_EQ(SC::intToString(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(SC::intToString(0), "0");
  EXPECT_EQ(SC::longToString(2147483647), "2147483647");
  EXPECT_EQ(SC::uintToString(4294967295u), "4294967295");
  EXPECT_EQ(SC::ulongToString(10), "10");
  EXPECT_EQ(SC::shortToString(-32768), "-32768");
  EXPECT_EQ(SC::ucharToString(255), "255");
  // bool is written as the words true and false, not as digits.
  EXPECT_EQ(SC::boolToString(true), "true");
  EXPECT_EQ(SC::boolToString(false), "false");

  // toWString picks its overload by argument type, so each fixed-width integer is written as a
  // number in UTF-16.
  EXPECT_EQ(SC::toWString(std::int32_t{-5}), u"-5");
  EXPECT_EQ(SC::toWString(std::uint32_t{4294967295u}), u"4294967295");
  EXPECT_EQ(SC::toWString(std::int16_t{-32768}), u"-32768");
  EXPECT_EQ(SC::toWString(std::uint16_t{65535}), u"65535");
  EXPECT_EQ(SC::toWString(false), u"false");
  EXPECT_EQ(SC::intToWString(-1), u"-1");
  EXPECT_EQ(SC::ushortToWString(7), u"7");
}

TEST(StringConverterWrite, UnsignedCharIsANumberAndCharACharacter) {
  // uint8_t is written as its number, while a plain char further down is written as the character
  // itself.
  EXPECT_EQ(SC::toWString(std::uint8_t{65}), u"65");
  EXPECT_EQ(SC::ucharToWString(200), u"200");
  EXPECT_EQ(SC::toWString('A'), u"A");
  EXPECT_EQ(SC::toWString('\xe9'), u"\xffe9");  // widened as a signed byte
  // '\0' gives a one-character string that holds a null; WString(1, u'\0') is needed because a
  // u"\0" literal would compare as an empty string.
  EXPECT_EQ(SC::toWString('\0'), WString(1, u'\0'));
  EXPECT_EQ(SC::toWString(u'\u00e9'), u"\u00e9");
  EXPECT_EQ(SC::charToString('x'), "x");
  EXPECT_EQ(SC::charToString('\xe9'), "\xe9");
  EXPECT_EQ(SC::toString(u'A'), "A");
  // toString narrows a UTF-16 character to UTF-8, so U+00E9 becomes two bytes and U+20AC three.
  EXPECT_EQ(SC::toString(u'\u00e9'), "\xc3\xa9");
  EXPECT_EQ(SC::toString(u'\u20ac'), "\xe2\x82\xac");
  // A lone high surrogate cannot be encoded, so toString throws an Exception naming FNC_wcsToMbs;
  // ADD_FAILURE is reached only when nothing is thrown.
  try {
    SC::toString(u'\xd800');
    ADD_FAILURE() << "a lone surrogate converted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason()->number, 9);
    EXPECT_EQ(e.getFunction(), &FNC_wcsToMbs);
  }
}

// One case of the general form: the value, how many significant digits to keep, and the text
// expected.
struct GeneralCase {
  double value;
  std::int32_t digits;
  const char* text;
};

TEST(StringConverterWrite, GeneralFormShortValues) {
  const double inf = std::numeric_limits<double>::infinity();
  // The cases pin the general form. Trailing zeros are dropped but the point stays ("100.", "0."),
  // and -0.0 keeps its sign. Fixed notation is used for decimal exponents from -1 to digits-1,
  // counted after rounding: 9.96 at 2 digits rounds to 10., exponent 1, and stays fixed, while
  // 123.0 at 2 digits has exponent 2 and goes exponential. Exponents carry a sign and three
  // digits.
  const GeneralCase cases[] = {
      {1.5, 40, "1.5"},
      {-2.5, 40, "-2.5"},
      {0.5, 40, "0.5"},
      {100.0, 40, "100."},
      {0.0, 40, "0."},
      {-0.0, 40, "-0."},
      {0.25, 40, "0.25"},
      {0.125, 40, "0.125"},
      {1e15, 40, "1000000000000000."},
      {0x1p130, 40, "1361129467683753853853498429727072845824."},  // exponent 39: still fixed
      {0x1p133, 40, "1.088903574147003083082798743781658276659e+040"},  // exponent 40
      {0.05, 10, "5.e-002"},                                  // exponent -2: exponential
      {0.1, 1, "0.1"},
      {1e50, 10, "1.e+050"},
      {-1234567890.123, 12, "-1234567890.12"},
      {-12345678901.23, 12, "-12345678901.2"},
      {-123456789012.3, 12, "-123456789012."},
      {-1234567890123.0, 12, "-1.23456789012e+012"},
      {-0.0123456789012, 12, "-1.23456789012e-002"},
      {12.0, 2, "12."},
      {123.0, 2, "1.2e+002"},
      {9.96, 2, "10."},
      {5e-324, 3, "4.94e-324"},
      {DBL_MAX, 17, "1.7976931348623157e+308"},
      {std::nan(""), 40, "nan"},
      {inf, 40, "inf"},
      {-inf, 40, "-inf"},
      {1.5, 0, "2."},  // fewer than one digit counts as one
      {150.0, 1, "2.e+002"},
  };
  for (const GeneralCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.digits << " digits");
    EXPECT_EQ(SC::doubleToString(c.value, c.digits, '.'), c.text);
    // toWString(double, separator) writes 40 digits, so only the 40-digit cases are compared
    // against it as well.
    if (c.digits == 40) {
      // The expected text is ASCII, so widening it byte by byte gives the UTF-16 string.
      const std::string text = c.text;
      EXPECT_EQ(SC::toWString(c.value, u'.'), WString(text.begin(), text.end()));
    }
  }
  // The separator replaces the point in both fixed and exponential form, for double and for float
  // alike.
  EXPECT_EQ(SC::toWString(1.5, u','), u"1,5");
  EXPECT_EQ(SC::toWString(100.0, u','), u"100,");
  EXPECT_EQ(SC::doubleToString(1e50, 10, ','), "1,e+050");
  EXPECT_EQ(SC::floatToString(0.5f, '.'), "0.5");
  EXPECT_EQ(SC::floatToString(-3.0f, ','), "-3,");
  EXPECT_EQ(SC::toWString(0.75f, u'.'), u"0.75");
}

// The number of significant digits of a general text.
std::size_t significantDigits(const WString& text) {
  // Counting starts at the first nonzero digit, so leading zeros, the sign and the point are
  // skipped, while zeros after that digit count; an 'e' ends the count. For example, "0.0150"
  // gives 3 and "-1.2e+003" gives 2.
  std::size_t count = 0;
  bool started = false;
  for (char16_t c : text) {
    if (c == u'e') break;
    if (c >= u'1' && c <= u'9') started = true;
    if (started && c >= u'0' && c <= u'9') ++count;
  }
  return count;
}

TEST(StringConverterWrite, GeneralFormHasFortyDigits) {
  EXPECT_EQ(significantDigits(SC::toWString(0.1, u'.')), 40u);
  EXPECT_EQ(significantDigits(SC::toWString(1.0 / 3.0, u'.')), 40u);
  EXPECT_EQ(SC::toWString(0.1, u'.').substr(0, 20), u"0.100000000000000005");
  // The exact value of 0.1f ends after 27 significant digits, and trailing zeros are dropped, so
  // fewer than 40 remain.
  EXPECT_EQ(significantDigits(SC::toWString(0.1f, u'.')), 27u);  // 0.100000001490116119384765625 exactly
}

TEST(StringConverterWrite, GeneralFormRoundTrips) {
  // The fixed seed makes the random values, and so any failure, the same from run to run.
  std::mt19937_64 random(4711);
  for (int i = 0; i < 20000; ++i) {
    // Reinterpreting random 64-bit patterns reaches subnormals, both signs and every exponent
    // range; non-finite patterns are skipped.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value);
    // Comparing bit patterns also catches a lost sign of zero; ASSERT ends the loop at the first
    // mismatch, and the trace prints that value in hexfloat.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(SC::wstringToDouble(SC::toWString(value, u'.'), false, u'.')),
              std::bit_cast<std::uint64_t>(value));
    // 17 significant digits are enough to read any double back exactly; here a comma separator is
    // used on both sides.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(SC::stringToDouble(SC::doubleToString(value, 17, ','), false, ',')),
              std::bit_cast<std::uint64_t>(value));
    // The float takes the low 32 bits of a further draw; a non-finite double above has already
    // skipped the float of that round.
    const float single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(single)) continue;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(SC::wstringToFloat(SC::toWString(single, u'.'), false, u'.')),
              std::bit_cast<std::uint32_t>(single));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(SC::stringToFloat(SC::floatToString(single, '.'), false, '.')),
              std::bit_cast<std::uint32_t>(single));
  }
  // Extremes are checked by value: the smallest normal double, the largest doubles, subnormals,
  // and values such as 0.1 and 1e23 that have no exact binary form.
  for (double value : {DBL_MIN, DBL_MAX, -DBL_MAX, 4.9e-324, 1e-320, 1.0, 0.1, 1e23}) {
    EXPECT_EQ(SC::wstringToDouble(SC::toWString(value, u'.'), false, u'.'), value);
  }
  // 16777217.0f is 2^24+1, which a float cannot hold, so the literal is already rounded; the round
  // trip must return that rounded float.
  for (float value : {FLT_MIN, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, 0.1f, 16777217.0f}) {
    EXPECT_EQ(SC::wstringToFloat(SC::toWString(value, u'.'), false, u'.'), value);
  }
}

TEST(StringConverterWrite, ShortestForm) {
  const double inf = std::numeric_limits<double>::infinity();
  // The shortest form writes the fewest digits that read back to the same double. Integers get no
  // point, -0.0 loses its sign, and exponents use at least two digits, as in "1e-07".
  const std::vector<std::pair<double, const char16_t*>> cases = {
      {0.1, u"0.1"},       {85.0, u"85"},        {-2.5, u"-2.5"},   {0.0, u"0"},   {-0.0, u"0"},
      {1e22, u"1e+22"},    {1e-7, u"1e-07"},     {0.001, u"0.001"}, {123456789.0, u"123456789"},
      {1.0 / 3.0, u"0.3333333333333333"},        {std::nan(""), u"nan"},           {-inf, u"-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(SC::toShortestWString(value, u'.'), text) << value;
  EXPECT_EQ(SC::toShortestWString(-1234.5, u','), u"-1234,5");
  std::mt19937_64 random(815);
  // Random finite doubles are read back with the same comma separator they were written with and
  // must give identical bits.
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    SCOPED_TRACE(testing::Message() << std::hexfloat << value);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(SC::wstringToDouble(SC::toShortestWString(value, u','), false, u',')),
              std::bit_cast<std::uint64_t>(value));
  }
}

// A case for the fixed-point writer: decimals is the number of digits after the point, and a
// negative count rounds to that power of ten and appends "E+" with the power.
struct FixedCase {
  double value;
  std::int32_t decimals;
  const char16_t* text;
};

TEST(StringConverterWrite, FixedPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  // Rounding follows the exact binary value with ties to even: 0.5 and 2.5 round down to 0 and 2,
  // 250 at -2 gives 2E+2 and 250.5 gives 3E+2. A result made only of zeros loses its minus sign.
  // The lowest int32 count gives exponent 2147483648, one more than int32 can hold. 1.0 with 254
  // decimals (255 digits) is written; with 255 decimals, or 1e300 with its 301 integer digits, the
  // result is "#NaN#".
  const FixedCase cases[] = {
      {1.5, 2, u"1.50"},
      {0.05, 3, u"0.050"},
      {-0.001, 2, u"0.00"},  // no minus sign on all-zero digits
      {-0.0, 2, u"0.00"},
      {0.0, 2, u"0.00"},
      {0.0, 0, u"0"},
      {0.5, 2, u"0.50"},
      {0.5, 0, u"0"},  // exact ties to even
      {2.5, 0, u"2"},
      {3.5, 0, u"4"},
      {7.0, 0, u"7"},
      {-1.25, 1, u"-1.2"},
      {123.456, 1, u"123.5"},
      {-123.456, 2, u"-123.46"},
      {1.005, 2, u"1.00"},  // 1.00499999999999989...
      {0.000123, 6, u"0.000123"},
      {0.000123, 5, u"0.00012"},
      {9.999, 2, u"10.00"},
      {12345.0, -2, u"123E+2"},
      {-12345.0, -2, u"-123E+2"},
      {99999.0, -2, u"1000E+2"},
      {149.5, -2, u"1E+2"},
      {150.0, -2, u"2E+2"},
      {250.0, -2, u"2E+2"},
      {250.5, -2, u"3E+2"},
      {60.0, -2, u"1E+2"},
      {5.0, -2, u"0E+2"},  // rounds to 0
      {-5.0, -2, u"0E+2"},
      {0.75, -1, u"0E+1"},
      {1e20, -5, u"1000000000000000E+5"},
      {1.0, -2147483647 - 1, u"0E+2147483648"},
      {1.0, 254, nullptr},  // 255 digits: written
      {1.0, 255, u"#NaN#"},  // 256 digits
      {0.0, 300, u"#NaN#"},
      {1e300, 2, u"#NaN#"},
      {1.0, 2147483647, u"#NaN#"},
      {std::nan(""), 2, u"nan"},
      {inf, 2, u"inf"},
      {-inf, 2, u"-inf"},
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
    // An int32 second argument selects the fixed-point writer, unlike the two-argument general
    // form.
    const WString text = SC::toWString(c.value, c.decimals, u'.');
    if (c.text != nullptr) {
      EXPECT_EQ(text, c.text);
    } else {
      // 254 zeros are too many for the table, so a null text there stands for "1." followed by 254
      // zeros.
      EXPECT_EQ(text, u"1." + WString(254, u'0'));
    }
  }
  EXPECT_EQ(SC::toWString(1.5, 2, u','), u"1,50");
  EXPECT_EQ(SC::toWString(0.05, 3, u','), u"0,050");
  EXPECT_EQ(SC::toWString(-7.25, 1, u','), u"-7,2");
  // A tiny value keeps its digits far behind the point.
  const WString tiny = SC::toWString(1e-300, 305, u'.');
  EXPECT_EQ(tiny.substr(0, 4), u"0.00");
  // The digits of 1e-300 sit at decimal places 300 to 305; after "0." and 299 zeros, index 301 is
  // its first nonzero digit.
  EXPECT_EQ(tiny.substr(301), u"100000");
}

TEST(StringConverterWrite, Hexadecimal) {
  // The third argument is a width: 0 writes only the digits needed, a larger width pads with
  // zeros, and a smaller one keeps only the lowest digits, so 0x1234 at width 2 gives "34".
  EXPECT_EQ(SC::uintToHexWString(255, false, 0), u"ff");
  EXPECT_EQ(SC::uintToHexWString(255, true, 0), u"FF");
  EXPECT_EQ(SC::uintToHexWString(255, false, 4), u"00ff");
  // Negative values are written as the two's complement of their own type's width: -1 gives eight
  // digits as an int and four as a short.
  EXPECT_EQ(SC::intToHexWString(-1, false, 0), u"ffffffff");
  EXPECT_EQ(SC::shortToHexWString(-1, false, 0), u"ffff");
  EXPECT_EQ(SC::uintToHexWString(0x1234, false, 2), u"34");
  EXPECT_EQ(SC::uintToHexWString(0, false, 0), u"0");
  EXPECT_EQ(SC::ucharToHexWString(0xAB, true, 0), u"AB");
  EXPECT_EQ(SC::ucharToHexWString(0xAB, true, 6), u"0000AB");  // wider than m: padded
  EXPECT_EQ(SC::longToHexWString(-2, true, 8), u"FFFFFFFE");
  EXPECT_EQ(SC::toHexWString(0x7F, false, 0), u"7f");
  EXPECT_EQ(SC::ulongToHexWString(0xDEADBEEF, true, 10), u"00DEADBEEF");
  EXPECT_EQ(SC::toHexString(0xDEADBEEF, false, 0), "deadbeef");
  EXPECT_EQ(SC::toHexString(0xA, true, 3), "00A");
  // The pointer form is upper case and padded to two hex digits per pointer byte; 0xABC has three
  // digits, so with 8-byte pointers 13 zeros come before it.
  const WString pointer = SC::pointerToHexWString(reinterpret_cast<const void*>(std::uintptr_t{0xABC}));
  EXPECT_EQ(pointer, WString(2 * sizeof(void*) - 3, u'0') + u"ABC");
}

}  // namespace
}  // namespace zor
