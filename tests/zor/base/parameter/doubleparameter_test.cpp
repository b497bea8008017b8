/*
 * Tests DoubleParameter: construction and default values, parsing edit text against the range,
 * formatting stored values, validation messages, and the stored form. make builds a parameter
 * named "value" with chosen bounds, unit, decimal separator and default. expectEdits runs each
 * text through validateEditValue and wstringToEditValue under both the C and a German locale, with
 * and without the range check, so reading must not depend on the process locale. Values are held
 * in the storage unit while texts are in the parameter's unit, so with inch() the text 1 is stored
 * as 25.4.
 */
#include "zor/base/parameter/doubleparameter.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// These are the class's widest bounds; make defaults to them so each test sets only what it
// checks.
constexpr double lowest = DoubleParameter::lowest;
constexpr double highest = DoubleParameter::highest;

// Precision 2 is the default, so texts in this unit get two decimals followed by the symbol ".
SmartPointer<Unit> inch(std::uint8_t precision = 2) { return getUnitDefinition(21, 1, precision, Unit::none); }
SmartPointer<Unit> millimeter() { return getUnitDefinition(13, 1, 4, Unit::none); }
// A unit of quantity 0 with the given precision.
SmartPointer<Unit> plain(std::uint8_t precision) { return getUnitDefinition(0, 0, precision, Unit::none); }

// Every parameter is editable and visible with identifier "value", so a value added under "value"
// sits at index 0 of a fresh Array.
SmartPointer<DoubleParameter> make(double minimum = lowest, double maximum = highest,
                                   SmartPointer<Unit> unit = SmartPointer<Unit>(), char16_t separator = u'.',
                                   double defaultValue = 0) {
  return SmartPointer<DoubleParameter>(new DoubleParameter(u"value", u"Value", true, true, u"", u"", u"", unit,
                                                           defaultValue, minimum, maximum, SmartPointer<Array>(),
                                                           separator));
}

TEST(DoubleParameterTest, Construction) {
  // The unit's quantity 1 and precision 4 are passed on: the default 0.5 reports quantity 1.
  const SmartPointer<DoubleParameter> parameter = make(-1, 1, millimeter(), u',', 0.5);
  EXPECT_EQ(parameter->getClassId(), 0x20005u);
  EXPECT_EQ(parameter->getClassName(), u"DoubleParameter");
  for (const Uid uid : {0x20005u, 0x20024u, 0x20021u, 0x20013u}) EXPECT_TRUE(parameter->isKindOf(uid));
  EXPECT_EQ(parameter->getMinimum(), -1);
  EXPECT_EQ(parameter->getMaximum(), 1);
  EXPECT_EQ(parameter->getDecimalSeparator(), u',');
  EXPECT_EQ(parameter->getQuantityId(), 1);
  EXPECT_EQ(parameter->getPrecision(), 4);
  const ValueType& defaultValue = *parameter->getDefaultValue();
  EXPECT_EQ(defaultValue.getType(), ValueEnum::Double);
  EXPECT_EQ(defaultValue.toDouble(false), 0.5);
  EXPECT_EQ(defaultValue.getQuantityId(), 1);
  EXPECT_EQ(defaultValue.getFlags(), 4);

  // Without a unit the parameter takes unit 0 of quantity 0 with two decimals.
  const DoubleParameter forReading;
  EXPECT_TRUE(forReading.hasUnit());
  EXPECT_EQ(forReading.getUnit().getBody(), plain(2).getBody());
  EXPECT_EQ(forReading.getUnit()->getRounding(), 255);
  EXPECT_EQ(forReading.getMinimum(), -1.7976931348623157e308);
  EXPECT_EQ(forReading.getMaximum(), 1.7976931348623157e308);
  EXPECT_EQ(forReading.getDecimalSeparator(), u'.');
  EXPECT_EQ(forReading.getDefaultValue()->toDouble(false), 0);
  EXPECT_EQ(forReading.getDefaultValue()->getQuantityId(), 0);
  EXPECT_EQ(forReading.getIdentifier(), u"");
  EXPECT_FALSE(forReading.hasValueList());

  // The clone gets a new instance id but shares the unit body and keeps separator and bounds.
  const SmartPointer<Storable> copied = parameter->clone();
  const auto* copy = dynamic_cast<const DoubleParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getInstanceId(), parameter->getInstanceId());
  EXPECT_EQ(copy->getUnit().getBody(), parameter->getUnit().getBody());
  EXPECT_EQ(copy->getDecimalSeparator(), u',');
  EXPECT_EQ(copy->getMaximum(), 1);
}

TEST(DoubleParameterTest, DefaultValueTakesTheUnitsQuantity) {
  const SmartPointer<DoubleParameter> parameter = make(lowest, highest, inch());
  ChangeLog log(*parameter);
  // The new default takes quantity 1 from the unit and one change on "default" is announced. After
  // a null default, getDefaultValue raises.
  parameter->setDefaultValue(std::make_unique<Double>(3.5), caller);
  EXPECT_EQ(parameter->getDefaultValue()->getQuantityId(), 1);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|value|default|||"}));
  parameter->setDefaultValue(nullptr, caller);
  EXPECT_TRUE(raised([&] { parameter->getDefaultValue(); }).has_value());
}

// --- Edit text -----------------------------------------------------------------------------------------------

struct EditCase {
  const char16_t* text;
  // The expected result of both validateEditValue and the range-checked conversion.
  std::int32_t code;
  // The number that the text reads as, in the storage unit.
  double stored;
};

// createValues stores the default 0. A text rejected by the range check leaves that 0 in place;
// without the check, every text is stored with the parameter's quantity.
void expectEdits(const SmartPointer<DoubleParameter>& parameter, const std::vector<EditCase>& cases) {
  inCAndGermanLocale([&] {
    for (const EditCase& c : cases) {
      SCOPED_TRACE(StringConverter::toString(c.text));
      EXPECT_EQ(parameter->validateEditValue(c.text), c.code);
      Array values;
      parameter->createValues(values, caller);
      EXPECT_EQ(parameter->wstringToEditValue(c.text, values, 0, true, caller), c.code);
      EXPECT_DOUBLE_EQ(values.getDouble(0), c.code == Parameter::Valid ? c.stored : 0);
      // Without the range check every text is stored.
      EXPECT_EQ(parameter->wstringToEditValue(c.text, values, 0, false, caller), Parameter::Valid);
      EXPECT_DOUBLE_EQ(values.getDouble(0), c.stored);
      EXPECT_EQ(values.getQuantityId(0), parameter->getQuantityId());
    }
  });
}

TEST(DoubleParameterEditTest, PointSeparator) {
  // "10.0000000000000004" reads as exactly 10.0 in double and passes the bound 10. -1e-7 lies
  // below 0 by far more than the tolerance, so it is TooSmall. "1e400" overflows and, like "inf",
  // reads as 0.
  expectEdits(make(0, 10), {
                               {u"10.0000000000000004", Parameter::Valid, 10},
                               {u"-0.0000001", Parameter::TooSmall, -1e-7},
                               {u"11", Parameter::TooBig, 11},
                               {u"2.5", Parameter::Valid, 2.5},
                               {u" 3.25", Parameter::Valid, 3.25},
                               {u"1e1", Parameter::Valid, 10},
                               // Lenient reading: what does not read is 0, trailing text is ignored.
                               {u"abc", Parameter::Valid, 0},
                               {u"", Parameter::Valid, 0},
                               {u"1,5", Parameter::Valid, 1},
                               {u"7 mm", Parameter::Valid, 7},
                               {u"1e400", Parameter::Valid, 0},
                               {u"inf", Parameter::Valid, 0},
                           });
}

TEST(DoubleParameterEditTest, CommaSeparator) {
  // With ',' both separators are accepted and reading stops at a second comma, so "1,5,7" is 1.5.
  // "100,01" exceeds 100 by 0.01, far beyond the tolerance, so it is TooBig.
  expectEdits(make(-100, 100, SmartPointer<Unit>(), u','), {
                                                               {u"1,5", Parameter::Valid, 1.5},
                                                               {u"1.5", Parameter::Valid, 1.5},
                                                               {u"-2,5e1", Parameter::Valid, -25},
                                                               {u"1,5,7", Parameter::Valid, 1.5},
                                                               {u"abc", Parameter::Valid, 0},
                                                               {u"", Parameter::Valid, 0},
                                                               {u"100,0000000000000001", Parameter::Valid, 100},
                                                               {u"100,01", Parameter::TooBig, 100.01},
                                                           });
}

TEST(DoubleParameterEditTest, TextIsInTheUnit) {
  // The bounds are millimeters, the text inches.
  expectEdits(make(0, 100, inch()), {
                                        {u"1", Parameter::Valid, 25.4},
                                        {u"1.5\"", Parameter::Valid, 38.1},
                                        {u"3.937", Parameter::Valid, 3.937 * 25.4},
                                        {u"4", Parameter::TooBig, 101.6},
                                        {u"-1", Parameter::TooSmall, -25.4},
                                    });
}

// The tolerance is absolute: bounds closer together than it hardly narrow anything.
TEST(DoubleParameterEditTest, ToleranceIsAbsolute) {
  const SmartPointer<DoubleParameter> tiny = make(1e-20, 2e-20);
  EXPECT_EQ(tiny->checkRange(0), Parameter::Valid);
  EXPECT_EQ(tiny->checkRange(4e-16), Parameter::Valid);
  EXPECT_EQ(tiny->checkRange(5e-16), Parameter::TooBig);
  EXPECT_EQ(tiny->checkRange(-5e-16), Parameter::TooSmall);
  // The tolerance is twice the double machine epsilon of about 2.22e-16.
  EXPECT_EQ(DoubleParameter::epsilon, 4.440892098500626e-16);
  // With bounds in the millions the tolerance stays absolute, so a value only 1e-9 below the
  // minimum already fails.
  const SmartPointer<DoubleParameter> large = make(1e6, 2e6);
  EXPECT_EQ(large->checkRange(1e6 - 1e-9), Parameter::TooSmall);
}

// --- Text of values --------------------------------------------------------------------------------------

struct TextCase {
  SmartPointer<Unit> unit;
  char16_t separator;
  // The value in the storage unit; text is what both formatting calls must return for it.
  double stored;
  const char16_t* text;
};

TEST(DoubleParameterTextTest, FixedPointWithTheUnitsPrecisionAndSymbol) {
  // With no precision, 1e300 keeps exponent form. The last case shows conversion out of the
  // storage unit: 273.15 stored becomes 0.0 before the symbol °C is appended.
  const std::vector<TextCase> cases = {
      // Ties round as the fixed-point writer rounds them.
      {plain(0), u'.', 2.5, u"2"},
      {plain(0), u'.', 3.5, u"4"},
      {plain(2), u'.', 0.125, u"0.12"},
      {plain(2), u'.', -0.001, u"0.00"},
      {plain(2), u',', 1.5, u"1,50"},
      {plain(2), u'.', -1234.5, u"-1234.50"},
      // No precision: the fewest digits that read back.
      {plain(Unit::none), u'.', 0.1, u"0.1"},
      {plain(Unit::none), u'.', 85, u"85"},
      {plain(Unit::none), u',', -2.25, u"-2,25"},
      {plain(Unit::none), u'.', 1e300, u"1e+300"},
      {inch(), u'.', 25.4, u"1.00\""},
      {inch(Unit::none), u'.', 0, u"0\""},
      {millimeter(), u',', 12.5, u"12,5000 mm"},
      {getUnitDefinition(21, 5, 1, Unit::none), u'.', 273.15, u"0.0°C"},
  };
  inCAndGermanLocale([&] {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.stored << " at precision " << int{c.unit->getPrecision()});
      const SmartPointer<DoubleParameter> parameter = make(lowest, highest, c.unit, c.separator);
      Array values;
      values.addDouble(u"value", c.stored, noNotification);
      // editValueToWString and valueToWString give the same text. formatValue with false leaves
      // out the symbol, so appending the translated symbol must rebuild the full text.
      EXPECT_EQ(parameter->editValueToWString(values, 0), c.text);
      EXPECT_EQ(parameter->valueToWString(values), c.text);
      const WString symbol = translate(c.unit->getSymbol(true));
      const WString bare = parameter->formatValue(Double(c.stored), false);
      EXPECT_EQ(bare + symbol, c.text);
      // Only without a precision must the bare text read back exactly; fixed digits lose
      // information, as 0.125 becomes 0.12.
      if (c.unit->getPrecision() == Unit::none) {
        EXPECT_EQ(parameter->wstringToEditValue(bare, values, 0, true, caller), Parameter::Valid);
        EXPECT_DOUBLE_EQ(values.getDouble(0), c.stored);
      }
    }
  });
}

// --- Validation messages -------------------------------------------------------------------------------

TEST(DoubleParameterMessageTest, RangeMessages) {
  WString text;
  ValidationMessageRecord record{};
  // With only the lower bound finite the message names it alone; with both bounds finite it names
  // the range. Bounds are formatted in the unit, so 25.4 shows as 1,00".
  make(0, highest)->getEditValueValidationMessage(1, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too small.\nThe value must be greater than or equal to 0.00");
  EXPECT_EQ(record, (ValidationMessageRecord{2, 6, 0}));
  make(lowest, -2.5)->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too big.\nThe value must be less than or equal to -2.50");
  make(0, 10)->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too big.\nThe valid range is: 0.00 to 10.00");
  make(0, 25.4, inch(), u',')->getEditValueValidationMessage(2, text, record);
  EXPECT_EQ(text, mark + u"The specified value is too big.\nThe valid range is: 0,00\" to 1,00\"");

  // Translations apply to both lines of the message. resetLanguage drops them so they do not reach
  // later tests.
  addTranslation(u"The valid range is: %1 to %2", u"Erlaubt: %1 bis %2");
  addTranslation(u"The specified value is too small.", u"Zu klein.");
  make(-1, 1)->getEditValueValidationMessage(1, text, record);
  EXPECT_EQ(text, mark + u"Zu klein.\nErlaubt: -1.00 bis 1.00");
  resetLanguage();
}

TEST(DoubleParameterMessageTest, OtherCodesRaise) {
  // Codes 0, 3 and 5 are not handled as range codes here. They raise MSG_InvalidArgument from the
  // shared number parameter code and leave text as it was.
  for (const std::int32_t code : {0, 3, 5}) {
    WString text = u"unchanged";
    ValidationMessageRecord record{};
    const std::optional<Exception> failure =
        raised([&] { make(0, 1)->getEditValueValidationMessage(code, text, record); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
    EXPECT_EQ(failure->getReasonText(), u"Invalid argument.");
    EXPECT_EQ(failure->getClass(), &CLS_DoubleParameter);
    EXPECT_EQ(failure->getFunction(), &FNC_getValidationRangeMessage);
    EXPECT_STREQ(failure->getFile(), "base/numberparameter");
    EXPECT_EQ(text, u"unchanged");
  }
}

// --- Stored form ---------------------------------------------------------------------------------------------

TEST(DoubleParameterStoreTest, ThroughItsStoredForm) {
  // Bounds are written as Doubles and the separator as a WChar; the unit is written as an array
  // carrying its precision 3.
  const SmartPointer<DoubleParameter> parameter = make(-3.25, 1e10, inch(3), u',', 1.5);
  Array stored;
  parameter->write(stored);
  EXPECT_EQ(keysOf(stored), (std::vector<std::string>{"identifier", "name", "editable", "visible", "description",
                                                      "help", "owner", "transferableDataBehavior", "detailOption",
                                                      "default", "unit", "minimum", "maximum", "decimalSeparator"}));
  EXPECT_EQ(stored.getType(u"minimum"), ValueEnum::Double);
  EXPECT_EQ(stored.getType(u"decimalSeparator"), ValueEnum::WChar);
  EXPECT_EQ(stored.getArray(u"unit")->getUChar(u"precision"), 3);

  DoubleParameter read;
  ChangeLog log(read);
  // Reading announces one change with undefinedIid as originator. Writing the result again must
  // give an array equal to the first, so nothing is lost in the round trip.
  read.read(stored, true);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|value||||"}));
  EXPECT_EQ(log.originators.at(0), undefinedIid);
  EXPECT_EQ(read.getIdentifier(), u"value");
  EXPECT_EQ(read.getUnit().getBody(), inch(3).getBody());
  EXPECT_EQ(read.getMinimum(), -3.25);
  EXPECT_EQ(read.getMaximum(), 1e10);
  EXPECT_EQ(read.getDecimalSeparator(), u',');
  EXPECT_EQ(read.getDefaultValue()->toDouble(false), 1.5);
  EXPECT_EQ(read.getDefaultValue()->getQuantityId(), 1);
  Array again;
  read.write(again);
  EXPECT_TRUE(again == stored);
}

// A record without "unit" (which no constructed parameter writes) still formats: with the unit a
// parameter made without one has.
TEST(DoubleParameterStoreTest, ReadWithoutUnitFallsBackToTheConstructionUnit) {
  Array stored;
  stored.addWString(u"identifier", u"length", noNotification);
  const SmartPointer<DoubleParameter> parameter = make(1, 2, inch(), u',');
  // Reading a record that has only an identifier replaces the bounds, separator and unit with the
  // fallbacks a parameter built without a unit has, and the default is gone.
  parameter->read(stored, false);
  EXPECT_EQ(parameter->getIdentifier(), u"length");
  EXPECT_EQ(parameter->getUnit().getBody(), plain(2).getBody());
  EXPECT_EQ(parameter->getMinimum(), lowest);
  EXPECT_EQ(parameter->getMaximum(), highest);
  EXPECT_EQ(parameter->getDecimalSeparator(), u'.');
  EXPECT_TRUE(raised([&] { parameter->getDefaultValue(); }).has_value());
  Array values;
  values.addDouble(u"length", 1.5, noNotification);
  EXPECT_EQ(parameter->editValueToWString(values, 0), u"1.50");
}

TEST(DoubleParameterStoreTest, AFailedReadChangesNothing) {
  const SmartPointer<DoubleParameter> parameter = make(1, 2, inch());
  Array stored;
  parameter->write(stored);
  // Index 0 holds the identifier. Making "maximum" text makes the read fail, and even the
  // identifier, read before the bad entry, keeps its old value.
  stored.setWString(0, u"other", noNotification);
  stored.setWString(stored.getIndex(u"maximum"), u"much", noNotification);
  EXPECT_TRUE(raised([&] { parameter->read(stored, false); }).has_value());
  EXPECT_EQ(parameter->getIdentifier(), u"value");
  EXPECT_EQ(parameter->getMaximum(), 2);
}

}  // namespace
}  // namespace zor::base
