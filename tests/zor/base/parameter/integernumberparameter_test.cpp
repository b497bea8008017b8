/*
 * Tests the integer number parameters for UChar, Short, Int, Long, UInt and ULong, each built by
 * the template make from a format, bounds, an optional unit and a default. Edit cases send text
 * through validateEditValue and wstringToEditValue and compare the result codes and stored values.
 * Text cases format a value, check that the three text getters agree, and parse the text back.
 * Further groups cover conversion between the edit unit and the stored unit, validation messages,
 * change notifications of setters, and write/read round trips. The round trips include defaults
 * for missing keys, bounded padding and a failed read that leaves the parameter as it was.
 */
#include "zor/base/parameter/integernumberparameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/germanlocale.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/records.h"
#include "zor/base/unit/unit.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::inCAndGermanLocale;
using zor::test::raised;

using Format = IntegerNumberParameter;

// These pass unit and quantity numbers to getUnitDefinition with precision argument 2. Their
// conversions are traced in the unit tests below, for example a stored 254 shown as 10" under
// inch().
SmartPointer<Unit> inch() { return getUnitDefinition(21, 1, 2, Unit::none); }
SmartPointer<Unit> meter() { return getUnitDefinition(0, 1, 2, Unit::none); }
SmartPointer<Unit> celsius() { return getUnitDefinition(21, 5, 2, Unit::none); }

// Builds a parameter of kind P named "value", with both flags true. The bounds default to the full
// range of P::Type, the unit to none and the default value to 0.
template <class P>
SmartPointer<P> make(std::int32_t format, typename P::Type minimum = P::lowest, typename P::Type maximum = P::highest,
                     SmartPointer<Unit> unit = SmartPointer<Unit>(), typename P::Type defaultValue = 0) {
  return SmartPointer<P>(
      new P(u"value", u"Value", true, true, u"", u"", u"", unit, format, defaultValue, minimum, maximum));
}

// --- Edit text, per kind ------------------------------------------------------------------------------------

struct EditCase {
  // The format code, the edit text, and the result that validateEditValue and wstringToEditValue
  // must both return.
  std::int32_t format;
  const char16_t* text;
  std::int32_t code;
  // The member after the edit; the default 0 stays where the text is refused.
  double stored;
};

// Each text is validated and stored into a member made from the default, with the range check.
template <class P>
void expectEdits(const std::vector<EditCase>& cases, typename P::Type minimum = P::lowest,
                 typename P::Type maximum = P::highest) {
  // Each case gets a fresh parameter and a fresh values array from createValues, so a refused text
  // leaves the default 0 at index 0 and not the value of an earlier case.
  inCAndGermanLocale([&] {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << " text '" << StringConverter::toString(c.text)
                                      << "'");
      const SmartPointer<P> parameter = make<P>(c.format, minimum, maximum);
      Array values;
      parameter->createValues(values, caller);
      EXPECT_EQ(parameter->validateEditValue(c.text), c.code);
      // false as the fourth argument keeps the range check. The skipping form is tested
      // separately.
      EXPECT_EQ(parameter->wstringToEditValue(c.text, values, 0, false, caller), c.code);
      EXPECT_EQ(values.getValue(0)->toDouble(false), c.code == Parameter::Valid ? c.stored : 0);
      // Storing keeps the type of the default value, so parsed text such as 1e2 still lands as a
      // UChar.
      EXPECT_EQ(values.getType(0), parameter->getDefaultValue()->getType());
    }
  });
}

TEST(IntegerParameterEditTest, UChar) {
  // Decimal text is read as a floating number and accepted when the result is integral, so 1e2
  // gives 100. Results outside the type, even 1e400, are TooBig. Surrounding blanks are trimmed,
  // but text of blanks only, a fraction or trailing letters is WrongFormat. Decimal text also
  // refuses the 0x prefix.
  expectEdits<UCharParameter>({
      {Format::Decimal, u"255", Parameter::Valid, 255},
      {Format::Decimal, u"256", Parameter::TooBig, 0},
      {Format::Decimal, u"-1", Parameter::TooSmall, 0},
      {Format::Decimal, u"1.5", Parameter::WrongFormat, 0},
      {Format::Decimal, u"1e2", Parameter::Valid, 100},
      {Format::Decimal, u"", Parameter::WrongFormat, 0},
      {Format::Decimal, u" 12 ", Parameter::Valid, 12},
      {Format::Decimal, u"   ", Parameter::WrongFormat, 0},
      {Format::Decimal, u"12abc", Parameter::WrongFormat, 0},
      {Format::Decimal, u"abc", Parameter::WrongFormat, 0},
      {Format::Decimal, u"0x1F", Parameter::WrongFormat, 0},
      {Format::Decimal, u"1e400", Parameter::TooBig, 0},
      {Format::Hexadecimal, u"1F", Parameter::Valid, 31},
      {Format::Hexadecimal, u"0x1F", Parameter::Valid, 31},
      {Format::Hexadecimal, u"1FH", Parameter::Valid, 31},
      {Format::Hexadecimal, u"1Fh", Parameter::Valid, 31},
      {Format::Hexadecimal, u"1f", Parameter::Valid, 31},
      {Format::HexadecimalWithSuffix, u"00FFH", Parameter::Valid, 255},
      {Format::HexadecimalWithPrefix, u"0x00FF", Parameter::Valid, 255},
      // Wider hexadecimal text is cut to the width of the type.
      {Format::Hexadecimal, u"1FF", Parameter::Valid, 255},
      {Format::Hexadecimal, u"123", Parameter::Valid, 0x23},
      // Hexadecimal text never fails: no digits read as 0.
      {Format::Hexadecimal, u"", Parameter::Valid, 0},
      {Format::Hexadecimal, u"xyz", Parameter::Valid, 0},
      {Format::Hexadecimal, u"-1", Parameter::Valid, 0},
  });
}

TEST(IntegerParameterEditTest, Short) {
  // -2.5e1 is -25, which is integral, while -2.5e0 is -2.5 and is refused. Hexadecimal text gives
  // the bit pattern of the type: FFFF is -1, 8000 is the lowest Short, and 1FFFF keeps only its
  // low 16 bits, FFFF.
  expectEdits<ShortParameter>({
      {Format::Decimal, u"-32768", Parameter::Valid, -32768},
      {Format::Decimal, u"32767", Parameter::Valid, 32767},
      {Format::Decimal, u"32768", Parameter::TooBig, 0},
      {Format::Decimal, u"-32769", Parameter::TooSmall, 0},
      {Format::Decimal, u"-1", Parameter::Valid, -1},
      {Format::Decimal, u"-2.5e1", Parameter::Valid, -25},
      {Format::Decimal, u"-2.5e0", Parameter::WrongFormat, 0},
      {Format::Hexadecimal, u"FFFF", Parameter::Valid, -1},
      {Format::Hexadecimal, u"8000", Parameter::Valid, -32768},
      {Format::Hexadecimal, u"7FFF", Parameter::Valid, 32767},
      {Format::Hexadecimal, u"1FFFF", Parameter::Valid, -1},
      {Format::HexadecimalWithPrefix, u"0xFFFE", Parameter::Valid, -2},
  });
}

TEST(IntegerParameterEditTest, Int) {
  // A leading plus sign is accepted. 0xFFFFFFFF gives the 32-bit pattern of -1, and 0x80000000
  // gives the lowest Int.
  expectEdits<IntParameter>({
      {Format::Decimal, u"2147483647", Parameter::Valid, 2147483647},
      {Format::Decimal, u"-2147483648", Parameter::Valid, -2147483648.0},
      {Format::Decimal, u"2147483648", Parameter::TooBig, 0},
      {Format::Decimal, u"-2147483649", Parameter::TooSmall, 0},
      {Format::Decimal, u"1e9", Parameter::Valid, 1e9},
      {Format::Decimal, u"+7", Parameter::Valid, 7},
      {Format::HexadecimalWithPrefix, u"0xFFFFFFFF", Parameter::Valid, -1},
      {Format::HexadecimalWithPrefix, u"0x80000000", Parameter::Valid, -2147483648.0},
      {Format::HexadecimalWithSuffix, u"7fffffffH", Parameter::Valid, 2147483647},
  });
}

TEST(IntegerParameterEditTest, Long) {
  // In these cases 2147483648 is already too big, and 1FFFFFFFF is cut to FFFFFFFF, which is -1. A
  // decimal point is accepted when the fraction is zero.
  expectEdits<LongParameter>({
      {Format::Decimal, u"-2147483648", Parameter::Valid, -2147483648.0},
      {Format::Decimal, u"2147483648", Parameter::TooBig, 0},
      {Format::Decimal, u"3.0", Parameter::Valid, 3},
      {Format::Decimal, u"3.1", Parameter::WrongFormat, 0},
      {Format::Hexadecimal, u"FFFFFFFF", Parameter::Valid, -1},
      {Format::Hexadecimal, u"1FFFFFFFF", Parameter::Valid, -1},
  });
}

TEST(IntegerParameterEditTest, UInt) {
  // 100000000 keeps only its low 32 bits, which are all zero.
  expectEdits<UIntParameter>({
      {Format::Decimal, u"4294967295", Parameter::Valid, 4294967295.0},
      {Format::Decimal, u"4294967296", Parameter::TooBig, 0},
      {Format::Decimal, u"-1", Parameter::TooSmall, 0},
      {Format::Hexadecimal, u"FFFFFFFF", Parameter::Valid, 4294967295.0},
      {Format::Hexadecimal, u"100000000", Parameter::Valid, 0},
  });
}

TEST(IntegerParameterEditTest, ULong) {
  // -0 parses as zero, which is not below the minimum 0.
  expectEdits<ULongParameter>({
      {Format::Decimal, u"4294967295", Parameter::Valid, 4294967295.0},
      {Format::Decimal, u"-0", Parameter::Valid, 0},
      {Format::Decimal, u"4294967296", Parameter::TooBig, 0},
      {Format::HexadecimalWithSuffix, u"ABCDEF01H", Parameter::Valid, 0xABCDEF01},
  });
}

TEST(IntegerParameterEditTest, Bounds) {
  // With bounds 10 to 20, the parameter's bounds decide TooSmall and TooBig, not only the type's.
  // Hexadecimal FF is 255, which fits a UChar but exceeds 20.
  expectEdits<UCharParameter>({{Format::Decimal, u"9", Parameter::TooSmall, 0},
                               {Format::Decimal, u"10", Parameter::Valid, 10},
                               {Format::Decimal, u"20", Parameter::Valid, 20},
                               {Format::Decimal, u"21", Parameter::TooBig, 0},
                               {Format::Decimal, u"256", Parameter::TooBig, 0},
                               {Format::Hexadecimal, u"FF", Parameter::TooBig, 0}},
                              10, 20);
  expectEdits<IntParameter>(
      {{Format::Decimal, u"-6", Parameter::TooSmall, 0}, {Format::Decimal, u"-5", Parameter::Valid, -5}}, -5, 5);
}

// Any format but the three hexadecimal ones is decimal, for reading as for writing.
TEST(IntegerParameterEditTest, UnknownFormatIsDecimal) {
  expectEdits<IntParameter>({{7, u"10", Parameter::Valid, 10}, {-1, u"1F", Parameter::WrongFormat, 0}});
  EXPECT_EQ(make<IntParameter>(7)->formatValue(Int(10), 7, true, true), u"10");
}

TEST(IntegerParameterEditTest, SkipRangeCheckStoresOutOfBoundsButNotBadText) {
  const SmartPointer<UCharParameter> parameter = make<UCharParameter>(Format::Decimal, 10, 20);
  Array values;
  parameter->createValues(values, caller);
  // With true as the fourth argument, 30 is stored although the bounds are 10 to 20. Text that
  // fails to parse, or that leaves the UChar type as 300 does, is still refused, and each refusal
  // leaves the stored 30 in place.
  EXPECT_EQ(parameter->wstringToEditValue(u"30", values, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(values.getUChar(0), 30);
  EXPECT_EQ(parameter->wstringToEditValue(u"3", values, 0, false, caller), Parameter::TooSmall);
  EXPECT_EQ(values.getUChar(0), 30);
  EXPECT_EQ(parameter->wstringToEditValue(u"x", values, 0, true, caller), Parameter::WrongFormat);
  EXPECT_EQ(parameter->wstringToEditValue(u"300", values, 0, true, caller), Parameter::TooBig);
  EXPECT_EQ(values.getUChar(0), 30);
}

// --- Text of values -----------------------------------------------------------------------------------------

struct FormatCase {
  std::int32_t format;
  double value;
  IntegerNumberParameter::Padding padding;
  const char16_t* text;
  // False where the padded text cannot be parsed back, such as trailing '*' characters or a sign
  // placed after padding zeros.
  bool readsBack = true;
};

// Each value is written, and its text (without padding blanks) read back to the value.
template <class P>
void expectTexts(const std::vector<FormatCase>& cases) {
  // formatValue, editValueToWString and valueToWString must give the same text. When readsBack is
  // set, that text must parse back to the original value.
  inCAndGermanLocale([&] {
    for (const FormatCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << c.format << " value " << c.value);
      const SmartPointer<P> parameter = make<P>(c.format);
      parameter->setPadding(c.padding.head, c.padding.character, c.padding.length, noNotification);
      // A copy of the default is a value of the parameter's own type, which fromDouble then fills.
      std::unique_ptr<ValueType> value = parameter->getDefaultValue()->copy();
      value->fromDouble(c.value, false);
      EXPECT_EQ(parameter->formatValue(*value, c.format, true, true), c.text);
      Array values;
      values.add(u"value", std::move(value), noNotification);
      EXPECT_EQ(parameter->editValueToWString(values, 0), c.text);
      EXPECT_EQ(parameter->valueToWString(values), c.text);
      if (!c.readsBack) continue;
      EXPECT_EQ(parameter->wstringToEditValue(c.text, values, 0, false, caller), Parameter::Valid);
      EXPECT_EQ(values.getValue(0)->toDouble(false), c.value);
    }
  });
}

// none has length 0, so no padding is added. zeros4 pads at the head with '0' to four characters.
const IntegerNumberParameter::Padding none{};
const IntegerNumberParameter::Padding zeros4{true, u'0', 4};

TEST(IntegerParameterTextTest, UChar) {
  // The padding length covers the digits only, and the 0x prefix or H suffix is added outside it.
  // So 255 with zeros4 gives 00FFH and 0x00FF. With head false the padding goes after the digits.
  expectTexts<UCharParameter>({
      {Format::Decimal, 255, none, u"255"},
      {Format::Hexadecimal, 255, none, u"FF"},
      {Format::HexadecimalWithSuffix, 255, none, u"FFH"},
      {Format::HexadecimalWithPrefix, 255, none, u"0xFF"},
      {Format::Decimal, 255, zeros4, u"0255"},
      {Format::Hexadecimal, 255, zeros4, u"00FF"},
      {Format::HexadecimalWithSuffix, 255, zeros4, u"00FFH"},
      {Format::HexadecimalWithPrefix, 255, zeros4, u"0x00FF"},
      {Format::Hexadecimal, 0, none, u"0"},
      {Format::Hexadecimal, 10, none, u"A"},
      {Format::Decimal, 5, {false, u'*', 3}, u"5**", false},
      {Format::Decimal, 5, {true, u' ', 3}, u"  5"},
      {Format::Decimal, 5, {false, u' ', 3}, u"5  "},
  });
}

TEST(IntegerParameterTextTest, Short) {
  expectTexts<ShortParameter>({
      {Format::Hexadecimal, -1, none, u"FFFF"},
      {Format::Decimal, -1, none, u"-1"},
      {Format::HexadecimalWithPrefix, -32768, none, u"0x8000"},
      {Format::Decimal, -32768, none, u"-32768"},
      // The sign is padded over like a digit.
      {Format::Decimal, -5, zeros4, u"00-5", false},
  });
}

TEST(IntegerParameterTextTest, Int) {
  // A length shorter than the text adds nothing: 12345 stays five characters with length 3. With
  // length 8, 123 gets five leading blanks.
  expectTexts<IntParameter>({
      {Format::Hexadecimal, -1, none, u"FFFFFFFF"},
      {Format::HexadecimalWithPrefix, -2147483648.0, none, u"0x80000000"},
      {Format::Decimal, -2147483648.0, none, u"-2147483648"},
      {Format::Decimal, 12345, {true, u' ', 3}, u"12345"},
      {Format::Decimal, 123, {true, u' ', 8}, u"     123"},
  });
}

TEST(IntegerParameterTextTest, Long) {
  // -2 is written as its 32-bit pattern, FFFFFFFE.
  expectTexts<LongParameter>(
      {{Format::Hexadecimal, -2, none, u"FFFFFFFE"}, {Format::Decimal, 2147483647, none, u"2147483647"}});
}

TEST(IntegerParameterTextTest, UInt) {
  expectTexts<UIntParameter>(
      {{Format::Decimal, 4294967295.0, none, u"4294967295"}, {Format::Hexadecimal, 4294967295.0, none, u"FFFFFFFF"}});
}

TEST(IntegerParameterTextTest, ULong) {
  // zeros4 turns 0 into 0000 and leaves the eight-digit hexadecimal text unchanged.
  expectTexts<ULongParameter>(
      {{Format::HexadecimalWithSuffix, 0xABCDEF01, zeros4, u"ABCDEF01H"}, {Format::Decimal, 0, zeros4, u"0000"}});
}

// --- Units ---------------------------------------------------------------------------------------------------

TEST(IntegerParameterUnitTest, EditTextIsInTheUnitAndStoredInTheDefaultUnit) {
  // The default 254 is stored in the default unit and shown under inch() as 10", that is 254 /
  // 25.4. Text 5, with or without the symbol and blanks, stores 5 × 25.4 = 127 and keeps quantity
  // id 1.
  inCAndGermanLocale([] {
    const SmartPointer<IntParameter> parameter = make<IntParameter>(Format::Decimal, 0, 100000, inch(), 254);
    EXPECT_EQ(parameter->getDefaultValue()->getQuantityId(), 1);
    Array values;
    parameter->createValues(values, caller);
    EXPECT_EQ(parameter->editValueToWString(values, 0), u"10\"");
    for (const char16_t* text : {u"5\"", u"5", u" 5\" "}) {
      values.setInt(0, 0, noNotification);
      EXPECT_EQ(parameter->wstringToEditValue(text, values, 0, false, caller), Parameter::Valid);
      EXPECT_EQ(values.getInt(0), 127);
      EXPECT_EQ(values.getQuantityId(0), 1);
    }
    // Only the unit's own symbol is cut off.
    EXPECT_EQ(parameter->validateEditValue(u"5 mm"), Parameter::WrongFormat);
    EXPECT_EQ(parameter->validateEditValue(u"5\"\""), Parameter::WrongFormat);
    // 85 in are 2158.9999999999995 mm by the factors: near enough to 2159 to be taken as it.
    EXPECT_EQ(parameter->wstringToEditValue(u"85", values, 0, false, caller), Parameter::Valid);
    EXPECT_EQ(values.getInt(0), 2159);
    EXPECT_EQ(parameter->editValueToWString(values, 0), u"85\"");
    // Further from an integer, the value is cut toward zero.
    values.setInt(0, 2160, noNotification);
    // 2160 / 25.4 is about 85.04, which is cut to 85.
    EXPECT_EQ(parameter->editValueToWString(values, 0), u"85\"");
    // The bounds hold in the storage unit: 3938 in are 100025.2 mm.
    EXPECT_EQ(parameter->validateEditValue(u"3937"), Parameter::Valid);
    EXPECT_EQ(parameter->validateEditValue(u"3938"), Parameter::TooBig);
  });
}

TEST(IntegerParameterUnitTest, TruncatesWhatIsNotNearlyIntegral) {
  const SmartPointer<ShortParameter> parameter = make<ShortParameter>(Format::Decimal, 0, 1000, celsius());
  Array values;
  parameter->createValues(values, caller);
  // 20 °C are 293.15 K.
  EXPECT_EQ(parameter->wstringToEditValue(u"20", values, 0, false, caller), Parameter::Valid);
  // 293.15 is cut to 293. Shown back, 293 converts to 19.85, which is cut to 19, so the text reads
  // 19°C and not 20.
  EXPECT_EQ(values.getShort(0), 293);
  EXPECT_EQ(parameter->editValueToWString(values, 0), u"19°C");
}

TEST(IntegerParameterUnitTest, ValuesThatLeaveTheTypeByConversion) {
  const SmartPointer<UCharParameter> parameter = make<UCharParameter>(Format::Decimal, 0, 255, meter());
  Array values;
  parameter->createValues(values, caller);
  // 1 m is 1000 mm, more than a UChar holds.
  EXPECT_EQ(parameter->wstringToEditValue(u"1", values, 0, true, caller), Parameter::TooBig);
  // -1 converts to -1000, below the type, while 0 stays 0. The stored bounds 0 to 255 are checked
  // after conversion.
  EXPECT_EQ(parameter->validateEditValue(u"-1"), Parameter::TooSmall);
  EXPECT_EQ(parameter->validateEditValue(u"0"), Parameter::Valid);
  // A stored value shown in a unit it does not fit in shows the type's bound.
  const SmartPointer<UCharParameter> micro =
      make<UCharParameter>(Format::Decimal, 0, 255, getUnitDefinition(14, 1, 2, Unit::none));
  values.setUChar(0, 200, noNotification);
  // 200 mm are 200000 µm, so the shown number is clamped to 255.
  EXPECT_EQ(micro->editValueToWString(values, 0), u"255 µm");
}

TEST(IntegerParameterUnitTest, HexadecimalTextInAUnit) {
  const SmartPointer<IntParameter> parameter = make<IntParameter>(Format::HexadecimalWithPrefix, 0, 100000, inch());
  Array values;
  parameter->createValues(values, caller);
  EXPECT_EQ(parameter->wstringToEditValue(u"0x10\"", values, 0, false, caller), Parameter::Valid);
  EXPECT_EQ(values.getInt(0), 406);  // 16 in = 406.4 mm
  // Back in inches, 406 / 25.4 is about 15.98, which is cut to 15 and written as 0xF.
  EXPECT_EQ(parameter->editValueToWString(values, 0), u"0xF\"");
}

// --- Validation messages -------------------------------------------------------------------------------

TEST(IntegerParameterMessageTest, RangeMessagesShowTheBoundsThatNarrowTheType) {
  WString text;
  ValidationMessageRecord record{};
  // Code 2 gives the too-big text and code 1 the too-small one. When only one bound narrows the
  // type, the second line names that bound. Otherwise it gives the whole range, written in the
  // parameter's format and padding, as 0x000A to 0x0014 below.
  make<IntParameter>(Format::Decimal, IntParameter::lowest, 100)->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too big.\nThe value must be less than or equal to 100");
  EXPECT_EQ(record, (ValidationMessageRecord{2, 6, 0}));
  make<UIntParameter>(Format::Decimal, 1, UIntParameter::highest)->getEditValueValidationMessage(1, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too small.\nThe value must be greater than or equal to 1");
  const SmartPointer<UCharParameter> hex = make<UCharParameter>(Format::HexadecimalWithPrefix, 10, 20);
  hex->setPadding(true, u'0', 4, noNotification);
  hex->getEditValueValidationMessage(1, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too small.\nThe valid range is: 0x000A to 0x0014");
  make<IntParameter>(Format::Decimal, 0, 100, inch())->getEditValueValidationMessage(2, text, record);
  // 100 mm are 3.94 in.
  EXPECT_EQ(text, mark + u"The specified value is too big.\nThe valid range is: 0\" to 3\"");
}

TEST(IntegerParameterMessageTest, LinesAreTranslated) {
  // Only the first line and the single-bound line are translated, so the range line stays English.
  // resetLanguage follows so that later tests see untranslated texts.
  addTranslation(u"The specified value is too big.", u"Zu groß.");
  addTranslation(u"The value must be less than or equal to %1", u"Höchstens %1.");
  WString text;
  ValidationMessageRecord record{};
  make<ShortParameter>(Format::Decimal, -3, 3)->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"Zu groß.\nThe valid range is: -3 to 3");
  make<ShortParameter>(Format::Decimal, ShortParameter::lowest, 3)->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"Zu groß.\nHöchstens 3.");
  resetLanguage();
}

TEST(IntegerParameterMessageTest, FormatMessageAndUnknownCodes) {
  WString text;
  ValidationMessageRecord record{};
  const SmartPointer<UCharParameter> parameter = make<UCharParameter>(Format::Decimal, 10, 20);
  // Code 3 gives the format message, without the leading mark that the range messages carry.
  parameter->getEditValueValidationMessage(3, text, record);
  EXPECT_EQ(text, u"The format of the specified value is invalid.");
  EXPECT_EQ(record, (ValidationMessageRecord{2, 6, 0}));
  // Codes 0, 4 and 5 are refused as invalid arguments. The exception names the parameter's class,
  // the range-message function and the numberparameter source file.
  for (const std::int32_t code : {0, 4, 5}) {
    const std::optional<Exception> failure =
        raised([&] { parameter->getEditValueValidationMessage(code, text, record); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
    EXPECT_EQ(failure->getReasonText(), u"Invalid argument.");
    EXPECT_EQ(failure->getReason()->number, MSG_InvalidArgument.number);
    EXPECT_EQ(failure->getClass(), &CLS_UCharParameter);
    EXPECT_EQ(failure->getFunction(), &FNC_getValidationRangeMessage);
    EXPECT_STREQ(failure->getFile(), "base/numberparameter");
  }
  const std::optional<Exception> failure =
      raised([&] { IntegerNumberParameter::getValidationFormatMessage(1, text, record, CLS_ShortParameter); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
  EXPECT_EQ(failure->getClass(), &CLS_ShortParameter);
  EXPECT_EQ(failure->getFunction(), &FNC_getValidationFormatMessage);
  EXPECT_STREQ(failure->getFile(), "base/integernumberparameter");
}

// --- Members, changes and the stored form -------------------------------------------------------------------

TEST(IntegerParameterTest, ClassesAndDefaults) {
  // Hexadecimal format, bounds -4 to 4, the inch unit and default 3. The default value takes the
  // unit's quantity id 1.
  const SmartPointer<ShortParameter> parameter = make<ShortParameter>(Format::Hexadecimal, -4, 4, inch(), 3);
  EXPECT_EQ(parameter->getClassId(), 0x2000Au);
  EXPECT_EQ(parameter->getClassName(), u"ShortParameter");
  // ShortParameter is a kind of each listed uid along its base chain, but not of 0x20006, the
  // IntParameter uid in the table below.
  for (const Uid uid : {0x2000Au, 0x20026u, 0x20024u, 0x20021u, 0x20013u}) EXPECT_TRUE(parameter->isKindOf(uid));
  EXPECT_FALSE(parameter->isKindOf(0x20006));
  EXPECT_EQ(parameter->getFormat(), Format::Hexadecimal);
  EXPECT_EQ(parameter->getMinimum(), -4);
  EXPECT_EQ(parameter->getMaximum(), 4);
  EXPECT_TRUE(parameter->getPadding().head);
  EXPECT_EQ(parameter->getPadding().character, u' ');
  EXPECT_EQ(parameter->getPadding().length, 0);
  const ValueType& defaultValue = *parameter->getDefaultValue();
  EXPECT_EQ(defaultValue.getType(), ValueEnum::Short);
  EXPECT_EQ(defaultValue.toShort(false), 3);
  EXPECT_EQ(defaultValue.getQuantityId(), 1);
  EXPECT_EQ(defaultValue.getFlags(), 4);

  // Each kind built by its default constructor has an empty identifier, is editable and visible,
  // and has no unit, decimal format and default 0. Its clone keeps the class.
  const struct {
    Uid uid;
    const char16_t* name;
    std::int32_t type;
    SmartPointer<IntegerNumberParameter> made;
  } kinds[] = {
      {0x20006, u"IntParameter", ValueEnum::Int, SmartPointer<IntegerNumberParameter>(new IntParameter())},
      {0x20007, u"LongParameter", ValueEnum::Long, SmartPointer<IntegerNumberParameter>(new LongParameter())},
      {0x2000A, u"ShortParameter", ValueEnum::Short, SmartPointer<IntegerNumberParameter>(new ShortParameter())},
      {0x2000C, u"UCharParameter", ValueEnum::UChar, SmartPointer<IntegerNumberParameter>(new UCharParameter())},
      {0x2000D, u"UIntParameter", ValueEnum::UInt, SmartPointer<IntegerNumberParameter>(new UIntParameter())},
      {0x2000E, u"ULongParameter", ValueEnum::ULong, SmartPointer<IntegerNumberParameter>(new ULongParameter())},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(StringConverter::toString(kind.name));
    EXPECT_EQ(kind.made->getClassId(), kind.uid);
    EXPECT_EQ(kind.made->getClassName(), kind.name);
    EXPECT_EQ(kind.made->getDefaultValue()->getType(), kind.type);
    EXPECT_EQ(kind.made->getDefaultValue()->toDouble(false), 0);
    EXPECT_EQ(kind.made->getIdentifier(), u"");
    EXPECT_TRUE(kind.made->isEditable());
    EXPECT_TRUE(kind.made->isVisible());
    EXPECT_FALSE(kind.made->hasUnit());
    EXPECT_EQ(kind.made->getQuantityId(), 0);
    EXPECT_FALSE(kind.made->hasValueList());
    EXPECT_EQ(kind.made->getFormat(), Format::Decimal);
    const SmartPointer<Storable> copy = kind.made->clone();
    EXPECT_EQ(copy->getClassId(), kind.uid);
  }
  // The default bounds are the limits of the value type.
  EXPECT_EQ(UCharParameter().getMaximum(), 255);
  EXPECT_EQ(IntParameter().getMinimum(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(UIntParameter().getMaximum(), 4294967295u);
}

TEST(IntegerParameterTest, PrecisionNeedsAUnit) {
  // getPrecision gives the unit's precision, 2 here. Without a unit it raises a FatalException.
  EXPECT_EQ(make<IntParameter>(Format::Decimal, 0, 10, inch())->getPrecision(), 2);
  EXPECT_TRUE(raised<FatalException>([] { make<IntParameter>(Format::Decimal)->getPrecision(); }).has_value());
}

TEST(IntegerParameterTest, ChangesOfPaddingAndBounds) {
  const SmartPointer<UCharParameter> small = make<UCharParameter>(Format::Decimal);
  // ChangeLog collects the notifications that small sends, with their texts, originators and
  // senders.
  ChangeLog log(*small);
  small->setPadding(false, u'_', 3, caller);
  small->setPadding(false, u'_', 3, caller);  // announced again: padding is not compared
  small->setMinimum(0, caller);               // unchanged
  small->setMinimum(2, caller);
  small->setMaximum(200, caller);
  small->setMaximum(200, caller);
  // setPadding announces every call, while the bound setters announce only a real change.
  // setMinimum(0) matches the default minimum, and the second setMaximum(200) stays silent.
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|value|padding|||", "-1|value|padding|||", "-1|value|minimum|||",
                                                 "-1|value|maximum|||"}));
  EXPECT_EQ(small->getMinimum(), 2);
  EXPECT_EQ(small->getMaximum(), 200);
  EXPECT_FALSE(small->getPadding().head);
  EXPECT_EQ(small->getPadding().character, u'_');
  EXPECT_EQ(small->getPadding().length, 3);
  EXPECT_EQ(log.originators.back(), caller);
  EXPECT_EQ(log.senders.back(), small->getInstanceId());

  const SmartPointer<UIntParameter> large = make<UIntParameter>(Format::Decimal);
  ChangeLog largeLog(*large);
  large->setMaximum(7, caller);
  large->setMaximum(7, caller);
  // UIntParameter behaves the same way, and the new maximum applies to validation at once.
  EXPECT_EQ(largeLog.texts, (std::vector<std::string>{"-1|value|maximum|||"}));
  EXPECT_EQ(large->validateEditValue(u"8"), Parameter::TooBig);
}

// Writes the parameter, reads the stored form into a parameter made for reading and writes that again.
template <class P>
SmartPointer<P> throughStoredForm(P& parameter, Array& stored) {
  // Reading and writing again must give an array equal to stored, so reading neither loses nor
  // reshapes anything. stored keeps the first write so the caller can inspect it.
  parameter.write(stored);
  SmartPointer<P> read(new P());
  read->read(stored, false);
  Array again;
  read->write(again);
  EXPECT_TRUE(again == stored);
  return read;
}

TEST(IntegerParameterStoreTest, StoredForm) {
  // Each setting differs from its default, so each can be seen in the stored keys.
  const SmartPointer<IntParameter> parameter = make<IntParameter>(Format::HexadecimalWithSuffix, -5, 100, inch(), 7);
  parameter->setPadding(false, u'*', 6, noNotification);
  Array stored;
  const SmartPointer<IntParameter> read = throughStoredForm(*parameter, stored);
  EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"identifier", "name", "editable", "visible", "description",
                                                      "help", "owner", "transferableDataBehavior", "detailOption",
                                                      "default", "unit", "format", "padding", "minimum", "maximum"}));
  // The unit is stored as a nested array of unitId, quantityId, precision and rounding, typed
  // Short, Short, UChar and UChar.
  const SmartPointer<Array> unit = stored.getArray(u"unit");
  ASSERT_EQ(unit->size(), 4u);
  EXPECT_EQ(unit->getId(0), u"unitId");
  EXPECT_EQ(unit->getType(0), ValueEnum::Short);
  EXPECT_EQ(unit->getShort(0), 21);
  EXPECT_EQ(unit->getId(1), u"quantityId");
  EXPECT_EQ(unit->getType(1), ValueEnum::Short);
  EXPECT_EQ(unit->getShort(1), 1);
  EXPECT_EQ(unit->getId(2), u"precision");
  EXPECT_EQ(unit->getType(2), ValueEnum::UChar);
  EXPECT_EQ(unit->getUChar(2), 2);
  EXPECT_EQ(unit->getId(3), u"rounding");
  EXPECT_EQ(unit->getUChar(3), 255);
  EXPECT_EQ(stored.getType(u"format"), ValueEnum::Int);
  EXPECT_EQ(stored.getInt(u"format"), 2);
  // Padding is a nested array of head as Bool, character as WChar and length as Int.
  const SmartPointer<Array> padding = stored.getArray(u"padding");
  ASSERT_EQ(padding->size(), 3u);
  EXPECT_EQ(padding->getId(0), u"head");
  EXPECT_FALSE(padding->getBool(0));
  EXPECT_EQ(padding->getId(1), u"character");
  EXPECT_EQ(padding->getWChar(1), u'*');
  EXPECT_EQ(padding->getId(2), u"length");
  EXPECT_EQ(padding->getInt(2), 6);
  EXPECT_EQ(stored.getType(u"minimum"), ValueEnum::Int);
  EXPECT_EQ(stored.getInt(u"minimum"), -5);
  EXPECT_EQ(stored.getInt(u"maximum"), 100);

  EXPECT_EQ(read->getIdentifier(), u"value");
  // Reading resolves the unit to the same definition object that inch() returns.
  EXPECT_EQ(read->getUnit().getBody(), inch().getBody());
  EXPECT_EQ(read->getFormat(), 2);
  EXPECT_EQ(read->getPadding().length, 6);
  EXPECT_EQ(read->getMinimum(), -5);
  EXPECT_EQ(read->getMaximum(), 100);
  EXPECT_EQ(read->getDefaultValue()->toInt(false), 7);
  EXPECT_EQ(read->getDefaultValue()->getQuantityId(), 1);
}

// Every kind keeps its bounds in its own type; the extremes of the type survive.
TEST(IntegerParameterStoreTest, EveryKindThroughItsStoredForm) {
  // Minimum, maximum and default are written in the parameter's own value type, so the extremes of
  // each type come back unchanged.
  const auto check = [](auto& parameter, std::int32_t type) {
    SCOPED_TRACE(StringConverter::toString(parameter.getClassName()));
    Array stored;
    const auto read = throughStoredForm(parameter, stored);
    EXPECT_EQ(stored.getType(u"minimum"), type);
    EXPECT_EQ(stored.getType(u"maximum"), type);
    EXPECT_EQ(stored.getType(u"default"), type);
    EXPECT_EQ(read->getMinimum(), parameter.getMinimum());
    EXPECT_EQ(read->getMaximum(), parameter.getMaximum());
    EXPECT_EQ(read->getClassId(), parameter.getClassId());
  };
  IntParameter ints(u"i", u"I", true, true, u"", u"", u"", SmartPointer<Unit>(), 1, -1, IntParameter::lowest,
                    IntParameter::highest);
  check(ints, ValueEnum::Int);
  LongParameter longs(u"l", u"L", true, true, u"", u"", u"", SmartPointer<Unit>(), 3, 2, -2, LongParameter::highest);
  check(longs, ValueEnum::Long);
  ShortParameter shorts(u"s", u"S", true, true, u"", u"", u"", SmartPointer<Unit>(), 0, -1, -32768, 32767);
  check(shorts, ValueEnum::Short);
  // This case also has both flags false and a unit.
  UCharParameter chars(u"c", u"C", false, false, u"", u"", u"", meter(), 0, 200, 1, 255);
  check(chars, ValueEnum::UChar);
  UIntParameter uints(u"u", u"U", true, true, u"", u"", u"", SmartPointer<Unit>(), 0, 4294967295u, 0, 4294967295u);
  check(uints, ValueEnum::UInt);
  ULongParameter ulongs(u"ul", u"UL", true, true, u"", u"", u"", SmartPointer<Unit>(), 0, 9, 9, 4000000000u);
  check(ulongs, ValueEnum::ULong);
}

TEST(IntegerParameterStoreTest, MissingKeysTakeTheirDefaults) {
  // Only an identifier is stored. Every other setting returns to its default, although the
  // parameter had a unit, hexadecimal format, padding and narrower bounds before reading.
  Array stored;
  stored.addWString(u"identifier", u"n", noNotification);
  const SmartPointer<ShortParameter> parameter = make<ShortParameter>(Format::Hexadecimal, 1, 2, inch());
  parameter->setPadding(false, u'x', 9, noNotification);
  parameter->read(stored, false);
  EXPECT_EQ(parameter->getIdentifier(), u"n");
  EXPECT_FALSE(parameter->hasUnit());
  EXPECT_EQ(parameter->getFormat(), Format::Decimal);
  EXPECT_TRUE(parameter->getPadding().head);
  EXPECT_EQ(parameter->getPadding().character, u' ');
  EXPECT_EQ(parameter->getPadding().length, 0);
  EXPECT_EQ(parameter->getMinimum(), -32768);
  EXPECT_EQ(parameter->getMaximum(), 32767);

  // A padding array holding only a length keeps the default head and character.
  SmartPointer<Array> padding(new Array());
  padding->addInt(u"length", 3, noNotification);
  stored.addArray(u"padding", padding, noNotification);
  parameter->read(stored, false);
  EXPECT_TRUE(parameter->getPadding().head);
  EXPECT_EQ(parameter->getPadding().character, u' ');
  EXPECT_EQ(parameter->getPadding().length, 3);
  // Without unit the value is edited as it is stored.
  Array values;
  values.addShort(u"n", 12, noNotification);
  // Head padding of length 3 with a blank turns 12 into " 12".
  EXPECT_EQ(parameter->editValueToWString(values, 0), u" 12");
}

// A stored padding length is data like any other: an absurd one is cut on reading, so that the
// value's text stays small, while any length that pads a readable text is kept.
TEST(IntegerParameterStoreTest, AStoredPaddingLengthIsBounded) {
  struct Case {
    std::int32_t stored;
    std::int32_t read;
  } cases[] = {{20, 20}, {256, 256}, {257, 256}, {2147483647, 256}, {-5, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const SmartPointer<IntParameter> parameter = make<IntParameter>(Format::Decimal);
    Array stored;
    parameter->write(stored);
    stored.getArray(u"padding")->setInt(2, c.stored, noNotification);
    parameter->read(stored, false);
    EXPECT_EQ(parameter->getPadding().length, c.read);
    const WString text = parameter->formatValue(Int(-12), Format::Decimal, false, true);
    // The text is as long as the padding length or the three characters of "-12", whichever is
    // more. A stored -5 gives 3, so it pads nothing.
    EXPECT_EQ(text.size(), static_cast<std::size_t>(std::max(c.read, 3)));
    EXPECT_EQ(text.substr(text.size() - 3), u"-12");
  }
}

TEST(IntegerParameterStoreTest, ReadIsAnnouncedOnceByTheParameter) {
  // read with false sends nothing. With true it sends one notification with empty member texts,
  // originated by the parameter itself.
  const SmartPointer<LongParameter> parameter = make<LongParameter>(Format::Decimal);
  Array stored;
  parameter->write(stored);
  ChangeLog log(*parameter);
  parameter->read(stored, false);
  EXPECT_TRUE(log.texts.empty());
  parameter->read(stored, true);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|value||||"}));
  EXPECT_EQ(log.originators.at(0), parameter->getInstanceId());
}

TEST(IntegerParameterStoreTest, AFailedReadChangesNothing) {
  // Each bad array also has a changed identifier, so a read that applied part of its data would
  // show up in getIdentifier.
  const SmartPointer<UCharParameter> parameter = make<UCharParameter>(Format::Hexadecimal, 1, 9, inch());
  Array badUnit;
  parameter->write(badUnit);
  badUnit.getArray(u"unit")->setShort(0, 99, noNotification);
  badUnit.setWString(0, u"other", noNotification);
  EXPECT_TRUE(raised([&] { parameter->read(badUnit, true); }).has_value());
  Array badBound;
  parameter->write(badBound);
  badBound.setWString(0, u"other", noNotification);
  // The minimum is replaced by a text, which does not fit the bound's type.
  badBound.setWString(badBound.getIndex(u"minimum"), u"many", noNotification);
  EXPECT_TRUE(raised([&] { parameter->read(badBound, true); }).has_value());
  // After both failures, all earlier settings are still in place.
  EXPECT_EQ(parameter->getIdentifier(), u"value");
  EXPECT_EQ(parameter->getUnit().getBody(), inch().getBody());
  EXPECT_EQ(parameter->getFormat(), Format::Hexadecimal);
  EXPECT_EQ(parameter->getMinimum(), 1);
}

}  // namespace
}  // namespace zor::base
