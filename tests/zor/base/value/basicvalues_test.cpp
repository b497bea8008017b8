/*
 * Checks the eleven basic value classes against tables of expected results: to<X> and from<X>
 * conversions with and without force, defaults, constructor arguments, quantity ids, text forms
 * and their parsing, Nil's rules, compare codes and copies. The conversion tests walk holders() by
 * row and toFunctions() or fromFunctions() by column, so these lists, kTargets and both tables
 * must keep one shared order. An unforced conversion either gives the forced result or raises a
 * refusal, which expectRefusal checks field by field against the converter named in the table
 * cell.
 */
#include "zor/base/value/basicvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/records.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::causeFunction;
using test::describe;
using test::narrowText;
using zor::test::raised;
using test::wideText;

// Shared quiet NaN for the Nil and compare tests.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One conversion: its result with force, and the converter function that refuses it without force
// ("" when it is accepted, and then with the same result).
struct Cell {
  long double forced;
  // Only its first character is tested, so an empty string means no refusal; a non-empty one is
  // matched as "FNC_" plus this name against the cause of the refusal.
  const char* refusedBy = "";
};

// The targets in this order: Bool Char UChar WChar Short Int Long UInt ULong Float Double. Characters
// are given as the numbers they hold (char signed, wchar unsigned), bool as 0 or 1.
using Row = std::vector<Cell>;

// Used in failure messages and to build the expected operation name, for example "FNC_to" plus
// "UChar", so its order must match the table columns.
const char* const kTargets[] = {"Bool", "Char", "UChar", "WChar", "Short", "Int",
                                "Long", "UInt", "ULong", "Float", "Double"};

// The eleven to<X> conversions of a value as numbers.
std::vector<std::function<long double(const ValueType&, bool)>> toFunctions() {
  // The char result is recast to signed char so that byte 200 reads as -56 whether plain char is
  // signed or not, matching the signed convention of the tables.
  return {
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toBool(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(static_cast<signed char>(v.toChar(f))); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toUChar(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toWChar(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toShort(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toInt(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toLong(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toUInt(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toULong(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toFloat(f)); },
      [](const ValueType& v, bool f) { return static_cast<long double>(v.toDouble(f)); },
  };
}

// The eleven from<X> conversions, each with the sample of its source type used below.
std::vector<std::function<void(ValueType&, bool)>> fromFunctions() {
  // Each sample equals the value of the holder in the same row, so the diagonal of kFromTable
  // reads the holder's own number back, for example fromShort(-300) into a Short gives -300.
  return {
      [](ValueType& v, bool f) { v.fromBool(true, f); },
      [](ValueType& v, bool f) { v.fromChar(static_cast<char>(-56), f); },
      [](ValueType& v, bool f) { v.fromUChar(200, f); },
      [](ValueType& v, bool f) { v.fromWChar(0x263A, f); },
      [](ValueType& v, bool f) { v.fromShort(-300, f); },
      [](ValueType& v, bool f) { v.fromInt(-70000, f); },
      [](ValueType& v, bool f) { v.fromLong(16777217, f); },
      [](ValueType& v, bool f) { v.fromUInt(4000000001u, f); },
      [](ValueType& v, bool f) { v.fromULong(65, f); },
      [](ValueType& v, bool f) { v.fromFloat(2.5f, f); },
      [](ValueType& v, bool f) { v.fromDouble(1e10, f); },
  };
}

// The sample values: the same numbers as the from<X> samples above.
struct Holder {
  // Class name as it appears in refusal descriptions, for example "CLS_Char".
  const char* cls;
  // Expected as the last word of describe() for refusals raised by this class.
  const char* file;
  // Builds a fresh value on each call, so one cell's conversions cannot change the sample seen by
  // the next.
  std::function<std::unique_ptr<ValueType>()> make;
};

// Built once on first call and kept for the run; the row numbers of both tables index it.
const std::vector<Holder>& holders() {
  static const std::vector<Holder> list = {
      {"CLS_Bool", "base/bool", [] { return std::make_unique<Bool>(true); }},
      {"CLS_Char", "base/char", [] { return std::make_unique<Char>(static_cast<char>(-56)); }},
      {"CLS_UChar", "base/uchar", [] { return std::make_unique<UChar>(200); }},
      {"CLS_WChar", "base/wchar", [] { return std::make_unique<WChar>(0x263A); }},
      {"CLS_Short", "base/short", [] { return std::make_unique<Short>(-300); }},
      {"CLS_Int", "base/int", [] { return std::make_unique<Int>(-70000); }},
      {"CLS_Long", "base/long", [] { return std::make_unique<Long>(16777217); }},
      {"CLS_UInt", "base/uint", [] { return std::make_unique<UInt>(4000000001u); }},
      {"CLS_ULong", "base/ulong", [] { return std::make_unique<ULong>(65); }},
      {"CLS_Float", "base/float", [] { return std::make_unique<Float>(2.5f); }},
      {"CLS_Double", "base/double", [] { return std::make_unique<Double>(1e10); }},
  };
  return list;
}

// Row h, column t: holders()[h].to<t>.
const std::vector<Row> kToTable = {
    {{1}, {49}, {1}, {49}, {1}, {1}, {1}, {1}, {1}, {1}, {1}},
    {{1, "charToBool"}, {-56}, {200, "charToUChar"}, {65480}, {-56}, {-56}, {-56}, {4294967240, "charToUInt"},
     {4294967240, "charToULong"}, {-56}, {-56}},
    {{1, "ucharToBool"}, {-56, "ucharToChar"}, {200}, {200}, {200}, {200}, {200}, {200}, {200}, {200}, {200}},
    {{1, "wcharToBool"}, {58, "wcharToChar"}, {58, "wcharToUChar"}, {9786}, {9786}, {9786}, {9786}, {9786},
     {9786}, {9786}, {9786}},
    {{1}, {-44, "shortToChar"}, {212, "shortToUChar"}, {65236}, {-300}, {-300}, {-300}, {4294966996, "shortToUInt"},
     {4294966996, "shortToULong"}, {-300}, {-300}},
    {{1}, {-112, "intToChar"}, {144, "intToUChar"}, {61072, "intToWChar"}, {-4464, "intToShort"}, {-70000},
     {-70000}, {4294897296, "intToUInt"}, {4294897296, "intToULong"}, {-70000}, {-70000}},
    {{1, "longToBool"}, {1, "longToChar"}, {1, "longToUChar"}, {1, "longToWChar"}, {1, "longToShort"},
     {16777217}, {16777217}, {16777217}, {16777217}, {16777216}, {16777217}},
    {{1, "uintToBool"}, {1, "uintToChar"}, {1, "uintToUChar"}, {10241, "uintToWChar"}, {10241, "uintToShort"},
     {-294967295, "uintToInt"}, {-294967295, "uintToLong"}, {4000000001}, {4000000001}, {4000000000},
     {4000000001}},
    {{1, "ulongToBool"}, {65}, {65}, {65}, {65}, {65}, {65}, {65}, {65}, {65}, {65}},
    {{1, "floatToBool"}, {2, "floatToChar"}, {2, "floatToUChar"}, {2, "floatToWChar"}, {2, "floatToShort"},
     {2, "floatToInt"}, {2, "floatToLong"}, {2, "floatToUInt"}, {2, "floatToULong"}, {2.5}, {2.5}},
    {{1, "doubleToBool"}, {0, "doubleToChar"}, {0, "doubleToUChar"}, {58368, "doubleToWChar"},
     {-7168, "doubleToShort"}, {1410065408, "doubleToInt"}, {1410065408, "doubleToLong"},
     {1410065408, "doubleToUInt"}, {1410065408, "doubleToULong"}, {10000000000}, {10000000000}},
};

// Row h, column s: a default holders()[h] after from<s>(sample of s), read back with toDouble.
const std::vector<Row> kFromTable = {
    {{1}, {1, "charToBool"}, {1, "ucharToBool"}, {1, "wcharToBool"}, {1}, {1}, {1, "longToBool"},
     {1, "uintToBool"}, {1, "ulongToBool"}, {1, "floatToBool"}, {1, "doubleToBool"}},
    {{49}, {-56}, {-56, "ucharToChar"}, {58, "wcharToChar"}, {-44, "shortToChar"}, {-112, "intToChar"},
     {1, "longToChar"}, {1, "uintToChar"}, {65}, {2, "floatToChar"}, {0, "doubleToChar"}},
    {{1}, {200, "charToUChar"}, {200}, {58, "wcharToUChar"}, {212, "shortToUChar"}, {144, "intToUChar"},
     {1, "longToUChar"}, {1, "uintToUChar"}, {65}, {2, "floatToUChar"}, {0, "doubleToUChar"}},
    {{49}, {65480}, {200}, {9786}, {65236}, {61072, "intToWChar"}, {1, "longToWChar"}, {10241, "uintToWChar"},
     {65}, {2, "floatToWChar"}, {58368, "doubleToWChar"}},
    {{1}, {-56}, {200}, {9786}, {-300}, {-4464, "intToShort"}, {1, "longToShort"}, {10241, "uintToShort"},
     {65}, {2, "floatToShort"}, {-7168, "doubleToShort"}},
    {{1}, {-56}, {200}, {9786}, {-300}, {-70000}, {16777217}, {-294967295, "uintToInt"}, {65},
     {2, "floatToInt"}, {1410065408, "doubleToInt"}},
    {{1}, {-56}, {200}, {9786}, {-300}, {-70000}, {16777217}, {-294967295, "uintToLong"}, {65},
     {2, "floatToLong"}, {1410065408, "doubleToLong"}},
    {{1}, {4294967240, "charToUInt"}, {200}, {9786}, {4294966996, "shortToUInt"}, {4294897296, "intToUInt"},
     {16777217}, {4000000001}, {65}, {2, "floatToUInt"}, {1410065408, "doubleToUInt"}},
    {{1}, {4294967240, "charToULong"}, {200}, {9786}, {4294966996, "shortToULong"}, {4294897296, "intToULong"},
     {16777217}, {4000000001}, {65}, {2, "floatToULong"}, {1410065408, "doubleToULong"}},
    {{1}, {-56}, {200}, {9786}, {-300}, {-70000}, {16777216}, {4000000000}, {65}, {2.5}, {10000000000}},
    {{1}, {-56}, {200}, {9786}, {-300}, {-70000}, {16777217}, {4000000001}, {65}, {2.5}, {10000000000}},
};

// A refusal of the value class: "Can not convert." naming its own operation, class and file, with the
// converter's refusal as cause.
void expectRefusal(const std::optional<Exception>& e, const Holder& holder, const std::string& function,
                   const std::string& converter, const std::string& where) {
  // ASSERT_TRUE returns from this helper only, so the caller's loop goes on with the next cell.
  ASSERT_TRUE(e) << where;
  // Expected form: the code 6, then the operation, class name and file, separated by single
  // spaces.
  EXPECT_EQ(describe(*e), "6 " + function + " " + holder.cls + " " + holder.file) << where;
  EXPECT_EQ(e->getType(), logtype::Error);
  EXPECT_EQ(e->getReasonText(), u"Can not convert.");
  // The cause names the low-level converter, for example "FNC_shortToChar", while the outer
  // exception names the value's own to<X> or from<X>.
  EXPECT_EQ(causeFunction(*e), "FNC_" + converter) << where;
  // The cause must exist and carry the shared MSG_CanNotConvert reason, compared by address.
  ASSERT_NE(e->getCause(), nullptr);
  EXPECT_EQ(e->getCause()->getReason(), &MSG_CanNotConvert);
}

// Worked cells: Char -56 to UChar wraps to 256-56=200, to WChar to 65536-56=65480 and to UInt to
// 4294967296-56=4294967240; Short -300 to Char keeps the low byte 212, read signed as -44; Int
// -70000 to Short gives -70000+131072=61072, read signed as -4464; Double 1e10 to Int gives
// 1e10-2*4294967296=1410065408.
TEST(BasicValues, ConversionsToEveryBasicType) {
  const auto to = toFunctions();
  for (std::size_t h = 0; h < holders().size(); ++h) {
    const Holder& holder = holders()[h];
    // One value per row serves all eleven targets, since the to<X> calls go through a const
    // reference.
    const std::unique_ptr<ValueType> value = holder.make();
    for (std::size_t t = 0; t < to.size(); ++t) {
      const Cell& cell = kToTable[h][t];
      const std::string where = std::string(holder.cls) + " to" + kTargets[t];
      // Forced results are checked for every cell, refused or not; Long 16777217 (2^24+1) becomes
      // 16777216 as Float with no refusal.
      EXPECT_EQ(to[t](*value, true), cell.forced) << where;
      // Accepted cells must give the same number without force, for example UInt 4000000001 to
      // Float as 4000000000.
      if (*cell.refusedBy == 0) {
        EXPECT_EQ(to[t](*value, false), cell.forced) << where;
      } else {
        // The expected operation is the value's own to<X>, with the cell's converter as cause, for
        // example Int to Char refused by intToChar.
        expectRefusal(raised([&] { to[t](*value, false); }), holder, std::string("FNC_to") + kTargets[t],
                      cell.refusedBy, where);
      }
    }
  }
}

// Each holder class starts from a default instance and takes each sample once forced and once
// unforced. Worked cells: UInt 4000000001 into Short keeps the low 16 bits,
// 4000000001-61035*65536=10241; into Int it becomes 4000000001-4294967296=-294967295; Bool true
// into Char gives 49 without refusal.
TEST(BasicValues, ConversionsFromEveryBasicType) {
  const auto from = fromFunctions();
  for (std::size_t h = 0; h < holders().size(); ++h) {
    const Holder& holder = holders()[h];
    for (std::size_t s = 0; s < from.size(); ++s) {
      const Cell& cell = kFromTable[h][s];
      const std::string where = std::string(holder.cls) + " from" + kTargets[s];
      // newDerivedValueType gives a fresh default of the holder's class, as
      // DefaultsAndConstructors checks, so the holder's sample value plays no part here.
      const std::unique_ptr<ValueType> forced = holder.make()->newDerivedValueType();
      from[s](*forced, true);
      EXPECT_EQ(forced->toDouble(true), cell.forced) << where;
      const std::unique_ptr<ValueType> strict = holder.make()->newDerivedValueType();
      // Non-quantifiable classes raise on setQuantityId, as QuantityIds shows, so only the others
      // get id 6, which the check after the branch expects to survive the conversion.
      if (strict->isQuantifiable()) strict->setQuantityId(6);
      if (*cell.refusedBy == 0) {
        from[s](*strict, false);
        EXPECT_EQ(strict->toDouble(true), cell.forced) << where;
      } else {
        // Recorded so that a refusal can be shown to leave the value as it was.
        const double before = strict->toDouble(true);
        expectRefusal(raised([&] { from[s](*strict, false); }), holder, std::string("FNC_from") + kTargets[s],
                      cell.refusedBy, where);
        EXPECT_EQ(strict->toDouble(true), before) << where << ": changed by a refusal";
      }
      // Accepted and refused from<X> alike keep the quantity id: 6 where it was set, 0 otherwise.
      EXPECT_EQ(strict->getQuantityId(), strict->isQuantifiable() ? 6 : 0) << where;
    }
  }
}

TEST(BasicValues, SpecimenConversions) {
  // The forced cast of an int into a char keeps the low byte.
  auto e = raised([] { Int(300).toChar(false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_toChar CLS_Int base/int");
  EXPECT_EQ(causeFunction(*e), "FNC_intToChar");
  // 300 is 0x12C, so the kept low byte is 0x2C, which is 44.
  EXPECT_EQ(Int(300).toChar(true), 44);

  Int two(2);
  // 2.5 has a fraction, so the unforced fromDouble refuses and the value stays 2.
  e = raised([&] { two.fromDouble(2.5, false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(causeFunction(*e), "FNC_doubleToInt");
  EXPECT_EQ(two.toInt(false), 2);
  // Forced, 3.75 is cut towards zero to 3, as 2.5 becomes 2 in the tables.
  two.fromDouble(3.75, true);
  EXPECT_EQ(two.toInt(false), 3);

  // Int and Long share a range but stay apart.
  EXPECT_EQ(Int(5).getType(), ValueEnum::Int);
  EXPECT_EQ(Long(5).getType(), ValueEnum::Long);
  EXPECT_EQ(UInt(5).getType(), ValueEnum::UInt);
  EXPECT_EQ(ULong(5).getType(), ValueEnum::ULong);
  // getTypeName gives a UTF-16 C string, wrapped here so the text is compared and not the pointer.
  EXPECT_EQ(std::u16string(ULong(5).getTypeName()), u"ULong");
}

TEST(BasicValues, DefaultsAndConstructors) {
  EXPECT_FALSE(Bool().toBool(false));
  // Char and WChar default to a space, while UChar and Double default to zero.
  EXPECT_EQ(Char().toChar(false), ' ');
  EXPECT_EQ(WChar().toWChar(false), u' ');
  EXPECT_EQ(UChar().toUChar(false), 0);
  EXPECT_EQ(Double().toDouble(false), 0.0);
  // Every holder class gives a fresh default with flags 4 and quantity id 0.
  for (const Holder& holder : holders()) {
    const std::unique_ptr<ValueType> fresh = holder.make()->newDerivedValueType();
    EXPECT_EQ(fresh->getFlags(), 4) << holder.cls;
    EXPECT_EQ(fresh->getQuantityId(), 0) << holder.cls;
  }
  // Three-argument form: value, quantity id and flags; the one-argument forms below leave flags at
  // 4.
  const Short number(-7, 12, 0x81);
  EXPECT_EQ(number.toShort(false), -7);
  EXPECT_EQ(number.getQuantityId(), 12);
  EXPECT_EQ(number.getFlags(), 0x81);
  EXPECT_EQ(Short(-7).getFlags(), 4);
  EXPECT_EQ(Bool(true).getFlags(), 4);
}

TEST(BasicValues, QuantityIds) {
  Short number;
  EXPECT_TRUE(number.isQuantifiable());
  // setQuantityId returns the id it replaced: 0 from the default, then 5.
  EXPECT_EQ(number.setQuantityId(5), 0);
  EXPECT_EQ(number.setQuantityId(6), 5);
  EXPECT_EQ(number.getQuantityId(), 6);

  // Nil, Bool, Char and WChar are not quantifiable; setQuantityId raises on each, reported under
  // the ValueType base class rather than the concrete class.
  const std::vector<std::unique_ptr<ValueType>> plain = [] {
    std::vector<std::unique_ptr<ValueType>> list;
    list.push_back(std::make_unique<Nil>());
    list.push_back(std::make_unique<Bool>());
    list.push_back(std::make_unique<Char>());
    list.push_back(std::make_unique<WChar>());
    return list;
  }();
  for (const auto& value : plain) {
    EXPECT_FALSE(value->isQuantifiable());
    auto e = raised([&] { value->setQuantityId(1); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "115 FNC_setQuantityId CLS_ValueType base/valuetype");
  }
  // Of the eleven holder classes Bool, Char and WChar are not quantifiable, leaving eight.
  std::size_t quantifiable = 0;
  for (const Holder& holder : holders()) quantifiable += holder.make()->isQuantifiable() ? 1 : 0;
  EXPECT_EQ(quantifiable, 8u);
}

// One text case: a factory for the value, its narrow and wide text, and whether the narrow text
// parses back.
struct TextCase {
  std::function<std::unique_ptr<ValueType>()> make;
  std::string narrow;
  std::u16string wide;
  // The narrow parser of a wide character takes one byte only.
  bool narrowReadsBack = true;
};

// Each value is printed in both forms, then a fresh default of its class must parse the wide text,
// and the narrow text unless marked, back into a value that compares equal.
TEST(BasicValues, TextFormsAndTheirReadBack) {
  // The WChar é prints as two narrow bytes; 0.1 prints as the full decimal of its nearest double,
  // 0x1p-20 as 2^-20 with a three-digit exponent, and 1e22 in fixed form with a trailing point.
  const std::vector<TextCase> cases = {
      {[] { return std::make_unique<Nil>(); }, "nil", u"nil"},
      {[] { return std::make_unique<Bool>(true); }, "true", u"true"},
      {[] { return std::make_unique<Bool>(false); }, "false", u"false"},
      {[] { return std::make_unique<Char>('A'); }, "A", u"A"},
      {[] { return std::make_unique<UChar>(65); }, "65", u"65"},
      {[] { return std::make_unique<WChar>(u'\u00E9'); }, "\xC3\xA9", u"\u00E9", false},
      {[] { return std::make_unique<Short>(-32768); }, "-32768", u"-32768"},
      {[] { return std::make_unique<Int>(-2147483647 - 1); }, "-2147483648", u"-2147483648"},
      {[] { return std::make_unique<Long>(123); }, "123", u"123"},
      {[] { return std::make_unique<UInt>(4294967295u); }, "4294967295", u"4294967295"},
      {[] { return std::make_unique<ULong>(7); }, "7", u"7"},
      {[] { return std::make_unique<Float>(1.5f); }, "1.5", u"1.5"},
      {[] { return std::make_unique<Double>(0.1); }, "0.1000000000000000055511151231257827021182",
       u"0.1000000000000000055511151231257827021182"},
      {[] { return std::make_unique<Double>(0x1p-20); }, "9.5367431640625e-007", u"9.5367431640625e-007"},
      {[] { return std::make_unique<Double>(1e22); }, "10000000000000000000000.", u"10000000000000000000000."},
  };
  for (const TextCase& c : cases) {
    const std::unique_ptr<ValueType> value = c.make();
    EXPECT_EQ(test::narrowText(*value), c.narrow);
    EXPECT_EQ(test::wideText(*value), c.wide);
    // A fresh default of the same class has quantity id 0 like the cases, so compareWith returns 0
    // only when the values match.
    std::unique_ptr<ValueType> back = value->newDerivedValueType();
    back->fromWString(c.wide, false);
    EXPECT_EQ(back->compareWith(*value), 0) << c.narrow;
    back = value->newDerivedValueType();
    // The two-byte narrow form of é cannot be read by the one-byte narrow parser, so it must raise
    // instead.
    if (c.narrowReadsBack) {
      back->fromString(c.narrow, false);
      EXPECT_EQ(back->compareWith(*value), 0) << c.narrow;
    } else {
      EXPECT_TRUE(raised([&] { back->fromString(c.narrow, false); })) << c.narrow;
    }
  }
  // The long decimal is the exact value of the double nearest 0.1, so parsing it gives back 0.1
  // exactly.
  Double tenth;
  tenth.fromString("0.1000000000000000055511151231257827021182", false);
  EXPECT_EQ(tenth.toDouble(false), 0.1);
}

// Each refused text parse names the value class in describe() and leaves the value as it was; the
// forced parse then stores what it can.
TEST(BasicValues, TextRefusalsAndForcedReads) {
  Bool flag(true);
  auto e = raised([&] { flag.fromString("maybe", false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromString CLS_Bool base/bool");
  ASSERT_NE(e->getCause(), nullptr);
  EXPECT_EQ(e->getCause()->getReasonText(), u"\uE000String does not contain a boolean.");
  EXPECT_TRUE(flag.toBool(false));
  // Forced, unreadable text gives false rather than keeping true.
  flag.fromString("maybe", true);
  EXPECT_FALSE(flag.toBool(false));

  Int number(4, 2);
  e = raised([&] { number.fromWString(u"12x", false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromWString CLS_Int base/int");
  EXPECT_EQ(number.toInt(false), 4);
  // Forced, the digits before the x are taken, giving 12, and the quantity id 2 from the
  // constructor stays.
  number.fromWString(u"12x", true);
  EXPECT_EQ(number.toInt(false), 12);
  EXPECT_EQ(number.getQuantityId(), 2);

  // A decimal comma is not this class's decimal character.
  Double real(1.0);
  e = raised([&] { real.fromString("2,5", false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromString CLS_Double base/double");
  EXPECT_EQ(real.toDouble(false), 1.0);

  UChar small;
  e = raised([&] { small.fromString("300", false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromString CLS_UChar base/uchar");
  // Forced, 300 gives the largest UChar, 255, and not the low byte 44 that the numeric conversions
  // keep.
  small.fromString("300", true);
  EXPECT_EQ(small.toUChar(false), 255);

  Char letter;
  // A null C string is refused as well, and the default space stays.
  e = raised([&] { letter.fromString(static_cast<const char*>(nullptr), false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromString CLS_Char base/char");
  EXPECT_EQ(letter.toChar(false), ' ');
}

// fromWholeWString takes the whole length of the string, so an embedded NUL counts as text and
// does not end it.
TEST(BasicValues, WholeTextReadsNulAsText) {
  WChar character(u'x');
  // A string of one NUL character becomes the WChar NUL.
  character.fromWholeWString(WString(1, u'\0'), false);
  EXPECT_EQ(character.toWChar(false), u'\0');
  Int number(7);
  number.fromWholeWString(u"12", false);
  EXPECT_EQ(number.toInt(false), 12);
  // The \0 and the 12 are separate literals so they do not merge into the octal escape \012; both
  // strings are three characters long, neither is a whole number, and each refusal leaves 12.
  for (const WString& text : {WString(u"12\0", 3), WString(u"\0" u"12", 3)}) {
    std::optional<Exception> failure = raised([&] { number.fromWholeWString(text, false); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
    EXPECT_EQ(number.toInt(false), 12);
  }
  Nil nil;
  nil.fromWholeWString(u"nil", false);
  // A trailing NUL makes "nil" fail as well.
  EXPECT_THROW(nil.fromWholeWString(WString(u"nil\0", 4), false), Exception);
}

// Nil converts to zero or false for each type tried; without force it accepts only a zero, false
// or -0.0 input, and with force any input.
TEST(BasicValues, Nil) {
  Nil nil;
  EXPECT_FALSE(nil.toBool(false));
  EXPECT_EQ(nil.toChar(false), 0);
  EXPECT_EQ(nil.toWChar(false), 0);
  EXPECT_EQ(nil.toUInt(false), 0u);
  EXPECT_EQ(nil.toDouble(false), 0.0);
  EXPECT_EQ(nil.toFloat(true), 0.0f);

  nil.fromInt(0, false);
  nil.fromDouble(-0.0, false);
  nil.fromBool(false, false);
  nil.fromInt(1, true);
  nil.fromDouble(nan, true);
  // Non-zero inputs, NaN and even a space WChar are refused without force.
  const std::vector<std::pair<std::string, std::function<void()>>> refused = {
      {"FNC_fromInt", [&] { nil.fromInt(1, false); }},
      {"FNC_fromBool", [&] { nil.fromBool(true, false); }},
      {"FNC_fromDouble", [&] { nil.fromDouble(nan, false); }},
      {"FNC_fromFloat", [&] { nil.fromFloat(0.5f, false); }},
      {"FNC_fromWChar", [&] { nil.fromWChar(u' ', false); }},
      {"FNC_fromULong", [&] { nil.fromULong(1, false); }},
  };
  for (const auto& [function, call] : refused) {
    auto e = raised(call);
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "6 " + function + " CLS_Nil base/nil");
    // Nil's refusals carry no converter cause, unlike those of the numeric classes.
    EXPECT_EQ(e->getCause(), nullptr);
  }

  // The word nil is read in any letter case; forced, other text such as null is accepted too.
  nil.fromString("NIL", false);
  nil.fromWString(u"Nil", false);
  nil.fromString("null", true);
  auto e = raised([&] { nil.fromString("null", false); });
  ASSERT_TRUE(e);
  // Unforced, other text is refused with the code 76 and a reason of its own.
  EXPECT_EQ(describe(*e), "76 FNC_fromString CLS_Nil base/nil");
  EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000String does not contain nil.");
  // Empty wide text is refused in the same way.
  e = raised([&] { nil.fromWString(u"", false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "76 FNC_fromWString CLS_Nil base/nil");

  // Nil values compare equal and copy as Nil.
  EXPECT_EQ(nil.compare(Nil()), 0);
  EXPECT_EQ(nil.copy()->getType(), ValueEnum::Nil);
}

struct CompareCase {
  std::function<std::unique_ptr<ValueType>()> left;
  std::function<std::unique_ptr<ValueType>()> right;
  // Expected compareWith result of left against right.
  std::int32_t expected;
};

// Wraps a constructor call in a factory; the arguments are captured by value, so each call builds
// a fresh object.
template <class T, class... A>
std::function<std::unique_ptr<ValueType>()> make(A... args) {
  return [=] { return std::make_unique<T>(args...); };
}

// compareWith gives 0 for equal, plus or minus 2 for values of one class and one quantity id, plus
// or minus 3 when quantity ids differ, and plus or minus 1 between classes; -0.0f equals 0.0f.
TEST(BasicValues, CompareCodes) {
  const float fnan = std::numeric_limits<float>::quiet_NaN();
  // Int(9, 0x8000) against Int(1, 1) gives -3 because 0x8000 read as signed 16 bits is -32768,
  // below 1.
  const std::vector<CompareCase> cases = {
      {make<Bool>(true), make<Bool>(true), 0},
      {make<Bool>(true), make<Bool>(false), 2},
      {make<Bool>(false), make<Bool>(true), -2},
      {make<Char>(static_cast<char>(-1)), make<Char>('a'), -2},  // signed
      {make<UChar>(255), make<UChar>(1), 2},
      {make<WChar>(0xFFFF), make<WChar>(u'a'), 2},  // unsigned
      {make<Short>(-1), make<Short>(1), -2},
      {make<Int>(-5), make<Int>(-5), 0},
      {make<Long>(-2147483647 - 1), make<Long>(0), -2},
      {make<UInt>(4294967295u), make<UInt>(0), 2},
      {make<ULong>(1), make<ULong>(2), -2},
      {make<Float>(-0.0f), make<Float>(0.0f), 0},
      {make<Double>(1.0), make<Double>(2.0), -2},
      // Quantity ids first, as signed 16-bit numbers.
      {make<Int>(1, 2), make<Int>(5, 1), 3},
      {make<Int>(1, 1), make<Int>(5, 1), -2},
      {make<Int>(9, 0x8000), make<Int>(1, 1), -3},
      {make<Double>(nan, 1), make<Double>(1.0, 2), -3},
      // NaN after every number and equal to NaN.
      {make<Double>(nan), make<Double>(1.0), 2},
      {make<Double>(1.0), make<Double>(nan), -2},
      {make<Double>(nan), make<Double>(-nan), 0},
      {make<Double>(std::numeric_limits<double>::infinity()), make<Double>(nan), -2},
      {make<Float>(fnan), make<Float>(1.0f), 2},
      {make<Float>(1.0f), make<Float>(fnan), -2},
      {make<Float>(fnan), make<Float>(fnan), 0},
      {make<Nil>(), make<Nil>(), 0},
      // Other classes by type id.
      {make<Int>(1), make<Long>(1), 1},
      {make<Nil>(), make<Bool>(false), -1},
  };
  for (const CompareCase& c : cases) {
    const auto left = c.left();
    const auto right = c.right();
    // Failure messages show both sides in narrow text.
    EXPECT_EQ(left->compareWith(*right), c.expected) << narrowText(*left) << " vs " << narrowText(*right);
  }
}

// copy, shallowClone and deepClone each keep the class Float, the value 2.25, quantity id 7 and
// flags 0x24, while newDerivedValueType keeps only the class.
TEST(BasicValues, CopiesKeepValueQuantityAndFlags) {
  const Float real(2.25f, 7, 0x24);
  for (const std::unique_ptr<ValueType>& copy : {real.copy(), real.shallowClone(), real.deepClone(false, false)}) {
    ASSERT_NE(dynamic_cast<const Float*>(copy.get()), nullptr);
    EXPECT_EQ(copy->toFloat(false), 2.25f);
    EXPECT_EQ(copy->getQuantityId(), 7);
    EXPECT_EQ(copy->getFlags(), 0x24);
  }
  const std::unique_ptr<ValueType> fresh = real.newDerivedValueType();
  EXPECT_EQ(fresh->toFloat(false), 0.0f);
  EXPECT_EQ(fresh->getQuantityId(), 0);
  EXPECT_EQ(fresh->getFlags(), 4);
  // Copies of a Long stay Long.
  EXPECT_NE(dynamic_cast<const Long*>(Long(3).copy().get()), nullptr);
}

}  // namespace
}  // namespace zor::base
