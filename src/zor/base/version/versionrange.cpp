/*
 * Checks, tests and prints a version range, where each query first requires the range to be valid.
 */
#include "zor/base/version/versionrange.h"

namespace zor::base {

bool VersionRange::isValid() const {
  if (start == nullptr || end == nullptr || start->uid != end->uid) return false;
  if (start->vrm == emptyVrmbc || end->vrm == emptyVrmbc) return false;
  return releaseIndex(start->vrm) == releaseIndex(end->vrm) && start->vrm < end->vrm;
}

// Half-open: the end version itself lies outside the range.
bool VersionRange::contains(const Vrmbc& vrm) const { return isValid() && start->vrm <= vrm && vrm < end->vrm; }

WString VersionRange::toText() const {
  if (!isValid()) return u"Invalid";
  return vrmText(start->vrm) + u"<=vrm<" + vrmText(end->vrm);
}

}  // namespace zor::base
