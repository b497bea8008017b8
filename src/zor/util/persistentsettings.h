// A keyed store of settings records (arrays) that user-interface objects save and restore, kept
// in memory and written to a backing store at once or later on a writer thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/thread/thread.h"

namespace zor::util {

// Where the settings live. Its mode tells what it does at the moment: 0 idle, 1 reading, 2 writing.
class PersistentSettingsStore : public base::SmartBodyTmpl<base::Mutex> {
 public:
  static constexpr std::int32_t idle = 0;
  static constexpr std::int32_t reading = 1;
  static constexpr std::int32_t writing = 2;

  // The array stored under the key; null when the key is unknown.
  virtual base::SmartPointer<base::Array> read(const base::SharedWStringList& key) = 0;
  virtual void write(const base::SharedWStringList& key, const base::Array& value) = 0;
  // The default of the key; null when there is none.
  virtual base::SmartPointer<base::Array> readDefault(const base::SharedWStringList& key) = 0;
  virtual void setMode(std::int32_t newMode, std::int32_t oldMode) = 0;
  virtual std::int32_t getMode() const = 0;
};

// Every value set or restored stays in the cache for the life of the object. The cache and the
// pending writes hold copies: a caller's array is copied when it is set and every restore answers a
// copy, so that changes the caller makes later never reach the store behind its back. All accesses
// to the maps and the store happen under one critical section; callers on several threads may share
// an object. Destruction waits until the writer thread has written what is pending.
class PersistentSettings : public base::SmartBodyTmpl<base::Mutex> {
 public:
  // `tolerant`: read failures of the store are logged and skipped instead of raised.
  explicit PersistentSettings(base::SmartPointer<PersistentSettingsStore> store, bool tolerant = false);
  PersistentSettings(const PersistentSettings&) = delete;
  PersistentSettings& operator=(const PersistentSettings&) = delete;
  ~PersistentSettings() override;

  // A value equal to the cached one changes nothing. Otherwise a copy is cached and written to the
  // store at once (`immediate`) or handed to the writer thread; an immediate write that fails passes
  // the store's exception on and keeps the new value cached.
  void setValue(const base::SharedWStringList& key, const base::Array& value, bool immediate);
  // A copy of the cached array; else what the store, or then its defaults, has for the key (cached
  // when found); null when neither has one. A failing store raises "Unable to read the persistent
  // settings." or "Unable to get the default persistent settings." (chained to its exception), or,
  // when tolerant, logs it as a developer item and goes on as if it had nothing.
  base::SmartPointer<base::Array> restoreSettings(const base::SharedWStringList& key);

  // Calls the store's setMode only when its mode is another one.
  void setMode(std::int32_t mode);

  bool isTolerant() const { return tolerant_; }
  void setTolerant(bool tolerant);
  // The number of values waiting for the writer thread.
  std::size_t pendingCount() const;
  // Waits until the writer thread has written every pending value.
  void flush();

 private:
  using Values = std::map<base::SharedWStringList, base::SmartPointer<base::Array>>;

  // One step of the writer thread: writes one pending value; false when none is left.
  bool writeNext();
  // The store's read or readDefault, with the failure handling of restoreSettings.
  base::SmartPointer<base::Array> readFromStore(const base::SharedWStringList& key, bool defaults);

  mutable base::Mutex section_;
  base::SmartPointer<PersistentSettingsStore> store_;
  Values cache_;
  Values pending_;
  bool tolerant_;
  bool writerRunning_ = false;
  base::Thread writer_;
};

}  // namespace zor::util
