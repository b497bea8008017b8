// The sixteen named colours that colour parameters offer, as a table and as a shared value list.
#pragma once

#include <array>
#include <cstdint>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/color.h"

namespace zor::base {

class Array;

struct NamedColor {
  // The translatable display text.
  const char16_t* name;
  Color color;
};

// In list order: Black, Blue, Green, Cyan, Red, Magenta, Brown, Light gray, Dark gray, Dark blue, Dark
// green, Dark cyan, Dark red, Dark magenta, Yellow, White.
inline constexpr std::array<NamedColor, 16> namedColors{{
    {u"Black", Color::fromRgb(0x000000)},
    {u"Blue", Color::fromRgb(0x0000FF)},
    {u"Green", Color::fromRgb(0x00FF00)},
    {u"Cyan", Color::fromRgb(0x00FFFF)},
    {u"Red", Color::fromRgb(0xFF0000)},
    {u"Magenta", Color::fromRgb(0xFF00FF)},
    {u"Brown", Color::fromRgb(0x7F7F3F)},
    {u"Light gray", Color::fromRgb(0xBFBFBF)},
    {u"Dark gray", Color::fromRgb(0x7F7F7F)},
    {u"Dark blue", Color::fromRgb(0x00007F)},
    {u"Dark green", Color::fromRgb(0x007F00)},
    {u"Dark cyan", Color::fromRgb(0x007F7F)},
    {u"Dark red", Color::fromRgb(0x7F0000)},
    {u"Dark magenta", Color::fromRgb(0x7F007F)},
    {u"Yellow", Color::fromRgb(0xFFFF00)},
    {u"White", Color::fromRgb(0xFFFFFF)},
}};

// The value list that every colour parameter shares: one Long 0xRRGGBB per named colour, named by its
// display text, in list order. Built on first use (safe from any thread) and released at exit. Owners
// store and hand on clones of it, never the list itself.
SmartPointer<Array> namedColorList();

}  // namespace zor::base
