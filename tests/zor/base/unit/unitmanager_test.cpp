/*
 * Tests cover quantity lookup, unit definitions read from the unit tables, the "default" and
 * "display" unit systems, conversion between units, and the per-quantity unit text lists.
 * getUnitDefinition caches one object per key of id, quantity, precision and rounding. Unit
 * systems hand out UnitReference objects that point at such definitions. The conversion cases
 * match value times factor plus offset into the quantity's default unit, and conversion raises
 * when the quantities differ. The shared mark string and expectRaised are used throughout, and one
 * test runs in a fresh process so that the systems are first built while eight threads race for
 * them.
 */
#include "zor/base/unit/unitmanager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "support/germanlocale.h"
#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/base/unit/quantity.h"
#include "zor/base/unit/unitreference.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor::base {
namespace {

using test::GermanLocale;
using test::raised;

// A single untranslatedMarkChar. Marked table texts begin with it, so expected strings prepend it
// instead of spelling it out.
const WString mark(1, untranslatedMarkChar);

// Requires the operation to raise, then compares the reason by address, so it pins the exact
// MessageRecord rather than its wording. On a mismatch it prints the reason text.
void expectRaised(const MessageRecord& message, const std::function<void()>& operation) {
  const std::optional<Exception> failure = raised(operation);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &message) << StringConverter::toString(failure->getReasonText());
}

// Precision 2 without rounding. Because definitions are cached per key, repeated calls with the
// same id and quantity return one object.
SmartPointer<Unit> unit(UnitId id, QuantityId quantity) { return getUnitDefinition(id, quantity, 2, Unit::none); }

// --- Quantities --------------------------------------------------------------------------------------------

TEST(QuantityTest, NamesById) {
  // Indexed by QuantityId, with 14 names for ids 0 to 13. Id 14 is the first invalid one, as the
  // next test checks.
  const std::vector<WString> names = {u"Unknown",
                                      u"Length",
                                      u"Mass",
                                      u"Time",
                                      u"Electric Current",
                                      u"Thermodynamic Temperature",
                                      u"Amount of Substance",
                                      u"Luminous Intensity",
                                      u"Positive Length",
                                      u"Angle",
                                      u"Velocity",
                                      u"Acceleration",
                                      u"Multiplier",
                                      u"Counter"};
  for (QuantityId id = 0; id < names.size(); ++id) {
    EXPECT_EQ(Quantity::getName(id), names[id]);
    EXPECT_EQ(getQuantity(id)->getId(), id);
    // Two lookups of the same id yield the same body, so quantities are shared objects rather than
    // fresh copies.
    EXPECT_EQ(getQuantity(id).getBody(), getQuantity(id).getBody());
  }
}

// Pins the whole exception record: reason number, text, function, class, file tag and reported
// source position. Moving the raise statement inside the quantity code changes the position and
// fails this test.
TEST(QuantityTest, UnknownIdsRaise) {
  const std::optional<Exception> failure = raised([] { Quantity::getName(14); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 35);
  EXPECT_EQ(failure->getReasonText(), u"Invalid quantity identifier.");
  EXPECT_EQ(failure->getFunction(), &FNC_getName);
  EXPECT_EQ(failure->getClass(), &CLS_Quantity);
  EXPECT_STREQ(failure->getFile(), "base/quantity");
  EXPECT_EQ(failure->getLine(), 79);
  // getQuantity raises the same message record as getName for an out-of-range id.
  expectRaised(MSG_InvalidQuantityIdentifier, [] { getQuantity(0xFFFF); });
}

// --- Unit definitions ----------------------------------------------------------------------------------

TEST(UnitDefinitionTest, ReadsItsTableRow) {
  // Row 13 of the length table, asked for with precision 4, keeps the precision and rounding it
  // was given.
  const SmartPointer<Unit> millimeter = getUnitDefinition(13, 1, 4, Unit::none);
  EXPECT_FALSE(millimeter->isReference());
  EXPECT_EQ(millimeter->getId(), 13);
  EXPECT_EQ(millimeter->getQuantityId(), 1);
  EXPECT_EQ(millimeter->getPrecision(), 4);
  EXPECT_EQ(millimeter->getRounding(), Unit::none);
  // The display form carries one leading mark, then the separator's space if there is one, then
  // the symbol's text. For millimeter the separator is the mark plus a space and the symbol is the
  // mark plus "mm", which together give the mark followed by " mm".
  EXPECT_EQ(millimeter->getSymbol(false), mark + u"mm");
  EXPECT_EQ(millimeter->getSymbol(true), mark + u" mm");
  EXPECT_EQ(millimeter->getUnitName(), u"millimeter");
  EXPECT_EQ(millimeter->getUnitsName(), u"millimeters");
  EXPECT_EQ(millimeter->getAbbreviation(), mark + u"mm");
  EXPECT_EQ(millimeter->getOffset(), 0);
  // Compared exactly, so the table must store 0.001 itself and not a computed value.
  EXPECT_EQ(millimeter->getFactor(), 0.001);
  // Without separator the display symbol is the mark and the symbol.
  EXPECT_EQ(unit(21, 1)->getSymbol(true), mark + u"\"");
  EXPECT_EQ(unit(0, 12)->getSymbol(true), mark);
  // An unmarked symbol is shown as it translates.
  EXPECT_EQ(unit(24, 1)->getSymbol(true), mark + u" mile");
}

// Every part of the key counts: changing the precision, the rounding or the quantity yields
// another object. Fixed definitions are cached per id and quantity in the same way.
TEST(UnitDefinitionTest, OneObjectPerKey) {
  const SmartPointer<Unit> a = getUnitDefinition(13, 1, 4, Unit::none);
  EXPECT_EQ(a.getBody(), getUnitDefinition(13, 1, 4, Unit::none).getBody());
  EXPECT_NE(a.getBody(), getUnitDefinition(13, 1, 3, Unit::none).getBody());
  EXPECT_NE(a.getBody(), getUnitDefinition(13, 1, 4, 2).getBody());
  EXPECT_NE(a.getBody(), getUnitDefinition(13, 8, 4, Unit::none).getBody());
  EXPECT_EQ(getFixedUnitDefinition(13, 1).getBody(), getFixedUnitDefinition(13, 1).getBody());
  // The definition for Positive Length reports quantity 8, although its rows come from the length
  // table.
  EXPECT_EQ(getFixedUnitDefinition(13, 8)->getQuantity()->getId(), 8);
}

// Length has 27 rows, so id 27 is the first bad one. Angle has 2 rows, so id 2 fails for quantity
// 9. With a bad quantity the quantity message is raised instead of the unit message.
TEST(UnitDefinitionTest, IdsThatNameNoRowRaise) {
  expectRaised(MSG_InvalidUnitIdentifier, [] { getUnitDefinition(27, 1, 2, Unit::none); });
  expectRaised(MSG_InvalidUnitIdentifier, [] { getFixedUnitDefinition(2, 9); });
  expectRaised(MSG_InvalidUnitIdentifier, [] { getUnitDefinition(0xFFFF, 0, 2, Unit::none); });
  expectRaised(MSG_InvalidQuantityIdentifier, [] { getUnitDefinition(0, 14, 2, Unit::none); });
  expectRaised(MSG_InvalidQuantityIdentifier, [] { getFixedUnitDefinition(0, 0xFFFF); });
}

// The expected text, with "." as the decimal mark and "1.e-003" for the factor, is asserted while
// a German locale is active. Unit::none precision and rounding print as "None".
TEST(UnitDefinitionTest, Dump) {
  const GermanLocale german;
  EXPECT_EQ(getUnitDefinition(13, 1, Unit::none, Unit::none)->dump(),
            u"UnitDefinition\n"
            u"id ................. = 13\n"
            u"quantity ........... = 1 (\"Length\")\n"
            u"offset ............. = 0.\n"
            u"factor ............. = 1.e-003\n"
            u"precision .......... = None\n"
            u"rounding ........... = None\n"
            u"symbol ............. = \"\uE000 mm\"\n"
            u"unitName ........... = \"millimeter\"\n"
            u"unitsName .......... = \"millimeters\"\n"
            u"abbreviation ....... = \"\uE000mm\"\n");
  // Celsius shows the nonzero offset, and explicit precision and rounding print as numbers.
  const WString celsius = getUnitDefinition(21, 5, 2, 3)->dump();
  EXPECT_NE(celsius.find(u"offset ............. = 273.15\n"), WString::npos);
  EXPECT_NE(celsius.find(u"precision .......... = 2\nrounding ........... = 3\n"), WString::npos);
}

// --- Unit systems ------------------------------------------------------------------------------------

TEST(UnitSystemTest, DefaultAndDisplayUnits) {
  // One row per quantity, giving the unit id and precision that each of the two systems is
  // expected to hold.
  struct Row {
    UnitId defaultUnit;
    std::uint8_t defaultPrecision;
    UnitId displayUnit;
    std::uint8_t displayPrecision;
  };
  // Indexed by quantity. For example, quantity 5 is stored in unit 0 but shown in unit 21, and
  // quantity 9 is stored in unit 0 but shown in unit 1.
  const std::vector<Row> rows = {{0, 0, 0, 0}, {13, 4, 13, 4}, {0, 4, 0, 4}, {0, 0, 0, 0}, {0, 2, 0, 2},
                                 {0, 2, 21, 2}, {0, 4, 0, 4},  {0, 4, 0, 4}, {13, 4, 13, 4}, {0, 2, 1, 2},
                                 {1, 1, 1, 1}, {1, 1, 1, 1},   {0, 2, 0, 2}, {0, 0, 0, 0}};
  for (QuantityId quantity = 0; quantity < rows.size(); ++quantity) {
    SCOPED_TRACE(testing::Message() << "quantity " << quantity);
    const SmartPointer<Unit> stored = UnitManager::getUnit(u"default", quantity);
    const SmartPointer<Unit> shown = UnitManager::getUnit(u"display", quantity);
    // A system entry is a reference object, yet its id, quantity and precision read through to the
    // unit it points at.
    EXPECT_TRUE(stored->isReference());
    EXPECT_EQ(stored->getQuantityId(), quantity);
    EXPECT_EQ(stored->getId(), rows[quantity].defaultUnit);
    EXPECT_EQ(stored->getPrecision(), rows[quantity].defaultPrecision);
    EXPECT_EQ(stored->getRounding(), Unit::none);
    EXPECT_EQ(shown->getId(), rows[quantity].displayUnit);
    EXPECT_EQ(shown->getPrecision(), rows[quantity].displayPrecision);
    EXPECT_EQ(shown->getRounding(), Unit::none);
    // getDefaultUnit(q) returns the same object as the "default" system's entry for q.
    EXPECT_EQ(UnitManager::getDefaultUnit(quantity).getBody(), stored.getBody());
  }
  // Both systems refer to one unit object where their rows agree.
  const auto target = [](const WString& system, QuantityId quantity) {
    return static_cast<UnitReference*>(UnitManager::getUnit(system, quantity).getBody())->getUnit().getBody();
  };
  // Both systems use unit 13 at precision 4 for length, so they share one definition. Their angle
  // rows differ, so those definitions differ.
  EXPECT_EQ(target(u"default", 1), target(u"display", 1));
  EXPECT_NE(target(u"default", 9), target(u"display", 9));
  EXPECT_EQ(UnitManager::getUnit(u"display", 9)->getUnitName(), u"degree");
  EXPECT_EQ(UnitManager::getUnit(u"default", 9)->getUnitName(), u"radian");
}

TEST(UnitSystemTest, UnknownSystemsAndQuantitiesRaise) {
  // System names match case-sensitively, so "Default" is not found.
  expectRaised(MSG_UnitNotFound, [] { UnitManager::getUnit(u"metric", 1); });
  expectRaised(MSG_UnitNotFound, [] { UnitManager::getUnit(u"Default", 1); });
  // A known system with an unknown quantity raises a different message than an unknown system.
  expectRaised(MSG_QuantityNotFound, [] { UnitManager::getUnit(u"default", 14); });
}

TEST(UnitSystemTest, ReferenceDump) {
  // A reference dump starts with its own header and system name, then "---> " followed by the dump
  // of the target definition.
  const WString text = UnitManager::getUnit(u"display", 5)->dump();
  EXPECT_EQ(text.substr(0, text.find(u"UnitDefinition")),
            u"UnitReference\nname ............... = \"display\"\nunit ............... = ---> ");
  EXPECT_NE(text.find(u"id ................. = 21\n"), WString::npos);
}

TEST(UnitSystemTest, AnEntryCanBeReplaced) {
  // The result is discarded; only the side effect of a lookup matters here.
  UnitManager::getDefaultUnit(2);
  // Entries are keyed by system name and the unit's quantity. Registering a second length unit
  // replaces the first, and the never-registered quantity 2 stays missing.
  const SmartPointer<Unit> entry = registerUnitSystemEntry(u"test system", unit(23, 1));
  EXPECT_EQ(UnitReference::get(u"test system", 1).getBody(), entry.getBody());
  registerUnitSystemEntry(u"test system", unit(22, 1));
  EXPECT_EQ(UnitReference::get(u"test system", 1)->getId(), 22);
  expectRaised(MSG_UnitNotFound, [] { UnitReference::get(u"test system", 2); });
}

// Eight threads ask for the same entry at once, and all must get one object, so the systems are
// built only once. It needs a fresh process because earlier tests in this process have already
// built them.
void concurrentFirstUse() {
  std::vector<const Unit*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = UnitManager::getUnit(u"display", 5).getBody(); });
  }
  for (std::thread& thread : threads) thread.join();
  for (const Unit* shown : seen) EXPECT_EQ(shown, seen[0]);
  EXPECT_EQ(seen[0]->getId(), 21);
}

TEST(UnitSystemTest, ConcurrentFirstUseBuildsOneSystem) { test::inFreshProcess(concurrentFirstUse); }

// --- Conversion ---------------------------------------------------------------------------------------

TEST(ConvertTest, BetweenUnitsOfOneQuantity) {
  struct Case {
    double value;
    UnitId from;
    UnitId to;
    QuantityId quantity;
    double expected;
  };
  // pi computed as 4·atan(1), the same way the expected radian values are derived.
  const double pi = 4 * std::atan(1.0);
  // Each case converts through the default unit. For example, 100 °C becomes 373.15 K, which reads
  // back as 212 °F. The degree case follows from a factor of pi/180, which gives pi/2 for 90
  // degrees.
  const std::vector<Case> cases = {
      {25.4, 13, 21, 1, 1},        // millimeters to inches
      {1, 21, 13, 1, 25.4},        // inches to millimeters
      {1, 24, 0, 1, 1609},         // a mile
      {1, 22, 21, 1, 12},          // a foot in inches
      {72, 25, 21, 1, 1},          // points in an inch
      {0, 21, 0, 5, 273.15},       // Celsius to kelvin
      {212, 22, 0, 5, 373.15},     // Fahrenheit to kelvin
      {32, 22, 0, 5, 273.15},
      {100, 21, 22, 5, 212},       // Celsius to Fahrenheit
      {90, 1, 0, 9, pi / 2},       // degrees to radians
      {50, 1, 0, 12, 0.5},         // percent
      {2, 22, 21, 3, 120},         // hours to minutes
      {1500, 0, 8, 2, 1.5},        // grams to kilograms
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to << " of " << c.quantity);
    // The tolerance is relative: 1e-9 times the larger of 1 and |expected|, so the mile case
    // allows about 1.6e-6.
    EXPECT_NEAR(UnitManager::convert(c.value, *unit(c.from, c.quantity), *unit(c.to, c.quantity)), c.expected,
                1e-9 * std::max(1.0, std::abs(c.expected)));
  }
}

TEST(ConvertTest, SameUnitReturnsTheValueUntouched) {
  // 0.1 + 0.2 is not exactly 0.3 in binary, so an exact match shows that no arithmetic is applied
  // when the unit is unchanged.
  const double value = 0.1 + 0.2;
  EXPECT_EQ(UnitManager::convert(value, *unit(0, 1), *unit(0, 1)), value);
  // The same unit id with another precision is still the same unit.
  EXPECT_EQ(UnitManager::convert(value, *getUnitDefinition(13, 1, 4, Unit::none), *unit(13, 1)), value);
  // A reference to the default length unit and a bare id-13 definition count as the same unit.
  EXPECT_EQ(UnitManager::convert(value, *UnitManager::getUnit(u"default", 1), *unit(13, 1)), value);
}

TEST(ConvertTest, AcrossQuantitiesRaises) {
  // A length unit and a mass unit, which belong to different quantities.
  const std::optional<Exception> failure = raised([] { UnitManager::convert(1, *unit(0, 1), *unit(3, 2)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 29);
  EXPECT_EQ(failure->getReasonText(), u"Incompatible quantities.");
  EXPECT_EQ(failure->getClass(), &CLS_UnitManager);
  EXPECT_EQ(failure->getFunction(), &FNC_convert);
  EXPECT_STREQ(failure->getFile(), "base/unitmanager");
  // As with quantities, the reported class, function, file tag and source position are all pinned.
  EXPECT_EQ(failure->getLine(), 76);
  // Length and Positive Length share a table, not a quantity.
  expectRaised(MSG_IncompatibleQuantities, [] { UnitManager::convert(1, *unit(13, 1), *unit(13, 8)); });
}

TEST(ConvertTest, ToDefaultUnit) {
  EXPECT_NEAR(UnitManager::convertToDefault(1, *unit(21, 1)), 25.4, 1e-12);
  EXPECT_NEAR(UnitManager::convertToDefault(1, *unit(1, 9)), 4 * std::atan(1.0) / 180, 1e-15);
  EXPECT_NEAR(UnitManager::convertToDefault(0, *unit(21, 5)), 273.15, 1e-12);
  // Quantity 0 has only the neutral row, so the value comes back bit for bit.
  EXPECT_EQ(UnitManager::convertToDefault(7.5, *unit(0, 0)), 7.5);
}

// convertFromDefault is a free function and the inverse of convertToDefault.
TEST(ConvertTest, FromDefaultUnit) {
  EXPECT_NEAR(convertFromDefault(25.4, *unit(21, 1)), 1, 1e-12);
  EXPECT_NEAR(convertFromDefault(std::atan(1.0) * 2, *unit(1, 9)), 90, 1e-12);
  EXPECT_NEAR(convertFromDefault(273.15, *unit(21, 5)), 0, 1e-12);
  EXPECT_NEAR(convertFromDefault(373.15, *unit(22, 5)), 212, 1e-12);
  // Quantity 0 and the default unit itself leave the value as it is, bit for bit.
  EXPECT_EQ(convertFromDefault(0.1, *unit(0, 0)), 0.1);
  EXPECT_EQ(convertFromDefault(0.1, *unit(13, 1)), 0.1);
  // There and back.
  for (const double x : {-17.25, 0.0, 1e-3, 85.0, 12345.678}) {
    // The round trip through inches must reproduce each input to within 1e-9, including negative
    // values and zero.
    EXPECT_NEAR(convertFromDefault(UnitManager::convertToDefault(x, *unit(21, 1)), *unit(21, 1)), x, 1e-9);
  }
}

TEST(UnitSystemTest, DisplayUnit) {
  // getDisplayUnit returns the same object as the "display" system's entry.
  EXPECT_EQ(getDisplayUnit(9).getBody(), UnitManager::getUnit(u"display", 9).getBody());
  EXPECT_EQ(getDisplayUnit(5)->getUnitName(), u"Celsius");
  EXPECT_EQ(getDisplayUnit(1)->getPrecision(), 4);
  expectRaised(MSG_QuantityNotFound, [] { getDisplayUnit(14); });
}

// --- Unit texts --------------------------------------------------------------------------------------------

TEST(UnitTextsTest, NameAndSymbolPerRow) {
  // One string per table row, made of the name followed by the symbol in parentheses, with a
  // single leading mark. Length has 27 rows.
  const std::vector<WString> length = getUnitTexts(1);
  ASSERT_EQ(length.size(), 27u);
  EXPECT_EQ(length[0], mark + u"meter (m)");
  EXPECT_EQ(length[13], mark + u"millimeter (mm)");
  EXPECT_EQ(length[21], mark + u"inch (\")");
  EXPECT_EQ(getUnitTexts(9)[1], mark + u"degree (\u00B0)");
  EXPECT_EQ(getUnitTexts(12)[0], mark + u"1 ()");
  // The neutral quantity has a marked empty name and symbol, which leaves only the space and the
  // empty parentheses.
  EXPECT_EQ(getUnitTexts(0), std::vector<WString>{mark + u" ()"});
  // An unknown quantity gives an empty list rather than raising.
  EXPECT_TRUE(getUnitTexts(14).empty());
}

TEST(UnitTextsTest, TranslatesNamesAndUnmarkedSymbols) {
  // Translations added under this language apply to names and to unmarked symbols only.
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc());
  addTranslation(u"meter", u"Meter");
  addTranslation(u"yd", u"Yd");
  addTranslation(u"m", u"M");
  const std::vector<WString> texts = getUnitTexts(1);
  // Reset right after building the texts, so that nothing later in the process sees the German
  // language.
  resetLanguage();
  // "meter" translates, but the marked symbol "m" keeps its text even though a translation for it
  // exists.
  EXPECT_EQ(texts[0], mark + u"Meter (m)");
  // "yard" has no translation, while the unmarked symbol "yd" is translated.
  EXPECT_EQ(texts[23], mark + u"yard (Yd)");
}

}  // namespace
}  // namespace zor::base
