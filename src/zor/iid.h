// Process-unique instance identifiers made of two 32-bit counters.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor {

class Iid {
 public:
  Iid();  // takes the next identifier
  constexpr Iid(std::uint32_t high, std::uint32_t low) : high_(high), low_(low) {}
  Iid(const Iid&) = default;
  Iid& operator=(const Iid&) = default;

  bool operator==(const Iid& other) const { return low_ == other.low_ && high_ == other.high_; }
  bool operator!=(const Iid& other) const { return !(*this == other); }

  std::uint32_t getHigh() const { return high_; }
  std::uint32_t getLow() const { return low_; }
  WString toString() const;

  // Sets the process-wide counters (the last identifier handed out); for tests of the overflow.
  static void setCounters(std::uint32_t high, std::uint32_t low);

 private:
  std::uint32_t high_;
  std::uint32_t low_;
};

// Code of an interface language by its number; "Unknown" for others.
WString languageCode(std::int32_t number);

}  // namespace zor
