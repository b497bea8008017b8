/*
 * The Cache constructor runs this check before any entry exists; capacities 0 and 1 are rejected.
 */
#include "zor/base/memory/cache.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void checkCacheCapacity(std::size_t capacity) {
  if (capacity < 2) raise(MSG_InvalidArgument, FNC_Cache, CLS_Cache, "base/cache", 52);
}

}  // namespace zor::base
