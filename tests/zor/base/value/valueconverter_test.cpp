/*
 * Tests the static ValueConverter functions that turn one basic type into another, each taking the
 * value and a force flag. Without force a conversion must give the value exactly or raise the
 * converter's Can not convert error, which names the function. With force, the integer targets
 * must not raise and must keep the low bits of the value truncated to 64 bits. Spot checks come
 * first. A matrix then calls every integer-target function through a long double wrapper on a set
 * of probe values and compares each result with a reference from forcedInteger and a per-cell
 * acceptance range.
 */
#include "zor/base/value/valueconverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

using VC = ValueConverter;

// NaN also serves as a placeholder result that no expected value compares equal to.
constexpr long double nan = std::numeric_limits<long double>::quiet_NaN();
constexpr long double inf = std::numeric_limits<long double>::infinity();

// Runs `call`; answers the function record name of its refusal, or "" when it returned. Every refusal must
// be the converter's "Can not convert." of zor::base, type Error, without arguments, data or cause.
template <class F>
std::string refusalOf(F&& call) {
  // A throw that is not an Exception escapes and fails the test; a call that returns yields the
  // empty string.
  try {
    call();
  } catch (const Exception& e) {
    // Reason, class, file, type, company and the empty extras are checked against the fixed values
    // every refusal must carry, so only the function name varies between callers.
    EXPECT_EQ(e.getReason()->number, 6);
    EXPECT_EQ(e.getReason()->nameSpace->number, 2);
    EXPECT_EQ(WString(e.getReason()->text), u"Can not convert.");
    EXPECT_STREQ(e.getClass()->name, "CLS_ValueConverter");
    EXPECT_EQ(e.getFunction()->nameSpace, &NS_zor_base);
    EXPECT_STREQ(e.getFile(), "base/valueconverter");
    EXPECT_EQ(e.getType(), logtype::Error);
    EXPECT_EQ(e.getCompany(), company::Torvel);
    EXPECT_EQ(e.getArguments(), nullptr);
    EXPECT_EQ(e.getData(), nullptr);
    EXPECT_EQ(e.getCause(), nullptr);
    return e.getFunction()->name;
  }
  return {};
}

TEST(ValueConverter, RefusalIsAnErrorNamingTheFunction) {
  try {
    // 1e39 lies beyond the float range, so doubleToFloat refuses it without force.
    VC::doubleToFloat(1e39, false);
    FAIL() << "not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason(), &MSG_CanNotConvert);
    EXPECT_EQ(e.getFunction(), &FNC_doubleToFloat);
    EXPECT_EQ(e.getClass(), &CLS_ValueConverter);
    EXPECT_EQ(e.getNamespace(), &NS_zor_base);
    EXPECT_GT(e.getLine(), 0);
    // Refusals are not marked important.
    EXPECT_FALSE(e.isImportant());
  }
  EXPECT_EQ(refusalOf([] { VC::shortToChar(128, false); }), "FNC_shortToChar");
  EXPECT_EQ(refusalOf([] { VC::int64ToUInt32(-1, false); }), "FNC_int64ToUInt32");
}

TEST(ValueConverter, EdgeCases) {
  // Negative ints give true, yet 2 is refused: without force the signed integers shown accept only
  // 0, 1 and negatives.
  EXPECT_TRUE(VC::intToBool(-3, false));
  EXPECT_EQ(refusalOf([] { VC::intToBool(2, false); }), "FNC_intToBool");
  EXPECT_EQ(refusalOf([] { VC::uintToBool(2, false); }), "FNC_uintToBool");
  EXPECT_TRUE(VC::ucharToBool(1, false));

  // For char the digit text counts. 'x' is refused without force, and with force '0' gives false
  // while the other chars shown give true.
  EXPECT_EQ(refusalOf([] { VC::charToBool('x', false); }), "FNC_charToBool");
  EXPECT_TRUE(VC::charToBool('x', true));
  EXPECT_FALSE(VC::charToBool('0', true));

  // Forced float-to-int truncates toward zero, so 2.5 gives 2 and -2.5 gives -2. Negative zero is
  // exact and passes without force.
  EXPECT_EQ(refusalOf([] { VC::doubleToInt(2.5, false); }), "FNC_doubleToInt");
  EXPECT_EQ(VC::doubleToInt(2.5, true), 2);
  EXPECT_EQ(VC::doubleToInt(-2.5, true), -2);
  EXPECT_EQ(VC::doubleToInt(-0.0, false), 0);
  // NaN is not a number, 2^31 is one past int max, and 2147483647.5 is not integral, so all three
  // are refused.
  EXPECT_EQ(refusalOf([] { VC::doubleToInt(std::nan(""), false); }), "FNC_doubleToInt");
  EXPECT_EQ(refusalOf([] { VC::doubleToInt(2147483648.0, false); }), "FNC_doubleToInt");
  EXPECT_EQ(refusalOf([] { VC::doubleToInt(2147483647.5, false); }), "FNC_doubleToInt");
  EXPECT_EQ(VC::doubleToUInt(4294967295.0, false), 4294967295u);

  // Fractions are refused for unsigned targets too, and -1.0 is out of range for ULong.
  EXPECT_EQ(refusalOf([] { VC::floatToULong(3.5f, false); }), "FNC_floatToULong");
  EXPECT_EQ(refusalOf([] { VC::floatToUInt(3.5f, false); }), "FNC_floatToUInt");
  EXPECT_EQ(refusalOf([] { VC::floatToULong(-1.0f, false); }), "FNC_floatToULong");

  EXPECT_EQ(VC::doubleToFloat(0.0, false), 0.0f);
  EXPECT_EQ(VC::doubleToFloat(-1.5, false), -1.5f);
  // 1e-40 lies below the normal float range but survives as a nonzero subnormal and is accepted.
  // NaN passes through without force.
  EXPECT_EQ(VC::doubleToFloat(1e-40, false), static_cast<float>(1e-40));
  EXPECT_GT(VC::doubleToFloat(1e-40, false), 0.0f);
  EXPECT_EQ(refusalOf([] { VC::doubleToFloat(1e39, false); }), "FNC_doubleToFloat");
  EXPECT_EQ(refusalOf([] { VC::doubleToFloat(-std::numeric_limits<double>::infinity(), false); }),
            "FNC_doubleToFloat");
  EXPECT_TRUE(std::isnan(VC::doubleToFloat(std::nan(""), false)));

  EXPECT_EQ(VC::intToFloat(0, false), 0.0f);
  EXPECT_EQ(VC::intToFloat(-7, false), -7.0f);
  // 4294967295 has no exact float; it rounds to 2^32 and is still accepted.
  EXPECT_EQ(VC::uintToFloat(4294967295u, false), 4294967296.0f);

  // char -1 widens with its sign to 0xFFFF, wchar 0x80 exceeds char's maximum of 127, and wchar
  // 0xFFFF reads back as short -1.
  EXPECT_EQ(VC::charToWChar(-1, false), u'\xFFFF');
  EXPECT_EQ(refusalOf([] { VC::wcharToChar(0x80, false); }), "FNC_wcharToChar");
  EXPECT_EQ(VC::shortToWChar(-1, false), u'\xFFFF');
  EXPECT_EQ(VC::wcharToShort(0xFFFF, false), -1);

  EXPECT_EQ(refusalOf([] { VC::uintToInt(2147483648u, false); }), "FNC_uintToInt");
  // With force, 2^31 wraps to int min.
  EXPECT_EQ(VC::uintToInt(2147483648u, true), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(refusalOf([] { VC::intToUInt(-1, false); }), "FNC_intToUInt");
  EXPECT_EQ(VC::charToUInt(-1, true), 4294967295u);

  EXPECT_EQ(refusalOf([] { VC::int64ToUInt32(-1, false); }), "FNC_int64ToUInt32");
  EXPECT_EQ(VC::int64ToUInt32(4294967295LL, false), 4294967295u);
  EXPECT_EQ(refusalOf([] { VC::int64ToInt32(2147483648LL, false); }), "FNC_int64ToInt32");
  EXPECT_EQ(VC::int64ToInt32(-2147483648LL, false), std::numeric_limits<std::int32_t>::min());
  // Forced int64 keeps the low 32 bits, so 0x100000005 gives 5.
  EXPECT_EQ(VC::int64ToInt32(0x100000005LL, true), 5);

  // Forced to UChar, 300 keeps its low 8 bits, 300 - 256 = 44. -1.0 to UInt gives 2^32 - 1. -129.9
  // truncates to -129, whose low byte 0x7F reads as char 127.
  EXPECT_EQ(VC::doubleToUChar(300.0, true), 44);
  EXPECT_EQ(VC::doubleToUInt(-1.0, true), 4294967295u);
  EXPECT_EQ(VC::doubleToChar(-129.9, true), 127);
}

// Values that have no 64-bit truncation give 0; forced NaN into bool is true (it is not 0).
TEST(ValueConverter, ForcedFloatingBeyondTheInt64Range) {
  // NaN, both infinities, 2^63, -2^64 and 1e300 all fall outside [-2^63, 2^63), so every forced
  // integer target gives 0.
  const double values[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 0x1p63, -0x1p64, 1e300};
  for (double value : values) {
    SCOPED_TRACE(value);
    EXPECT_EQ(VC::doubleToInt(value, true), 0);
    EXPECT_EQ(VC::doubleToUInt(value, true), 0u);
    EXPECT_EQ(VC::doubleToChar(value, true), 0);
    EXPECT_EQ(VC::doubleToWChar(value, true), u'\0');
    EXPECT_EQ(VC::floatToShort(static_cast<float>(value), true), 0);
    EXPECT_EQ(VC::floatToULong(static_cast<float>(value), true), 0u);
  }
  // The largest double below 2^63 still truncates through 64 bits.
  EXPECT_EQ(VC::doubleToUInt(0x1p63 - 1024.0, true), 4294966272u);
  // -2^63 is inside that range and truncates, but its low 32 bits are all zero, so long gives 0.
  EXPECT_EQ(VC::doubleToLong(-0x1p63, true), 0);
  // Forced into bool, NaN is not equal to zero and so gives true.
  EXPECT_TRUE(VC::doubleToBool(std::nan(""), true));
  EXPECT_TRUE(VC::floatToBool(std::nanf(""), true));
}

// ---------------------------------------------------------------------------------------------------------
// The matrix, walked cell by cell. Each function is called through a form that takes and gives long double
// (every value of every type is exact in it); characters count as numbers (char signed, wchar unsigned).

template <class T>
using Number = std::conditional_t<std::is_same_v<T, char>, signed char,
                                  std::conditional_t<std::is_same_v<T, char16_t>, std::uint16_t, T>>;

// Turns a converter from S to T into a long double function. The input passes through Number<S>,
// so char is read signed, and the result through Number<T>, so char and char16_t results compare
// as numbers. Callers pass only values that S holds, so the input casts are exact.
template <class S, class T, T (*F)(S, bool)>
long double erased(long double value, bool force) {
  return static_cast<long double>(static_cast<Number<T>>(F(static_cast<S>(static_cast<Number<S>>(value)), force)));
}

// Whether a value of type S holds `value` exactly.
template <class S>
bool holds(long double value) {
  // For floating S, NaN counts as held, and any other value only if converting to S and back
  // leaves it unchanged.
  if constexpr (std::is_floating_point_v<S>) {
    return std::isnan(value) || static_cast<long double>(static_cast<S>(value)) == value;
  } else {
    // For integer S the value must be integral and inside S's numeric range, and NaN fails both
    // comparisons.
    return value >= std::numeric_limits<Number<S>>::min() && value <= std::numeric_limits<Number<S>>::max() &&
           std::trunc(value) == value;
  }
}

// Describes a type: its numeric range (infinite for floating types), its width in bits (0 for
// floating types), its signedness and the holds test used to filter probes.
struct Kind {
  long double minimum;
  long double maximum;
  int bits;
  bool isSigned;
  bool (*holds)(long double);
};

template <class S>
constexpr Kind kindOf() {
  if constexpr (std::is_floating_point_v<S>) {
    return {-inf, inf, 0, true, &holds<S>};
  } else {
    // Number<S> makes char range -128..127 and char16_t unsigned, and bits comes from sizeof, so
    // char gives 8 and char16_t 16.
    return {static_cast<long double>(std::numeric_limits<Number<S>>::min()),
            static_cast<long double>(std::numeric_limits<Number<S>>::max()), sizeof(S) * 8,
            std::is_signed_v<Number<S>>, &holds<S>};
  }
}

using Type_bool = bool;
using Type_char = char;
using Type_uchar = std::uint8_t;
using Type_wchar = char16_t;
using Type_short = std::int16_t;
using Type_int = std::int32_t;
using Type_long = std::int32_t;
using Type_uint = std::uint32_t;
using Type_ulong = std::uint32_t;
using Type_float = float;
using Type_double = double;
using Type_int64 = std::int64_t;
using Type_Bool = bool;
using Type_Char = char;
using Type_UChar = std::uint8_t;
using Type_WChar = char16_t;
using Type_Short = std::int16_t;
using Type_Int = std::int32_t;
using Type_Long = std::int32_t;
using Type_UInt = std::uint32_t;
using Type_ULong = std::uint32_t;
using Type_Float = float;
using Type_Double = double;
using Type_Int32 = std::int32_t;
using Type_UInt32 = std::uint32_t;

using Call = long double (*)(long double, bool);

// Pastes names: ZOR_CALL(short, UInt) yields &erased<Type_short, Type_UInt, &VC::shortToUInt>.
// That is why there are lowercase aliases for sources and capitalised ones for targets, with long
// and ulong mapped to 32 bits.
#define ZOR_CALL(s, T) &erased<Type_##s, Type_##T, &VC::s##To##T>

// A cell with an integer target: values in [low, high] pass without force (integral ones only, for a
// floating source); "all" is the source's whole range.
struct IntegerCell {
  // The function name without prefix, such as shortToUInt; refusals are expected to name FNC_
  // followed by it.
  std::string name;
  Call call;
  Kind source;
  Kind target;
  // low and high are inclusive bounds.
  long double low;
  long double high;
};

// Stringising both parts around To rebuilds the converter's function name.
#define CELL(s, T, low, high) \
  IntegerCell { #s "To" #T, ZOR_CALL(s, T), kindOf<Type_##s>(), kindOf<Type_##T>(), low, high }
// ALL uses the source's own minimum and maximum, so every integral value the source holds passes.
#define ALL(s, T) CELL(s, T, kindOf<Type_##s>().minimum, kindOf<Type_##s>().maximum)

constexpr long double i32min = -2147483648.0L;
constexpr long double i32max = 2147483647.0L;
constexpr long double u32max = 4294967295.0L;

// Source in the rows, as the matrix has them.
const std::vector<IntegerCell>& integerCells() {
  // Each cell's bounds are the target range clipped to the source. char to UChar accepts 0..127
  // because char stops at 127, and uint to Short accepts 0..32767 because uint has no negatives.
  static const std::vector<IntegerCell> cells = {
      CELL(char, UChar, 0, 127), ALL(char, WChar), ALL(char, Short), ALL(char, Int), ALL(char, Long),
      CELL(char, UInt, 0, 127), CELL(char, ULong, 0, 127),

      CELL(uchar, Char, 0, 127), ALL(uchar, WChar), ALL(uchar, Short), ALL(uchar, Int), ALL(uchar, Long),
      ALL(uchar, UInt), ALL(uchar, ULong),

      CELL(wchar, Char, 0, 127), CELL(wchar, UChar, 0, 255), ALL(wchar, Short), ALL(wchar, Int),
      ALL(wchar, Long), ALL(wchar, UInt), ALL(wchar, ULong),

      CELL(short, Char, -128, 127), CELL(short, UChar, 0, 255), ALL(short, WChar), ALL(short, Int),
      ALL(short, Long), CELL(short, UInt, 0, 32767), CELL(short, ULong, 0, 32767),

      CELL(int, Char, -128, 127), CELL(int, UChar, 0, 255), CELL(int, WChar, 0, 65535),
      CELL(int, Short, -32768, 32767), ALL(int, Long), CELL(int, UInt, 0, i32max), CELL(int, ULong, 0, i32max),

      CELL(long, Char, -128, 127), CELL(long, UChar, 0, 255), CELL(long, WChar, 0, 65535),
      CELL(long, Short, -32768, 32767), ALL(long, Int), CELL(long, UInt, 0, i32max),
      CELL(long, ULong, 0, i32max),

      CELL(uint, Char, 0, 127), CELL(uint, UChar, 0, 255), CELL(uint, WChar, 0, 65535),
      CELL(uint, Short, 0, 32767), CELL(uint, Int, 0, i32max), CELL(uint, Long, 0, i32max), ALL(uint, ULong),

      CELL(ulong, Char, 0, 127), CELL(ulong, UChar, 0, 255), CELL(ulong, WChar, 0, 65535),
      CELL(ulong, Short, 0, 32767), CELL(ulong, Int, 0, i32max), CELL(ulong, Long, 0, i32max), ALL(ulong, UInt),

      CELL(float, Char, -128, 127), CELL(float, UChar, 0, 255), CELL(float, WChar, 0, 65535),
      CELL(float, Short, -32768, 32767), CELL(float, Int, i32min, i32max), CELL(float, Long, i32min, i32max),
      CELL(float, UInt, 0, u32max), CELL(float, ULong, 0, u32max),

      CELL(double, Char, -128, 127), CELL(double, UChar, 0, 255), CELL(double, WChar, 0, 65535),
      CELL(double, Short, -32768, 32767), CELL(double, Int, i32min, i32max), CELL(double, Long, i32min, i32max),
      CELL(double, UInt, 0, u32max), CELL(double, ULong, 0, u32max),

      CELL(int64, Int32, i32min, i32max), CELL(int64, UInt32, 0, u32max),
  };
  return cells;
}

// The forced result: truncation toward zero to 64 bits, of which the target keeps its own width; a value
// with no 64-bit truncation gives 0.
long double forcedInteger(long double value, const Kind& target) {
  // Written as a negated test so NaN also gives 0, since every comparison with NaN is false.
  if (!(value >= -0x1p63L && value < 0x1p63L)) return 0;
  // Truncates toward zero through int64, then takes the bits as unsigned so that masking works for
  // negative values too.
  const auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
  // modulus is 2^bits and the mask keeps the low bits. For example, 12884901893 = 3 * 2^32 + 5
  // keeps 5 in 32 bits.
  const std::uint64_t modulus = std::uint64_t{1} << target.bits;
  const std::uint64_t bits = whole & (modulus - 1);
  // For signed targets the upper half wraps to negatives, so 0xFF in 8 bits gives 255 - 256 = -1.
  if (target.isSigned && bits >= modulus / 2) return static_cast<long double>(bits) - modulus;
  return static_cast<long double>(bits);
}

std::vector<long double> probesFor(const IntegerCell& cell) {
  // Probes cover both bounds with one step and half a step on each side, zero of each sign, the
  // source's extremes, the non-finite values, and magnitudes past 32 and 64 bits.
  std::vector<long double> probes = {cell.low,         cell.high,         cell.low - 1,
                                     cell.high + 1,    0,                 -1,
                                     1,                cell.source.minimum, cell.source.maximum,
                                     cell.low - 0.5L,  cell.high + 0.5L,  cell.high - 0.5L,
                                     cell.low + 0.5L,  -0.0L,             0.5L,
                                     -0.5L,            nan,               inf,
                                     -inf,             1e19L,             -1e19L,
                                     0x1p63L,          -0x1p63L,          12884901893.0L,
                                     -12884901893.0L,  1e18L,             -1e18L};
  std::vector<long double> held;
  for (long double probe : probes) {
    // Values the source cannot hold are dropped, so a char cell never sees 300 and an integer cell
    // never sees 0.5.
    if (cell.source.holds(probe)) held.push_back(probe);
  }
  return held;
}

TEST(ValueConverterMatrix, IntegerTargets) {
  for (const IntegerCell& cell : integerCells()) {
    for (long double value : probesFor(cell)) {
      SCOPED_TRACE(cell.name + " of " + std::to_string(static_cast<double>(value)));
      const long double forced = forcedInteger(value, cell.target);
      // Accepted without force only if integral and inside the cell bounds; NaN fails the bounds
      // and so must be refused.
      const bool accepted = value >= cell.low && value <= cell.high && std::trunc(value) == value;
      if (accepted) {
        // Starts as NaN, which no expected value equals, so an unexpected refusal also fails the
        // comparison that follows.
        long double result = nan;
        EXPECT_EQ(refusalOf([&] { result = cell.call(value, false); }), "");
        EXPECT_EQ(result, forced);
      } else {
        EXPECT_EQ(refusalOf([&] { cell.call(value, false); }), "FNC_" + cell.name);
      }
      long double result = nan;
      // Forced calls must not raise and must match the reference for every probe, accepted or not.
      EXPECT_EQ(refusalOf([&] { result = cell.call(value, true); }), "");
      EXPECT_EQ(result, forced);
    }
  }
}

// Into bool: a refusal is written -1.
struct BoolCase {
  const char* name;
  Call call;
  long double value;
  // The expected result without force: 0, 1, or -1 when the call must be refused.
  int unforced;
  bool forced;
};

#define BOOL_CASE(s, value, unforced, forced) BoolCase{#s "ToBool", ZOR_CALL(s, Bool), value, unforced, forced}

TEST(ValueConverterMatrix, BoolTargets) {
  // Characters convert by their digit text, so '0' and '1' pass while other chars, codes 0 and 1
  // among them, are refused. The numeric types accept only 0 and 1, plus negatives for signed
  // integers, and the floating types only 0, -0 and 1. With force, only '0' and numeric zero give
  // false.
  const BoolCase cases[] = {
      BOOL_CASE(char, '0', 0, false), BOOL_CASE(char, '1', 1, true), BOOL_CASE(char, 'x', -1, true),
      BOOL_CASE(char, 0, -1, true), BOOL_CASE(char, 1, -1, true), BOOL_CASE(char, -1, -1, true),

      BOOL_CASE(wchar, u'0', 0, false), BOOL_CASE(wchar, u'1', 1, true), BOOL_CASE(wchar, u'x', -1, true),
      BOOL_CASE(wchar, 0x130, -1, true), BOOL_CASE(wchar, 0x131, -1, true), BOOL_CASE(wchar, 0, -1, true),

      BOOL_CASE(uchar, 0, 0, false), BOOL_CASE(uchar, 1, 1, true), BOOL_CASE(uchar, 2, -1, true),
      BOOL_CASE(uchar, '1', -1, true), BOOL_CASE(uchar, 255, -1, true),

      BOOL_CASE(short, -32768, 1, true), BOOL_CASE(short, -1, 1, true), BOOL_CASE(short, 0, 0, false),
      BOOL_CASE(short, 1, 1, true), BOOL_CASE(short, 2, -1, true), BOOL_CASE(short, 32767, -1, true),

      BOOL_CASE(int, i32min, 1, true), BOOL_CASE(int, -3, 1, true), BOOL_CASE(int, 0, 0, false),
      BOOL_CASE(int, 1, 1, true), BOOL_CASE(int, 2, -1, true),

      BOOL_CASE(long, -3, 1, true), BOOL_CASE(long, 0, 0, false), BOOL_CASE(long, 1, 1, true),
      BOOL_CASE(long, i32max, -1, true),

      BOOL_CASE(uint, 0, 0, false), BOOL_CASE(uint, 1, 1, true), BOOL_CASE(uint, 2, -1, true),
      BOOL_CASE(uint, u32max, -1, true),

      BOOL_CASE(ulong, 0, 0, false), BOOL_CASE(ulong, 1, 1, true), BOOL_CASE(ulong, 2, -1, true),
      BOOL_CASE(ulong, 256, -1, true),

      BOOL_CASE(float, 0, 0, false), BOOL_CASE(float, -0.0L, 0, false), BOOL_CASE(float, 1, 1, true),
      BOOL_CASE(float, 0.5L, -1, true), BOOL_CASE(float, -1, -1, true), BOOL_CASE(float, 2, -1, true),
      BOOL_CASE(float, nan, -1, true), BOOL_CASE(float, -inf, -1, true),

      BOOL_CASE(double, 0, 0, false), BOOL_CASE(double, -0.0L, 0, false), BOOL_CASE(double, 1, 1, true),
      BOOL_CASE(double, 1e-300L, -1, true), BOOL_CASE(double, 1 + 0x1p-52L, -1, true),
      BOOL_CASE(double, -1, -1, true), BOOL_CASE(double, nan, -1, true), BOOL_CASE(double, inf, -1, true),
  };
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(static_cast<double>(c.value)));
    if (c.unforced < 0) {
      EXPECT_EQ(refusalOf([&] { c.call(c.value, false); }), std::string("FNC_") + c.name);
    } else {
      long double result = nan;
      EXPECT_EQ(refusalOf([&] { result = c.call(c.value, false); }), "");
      EXPECT_EQ(result, c.unforced);
    }
    // Forced results are compared as numbers, so true must come back as 1.
    EXPECT_EQ(c.call(c.value, true), c.forced ? 1 : 0);
  }
}

// Out of bool: characters give '1' and '0', numbers 1 and 0, with or without force.
TEST(ValueConverterMatrix, BoolSources) {
  struct Row {
    Call call;
    long double whenTrue;
    long double whenFalse;
  };
  const Row rows[] = {
      {ZOR_CALL(bool, Char), '1', '0'}, {ZOR_CALL(bool, WChar), u'1', u'0'}, {ZOR_CALL(bool, UChar), 1, 0},
      {ZOR_CALL(bool, Short), 1, 0},    {ZOR_CALL(bool, Int), 1, 0},         {ZOR_CALL(bool, Long), 1, 0},
      {ZOR_CALL(bool, UInt), 1, 0},     {ZOR_CALL(bool, ULong), 1, 0},       {ZOR_CALL(bool, Float), 1, 0},
      {ZOR_CALL(bool, Double), 1, 0},
  };
  for (const Row& row : rows) {
    for (bool force : {false, true}) {
      EXPECT_EQ(row.call(1, force), row.whenTrue);
      EXPECT_EQ(row.call(0, force), row.whenFalse);
    }
  }
  // Direct calls confirm the char results without going through the long double wrapper.
  EXPECT_EQ(VC::boolToChar(true, false), '1');
  EXPECT_EQ(VC::boolToWChar(false, false), u'0');
}

// Into float and double: never refused; integers and floats give the exact or the nearest value.
TEST(ValueConverterMatrix, FloatingTargets) {
  struct Row {
    const char* name;
    Call call;
    long double value;
    long double expected;
  };
#define FLOATING(s, T, value, expected) Row{#s "To" #T, ZOR_CALL(s, T), value, expected}
  // int to float rounds to nearest with ties to even. 16777217 = 2^24 + 1 lies midway between
  // 16777216 and 16777218 and goes to 16777216, 16777219 goes to 16777220, and i32max rounds up to
  // 2^31. The float to double rows keep the largest float, -inf and the smallest subnormal
  // exactly.
  const Row rows[] = {
      FLOATING(char, Float, -128, -128),
      FLOATING(char, Double, -1, -1),
      FLOATING(uchar, Float, 255, 255),
      FLOATING(uchar, Double, 255, 255),
      FLOATING(wchar, Float, 65535, 65535),
      FLOATING(wchar, Double, 65535, 65535),
      FLOATING(short, Float, -32768, -32768),
      FLOATING(short, Double, 32767, 32767),
      FLOATING(int, Float, i32max, 2147483648.0L),
      FLOATING(int, Float, 16777217, 16777216),
      FLOATING(int, Float, -7, -7),
      FLOATING(int, Double, i32min, i32min),
      FLOATING(int, Double, i32max, i32max),
      FLOATING(long, Float, i32min, i32min),
      FLOATING(long, Float, 16777219, 16777220),
      FLOATING(long, Double, i32max, i32max),
      FLOATING(uint, Float, u32max, 4294967296.0L),
      FLOATING(uint, Float, 16777217, 16777216),
      FLOATING(uint, Double, u32max, u32max),
      FLOATING(ulong, Float, u32max, 4294967296.0L),
      FLOATING(ulong, Double, u32max, u32max),
      FLOATING(float, Double, 0x1.fffffep127L, 0x1.fffffep127L),
      FLOATING(float, Double, -inf, -inf),
      FLOATING(float, Double, 0x1p-149L, 0x1p-149L),
  };
#undef FLOATING
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " of " + std::to_string(static_cast<double>(row.value)));
    for (bool force : {false, true}) {
      long double result = nan;
      EXPECT_EQ(refusalOf([&] { result = row.call(row.value, force); }), "");
      EXPECT_EQ(result, row.expected);
    }
  }
  // NaN widens to NaN.
  EXPECT_TRUE(std::isnan(VC::floatToDouble(std::nanf(""), false)));
}

TEST(ValueConverterMatrix, DoubleToFloat) {
  // 3.4028235e38 is the float maximum printed to eight digits. As a double it lies slightly above
  // that maximum but still rounds to it.
  constexpr double limit = 3.4028235e38;
  constexpr float largest = std::numeric_limits<float>::max();
  constexpr double dInf = std::numeric_limits<double>::infinity();
  struct Row {
    double value;
    bool accepted;
    float expected;  // with and without force
  };
  // limit itself is accepted, while the next double above it is refused, though forced it still
  // gives the largest float. 1e-50 underflows to 0 and is accepted, and further out force gives
  // infinity of the value's sign.
  const Row rows[] = {
      {0.0, true, 0.0f},
      {-1.5, true, -1.5f},
      {0.1, true, 0.1f},
      {1e-40, true, static_cast<float>(1e-40)},
      {1e-50, true, 0.0f},
      {limit, true, largest},
      {-limit, true, -largest},
      {std::nextafter(limit, dInf), false, largest},
      {1e39, false, std::numeric_limits<float>::infinity()},
      {-1e39, false, -std::numeric_limits<float>::infinity()},
      {dInf, false, std::numeric_limits<float>::infinity()},
      {-dInf, false, -std::numeric_limits<float>::infinity()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    if (row.accepted) {
      EXPECT_EQ(VC::doubleToFloat(row.value, false), row.expected);
    } else {
      EXPECT_EQ(refusalOf([&] { VC::doubleToFloat(row.value, false); }), "FNC_doubleToFloat");
    }
    EXPECT_EQ(VC::doubleToFloat(row.value, true), row.expected);
  }
  // With force, NaN also stays NaN.
  EXPECT_TRUE(std::isnan(VC::doubleToFloat(std::nan(""), true)));
}

}  // namespace
}  // namespace zor::base
