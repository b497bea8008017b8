#include "zor/base/value/valueconverter.h"

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);

// The raise site of a conversion that may refuse.
struct Site {
  const FunctionRecord* function;
  std::int32_t line;
};

[[noreturn]] void refuse(const Site& site) {
  raise(MSG_CanNotConvert, *site.function, CLS_ValueConverter, "base/valueconverter", site.line);
}

// The integer a type stands for: char is signed 8-bit whatever the compiler's choice, wchar unsigned 16-bit.
template <class T>
using Number = std::conditional_t<std::is_same_v<T, char>, std::int8_t,
                                  std::conditional_t<std::is_same_v<T, char16_t>, std::uint16_t, T>>;

template <class T>
constexpr Number<T> number(T value) {
  return static_cast<Number<T>>(value);
}

template <class T>
constexpr bool isCharacter = std::is_same_v<T, char> || std::is_same_v<T, char16_t>;

template <class Target>
Target fromBool(bool value) {
  if constexpr (isCharacter<Target>) {
    return static_cast<Target>(value ? '1' : '0');
  } else {
    return static_cast<Target>(value ? 1 : 0);
  }
}

// Characters: only '0' and '1'; forced, everything but '0' is true. Signed integers: at most 1, so every
// negative value is true. Unsigned and floating values: 0 or 1. Forced, every non-zero number is true,
// and so is a NaN (it is not equal to 0).
template <class Source>
bool toBool(Source value, bool force, const Site& site) {
  if constexpr (isCharacter<Source>) {
    if (value == static_cast<Source>('0')) return false;
    if (!force && value != static_cast<Source>('1')) refuse(site);
    return true;
  } else if constexpr (std::is_signed_v<Source> && std::is_integral_v<Source>) {
    if (!force && value > 1) refuse(site);
    return value != 0;
  } else {
    if (!force && !(value == 0 || value == 1)) refuse(site);
    return value != 0;
  }
}

// The 64-bit truncation of a floating value. NaN, the infinities and every value beyond the 64-bit range
// give -2^63 (the processor's "integer indefinite"), whose low 32 bits are 0: a forced conversion of such a
// value to any narrower integer gives 0.
std::int64_t truncateToInt64(double value) {
  if (!(value >= -0x1p63 && value < 0x1p63)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// Every bound of a 32-bit or narrower integer is exact in a double, and so is a float source: the
// comparisons below are exact.
template <class Target>
Target floatingToInteger(double value, bool force, const Site& site) {
  using N = Number<Target>;
  if (!force) {
    constexpr double minimum = std::numeric_limits<N>::min();
    constexpr double maximum = std::numeric_limits<N>::max();
    if (!(value >= minimum && value <= maximum && std::floor(value) == value)) refuse(site);
    return static_cast<Target>(static_cast<N>(value));
  }
  return static_cast<Target>(static_cast<N>(truncateToInt64(value)));  // keeps the low bits
}

// The largest finite float, as the refusal bound of doubleToFloat; values up to it round to a finite float.
constexpr double floatLimit = 3.4028235e38;

template <class Target, class Source>
Target convert(Source value, bool force, const Site& site) {
  if constexpr (std::is_same_v<Source, bool>) {
    return fromBool<Target>(value);
  } else if constexpr (std::is_same_v<Target, bool>) {
    return toBool(value, force, site);
  } else if constexpr (std::is_same_v<Source, double> && std::is_same_v<Target, float>) {
    // A NaN passes and stays a NaN; forced, values beyond the float range become infinities.
    if (!force && std::fabs(value) > floatLimit) refuse(site);
    return static_cast<float>(value);
  } else if constexpr (std::is_floating_point_v<Target>) {
    return static_cast<Target>(number(value));  // exact, or the nearest float
  } else if constexpr (std::is_floating_point_v<Source>) {
    return floatingToInteger<Target>(static_cast<double>(value), force, site);
  } else {
    // Signed to signed: both bounds; signed to unsigned: 0 and the maximum; unsigned: the maximum.
    using N = Number<Target>;
    if (!force && !std::in_range<N>(number(value))) refuse(site);
    return static_cast<Target>(static_cast<N>(number(value)));  // cut to the target width
  }
}

}  // namespace

// A conversion that may refuse, named by its own function record and raise line.
#define ZOR_CHECKED(name, Source, Target, line)                    \
  Target ValueConverter::name(Source value, bool force) {          \
    return convert<Target>(value, force, Site{&FNC_##name, line}); \
  }

// A conversion that never refuses: every value gives its plain cast.
#define ZOR_PLAIN(name, Source, Target)                     \
  Target ValueConverter::name(Source value, bool) {         \
    return convert<Target>(value, true, Site{nullptr, 0});  \
  }

// char into wchar (sign extension) and short to and from wchar keep their bits and never refuse.
// int/long and uint/ulong share one range, and every integer has a nearest float: the checked forms of
// intToLong, longToInt, uintToULong, ulongToUInt and the 32-bit integer-to-float conversions cannot fail.
ZOR_PLAIN(boolToChar, bool, char)
ZOR_PLAIN(boolToUChar, bool, std::uint8_t)
ZOR_PLAIN(boolToWChar, bool, char16_t)
ZOR_PLAIN(boolToShort, bool, std::int16_t)
ZOR_PLAIN(boolToInt, bool, std::int32_t)
ZOR_PLAIN(boolToLong, bool, std::int32_t)
ZOR_PLAIN(boolToUInt, bool, std::uint32_t)
ZOR_PLAIN(boolToULong, bool, std::uint32_t)
ZOR_PLAIN(boolToFloat, bool, float)
ZOR_PLAIN(boolToDouble, bool, double)

ZOR_CHECKED(charToBool, char, bool, 60)
ZOR_CHECKED(charToUChar, char, std::uint8_t, 64)
ZOR_PLAIN(charToWChar, char, char16_t)
ZOR_PLAIN(charToShort, char, std::int16_t)
ZOR_PLAIN(charToInt, char, std::int32_t)
ZOR_PLAIN(charToLong, char, std::int32_t)
ZOR_CHECKED(charToUInt, char, std::uint32_t, 68)
ZOR_CHECKED(charToULong, char, std::uint32_t, 72)
ZOR_PLAIN(charToFloat, char, float)
ZOR_PLAIN(charToDouble, char, double)

ZOR_CHECKED(ucharToBool, std::uint8_t, bool, 76)
ZOR_CHECKED(ucharToChar, std::uint8_t, char, 80)
ZOR_PLAIN(ucharToWChar, std::uint8_t, char16_t)
ZOR_PLAIN(ucharToShort, std::uint8_t, std::int16_t)
ZOR_PLAIN(ucharToInt, std::uint8_t, std::int32_t)
ZOR_PLAIN(ucharToLong, std::uint8_t, std::int32_t)
ZOR_PLAIN(ucharToUInt, std::uint8_t, std::uint32_t)
ZOR_PLAIN(ucharToULong, std::uint8_t, std::uint32_t)
ZOR_PLAIN(ucharToFloat, std::uint8_t, float)
ZOR_PLAIN(ucharToDouble, std::uint8_t, double)

ZOR_CHECKED(wcharToBool, char16_t, bool, 84)
ZOR_CHECKED(wcharToChar, char16_t, char, 88)
ZOR_CHECKED(wcharToUChar, char16_t, std::uint8_t, 92)
ZOR_PLAIN(wcharToShort, char16_t, std::int16_t)
ZOR_PLAIN(wcharToInt, char16_t, std::int32_t)
ZOR_PLAIN(wcharToLong, char16_t, std::int32_t)
ZOR_PLAIN(wcharToUInt, char16_t, std::uint32_t)
ZOR_PLAIN(wcharToULong, char16_t, std::uint32_t)
ZOR_PLAIN(wcharToFloat, char16_t, float)
ZOR_PLAIN(wcharToDouble, char16_t, double)

ZOR_CHECKED(shortToBool, std::int16_t, bool, 96)
ZOR_CHECKED(shortToChar, std::int16_t, char, 100)
ZOR_CHECKED(shortToUChar, std::int16_t, std::uint8_t, 104)
ZOR_PLAIN(shortToWChar, std::int16_t, char16_t)
ZOR_PLAIN(shortToInt, std::int16_t, std::int32_t)
ZOR_PLAIN(shortToLong, std::int16_t, std::int32_t)
ZOR_CHECKED(shortToUInt, std::int16_t, std::uint32_t, 108)
ZOR_CHECKED(shortToULong, std::int16_t, std::uint32_t, 112)
ZOR_PLAIN(shortToFloat, std::int16_t, float)
ZOR_PLAIN(shortToDouble, std::int16_t, double)

ZOR_CHECKED(intToBool, std::int32_t, bool, 116)
ZOR_CHECKED(intToChar, std::int32_t, char, 120)
ZOR_CHECKED(intToUChar, std::int32_t, std::uint8_t, 124)
ZOR_CHECKED(intToWChar, std::int32_t, char16_t, 128)
ZOR_CHECKED(intToShort, std::int32_t, std::int16_t, 132)
ZOR_CHECKED(intToLong, std::int32_t, std::int32_t, 136)
ZOR_CHECKED(intToUInt, std::int32_t, std::uint32_t, 140)
ZOR_CHECKED(intToULong, std::int32_t, std::uint32_t, 144)
ZOR_CHECKED(intToFloat, std::int32_t, float, 148)
ZOR_PLAIN(intToDouble, std::int32_t, double)

ZOR_CHECKED(longToBool, std::int32_t, bool, 152)
ZOR_CHECKED(longToChar, std::int32_t, char, 156)
ZOR_CHECKED(longToUChar, std::int32_t, std::uint8_t, 160)
ZOR_CHECKED(longToWChar, std::int32_t, char16_t, 164)
ZOR_CHECKED(longToShort, std::int32_t, std::int16_t, 168)
ZOR_CHECKED(longToInt, std::int32_t, std::int32_t, 172)
ZOR_CHECKED(longToUInt, std::int32_t, std::uint32_t, 176)
ZOR_CHECKED(longToULong, std::int32_t, std::uint32_t, 180)
ZOR_CHECKED(longToFloat, std::int32_t, float, 184)
ZOR_PLAIN(longToDouble, std::int32_t, double)

ZOR_CHECKED(uintToBool, std::uint32_t, bool, 188)
ZOR_CHECKED(uintToChar, std::uint32_t, char, 192)
ZOR_CHECKED(uintToUChar, std::uint32_t, std::uint8_t, 196)
ZOR_CHECKED(uintToWChar, std::uint32_t, char16_t, 200)
ZOR_CHECKED(uintToShort, std::uint32_t, std::int16_t, 204)
ZOR_CHECKED(uintToInt, std::uint32_t, std::int32_t, 208)
ZOR_CHECKED(uintToLong, std::uint32_t, std::int32_t, 212)
ZOR_CHECKED(uintToULong, std::uint32_t, std::uint32_t, 216)
ZOR_CHECKED(uintToFloat, std::uint32_t, float, 220)
ZOR_PLAIN(uintToDouble, std::uint32_t, double)

ZOR_CHECKED(ulongToBool, std::uint32_t, bool, 224)
ZOR_CHECKED(ulongToChar, std::uint32_t, char, 228)
ZOR_CHECKED(ulongToUChar, std::uint32_t, std::uint8_t, 232)
ZOR_CHECKED(ulongToWChar, std::uint32_t, char16_t, 236)
ZOR_CHECKED(ulongToShort, std::uint32_t, std::int16_t, 240)
ZOR_CHECKED(ulongToInt, std::uint32_t, std::int32_t, 244)
ZOR_CHECKED(ulongToLong, std::uint32_t, std::int32_t, 248)
ZOR_CHECKED(ulongToUInt, std::uint32_t, std::uint32_t, 252)
ZOR_CHECKED(ulongToFloat, std::uint32_t, float, 256)
ZOR_PLAIN(ulongToDouble, std::uint32_t, double)

ZOR_CHECKED(floatToBool, float, bool, 260)
ZOR_CHECKED(floatToChar, float, char, 264)
ZOR_CHECKED(floatToUChar, float, std::uint8_t, 268)
ZOR_CHECKED(floatToWChar, float, char16_t, 272)
ZOR_CHECKED(floatToShort, float, std::int16_t, 276)
ZOR_CHECKED(floatToInt, float, std::int32_t, 280)
ZOR_CHECKED(floatToLong, float, std::int32_t, 284)
ZOR_CHECKED(floatToUInt, float, std::uint32_t, 288)
ZOR_CHECKED(floatToULong, float, std::uint32_t, 292)
ZOR_PLAIN(floatToDouble, float, double)

ZOR_CHECKED(doubleToBool, double, bool, 296)
ZOR_CHECKED(doubleToChar, double, char, 300)
ZOR_CHECKED(doubleToUChar, double, std::uint8_t, 304)
ZOR_CHECKED(doubleToWChar, double, char16_t, 308)
ZOR_CHECKED(doubleToShort, double, std::int16_t, 312)
ZOR_CHECKED(doubleToInt, double, std::int32_t, 316)
ZOR_CHECKED(doubleToLong, double, std::int32_t, 320)
ZOR_CHECKED(doubleToUInt, double, std::uint32_t, 324)
ZOR_CHECKED(doubleToULong, double, std::uint32_t, 328)
ZOR_CHECKED(doubleToFloat, double, float, 332)

ZOR_CHECKED(int64ToInt32, std::int64_t, std::int32_t, 336)
ZOR_CHECKED(int64ToUInt32, std::int64_t, std::uint32_t, 340)

#undef ZOR_CHECKED
#undef ZOR_PLAIN

}  // namespace zor::base
