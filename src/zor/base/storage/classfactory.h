// The class factory of the base library: makes the storable classes of zor::base from their class
// ids for the global object factory, and the library's registration (factory and version
// transitions).
#pragma once

#include <cstdint>
#include <span>

#include "zor/identifiable.h"

namespace zor::base {

struct VersionTransition;

// A new object of the class, owned by the caller, made as for reading (empty texts, editable and
// visible, no value list); null for an id that names no class made here. A LogDataArray is handed
// out through its log-data base, every other object through its Storable or Customizable part.
Identifiable* createObject(Uid uid);

// Registers createObject with the global object factory under the namespace id 2, on the first call
// only.
void registerClassFactory();

// The base library's transitions (table below), registered with the version-transition registry on
// the first call only. A failure of the registry reaches the caller.
void registerBaseTransitions();

// registerClassFactory, then registerBaseTransitions: what start-up calls once.
void registerClasses();

// The 63 records of the base library's transition table, in their order; built on first use and kept
// until the process ends (the registry keeps pointers to them).
std::span<VersionTransition> baseTransitionTable();

}  // namespace zor::base
