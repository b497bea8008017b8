// The table of value type names and ids.
#pragma once

#include <cstdint>

namespace zor::base {

// The ids are part of the stored form of arrays and never change. None is a name only: no value
// class answers it. Id 61 is not used.
class ValueEnum {
 public:
  static constexpr std::int32_t None = 0;
  static constexpr std::int32_t Nil = 1;
  static constexpr std::int32_t Bool = 11;
  static constexpr std::int32_t Char = 21;
  static constexpr std::int32_t UChar = 31;
  static constexpr std::int32_t WChar = 41;
  static constexpr std::int32_t Short = 51;
  static constexpr std::int32_t Long = 71;
  static constexpr std::int32_t ULong = 81;
  static constexpr std::int32_t Float = 91;
  static constexpr std::int32_t Int = 101;
  static constexpr std::int32_t UInt = 111;
  static constexpr std::int32_t Double = 121;
  static constexpr std::int32_t String = 131;
  static constexpr std::int32_t WString = 141;
  static constexpr std::int32_t Array = 151;
  static constexpr std::int32_t Storable = 161;
  static constexpr std::int32_t Reference = 171;

  ValueEnum() = delete;

  // The id of the first row whose name matches; "Unknown type name." when none does.
  static std::int32_t getType(const char16_t* name, bool caseSensitive);
  // The static name of the id; "Unknown type." for an id that no row carries.
  static const char16_t* getTypeName(std::int32_t typeId);
};

}  // namespace zor::base
