#include "zor/app/install/secrets.h"

#include <map>
#include <mutex>
#include <string>

#include "zor/base/storage/storable.h"
#include "zor/stringconverter.h"

namespace zor::app::install {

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

std::vector<std::uint8_t> payloadEntryPassword(std::uint32_t crc) {
  return base::toAsciiBytes(secrets::payloadKey.getValue() + StringConverter::uintToHexWString(crc, true, 8));
}

}  // namespace zor::app::install
