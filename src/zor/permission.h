// A permission: a small constant object identified by a 64-bit key made of its group, namespace
// and index; its activity is changed by the composition of permission sets.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor {

class Permission {
 public:
  constexpr explicit Permission(bool active) : active_(active) {}
  virtual ~Permission() = default;

  virtual WString getName() const = 0;
  virtual std::uint16_t getNamespace() const = 0;
  virtual std::uint16_t getGroup() const = 0;
  virtual std::uint16_t getIndex() const = 0;
  virtual WString getDescription() const = 0;
  // A new copy with the same activity, owned by the caller.
  virtual Permission* clone() const = 0;
  // "Permission, name = '...', isActive = true, group = 1, namespace = zor::base, id = 18,
  // description = '...'".
  virtual WString toString() const;

  // group << 32 | namespace << 16 | index.
  std::uint64_t getKey() const {
    return static_cast<std::uint64_t>(getGroup()) << 32 | static_cast<std::uint64_t>(getNamespace()) << 16 | getIndex();
  }
  // The same permission: equal keys; the activity does not count.
  bool operator==(const Permission& other) const { return getKey() == other.getKey(); }
  bool operator<(const Permission& other) const { return getKey() < other.getKey(); }
  // Both active and the same permission.
  bool matches(const Permission& other) const { return active_ && other.active_ && getKey() == other.getKey(); }

  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }

 protected:
  constexpr Permission(const Permission&) = default;
  Permission& operator=(const Permission&) = default;

 private:
  bool active_;
};

}  // namespace zor
