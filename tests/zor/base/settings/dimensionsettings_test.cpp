/*
 * Tests the records that hold dimension display settings, and ColorCtm alongside them.
 * DimensionCtm holds a quantity, a precision and, optionally, a unit. Without a unit it falls back
 * to the quantity's first unit, and it checks every stored number against the unit tables.
 * DimensionDisplayCtm holds two DimensionCtm members, Nominal and Deviation.
 * DimensionSettingsElement holds one DimensionDisplayCtm each for Angle, Length and Multiplier and
 * answers UnitProvider requests through them. DimensionSettingsCollection fills itself with one
 * such element, and ColorCtm holds three bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsfixtures.h"
#include "support/raised.h"
#include "zor/base/parameter/customizableparameter.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/settings/colorctm.h"
#include "zor/base/settings/dimensionctm.h"
#include "zor/base/settings/dimensiondisplayctm.h"
#include "zor/base/settings/dimensionsettingscollection.h"
#include "zor/base/settings/dimensionsettingselement.h"
#include "zor/base/unit/unitmanager.h"
#include "zor/base/unit/unittable.h"

namespace zor::base {
namespace {

using namespace test;  // the settings fixtures
using zor::test::argumentsOf;
using zor::test::raised;

// Ids as the unit tables use them; millimeter and counter share the number 13 but one is a unit id
// and the other a quantity id.
constexpr QuantityId length = 1;
constexpr QuantityId mass = 2;
constexpr QuantityId positiveLength = 8;
constexpr QuantityId angle = 9;
constexpr QuantityId multiplier = 12;
constexpr QuantityId counter = 13;
constexpr UnitId millimeter = 13;
constexpr UnitId degree = 1;

// "quantity/unit/precision" of a unit; "none" for null.
std::string unitText(const SmartPointer<Unit>& unit) {
  // A null unit gives "none"; otherwise quantity, unit id and precision joined by slashes, with "
  // rounded" added when the unit's rounding is not Unit::none.
  if (!unit.isValid()) return "none";
  return std::to_string(unit->getQuantityId()) + "/" + std::to_string(unit->getId()) + "/" +
         std::to_string(unit->getPrecision()) + (unit->getRounding() == Unit::none ? "" : " rounded");
}

// Arguments go to the constructor as quantity, whether to add "Unit", the unit id and the
// precision.
SmartPointer<DimensionCtm> dimension(std::int32_t quantity, bool withUnit, std::int32_t unit, std::int32_t precision) {
  return SmartPointer<DimensionCtm>(new DimensionCtm(quantity, withUnit, unit, precision));
}

// --- DimensionCtm ------------------------------------------------------------------------------------------

TEST(DimensionCtm, DefaultsToLengthInItsFirstUnit) {
  // The default constructor adds nothing; setDefaults gives length in unit 0 with precision 2,
  // shown as "1/0/2".
  SmartPointer<DimensionCtm> record(new DimensionCtm());
  EXPECT_FALSE(record->isModified());
  record->setDefaults();
  EXPECT_TRUE(record->isModified());
  EXPECT_EQ(layoutOf(*record), (std::vector<std::string>{"Quantity:UInt", "Precision:UInt", "Unit:UInt"}));
  EXPECT_EQ(record->getQuantity(), length);
  EXPECT_EQ(unitText(record->getUnit()), "1/0/2");
  EXPECT_EQ(record->getClassId(), 0x2004F);
  EXPECT_EQ(record->getClassName(), u"DimensionCtm");

  // Without "Unit" the unit is the quantity's first.
  EXPECT_EQ(layoutOf(*dimension(angle, false, degree, 3)),
            (std::vector<std::string>{"Quantity:UInt", "Precision:UInt"}));
  // With no "Unit" entry the degree argument is not kept, so the unit falls back to id 0 while the
  // precision 3 stays.
  EXPECT_EQ(unitText(dimension(angle, false, degree, 3)->getUnit()), "9/0/3");
}

TEST(DimensionCtm, OffersItsUnitOnlyWhereThereIsAChoice) {
  SmartPointer<ParameterSet> withUnits = parametersOf(*dimension(length, true, millimeter, 4), ParameterOptions(true, true));
  // Length has several units, so both Unit and Precision are offered.
  EXPECT_EQ(describe(*withUnits), (std::vector<std::string>{"UIntParameter Unit|Unit|Select a unit|ev",
                                                           "UIntParameter Precision|Precision|Set the precision|ev"}));
  SmartPointer<Parameter> unit = withUnits->getParameter(u"Unit");
  const std::vector<WString> texts = getUnitTexts(length);
  const SmartPointer<Array> units = unit->getValueList();
  ASSERT_EQ(units->size(), texts.size());
  // Each unit of the quantity appears in the value list with its text from getUnitTexts as
  // identifier and its own id as value.
  for (std::uint32_t id = 0; id < units->size(); ++id) {
    EXPECT_EQ(units->getId(id), texts[id]);
    EXPECT_EQ(units->getUInt(id), id);
  }

  // A quantity of one unit, or a record without "Unit", offers the precision alone.
  ASSERT_EQ(getUnitTable(counter).size(), 1u);
  // The counter quantity has a single unit and the second record has no "Unit", so both offer the
  // precision alone.
  for (const SmartPointer<DimensionCtm>& record : {dimension(counter, true, 0, 0), dimension(length, false, 0, 2)}) {
    EXPECT_EQ(describe(*parametersOf(*record, ParameterOptions(false, true))),
              std::vector<std::string>{"UIntParameter Precision|Precision|Set the precision|v"});
  }
}

TEST(DimensionCtm, ThePrecisionGoesUpTo14) {
  SmartPointer<Parameter> precision =
      parametersOf(*dimension(length, true, millimeter, 4), ParameterOptions(true, true))->getParameter(u"Precision");
  // Precision is capped at 14, so "14" is valid and "15" too big.
  EXPECT_EQ(static_cast<UIntParameter*>(precision.getBody())->getMaximum(), 14u);
  EXPECT_EQ(precision->validate(u"14"), Parameter::Valid);
  EXPECT_EQ(precision->validate(u"15"), Parameter::TooBig);
}

TEST(DimensionCtm, SummarisesItsUnitAndPrecision) {
  // The summary shows the unit's short text and the precision.
  EXPECT_EQ(summaryOf(dimension(length, true, millimeter, 4)), u"Unit: mm, precision: 4");
  EXPECT_EQ(summaryOf(dimension(angle, true, degree, 2)), u"Unit: deg, precision: 2");
  EXPECT_EQ(summaryOf(dimension(multiplier, true, 1, 0)), u"Unit: %, precision: 0");
}

// Stored numbers that no table holds are refused before they are used, also where they would fit
// once cut to the width of a unit or quantity id.
TEST(DimensionCtm, ChecksItsStoredNumbers) {
  // Each row is stored raw with addUInt, which bypasses initialise, so only the checks made when
  // the unit is asked for can catch it.
  struct Case {
    std::uint32_t quantity;
    std::uint32_t unit;
    std::uint32_t precision;
    const MessageRecord* reason;
  };
  // Quantity 14 has no table, angle has no unit 2 and precision 15 is past 14; the rows with
  // 0x10001, 0x10000 + millimeter and 0x100 + 2 would look valid if cut to a narrower width.
  const std::vector<Case> cases{
      {14, 0, 2, &MSG_InvalidQuantityIdentifier},
      {0x10001, 0, 2, &MSG_InvalidQuantityIdentifier},
      {1, 99, 2, &MSG_InvalidUnitIdentifier},
      {1, 0x10000 + millimeter, 2, &MSG_InvalidUnitIdentifier},
      {9, 2, 2, &MSG_InvalidUnitIdentifier},
      {1, 0, 15, &MSG_PrecisionOutOfRange},
      {1, 0, 0x100 + 2, &MSG_PrecisionOutOfRange},
  };
  for (const Case& entry : cases) {
    SmartPointer<DimensionCtm> record(new DimensionCtm());
    record->addUInt(u"Quantity", entry.quantity, noNotification);
    record->addUInt(u"Precision", entry.precision, noNotification);
    record->addUInt(u"Unit", entry.unit, noNotification);
    std::optional<Exception> failure = raised([&] { record->getUnit(); });
    ASSERT_TRUE(failure) << entry.quantity << " " << entry.unit << " " << entry.precision;
    EXPECT_EQ(failure->getReason(), entry.reason);
    // The summary needs the unit, so it fails for every row as well.
    EXPECT_TRUE(raised([&] { record->getSummaryFormat(); }));
  }
  SmartPointer<DimensionCtm> record(new DimensionCtm());
  record->addUInt(u"Quantity", 1, noNotification);
  // 258 is 0x100 + 2; with no "Unit" the precision alone is checked, and the message names the
  // value and the range 0 to 14.
  record->addUInt(u"Precision", 258, noNotification);
  std::optional<Exception> failure = raised([&] { record->getUnit(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReasonText(), u"\uE000The precision 258 is not in the range from 0 to 14.");

  // The numbers given to initialise are checked alike; nothing is added then.
  SmartPointer<DimensionCtm> refused(new DimensionCtm());
  // A unit of -1, a quantity of -1 and a precision of 15 are each refused, and the size of 0 shows
  // no entry was left behind by any of them.
  EXPECT_TRUE(raised([&] { refused->initialise(length, true, -1, 2); }));
  EXPECT_TRUE(raised([&] { refused->initialise(-1, false, 0, 2); }));
  EXPECT_TRUE(raised([&] { refused->initialise(length, false, 0, 15); }));
  EXPECT_EQ(refused->size(), 0u);
}

TEST(DimensionCtm, GoesThroughItsStoredFormAndBack) {
  SmartPointer<DimensionCtm> record = dimension(length, true, millimeter, 4);
  SmartPointer<DimensionCtm> read = readBack<DimensionCtm>(*storedForm(*record));
  EXPECT_FALSE(read->isModified());
  EXPECT_EQ(layoutOf(*read), layoutOf(*record));
  // The read record keeps millimeter with precision 4, and it is not marked modified.
  EXPECT_EQ(unitText(read->getUnit()), "1/13/4");
}

// --- DimensionDisplayCtm -----------------------------------------------------------------------------------

TEST(DimensionDisplayCtm, ShowsBothMembersInTheDisplayUnit) {
  SmartPointer<DimensionDisplayCtm> record(new DimensionDisplayCtm());
  // Defaults make both members length in millimeter with precision 4, and the display name comes
  // from the quantity.
  record->setDefaults();
  EXPECT_EQ(layoutOf(*record), (std::vector<std::string>{"Nominal:Array", "Deviation:Array"}));
  EXPECT_EQ(record->getQuantity(), length);
  EXPECT_EQ(unitText(record->getUnit(false)), "1/13/4");
  EXPECT_EQ(unitText(record->getUnit(true)), "1/13/4");
  EXPECT_EQ(record->getMember(true)->getClassId(), classid::DimensionCtm);
  EXPECT_EQ(record->getDisplayName().getName(), u"Length");
  EXPECT_EQ(record->getClassId(), 0x20050);
  EXPECT_TRUE(record->isKindOf(classid::Element));

  SmartPointer<DimensionDisplayCtm> angles(new DimensionDisplayCtm(angle, true));
  // Built for angle, both members start in degree with precision 2.
  EXPECT_EQ(unitText(angles->getUnit(false)), "9/1/2");
  EXPECT_EQ(angles->getDisplayName().getName(), u"Angle");
}

TEST(DimensionDisplayCtm, OffersEachMemberAsAParameterOfItsOwn) {
  SmartPointer<DimensionDisplayCtm> record(new DimensionDisplayCtm(length, true));
  SmartPointer<ParameterSet> set = parametersOf(*record, ParameterOptions(false, true));
  EXPECT_EQ(describe(*set),
            (std::vector<std::string>{"CustomizableParameter Nominal|Nominal|Nominal display settings|v",
                                      "CustomizableParameter Deviation|Deviation|Deviation display settings|v"}));
  SmartPointer<Parameter> nominal = set->getParameter(0);
  // Each member parameter carries its own nested set of Unit and Precision.
  EXPECT_EQ(describe(*nominal->getParameterSet()),
            (std::vector<std::string>{"UIntParameter Unit|Unit|Select a unit|v",
                                      "UIntParameter Precision|Precision|Set the precision|v"}));
  // The member parameter's summary is worked out against the record that holds it.
  EXPECT_EQ(static_cast<CustomizableParameter*>(nominal.getBody())->getSummaryText(*record),
            u"Unit: mm, precision: 4");
}

// A member of another class, as malformed stored data may bring, is a failure the caller can handle.
TEST(DimensionDisplayCtm, RefusesAMemberOfAnotherClass) {
  SmartPointer<DimensionDisplayCtm> record(new DimensionDisplayCtm());
  SmartPointer<ColorCtm> color(new ColorCtm());
  color->setDefaults();
  record->addArray(u"Nominal", color, noNotification);
  record->addArray(u"Deviation", SmartPointer<Array>(new Array()), noNotification);
  for (bool deviation : {false, true}) {
    // getUnit(false) reads Nominal, which holds a ColorCtm, and getUnit(true) reads Deviation, a
    // plain Array; each fails with the member's name in the message.
    std::optional<Exception> failure = raised([&] { record->getUnit(deviation); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->getReason(), &MSG_MemberHasWrongClass);
    EXPECT_EQ(failure->getReasonText(), deviation ? u"\uE000The member 'Deviation' is not a DimensionCtm."
                                                  : u"\uE000The member 'Nominal' is not a DimensionCtm.");
  }
}

TEST(DimensionDisplayCtm, GoesThroughItsStoredFormAndBack) {
  SmartPointer<DimensionDisplayCtm> record(new DimensionDisplayCtm(angle, true));
  // Index 2 is "Unit" in the DimensionCtm layout checked above.
  record->getMember(true)->setUInt(2, 0, undefinedIid);  // the deviation in radians
  SmartPointer<DimensionDisplayCtm> read = readBack<DimensionDisplayCtm>(*storedForm(*record));
  EXPECT_EQ(layoutOf(*read), layoutOf(*record));
  EXPECT_EQ(unitText(read->getUnit(false)), "9/1/2");
  // After the round trip the deviation keeps unit 0 while the nominal member stays in degree.
  EXPECT_EQ(unitText(read->getUnit(true)), "9/0/2");
}

// --- DimensionSettingsElement and its collection -------------------------------------------------------------

SmartPointer<DimensionSettingsElement> element() {
  // setDefaults fills all three quantities, so each test starts with Angle, Length and Multiplier
  // present.
  SmartPointer<DimensionSettingsElement> settings(new DimensionSettingsElement());
  settings->setDefaults();
  return settings;
}

TEST(DimensionSettingsElement, HoldsTheDisplaySettingsOfThreeQuantities) {
  SmartPointer<DimensionSettingsElement> settings = element();
  EXPECT_TRUE(settings->isModified());
  EXPECT_EQ(layoutOf(*settings), (std::vector<std::string>{"Angle:Array", "Length:Array", "Multiplier:Array"}));
  EXPECT_EQ(unitText(settings->getNominalUnit(angle)), "9/1/2");
  EXPECT_EQ(unitText(settings->getNominalUnit(length)), "1/13/4");
  EXPECT_EQ(unitText(settings->getNominalUnit(multiplier)), "12/0/2");
  EXPECT_EQ(settings->getDisplaySettings(length)->getQuantity(), length);
  // Quantity 3 is not one of the three held, so no display settings come back.
  EXPECT_FALSE(settings->getDisplaySettings(3).isValid());
  EXPECT_EQ(settings->getTypeText(), u"Dimension Settings");
  // Asked through the record base, the kind text is the element's own.
  EXPECT_EQ(static_cast<const Customizable&>(*settings).getKindText(), u"Dimension Settings");
  EXPECT_EQ(settings->getClassId(), 0x20051);
  EXPECT_TRUE(settings->isKindOf(classid::ListElement));
}

TEST(DimensionSettingsElement, AnswersUnitRequests) {
  SmartPointer<DimensionSettingsElement> settings = element();
  // Asked through the UnitProvider interface; positive length is answered from the Length settings
  // but keeps its own quantity id 8, and mass, which has no settings, gets no unit either way.
  UnitProvider& provider = *settings;
  // Positive Length is shown as Length is, with its own quantity.
  EXPECT_EQ(unitText(provider.getNominalUnit(positiveLength)), "8/13/4");
  EXPECT_EQ(unitText(provider.getNominalUnit(mass)), "none");
  EXPECT_EQ(unitText(provider.getDeviationUnit(mass)), "none");

  // The deviation of lengths in meters with one decimal.
  SmartPointer<DimensionCtm> deviation = settings->getDisplaySettings(length)->getMember(true);
  // Changing the Length deviation member moves the deviation unit of both length and positive
  // length, while their nominal unit stays millimeter.
  deviation->setUInt(deviation->getIndex(u"Unit"), 0, undefinedIid);
  deviation->setUInt(deviation->getIndex(u"Precision"), 1, undefinedIid);
  EXPECT_EQ(unitText(provider.getDeviationUnit(length)), "1/0/1");
  EXPECT_EQ(unitText(provider.getDeviationUnit(positiveLength)), "8/0/1");
  EXPECT_EQ(unitText(provider.getNominalUnit(positiveLength)), "8/13/4");
}

TEST(DimensionSettingsElement, OffersEachQuantityAsAParameter) {
  SmartPointer<DimensionSettingsElement> settings = element();
  SmartPointer<ParameterSet> set = parametersOf(*settings, ParameterOptions(true, true));
  // One CustomizableParameter per quantity in layout order; index 1 is Length, whose nested set
  // holds Unit and Precision.
  EXPECT_EQ(describe(*set), (std::vector<std::string>{"CustomizableParameter Angle|Angle||ev",
                                                     "CustomizableParameter Length|Length||ev",
                                                     "CustomizableParameter Multiplier|Multiplier||ev"}));
  EXPECT_EQ(describe(*set->getParameter(1)->getParameterSet()).size(), 2u);
}

TEST(DimensionSettingsElement, RefusesAMemberOfAnotherClass) {
  SmartPointer<DimensionSettingsElement> settings(new DimensionSettingsElement());
  // "Length" holds a DimensionCtm directly; asking for positive length reaches that member and
  // fails, which shows positive length is looked up under "Length".
  settings->addArray(u"Length", dimension(length, true, 0, 2), noNotification);
  std::optional<Exception> failure = raised([&] { settings->getNominalUnit(positiveLength); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReasonText(), u"\uE000The member 'Length' is not a DimensionDisplayCtm.");
}

TEST(DimensionSettingsElement, GoesThroughItsStoredFormAndBack) {
  SmartPointer<DimensionSettingsElement> settings = element();
  SmartPointer<DimensionSettingsElement> read = readBack<DimensionSettingsElement>(*storedForm(*settings));
  EXPECT_EQ(layoutOf(*read), layoutOf(*settings));
  // Positive length is still answered from the Length member after reading back.
  EXPECT_EQ(unitText(read->getNominalUnit(positiveLength)), "8/13/4");
}

TEST(DimensionSettingsCollection, MakesElementsWithTheirDefaults) {
  SmartPointer<DimensionSettingsCollection> collection(new DimensionSettingsCollection());
  // initialize makes one element, which is the default and has its defaults set.
  collection->initialize(u"Settings");
  ASSERT_EQ(collection->getElementCount(), 1u);
  SmartPointer<Element> first = collection->getDefault();
  ASSERT_EQ(first->getClassId(), classid::DimensionSettingsElement);
  auto& settings = static_cast<DimensionSettingsElement&>(*first);
  EXPECT_EQ(unitText(settings.getNominalUnit(angle)), "9/1/2");
  EXPECT_EQ(unitText(settings.getDeviationUnit(length)), "1/13/4");
  EXPECT_EQ(collection->getText(), u"Dimension Settings");
  EXPECT_EQ(collection->getName(), u"Dimension Settings");
  EXPECT_EQ(collection->getSenderClassUid(), 0x20051);
  EXPECT_EQ(collection->getClassId(), 0x20077);
  EXPECT_EQ(collection->getClassName(), u"DimensionSettingsCollection");
  EXPECT_TRUE(collection->isKindOf(classid::CollectionFacade));

  // A copy has its own elements.
  SmartPointer<Storable> copy = collection->clone();
  ASSERT_EQ(copy->getClassId(), classid::DimensionSettingsCollection);
  auto& copied = static_cast<DimensionSettingsCollection&>(*copy);
  ASSERT_EQ(copied.getElementCount(), 1u);
  EXPECT_NE(copied.getElement(0).getBody(), first.getBody());
  EXPECT_EQ(unitText(static_cast<DimensionSettingsElement&>(*copied.getElement(0)).getNominalUnit(length)), "1/13/4");
}

// --- ColorCtm --------------------------------------------------------------------------------------------------

TEST(ColorCtm, HoldsThreeBytes) {
  SmartPointer<ColorCtm> black(new ColorCtm());
  // setDefaults gives black, all three bytes 0.
  black->setDefaults();
  EXPECT_EQ(layoutOf(*black), (std::vector<std::string>{"Red:UChar", "Green:UChar", "Blue:UChar"}));
  EXPECT_EQ(black->getUChar(u"Red", 1), 0);
  EXPECT_EQ(black->getClassId(), 0x2003A);

  SmartPointer<ColorCtm> orange(new ColorCtm());
  // Initialising from a Color marks the record modified, and all three bytes survive the stored
  // form.
  orange->initialise(Color(255, 128, 0));
  EXPECT_TRUE(orange->isModified());
  SmartPointer<ColorCtm> read = readBack<ColorCtm>(*storedForm(*orange));
  EXPECT_EQ(read->getUChar(u"Red", 0), 255);
  EXPECT_EQ(read->getUChar(u"Green", 0), 128);
  EXPECT_EQ(read->getUChar(u"Blue", 1), 0);
  // A colour offers no summary format.
  EXPECT_FALSE(read->getSummaryFormat().isValid());
}

TEST(ColorCtm, OffersOneParameterPerByte) {
  SmartPointer<ColorCtm> color(new ColorCtm());
  color->setDefaults();
  SmartPointer<ParameterSet> set = parametersOf(*color, ParameterOptions(false, true));
  EXPECT_EQ(describe(*set), (std::vector<std::string>{"UCharParameter Red|Red|Red|v", "UCharParameter Green|Green|Green|v",
                                                     "UCharParameter Blue|Blue|Blue|v"}));
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Each byte parameter goes up to 255.
    EXPECT_EQ(static_cast<UCharParameter*>(set->getParameter(i).getBody())->getMaximum(), 255);
  }
  // A byte of another type is refused in a tracked record.
  EXPECT_TRUE(raised([&] { color->setUInt(0, 300u, undefinedIid); }));
}

}  // namespace
}  // namespace zor::base
