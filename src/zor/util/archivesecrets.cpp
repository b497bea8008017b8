#include "zor/util/archivesecrets.h"

#include <map>
#include <mutex>
#include <string>

#include "zor/base/storage/storable.h"

namespace zor::util {

namespace {

// The values put in force, by setting name.
struct Overrides {
  std::mutex lock;
  std::map<std::string, WString> values;
};

Overrides& overrides() {
  static Overrides instance;
  return instance;
}

}  // namespace

WString SecretSetting::getValue() const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  auto found = store.values.find(name_);
  return found != store.values.end() ? found->second : WString(builtIn_);
}

std::vector<std::uint8_t> SecretSetting::getBytes() const { return base::toAsciiBytes(getValue()); }

void SecretSetting::setValue(const WString& value) const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values[name_] = value;
}

void SecretSetting::reset() const {
  Overrides& store = overrides();
  std::lock_guard<std::mutex> guard(store.lock);
  store.values.erase(name_);
}

}  // namespace zor::util
