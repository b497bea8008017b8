/*
 * Keeps settings arrays in a cache keyed by string lists in front of a PersistentSettingsStore.
 * setValue writes a change to the store at once or queues it in pending_. A writer thread then
 * drains pending_ one entry per writeNext call. Every access to the maps and the store holds
 * section_. setMode locks section_ again while callers already hold it, so the code relies on the
 * same thread being able to re-enter section_.
 */
#include "zor/util/persistentsettings.h"

#include <exception>
#include <utility>

#include "zor/exception.h"
#include "zor/log.h"
#include "zor/util/records.h"

namespace zor::util {

namespace {

const char* const kSource = "util/persistentsettings";

// cloneWithLinks fills the empty pointer with a copy. Every array entering or leaving the cache
// passes through here, so a caller never shares an array with the cache.
base::SmartPointer<base::Array> copyOf(const base::Array& array) {
  base::SmartPointer<base::Array> copy;
  array.cloneWithLinks(copy, true, true);
  return copy;
}

}  // namespace

PersistentSettings::PersistentSettings(base::SmartPointer<PersistentSettingsStore> store, bool tolerant)
    : store_(std::move(store)),
      tolerant_(tolerant),
      writer_(this, &PersistentSettings::writeNext, u"PersistentSettings writer") {}

// Flushing before the members go away lets queued values reach store_ while it is still held.
PersistentSettings::~PersistentSettings() { flush(); }

void PersistentSettings::setValue(const base::SharedWStringList& key, const base::Array& value, bool immediate) {
  bool startWriter = false;
  {
    base::MutexLocker<base::Mutex> locker(section_);
    auto cached = cache_.find(key);
    // An invalid cached pointer never counts as equal, so it is replaced by the new value.
    if (cached != cache_.end() && cached->second.isValid() && *cached->second == value) return;
    base::SmartPointer<base::Array> copy = copyOf(value);
    cache_[key] = copy;
    if (immediate) {
      // The store is switched to writing for the write and back to idle afterwards. If
      // store_->write throws, the new value stays cached and the exception reaches the caller.
      setMode(PersistentSettingsStore::writing);
      store_->write(key, *copy);
      store_->setMode(PersistentSettingsStore::idle, PersistentSettingsStore::writing);
      // Dropping an older deferred value for this key stops the writer thread from overwriting
      // this newer one later.
      pending_.erase(key);
    } else {
      pending_[key] = copy;
      // Only the first deferred value starts the thread. writeNext clears writerRunning_ under the
      // same lock when it finds pending_ empty, so a later value starts a new run.
      if (!writerRunning_) writerRunning_ = startWriter = true;
    }
  }
  // The thread is started after the lock is released; writeNext needs section_ for every step.
  if (startWriter) writer_.start(true);
}

base::SmartPointer<base::Array> PersistentSettings::restoreSettings(const base::SharedWStringList& key) {
  base::MutexLocker<base::Mutex> locker(section_);
  auto cached = cache_.find(key);
  if (cached != cache_.end()) return copyOf(*cached->second);
  setMode(PersistentSettingsStore::reading);
  base::SmartPointer<base::Array> value = readFromStore(key, false);
  // Defaults are consulted only when the store itself has nothing, or when a tolerated read
  // failure returned null.
  if (!value.isValid()) value = readFromStore(key, true);
  // A key found nowhere is not cached, so the next restore asks the store again.
  if (!value.isValid()) return value;
  // The fetched array itself goes into the cache and the caller receives a copy of it.
  cache_[key] = value;
  return copyOf(*value);
}

base::SmartPointer<base::Array> PersistentSettings::readFromStore(const base::SharedWStringList& key, bool defaults) {
  const MessageRecord& message = defaults ? MSG_UnableToGetDefaultPersistentSettings : MSG_UnableToReadPersistentSettings;
  try {
    return defaults ? store_->readDefault(key) : store_->read(key);
  } catch (const Exception& exception) {
    // When not tolerant, raiseWithContext leaves here; when tolerant, the failure is logged and
    // execution falls through to the null result.
    if (!tolerant_) raiseWithContext(exception, message, FNC_restoreSettings, CLS_PersistentSettings, kSource, 58);
    Log::writeItemWithContext(exception, message, FNC_restoreSettings, CLS_PersistentSettings, company::Torvel,
                              logtype::DeveloperOnly, nullptr, nullptr, kSource, 61, {});
  } catch (const std::exception&) {
    if (!tolerant_) raise(message, FNC_restoreSettings, CLS_PersistentSettings, kSource, 64);
    Log::writeItem(message, FNC_restoreSettings, CLS_PersistentSettings, company::Torvel, logtype::DeveloperOnly,
                   nullptr, nullptr, kSource, 66, {});
  }
  // A null result after a logged read failure makes restoreSettings go on to the defaults.
  return {};
}

void PersistentSettings::setMode(std::int32_t mode) {
  base::MutexLocker<base::Mutex> locker(section_);
  const std::int32_t current = store_->getMode();
  // The current mode is passed as the old mode, so the store sees the transition, for example from
  // 1 (reading) to 2 (writing).
  if (current != mode) store_->setMode(mode, current);
}

void PersistentSettings::setTolerant(bool tolerant) {
  base::MutexLocker<base::Mutex> locker(section_);
  tolerant_ = tolerant;
}

std::size_t PersistentSettings::pendingCount() const {
  base::MutexLocker<base::Mutex> locker(section_);
  return pending_.size();
}

void PersistentSettings::flush() { writer_.wait(); }

bool PersistentSettings::writeNext() {
  base::MutexLocker<base::Mutex> locker(section_);
  if (pending_.empty()) {
    writerRunning_ = false;
    return false;
  }
  auto next = pending_.begin();
  // The key is copied and the value moved out before erase, because erase invalidates the
  // iterator.
  const base::SharedWStringList key = next->first;
  const base::SmartPointer<base::Array> value = std::move(next->second);
  pending_.erase(next);
  try {
    setMode(PersistentSettingsStore::writing);
    // The write runs while section_ is held, so setValue and restoreSettings on other threads wait
    // until it finishes.
    store_->write(key, *value);
    store_->setMode(PersistentSettingsStore::idle, PersistentSettingsStore::writing);
  } catch (const Exception& exception) {
    // Nobody waits for a deferred write: the failure is logged and the next value written.
    Log::writeItemWithContext(exception, MSG_UnableToWritePersistentSettings, FNC_writeNext, CLS_PersistentSettings,
                              company::Torvel, logtype::DeveloperOnly, nullptr, nullptr, kSource, 107, {});
  }
  // True is returned even after a failed write, so the thread keeps draining the remaining values.
  return true;
}

}  // namespace zor::util
