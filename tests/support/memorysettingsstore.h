// A backing store of persistent settings in memory for tests: it keeps copies of what it is given,
// counts its calls and can be made to fail.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/util/persistentsettings.h"

namespace zor::test {

class MemorySettingsStore : public util::PersistentSettingsStore {
 public:
  using Array = base::Array;
  template <class T>
  using SmartPointer = base::SmartPointer<T>;

  SmartPointer<Array> read(const base::SharedWStringList& key) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++reads;
    if (failRead) raise(base::MSG_PathNotFound, base::FNC_read, base::CLS_Array, "test", 1);
    auto found = stored.find(key.join());
    return found == stored.end() ? SmartPointer<Array>() : copy(*found->second);
  }
  void write(const base::SharedWStringList& key, const Array& value) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++writes;
    modes.push_back(mode_);
    if (failWrite) raise(base::MSG_ErrorWritingStream, base::FNC_write, base::CLS_Array, "test", 2);
    stored[key.join()] = copy(value);
  }
  SmartPointer<Array> readDefault(const base::SharedWStringList& key) override {
    std::lock_guard<std::mutex> guard(mutex_);
    ++defaultReads;
    auto found = defaults.find(key.join());
    return found == defaults.end() ? SmartPointer<Array>() : copy(*found->second);
  }
  void setMode(std::int32_t newMode, std::int32_t) override { mode_ = newMode; }
  std::int32_t getMode() const override { return mode_; }

  static SmartPointer<Array> copy(const Array& array) {
    SmartPointer<Array> out;
    array.cloneWithLinks(out, true, true);
    return out;
  }
  // The stored array of a key (joined with "."), null when there is none.
  SmartPointer<Array> storedArray(const WString& key) {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = stored.find(key);
    return found == stored.end() ? SmartPointer<Array>() : found->second;
  }
  std::int32_t storedInt(const WString& key, const WString& id) { return storedArray(key)->getInt(id); }

  // Keys are the joined key lists.
  std::map<WString, SmartPointer<Array>> stored;
  std::map<WString, SmartPointer<Array>> defaults;
  int reads = 0;
  int writes = 0;
  int defaultReads = 0;
  std::atomic<bool> failRead = false;
  std::atomic<bool> failWrite = false;
  std::vector<std::int32_t> modes;  // the mode during each write

 private:
  std::mutex mutex_;
  std::int32_t mode_ = idle;
};

}  // namespace zor::test
