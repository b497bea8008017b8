/*
 * Creates objects from 32-bit class uids and keeps a process-wide list of clean-up functions. The
 * uid's upper 16 bits select a namespace, and each namespace has one factory slot filled by
 * registerPredefinedFactory and read by make. Invalid namespaces raise an error, and make raises a
 * second error when no factory produces the object and the caller asked for one. The clean-up list
 * only collects entries with their priority range; nothing here calls them. Both tables are
 * function-local statics, so they are built on first use from any static initialiser.
 */
#include "zor/globalobjectfactory.h"

#include <array>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

// Used as the file name in the items raised by this file.
constexpr const char* kFile = "globalobjectfactory";

struct Registry {
  // Slot k holds the factory of namespace k + 1. An empty slot is a null function pointer.
  std::array<FactoryFunction, GlobalObjectFactory::namespaceCount> table{};  // index = namespace id - 1
  std::vector<FactoryFunction> fallback;  // for namespace 0; nothing appends to it
};

// Function-local static, so registration from other libraries' static initialisers finds it
// constructed whatever the initialisation order.
Registry& registry() {
  static Registry state;
  return state;
}

// Accepts only 1..namespaceCount. Zero, negative and larger ids raise "Invalid factory ID" with
// the id as the argument.
void checkId(std::int32_t namespaceId, const FunctionRecord& function) {
  if (namespaceId <= 0 || namespaceId > GlobalObjectFactory::namespaceCount)
    raise(MSG_InvalidFactoryId, function, CLS_GlobalObjectFactory, kFile, 42, makeArguments(namespaceId));
}

struct Cleanup {
  std::vector<GlobalRegistry::Entry> entries;
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
};

Cleanup& cleanup() {
  static Cleanup state;
  return state;
}

}  // namespace

void GlobalObjectFactory::registerPredefinedFactory(FactoryFunction function, std::int32_t namespaceId) {
  checkId(namespaceId, FNC_registerPredefinedFactory);
  // The id was checked above, so the index is 0..109. A second registration for the same id
  // overwrites the first.
  registry().table[static_cast<std::size_t>(namespaceId - 1)] = function;
}

std::unique_ptr<Identifiable> GlobalObjectFactory::make(Uid uid, bool throwIfMissing) {
  // Example: uid 0x00250007 gives namespace 0x25 = 37, which uses slot 36. An empty slot, or a
  // factory returning null, falls through to the missing-object handling below.
  const std::uint32_t namespaceId = uid >> 16;
  Registry& state = registry();
  if (namespaceId != 0) {
    checkId(static_cast<std::int32_t>(namespaceId), FNC_make);
    if (FactoryFunction function = state.table[namespaceId - 1]) {
      if (Identifiable* object = function(uid)) return std::unique_ptr<Identifiable>(object);
    }
  } else {
    // Tried in order; the first non-null object wins.
    for (FactoryFunction function : state.fallback)
      if (Identifiable* object = function(uid)) return std::unique_ptr<Identifiable>(object);
  }
  if (!throwIfMissing) return nullptr;
  // The arguments are the uid as a signed number, its 8-digit hex text, the namespace name and the
  // low 16 bits. raise never returns, so there is no return after it.
  raise(MSG_UnableToMakeObject, FNC_make, CLS_GlobalObjectFactory, kFile, 87,
        makeArguments(static_cast<std::int32_t>(uid),
                      untranslatedMark() + StringConverter::uintToHexWString(uid, true, 8),
                      untranslatedMark() + namespaceName(static_cast<std::int32_t>(namespaceId)),
                      static_cast<std::int32_t>(uid & 0xFFFFu)),
        nullptr, logtype::InternalError);
}

// Only the ids listed below have names; every other id, including 0, gives "unknown".
WString namespaceName(std::int32_t id) {
  switch (id) {
    case 1: return u"zor";
    case 2: return u"zor::base";
    case 5: return u"zor::math";
    case 10: return u"zor::ui::qt";
    case 35: return u"zor::ui::qt::base";
    case 36: return u"zor::util";
    case 37: return u"zor::xml";
    case 48: return u"zor::os";
    case 50: return u"zor::app";
    case 52: return u"zor::app::install";
    case 95: return u"zor::app::installer";
    case 109: return u"zor::os::win32::com";
    default: return u"unknown";
  }
}

// Entries keep call order and duplicates. lowest and highest both start at 0, so the range always
// includes 0. For example, priorities 5 then -3 give lowest -3 and highest 5.
void GlobalRegistry::add(Function function, std::int32_t priority) {
  Cleanup& state = cleanup();
  state.entries.push_back(Entry{function, priority});
  if (priority < state.lowest)
    state.lowest = priority;
  else if (priority > state.highest)
    state.highest = priority;
}

// Returns a reference to the live list; later add calls can reallocate it.
const std::vector<GlobalRegistry::Entry>& GlobalRegistry::entries() { return cleanup().entries; }
std::int32_t GlobalRegistry::lowestPriority() { return cleanup().lowest; }
std::int32_t GlobalRegistry::highestPriority() { return cleanup().highest; }

}  // namespace zor
