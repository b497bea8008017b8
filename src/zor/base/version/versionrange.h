// A half-open range of versions between two transitions of one class.
#pragma once

#include "zor/base/version/versiontransition.h"

namespace zor::base {

// [start's version, end's version). The registry makes one from a run of superseded transitions to
// the transition that superseded them; data stored inside it can no longer be converted.
struct VersionRange {
  const VersionTransition* start = nullptr;
  const VersionTransition* end = nullptr;

  // Both set, one class, neither version 0.0.0.0, both in one release slot, start below end.
  bool isValid() const;
  // An invalid range contains nothing.
  bool contains(const Vrmbc& vrm) const;
  // "1.3.0.100<=vrm<1.3.0.120"; "Invalid" for an invalid range.
  WString toText() const;
};

}  // namespace zor::base
