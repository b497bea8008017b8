/*
 * Builds, once, the unit tables of the quantity ids below 14 and answers one quantity's table as a
 * span. Each table is a vector of UnitTableRow made from Text pairs, whose flag decides whether
 * the untranslated mark is put in front of the stored text. prefixed() expands a base unit into
 * its own row plus one row per SI prefix, and the per-quantity builders append further rows after
 * those. A unit id is the index of its row, so rows may only be appended, never reordered.
 */
#include "zor/base/unit/unittable.h"

#include <array>
#include <cmath>
#include <vector>

namespace zor::base {

namespace {

using Table = std::vector<UnitTableRow>;

WString marked(const WString& text) { return untranslatedMarkChar + text; }

// A text of a table row, marked or not.
struct Text {
  const char16_t* text;
  bool mark;
  // The prefix is joined before marking, so a composed text carries one mark in front:
  // t(u"meter").get(u"kilo") is "kilometer" unmarked, and u(u"g").get(u"k") is the mark followed
  // by "kg".
  WString get(const WString& prefix = WString()) const { return mark ? marked(prefix + text) : prefix + text; }
};

// u: a marked text, never translated; t: a translated one.
constexpr Text u(const char16_t* text) { return {text, true}; }
constexpr Text t(const char16_t* text) { return {text, false}; }

UnitTableRow row(const Text& separator, const Text& symbol, const Text& unitName, const Text& unitsName,
                 const Text& abbreviation, double offset, double factor) {
  return {separator.get(), symbol.get(), unitName.get(), unitsName.get(), abbreviation.get(), offset, factor};
}

struct Prefix {
  const char16_t* name;
  const char16_t* symbol;
  double factor;
};

// Ordered from the largest factor to the smallest, and prefixed() walks it in order, so in every
// prefixed table the base row is id 0, yotta id 1 and yocto id 20.
constexpr std::array<Prefix, 20> prefixes{{
    {u"yotta", u"Y", 1e24}, {u"zetta", u"Z", 1e21}, {u"exa", u"E", 1e18},        {u"peta", u"P", 1e15},
    {u"tera", u"T", 1e12},  {u"giga", u"G", 1e9},   {u"mega", u"M", 1e6},        {u"kilo", u"k", 1e3},
    {u"hecto", u"h", 1e2},  {u"deka", u"da", 1e1},  {u"deci", u"d", 1e-1},       {u"centi", u"c", 1e-2},
    {u"milli", u"m", 1e-3}, {u"micro", u"\u00B5", 1e-6}, {u"nano", u"n", 1e-9},  {u"pico", u"p", 1e-12},
    {u"femto", u"f", 1e-15}, {u"atto", u"a", 1e-18}, {u"zepto", u"z", 1e-21},    {u"yocto", u"y", 1e-24},
}};

// The base row (a blank separator, offset 0, factor 1) and one row per SI prefix: the prefix joined
// to the base texts, each composed text marked as its base text is.
Table prefixed(const Text& symbol, const Text& unitName, const Text& unitsName, const Text& abbreviation) {
  Table table;
  table.push_back(row(u(u" "), symbol, unitName, unitsName, abbreviation, 0, 1));
  for (const Prefix& prefix : prefixes) {
    const WString composedSymbol = symbol.get(prefix.symbol);
    // The abbreviation of a prefixed row is the prefix symbol joined to the base symbol, not to
    // the base abbreviation, but it keeps the abbreviation's mark. Example: kilometer gets symbol
    // "km" (marked), names "kilometer" and "kilometers" (translated), abbreviation "km" (marked),
    // offset 0 and factor 1e3.
    table.push_back({marked(u" "), composedSymbol, unitName.get(prefix.name), unitsName.get(prefix.name),
                     Text{symbol.text, abbreviation.mark}.get(prefix.symbol), 0,
                     prefix.factor});
  }
  return table;
}

// One row with empty texts, offset 0 and factor 1, so a value converts unchanged.
Table unknownTable() { return {row(u(u""), u(u""), u(u""), u(u""), u(u""), 0, 1)}; }

Table lengthTable() {
  Table table = prefixed(u(u"m"), t(u"meter"), t(u"meters"), u(u"m"));
  // The non-SI rows follow the 21 prefixed rows, so inch is id 21, foot 22, yard 23, mile 24,
  // point 25 and pica 26.
  table.push_back(row(u(u""), u(u"\""), t(u"inch"), t(u"inches"), t(u"in"), 0, 0.0254));
  table.push_back(row(u(u""), u(u"'"), t(u"foot"), t(u"feet"), t(u"ft"), 0, 0.3048));
  table.push_back(row(u(u" "), t(u"yd"), t(u"yard"), t(u"yards"), t(u"yd"), 0, 0.9144));
  // Not 1609.344: the stored factor of the mile.
  table.push_back(row(u(u" "), t(u"mile"), t(u"mile"), t(u"miles"), t(u"mile"), 0, 1609));
  table.push_back(row(u(u" "), t(u"pt"), t(u"point"), t(u"points"), t(u"pt"), 0, 0.0254 / 72));
  table.push_back(row(u(u" "), t(u"pica"), t(u"pica"), t(u"picas"), t(u"pica"), 0, 0.0254 / 6));
  return table;
}

Table massTable() { return prefixed(u(u"g"), u(u"gram"), u(u"grams"), u(u"g")); }

Table timeTable() {
  Table table = prefixed(u(u"s"), t(u"second"), t(u"seconds"), u(u"s"));
  table.push_back(row(u(u" "), t(u"min"), t(u"minute"), t(u"minutes"), t(u"min"), 0, 60));
  // The plural of the hour is stored as "hour".
  table.push_back(row(u(u" "), t(u"h"), t(u"hour"), t(u"hour"), t(u"h"), 0, 3600));
  table.push_back(row(u(u" "), t(u"d"), t(u"day"), t(u"days"), t(u"d"), 0, 86400));
  return table;
}

Table currentTable() { return prefixed(u(u"A"), u(u"ampere"), u(u"amperes"), u(u"A")); }

Table temperatureTable() {
  Table table = prefixed(u(u"K"), t(u"kelvin"), t(u"kelvin"), u(u"K"));
  // Offset 273.15 with factor 1: 20 °C is 20 * 1 + 273.15 = 293.15 K. Celsius is id 21 and
  // Fahrenheit id 22.
  table.push_back(row(u(u""), u(u"\u00B0C"), t(u"Celsius"), t(u"Celsius"), u(u"\u00B0C"), 273.15, 1));
  // 32 degrees Fahrenheit are 273.15 K, and 1.8 degrees Fahrenheit are one kelvin.
  table.push_back(
      row(u(u""), u(u"\u00B0F"), t(u"Fahrenheit"), t(u"Fahrenheit"), u(u"\u00B0F"), 273.15 - 32 / 1.8, 1 / 1.8));
  return table;
}

Table amountTable() { return prefixed(u(u"mol"), u(u"mole"), u(u"mole"), u(u"mol")); }

Table luminousIntensityTable() { return prefixed(u(u"cd"), u(u"candela"), u(u"candela"), u(u"cd")); }

Table angleTable() {
  // 4 * atan(1) equals pi, so the degree factor is pi / 180, about 0.017453 radians.
  return {row(u(u" "), u(u"rad"), t(u"radian"), t(u"radians"), t(u"rad"), 0, 1),
          row(u(u""), u(u"\u00B0"), t(u"degree"), t(u"degrees"), t(u"deg"), 0, 4 * std::atan(1.0) / 180)};
}

Table velocityTable() {
  // Velocity, and likewise acceleration, are not prefixed: each has only the m, mm and µm rows,
  // with factors 1, 0.001 and 1e-6.
  return {row(u(u" "), u(u"m/s"), t(u"meter per second"), t(u"meter per second"), u(u"m/s"), 0, 1),
          row(u(u" "), u(u"mm/s"), t(u"millimeter per second"), t(u"millimeter per second"), u(u"mm/s"), 0, 0.001),
          row(u(u" "), u(u"\u00B5m/s"), t(u"micrometer per second"), t(u"micrometer per second"), u(u"\u00B5m/s"), 0,
              1e-6)};
}

Table accelerationTable() {
  return {row(u(u" "), u(u"m/s\u00B2"), t(u"meter per squared second"), t(u"meter per squared second"),
              u(u"m/s\u00B2"), 0, 1),
          row(u(u" "), u(u"mm/s\u00B2"), t(u"millimeter per squared second"), t(u"millimeter per squared second"),
              u(u"mm/s\u00B2"), 0, 0.001),
          row(u(u" "), u(u"\u00B5m/s\u00B2"), t(u"micrometer per squared second"),
              t(u"micrometer per squared second"), u(u"\u00B5m/s\u00B2"), 0, 1e-6)};
}

Table multiplierTable() {
  // The plain number row has an empty symbol; percent and per mill scale by 0.01 and 0.001, so 5 %
  // is 0.05 in the first row.
  return {row(u(u""), u(u""), t(u"1"), t(u"1"), u(u"1"), 0, 1),
          row(u(u""), u(u"%"), t(u"percent"), t(u"percent"), u(u"%"), 0, 0.01),
          row(u(u""), u(u"\u2030"), t(u"per mill"), t(u"per mill"), u(u"\u2030"), 0, 0.001)};
}

Table counterTable() { return unknownTable(); }

// By quantity id; Positive Length (8) shares the length table.
struct Tables {
  // Members are initialised in declaration order, so every table exists before byQuantity takes
  // their addresses.
  Table unknown = unknownTable();
  Table length = lengthTable();
  Table mass = massTable();
  Table time = timeTable();
  Table current = currentTable();
  Table temperature = temperatureTable();
  Table amount = amountTable();
  Table luminousIntensity = luminousIntensityTable();
  Table angle = angleTable();
  Table velocity = velocityTable();
  Table acceleration = accelerationTable();
  Table multiplier = multiplierTable();
  Table counter = counterTable();

  // Indexed by quantity id. Entries 1 and 8 point to the same length table, so both quantities
  // share unit ids.
  const std::array<const Table*, 14> byQuantity{&unknown, &length,   &mass,      &time,         &current,
                                                &temperature, &amount, &luminousIntensity, &length, &angle,
                                                &velocity, &acceleration, &multiplier, &counter};
};

}  // namespace

std::span<const UnitTableRow> getUnitTable(QuantityId quantity) {
  // All tables are built on the first call, with thread-safe static initialisation, and live until
  // exit, so the spans returned stay valid.
  static const Tables tables;
  // Ids from 14 on give an empty span instead of indexing past the array.
  if (quantity >= tables.byQuantity.size()) return {};
  return *tables.byQuantity[quantity];
}

}  // namespace zor::base
