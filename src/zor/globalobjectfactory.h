// The global object factory: makes objects from class ids through the factory function that
// each library registers under its namespace id; the namespace names; the clean-up list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zor/identifiable.h"

namespace zor {

// Returns a new object for the uid, owned by the caller, or null for a uid it does not know.
using FactoryFunction = Identifiable* (*)(Uid uid);

class GlobalObjectFactory {
 public:
  static constexpr std::int32_t namespaceCount = 110;

  // Stores the function under the namespace id (1..110), replacing an earlier one; other ids
  // raise "Invalid factory ID".
  static void registerPredefinedFactory(FactoryFunction function, std::int32_t namespaceId);

  // A new object for the uid, made by the factory of its namespace (uid >> 16), or by the
  // fallback list for namespace 0. A namespace above 110 raises "Invalid factory ID"; when
  // nothing is made, null, or with throwIfMissing "Unable to make the specified object".
  static std::unique_ptr<Identifiable> make(Uid uid, bool throwIfMissing);
};

// The qualified name of a namespace id; "unknown" for ids without a name.
WString namespaceName(std::int32_t id);

// The process-wide list of clean-up functions that libraries register; nothing runs it.
class GlobalRegistry {
 public:
  using Function = void (*)();
  struct Entry {
    Function function;
    std::int32_t priority;
  };

  static void add(Function function, std::int32_t priority);

  static const std::vector<Entry>& entries();
  static std::int32_t lowestPriority();
  static std::int32_t highestPriority();
};

}  // namespace zor
