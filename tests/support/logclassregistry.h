// A registry of version transitions of its own for a test, in force while it lives, that knows the
// stored log classes (the log sequences, the handler, saved-log content, log data and times), so
// that they can be written and read as XML.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/version/versiontransitionregistry.h"
#include "zor/vrmbc.h"

namespace zor::test {

class LogClassRegistry {
 public:
  LogClassRegistry() {
    for (Uid uid : {0x2003Du, 0x20040u, 0x20042u, 0x20053u, 0x2005Bu, 0x2005Cu, 0x2006Fu, 0x20073u}) {
      base::VersionTransition birth;
      birth.kind = base::transitionkind::Birth;
      birth.uid = uid;
      birth.vrm = Vrmbc(0, 81, 0, 0);
      birth.sub = static_cast<std::int32_t>(births_.size() + 1);
      births_.push_back(birth);
    }
    registry_.tables().registerTransitions(births_.data(), static_cast<std::int32_t>(births_.size()));
    registry_.tables().closeRegistration(false);
  }
  LogClassRegistry(const LogClassRegistry&) = delete;
  LogClassRegistry& operator=(const LogClassRegistry&) = delete;

 private:
  base::VersionTransitionRegistry::Substitute registry_;
  std::vector<base::VersionTransition> births_;  // the registry points into them
};

}  // namespace zor::test
