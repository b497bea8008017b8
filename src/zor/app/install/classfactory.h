// The class factory and the version transitions of the install library.
#pragma once

#include <cstdint>

#include "zor/base/version/versiontransition.h"
#include "zor/identifiable.h"

namespace zor::app::install {

// A new InstallLink, InstallFile or InstallScript for its class id, owned by the caller; null for
// any other id (InstallTargets included).
Identifiable* createObject(Uid uid);

// The library's version transitions: the birth of InstallFile, InstallLink and InstallScript at data
// version 0.80.0.0. The records live as long as the process.
struct TransitionTable {
  base::VersionTransition* records;
  std::int32_t count;
};
TransitionTable versionTransitions();

// Registers createObject with the global object factory under the namespace id 52 and the version
// transitions with the version-transition registry; once per process, on the first call.
void registerClasses();

}  // namespace zor::app::install
