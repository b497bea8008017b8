/*
 * Checks the static unit tables: how many rows each quantity has, the seven fields of selected
 * rows, and the factors of the degree and Fahrenheit rows. Marked fields begin with mark, and
 * Positive Length reuses the storage of the length table.
 */
#include "zor/base/unit/unittable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zor::base {
namespace {

const WString mark(1, untranslatedMarkChar);

// Indexed by quantity. The total of 171 leaves out quantity 8 because its rows are the length rows
// counted already: 1+27+21+24+21+23+21+21+2+3+3+3+1 = 171.
TEST(UnitTableTest, RowCountsPerQuantity) {
  const std::vector<std::size_t> counts = {1, 27, 21, 24, 21, 23, 21, 21, 27, 2, 3, 3, 3, 1};
  std::size_t total = 0;
  for (QuantityId quantity = 0; quantity < counts.size(); ++quantity) {
    EXPECT_EQ(getUnitTable(quantity).size(), counts[quantity]) << "quantity " << quantity;
    if (quantity != 8) total += getUnitTable(quantity).size();
  }
  EXPECT_EQ(total, 171u);
  // Positive Length is the length table itself.
  EXPECT_EQ(getUnitTable(8).data(), getUnitTable(1).data());
  // An out-of-range quantity yields an empty table instead of raising.
  EXPECT_TRUE(getUnitTable(14).empty());
  EXPECT_TRUE(getUnitTable(0xFFFF).empty());
}

// Names one row by quantity and position, together with its expected contents.
struct RowCase {
  QuantityId quantity;
  std::size_t id;
  UnitTableRow row;
};

TEST(UnitTableTest, SampleRows) {
  // The separator used by units whose display symbol is set off by a space.
  const WString blank = mark + u" ";
  // Fields in order: separator, symbol, singular name, plural name, abbreviation, offset, factor.
  // For example, the point is 0.0254/72 m, a seventy-second of an inch.
  const std::vector<RowCase> cases = {
      {0, 0, {mark, mark, mark, mark, mark, 0, 1}},
      {1, 0, {blank, mark + u"m", u"meter", u"meters", mark + u"m", 0, 1}},
      {1, 1, {blank, mark + u"Ym", u"yottameter", u"yottameters", mark + u"Ym", 0, 1e24}},
      {1, 10, {blank, mark + u"dam", u"dekameter", u"dekameters", mark + u"dam", 0, 10}},
      {1, 13, {blank, mark + u"mm", u"millimeter", u"millimeters", mark + u"mm", 0, 0.001}},
      {1, 14, {blank, mark + u"\u00B5m", u"micrometer", u"micrometers", mark + u"\u00B5m", 0, 1e-6}},
      {1, 20, {blank, mark + u"ym", u"yoctometer", u"yoctometers", mark + u"ym", 0, 1e-24}},
      {1, 21, {mark, mark + u"\"", u"inch", u"inches", u"in", 0, 0.0254}},
      {1, 22, {mark, mark + u"'", u"foot", u"feet", u"ft", 0, 0.3048}},
      {1, 23, {blank, u"yd", u"yard", u"yards", u"yd", 0, 0.9144}},
      {1, 24, {blank, u"mile", u"mile", u"miles", u"mile", 0, 1609}},
      {1, 25, {blank, u"pt", u"point", u"points", u"pt", 0, 0.0254 / 72}},
      {1, 26, {blank, u"pica", u"pica", u"picas", u"pica", 0, 0.0254 / 6}},
      // The whole composed name is marked.
      {2, 13, {blank, mark + u"mg", mark + u"milligram", mark + u"milligrams", mark + u"mg", 0, 0.001}},
      {3, 8, {blank, mark + u"ks", u"kilosecond", u"kiloseconds", mark + u"ks", 0, 1000}},
      {3, 21, {blank, u"min", u"minute", u"minutes", u"min", 0, 60}},
      {3, 22, {blank, u"h", u"hour", u"hour", u"h", 0, 3600}},
      {3, 23, {blank, u"d", u"day", u"days", u"d", 0, 86400}},
      {4, 13, {blank, mark + u"mA", mark + u"milliampere", mark + u"milliamperes", mark + u"mA", 0, 0.001}},
      {5, 13, {blank, mark + u"mK", u"millikelvin", u"millikelvin", mark + u"mK", 0, 0.001}},
      {5, 21, {mark, mark + u"\u00B0C", u"Celsius", u"Celsius", mark + u"\u00B0C", 273.15, 1}},
      {6, 8, {blank, mark + u"kmol", mark + u"kilomole", mark + u"kilomole", mark + u"kmol", 0, 1000}},
      {7, 13, {blank, mark + u"mcd", mark + u"millicandela", mark + u"millicandela", mark + u"mcd", 0, 0.001}},
      {9, 0, {blank, mark + u"rad", u"radian", u"radians", u"rad", 0, 1}},
      {10, 1, {blank, mark + u"mm/s", u"millimeter per second", u"millimeter per second", mark + u"mm/s", 0, 0.001}},
      {10, 2, {blank, mark + u"\u00B5m/s", u"micrometer per second", u"micrometer per second", mark + u"\u00B5m/s", 0,
       1e-6}},
      {11, 0, {blank, mark + u"m/s\u00B2", u"meter per squared second", u"meter per squared second",
       mark + u"m/s\u00B2", 0, 1}},
      {12, 0, {mark, mark, u"1", u"1", mark + u"1", 0, 1}},
      {12, 1, {mark, mark + u"%", u"percent", u"percent", mark + u"%", 0, 0.01}},
      {12, 2, {mark, mark + u"\u2030", u"per mill", u"per mill", mark + u"\u2030", 0, 0.001}},
      {13, 0, {mark, mark, mark, mark, mark, 0, 1}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "quantity " << c.quantity << " row " << c.id);
    // Indexed without a bounds check, so every id listed here must be below that quantity's row
    // count.
    const UnitTableRow& row = getUnitTable(c.quantity)[c.id];
    EXPECT_EQ(row.separator, c.row.separator);
    EXPECT_EQ(row.symbol, c.row.symbol);
    EXPECT_EQ(row.unitName, c.row.unitName);
    EXPECT_EQ(row.unitsName, c.row.unitsName);
    EXPECT_EQ(row.abbreviation, c.row.abbreviation);
    // Offsets are compared exactly. Factors use EXPECT_DOUBLE_EQ because some are quotients, such
    // as 0.0254/6.
    EXPECT_EQ(row.offset, c.row.offset);
    EXPECT_DOUBLE_EQ(row.factor, c.row.factor);
  }
}

TEST(UnitTableTest, DegreeAndFahrenheitFactors) {
  const UnitTableRow& degree = getUnitTable(9)[1];
  EXPECT_EQ(degree.symbol, mark + u"\u00B0");
  EXPECT_EQ(degree.abbreviation, u"deg");
  // An exact comparison, so the table must compute pi/180 exactly as this expression does.
  EXPECT_EQ(degree.factor, 4 * std::atan(1.0) / 180);
  const UnitTableRow& fahrenheit = getUnitTable(5)[22];
  EXPECT_EQ(fahrenheit.symbol, mark + u"\u00B0F");
  // 32 degrees Fahrenheit are 273.15 K, 212 are 373.15 K.
  EXPECT_NEAR(32 * fahrenheit.factor + fahrenheit.offset, 273.15, 1e-9);
  EXPECT_NEAR(212 * fahrenheit.factor + fahrenheit.offset, 373.15, 1e-9);
}

}  // namespace
}  // namespace zor::base
