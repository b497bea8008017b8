// Floating-point writers of StringConverter: the general form, the fixed-point form and the shortest
// form. All work on exact, correctly rounded digits from std::to_chars, so they neither depend on the
// process locale nor share a static buffer.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "zor/stringconverter.h"

namespace zor {

namespace {

// Texts for the values that have no digits.
const char* specialText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return nullptr;
}

// The general form, with "." as decimal point. The digits are the value rounded to `digits`
// significant digits; the decimal exponent e of the first of them chooses the notation:
// -1 <= e <= digits - 1 gives fixed notation, anything else exponential notation. Trailing zeros of
// the fraction are dropped but the point stays ("100.", "1.e+050"), and the exponent has a sign
// and at least three digits, as the Windows runtime writes them.
std::string generalText(double value, std::int32_t digits) {
  if (const char* special = specialText(value)) return special;
  digits = std::clamp(digits, 1, 800);  // a double has at most 767 significant digits
  std::string result = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return result + "0.";

  char buffer[1024];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, digits - 1);
  const std::string scientific(buffer, written.ptr);  // "d.ddde+xx" or "de+xx"
  const std::size_t e = scientific.find('e');
  std::string mantissa = scientific.substr(0, e);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  const int exponent = std::atoi(scientific.c_str() + e + 1);

  auto withoutTrailingZeros = [](std::string fraction) {
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction;
  };
  if (exponent < -1 || exponent > digits - 1) {
    result += mantissa[0];
    result += '.';
    result += withoutTrailingZeros(mantissa.substr(1));
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < 3) exponentDigits.insert(0, 3 - exponentDigits.size(), '0');
    result += exponent < 0 ? "e-" : "e+";
    result += exponentDigits;
  } else if (exponent == -1) {
    result += "0.";
    result += withoutTrailingZeros(mantissa);
  } else {
    const auto integral = static_cast<std::size_t>(exponent) + 1;
    result += mantissa.substr(0, integral);
    result += '.';
    result += withoutTrailingZeros(mantissa.substr(integral));
  }
  return result;
}

// Digits as the runtime's fixed-point conversion gives them: the value rounded to `decimals`
// places (to a multiple of 10^-decimals when negative), from its first significant digit; the
// decimal point lies after `point` of them (before the first when `point` is negative).
struct FixedDigits {
  std::string digits;
  std::int64_t point = 0;
};

// Rounds the exact decimal digits `whole` (an integer) at `keep` digits from the left, ties to even;
// `fractionNonZero` tells whether the exact value has more below the integer.
std::string roundedPrefix(const std::string& whole, std::int64_t keep, bool fractionNonZero) {
  std::string kept = keep > 0 ? whole.substr(0, static_cast<std::size_t>(keep)) : std::string();
  const std::string dropped = whole.substr(static_cast<std::size_t>(std::max<std::int64_t>(keep, 0)));
  bool up = false;
  if (!dropped.empty()) {
    if (dropped[0] > '5') {
      up = true;
    } else if (dropped[0] == '5') {
      const bool more = fractionNonZero || dropped.find_first_not_of('0', 1) != std::string::npos;
      up = more || (!kept.empty() && (kept.back() - '0') % 2 == 1);
    }
  }
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i - 1];
  }
  return kept;
}

FixedDigits fixedDigits(double magnitude, std::int32_t decimals) {
  FixedDigits result;
  std::string whole;  // the rounded value as an integer count of 10^-decimals
  if (decimals >= 0) {
    char buffer[1024];  // up to 309 integral digits, the point and 599 decimals
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, decimals);
    whole.assign(buffer, written.ptr);
    whole.erase(std::remove(whole.begin(), whole.end(), '.'), whole.end());
  } else {
    const std::int64_t drop = -static_cast<std::int64_t>(decimals);
    char buffer[400];
    const double integral = std::trunc(magnitude);
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, integral, std::chars_format::fixed, 0);
    const std::string integer(buffer, written.ptr);
    // A value below 10^(drop - 1) rounds to 0.
    const std::int64_t keep = static_cast<std::int64_t>(integer.size()) - drop;
    if (keep >= 0) whole = roundedPrefix(integer, keep, magnitude != integral);
  }
  const std::size_t first = whole.find_first_not_of('0');
  if (first == std::string::npos) {
    // The value rounds to 0: as many zeros as there are decimals, the point before them.
    result.digits.assign(static_cast<std::size_t>(std::max<std::int32_t>(decimals, 0)), '0');
    result.point = 0;
    return result;
  }
  result.digits = whole.substr(first);
  result.point = static_cast<std::int64_t>(result.digits.size()) - decimals;
  return result;
}

// The fixed-point form with "." as decimal point.
std::string fixedText(double value, std::int32_t decimals) {
  if (const char* special = specialText(value)) return special;
  // 600 decimals give at least 277 digits for any value (the smallest one has its first digit at
  // place 324), and as many zeros for 0.
  if (decimals >= 600) return "#NaN#";
  FixedDigits fixed = fixedDigits(std::fabs(value), decimals);
  const std::string& digits = fixed.digits;
  if (digits.size() >= 256) return "#NaN#";
  std::int64_t point = digits.empty() ? -static_cast<std::int64_t>(decimals) : fixed.point;

  std::string result;
  const bool allZero = digits.find_first_not_of('0') == std::string::npos;
  if (std::signbit(value) && !allZero) result += '-';
  if (point <= 0) {
    result += '0';
    if (point < 0) {
      result += '.';
      result.append(static_cast<std::size_t>(-point), '0');
    }
  }
  if (point >= 0 && point < static_cast<std::int64_t>(digits.size())) {
    result += digits.substr(0, static_cast<std::size_t>(point));
    result += '.';
    result += digits.substr(static_cast<std::size_t>(point));
  } else {
    result += digits;
  }
  // A value that rounds to 0 at a negative count of decimals still shows its 0.
  if (result.empty()) result = "0";
  if (decimals < 0) result += "E+" + std::to_string(-static_cast<std::int64_t>(decimals));
  return result;
}

// The fewest significant digits that read back as the same double, in fixed or exponential notation,
// whichever is shorter ("0.1", "85", "1e+22"); a zero has no sign.
std::string shortestText(double value) {
  if (const char* special = specialText(value)) return special;
  if (value == 0) return "0";
  char buffer[32];
  const std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end.ptr);
}

std::string withDecimalChar(std::string text, char decimalChar) {
  const std::size_t point = text.find('.');
  if (point != std::string::npos) text[point] = decimalChar;
  return text;
}

WString widened(const std::string& text, char16_t decimalChar) {
  WString result(text.begin(), text.end());
  const std::size_t point = result.find(u'.');
  if (point != WString::npos) result[point] = decimalChar;
  return result;
}

}  // namespace

std::string StringConverter::floatToString(float value, char decimalChar) {
  return withDecimalChar(generalText(value, 40), decimalChar);
}

std::string StringConverter::doubleToString(double value, std::int32_t digits, char decimalChar) {
  return withDecimalChar(generalText(value, digits), decimalChar);
}

WString StringConverter::toWString(float value, char16_t decimalChar) {
  return widened(generalText(value, 40), decimalChar);
}

WString StringConverter::toWString(double value, char16_t decimalChar) {
  return widened(generalText(value, 40), decimalChar);
}

WString StringConverter::toWString(double value, std::int32_t decimals, char16_t decimalChar) {
  return widened(fixedText(value, decimals), decimalChar);
}

WString StringConverter::toShortestWString(double value, char16_t decimalChar) {
  return widened(shortestText(value), decimalChar);
}

}  // namespace zor
