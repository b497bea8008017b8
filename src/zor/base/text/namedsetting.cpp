/*
 * Keeps the values put in force for all named settings in one process-wide map, keyed by setting
 * name and guarded by a mutex. getValue falls back to the built-in value, setValue overwrites, and
 * reset erases.
 */
#include "zor/base/text/namedsetting.h"

#include <map>
#include <mutex>
#include <string>

namespace zor::base {
namespace {

// The values put in force, by setting name.
struct Overrides {
  std::mutex lock;
  std::map<std::string, WString> values;
};

Overrides& overrides() {
  // Made on first use, so settings can be read from static initialisers.
  static Overrides instance;
  return instance;
}

}  // namespace

WString NamedSetting::getValue() const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  auto found = store.values.find(name_);
  return found != store.values.end() ? found->second : WString(builtIn_);
}

void NamedSetting::setValue(const WString& value) const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values[name_] = value;
}

void NamedSetting::reset() const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values.erase(name_);
}

}  // namespace zor::base
