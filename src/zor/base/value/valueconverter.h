// Conversions between the basic value types, with and without force.
#pragma once

#include <cstdint>

namespace zor::base {

// One static function per ordered pair of basic types, `<source>To<Target>(value, force)`.
// Without `force` a value that the target cannot hold exactly is refused with "Can not convert."
// naming the refusing function; with `force` nothing is refused and the result is the plain cast:
// integers are cut to the target width, floating values are truncated toward zero to 64 bits of
// which the target keeps the low bits. A floating value that has no 64-bit truncation (NaN, the
// infinities, magnitudes from 2^63 on) is forced to 0, and a NaN forced into bool is true.
//
// Types: char is a signed 8-bit integer and narrow character, uchar unsigned 8-bit, wchar an
// unsigned 16-bit wide character, short 16-bit, int and long signed 32-bit, uint and ulong
// unsigned 32-bit.
class ValueConverter {
 public:
  // Deleted: the class only groups the static conversions below.
  ValueConverter() = delete;

  // From bool, the numeric targets get 1 or 0 and the character targets get '1' or '0'; force is
  // ignored and nothing refuses.
  static char boolToChar(bool value, bool force);
  static std::uint8_t boolToUChar(bool value, bool force);
  static char16_t boolToWChar(bool value, bool force);
  static std::int16_t boolToShort(bool value, bool force);
  static std::int32_t boolToInt(bool value, bool force);
  static std::int32_t boolToLong(bool value, bool force);
  static std::uint32_t boolToUInt(bool value, bool force);
  static std::uint32_t boolToULong(bool value, bool force);
  static float boolToFloat(bool value, bool force);
  static double boolToDouble(bool value, bool force);

  // Unforced, only '0' (false) and '1' (true) pass; forced, every character but '0' gives true, so
  // 'x' is true.
  static bool charToBool(char value, bool force);
  // Unforced, a negative char refuses; forced, -1 keeps its bits and gives 255.
  static std::uint8_t charToUChar(char value, bool force);
  // Sign-extends: char -1 becomes wchar 0xFFFF, and nothing refuses.
  static char16_t charToWChar(char value, bool force);
  static std::int16_t charToShort(char value, bool force);
  static std::int32_t charToInt(char value, bool force);
  static std::int32_t charToLong(char value, bool force);
  // Unforced, a negative char refuses; forced, -1 becomes 4294967295.
  static std::uint32_t charToUInt(char value, bool force);
  static std::uint32_t charToULong(char value, bool force);
  static float charToFloat(char value, bool force);
  static double charToDouble(char value, bool force);

  // uchar is numeric, not a character: unforced, only 0 and 1 pass, so 2 refuses; forced, 2 gives
  // true.
  static bool ucharToBool(std::uint8_t value, bool force);
  // Values above 127 refuse; forced, 200 gives -56.
  static char ucharToChar(std::uint8_t value, bool force);
  static char16_t ucharToWChar(std::uint8_t value, bool force);
  static std::int16_t ucharToShort(std::uint8_t value, bool force);
  static std::int32_t ucharToInt(std::uint8_t value, bool force);
  static std::int32_t ucharToLong(std::uint8_t value, bool force);
  static std::uint32_t ucharToUInt(std::uint8_t value, bool force);
  static std::uint32_t ucharToULong(std::uint8_t value, bool force);
  static float ucharToFloat(std::uint8_t value, bool force);
  static double ucharToDouble(std::uint8_t value, bool force);

  static bool wcharToBool(char16_t value, bool force);
  // A wchar above 127 refuses; forced, the low 8 bits remain, so 0x141 gives 'A'.
  static char wcharToChar(char16_t value, bool force);
  static std::uint8_t wcharToUChar(char16_t value, bool force);
  // Keeps the bits and never refuses: 0xFFFF gives -1.
  static std::int16_t wcharToShort(char16_t value, bool force);
  static std::int32_t wcharToInt(char16_t value, bool force);
  static std::int32_t wcharToLong(char16_t value, bool force);
  static std::uint32_t wcharToUInt(char16_t value, bool force);
  static std::uint32_t wcharToULong(char16_t value, bool force);
  static float wcharToFloat(char16_t value, bool force);
  static double wcharToDouble(char16_t value, bool force);

  // Unforced, a signed source passes when it is at most 1, so shortToBool(-5, false) is true and 2
  // refuses.
  static bool shortToBool(std::int16_t value, bool force);
  static char shortToChar(std::int16_t value, bool force);
  static std::uint8_t shortToUChar(std::int16_t value, bool force);
  static char16_t shortToWChar(std::int16_t value, bool force);
  static std::int32_t shortToInt(std::int16_t value, bool force);
  static std::int32_t shortToLong(std::int16_t value, bool force);
  static std::uint32_t shortToUInt(std::int16_t value, bool force);
  static std::uint32_t shortToULong(std::int16_t value, bool force);
  static float shortToFloat(std::int16_t value, bool force);
  static double shortToDouble(std::int16_t value, bool force);

  static bool intToBool(std::int32_t value, bool force);
  static char intToChar(std::int32_t value, bool force);
  static std::uint8_t intToUChar(std::int32_t value, bool force);
  static char16_t intToWChar(std::int32_t value, bool force);
  // Unforced, the value must lie in -32768..32767; forced, 70000 is cut to its low 16 bits, giving
  // 4464.
  static std::int16_t intToShort(std::int32_t value, bool force);
  // Both sides have the same range, so this conversion and longToInt never refuse.
  static std::int32_t intToLong(std::int32_t value, bool force);
  static std::uint32_t intToUInt(std::int32_t value, bool force);
  static std::uint32_t intToULong(std::int32_t value, bool force);
  // Never refuses; the result is the nearest float, so 16777217 becomes 16777216.
  static float intToFloat(std::int32_t value, bool force);
  static double intToDouble(std::int32_t value, bool force);

  static bool longToBool(std::int32_t value, bool force);
  static char longToChar(std::int32_t value, bool force);
  static std::uint8_t longToUChar(std::int32_t value, bool force);
  static char16_t longToWChar(std::int32_t value, bool force);
  static std::int16_t longToShort(std::int32_t value, bool force);
  static std::int32_t longToInt(std::int32_t value, bool force);
  static std::uint32_t longToUInt(std::int32_t value, bool force);
  static std::uint32_t longToULong(std::int32_t value, bool force);
  static float longToFloat(std::int32_t value, bool force);
  static double longToDouble(std::int32_t value, bool force);

  static bool uintToBool(std::uint32_t value, bool force);
  static char uintToChar(std::uint32_t value, bool force);
  static std::uint8_t uintToUChar(std::uint32_t value, bool force);
  static char16_t uintToWChar(std::uint32_t value, bool force);
  static std::int16_t uintToShort(std::uint32_t value, bool force);
  // Values above 2147483647 refuse; forced, 4294967295 gives -1.
  static std::int32_t uintToInt(std::uint32_t value, bool force);
  static std::int32_t uintToLong(std::uint32_t value, bool force);
  static std::uint32_t uintToULong(std::uint32_t value, bool force);
  static float uintToFloat(std::uint32_t value, bool force);
  static double uintToDouble(std::uint32_t value, bool force);

  static bool ulongToBool(std::uint32_t value, bool force);
  static char ulongToChar(std::uint32_t value, bool force);
  static std::uint8_t ulongToUChar(std::uint32_t value, bool force);
  static char16_t ulongToWChar(std::uint32_t value, bool force);
  static std::int16_t ulongToShort(std::uint32_t value, bool force);
  static std::int32_t ulongToInt(std::uint32_t value, bool force);
  static std::int32_t ulongToLong(std::uint32_t value, bool force);
  static std::uint32_t ulongToUInt(std::uint32_t value, bool force);
  static float ulongToFloat(std::uint32_t value, bool force);
  static double ulongToDouble(std::uint32_t value, bool force);

  // Unforced, only 0 and 1 pass; forced, any non-zero value and a NaN give true.
  static bool floatToBool(float value, bool force);
  // Unforced, the value must be whole and within -128..127, so 2.5 and 200.0 refuse. Forced, it is
  // truncated toward zero first, so -2.9 gives -2 and 200.0 gives -56.
  static char floatToChar(float value, bool force);
  static std::uint8_t floatToUChar(float value, bool force);
  // Forced, 70000.0 truncates to 70000 and keeps its low 16 bits, giving 4464; a NaN or an
  // infinity gives 0.
  static char16_t floatToWChar(float value, bool force);
  static std::int16_t floatToShort(float value, bool force);
  // Unforced, 2147483648.0 refuses. Forced, it truncates to the 64-bit 2147483648, whose low 32
  // bits read as -2147483648.
  static std::int32_t floatToInt(float value, bool force);
  static std::int32_t floatToLong(float value, bool force);
  // Unforced, -1.0 refuses; forced, it truncates to -1 and gives 4294967295.
  static std::uint32_t floatToUInt(float value, bool force);
  static std::uint32_t floatToULong(float value, bool force);
  // Exact for every float, and never refuses.
  static double floatToDouble(float value, bool force);

  static bool doubleToBool(double value, bool force);
  static char doubleToChar(double value, bool force);
  static std::uint8_t doubleToUChar(double value, bool force);
  static char16_t doubleToWChar(double value, bool force);
  static std::int16_t doubleToShort(double value, bool force);
  static std::int32_t doubleToInt(double value, bool force);
  static std::int32_t doubleToLong(double value, bool force);
  static std::uint32_t doubleToUInt(double value, bool force);
  static std::uint32_t doubleToULong(double value, bool force);
  // Unforced, a magnitude above the largest finite float refuses, for example 1e39, while a NaN
  // passes and stays a NaN.
  static float doubleToFloat(double value, bool force);

  // Unforced, the value must fit in 32 signed bits; forced, 2^32 + 5 keeps its low 32 bits, giving
  // 5.
  static std::int32_t int64ToInt32(std::int64_t value, bool force);
  // Unforced, only 0..4294967295 pass; forced, -1 gives 4294967295.
  static std::uint32_t int64ToUInt32(std::int64_t value, bool force);
};

}  // namespace zor::base
