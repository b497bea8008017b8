// Helpers of the permission tests: a few permissions of their own, sets built from them, and the
// dump of a set with its addresses blanked.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "zor/base/permission/metapermission.h"
#include "zor/base/permission/permissionset.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

// Group 1: X < Y < Z by key; group 3: W.
inline constexpr PermissionDefinition defX{"X", 2, 1, 1, u"x"};
inline constexpr PermissionDefinition defY{"Y", 2, 1, 2, u"y"};
inline constexpr PermissionDefinition defZ{"Z", 2, 1, 3, u"z"};
inline constexpr PermissionDefinition defW{"W", 2, 3, 1, u"w"};
inline const MetaPermission X{&defX, true};
inline const MetaPermission Y{&defY, true};
inline const MetaPermission Z{&defZ, true};
inline const MetaPermission W{&defW, true};

inline SmartPointer<MutablePermissionSet> makeSet(const WString& name, const std::vector<const Permission*>& held,
                                                  bool active = true) {
  SmartPointer<MutablePermissionSet> set(new MutablePermissionSet(name, active));
  for (const Permission* permission : held) set->addPermission(*permission);
  return set;
}

inline SmartPointer<CompositePermissionSet> makeComposite(const WString& name, std::int32_t operation,
                                                          std::initializer_list<SmartPointer<PermissionSet>> members,
                                                          bool active = true) {
  SmartPointer<CompositePermissionSet> set(new CompositePermissionSet(name, operation, active));
  for (const auto& member : members) set->addPermissionSet(member);
  return set;
}

// The names of the permissions of `candidates` that the set grants, in order, joined by blanks.
inline std::string granted(const PermissionSet& set,
                           std::initializer_list<const Permission*> candidates = {&X, &Y, &Z, &W}) {
  std::string names;
  for (const Permission* permission : candidates) {
    if (!set.isPermitted(*permission)) continue;
    if (!names.empty()) names += ' ';
    names += StringConverter::toString(permission->getName());
  }
  return names;
}

// The names of the permissions a group holds, in key order; "-" marks an inactive one.
inline std::string held(const SmartPointer<PermissionGroup>& group) {
  std::string names;
  if (!group.isValid()) return "<none>";
  for (PermissionGroupConstIterator it(group); !it.isAtEnd(); it.next()) {
    if (!names.empty()) names += ' ';
    if (!it.get().isActive()) names += '-';
    names += StringConverter::toString(it.get().getName());
  }
  return names;
}

// A dump as UTF-8 with every address replaced by "ADDR".
template <class Dumpable>
std::string dumpOf(const Dumpable& object) {
  WStringWriter writer;
  object.dump(writer);
  static const std::regex address("address = [0-9A-F]{16}");
  return std::regex_replace(StringConverter::toString(writer.toWString()), address, "address = ADDR");
}

}  // namespace zor::base::test
