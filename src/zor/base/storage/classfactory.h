// The class factory of the base library: makes the storable classes of zor::base from their class
// ids for the global object factory.
#pragma once

#include "zor/identifiable.h"

namespace zor::base {

// A new object of the class, owned by the caller; null for an id that names no class made here.
Identifiable* createObject(Uid uid);

// Registers createObject with the global object factory under the namespace id 2, on the first call
// only.
void registerClassFactory();

}  // namespace zor::base
