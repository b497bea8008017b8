// A colour of red, green and blue bytes, and the text that shows it.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor::base {

struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  constexpr Color() = default;
  constexpr Color(std::uint8_t r, std::uint8_t g, std::uint8_t b) : red(r), green(g), blue(b) {}

  // From the value 0xRRGGBB; higher bits are ignored.
  static constexpr Color fromRgb(std::uint32_t rgb) {
    return Color(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                 static_cast<std::uint8_t>(rgb));
  }
  // The value 0xRRGGBB.
  constexpr std::uint32_t toRgb() const {
    return (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8) | blue;
  }

  constexpr bool operator==(const Color& other) const = default;
};

// "#RRGGBB": the value 0xRRGGBB in upper-case hexadecimal, six digits (orange gives "#FF8000").
WString toColorText(const Color& color);

}  // namespace zor::base
