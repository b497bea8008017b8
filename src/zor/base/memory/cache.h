// A least-recently-used cache of values by key; each value is owned by the cache or borrowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

namespace zor::base {

// Raises "Invalid argument." for a capacity below 2.
void checkCacheCapacity(std::size_t capacity);

template <class K, class V>
class Cache {
 public:
  explicit Cache(std::size_t capacity) : capacity_(capacity) { checkCacheCapacity(capacity); }
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;
  ~Cache() { clear(); }

  // The value of the key, or null; a found entry becomes the most recent. Counts hits and misses.
  V* find(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->value;
  }

  // Stores the value as the most recent entry. A new key evicts the least recently used entry of
  // a full cache; an existing key takes the new value. Replaced and evicted values are deleted when
  // owned, and so is an owned value whose insertion fails.
  void insert(const K& key, V* value, bool owned) {
    try {
      auto it = index_.find(key);
      if (it != index_.end()) {
        Entry& entry = *it->second;
        if (entry.owned && entry.value != value) delete entry.value;
        entry.value = value;
        entry.owned = owned;
        order_.splice(order_.begin(), order_, it->second);
        return;
      }
      order_.push_front(Entry{key, value, owned});
      try {
        index_.emplace(key, order_.begin());
      } catch (...) {
        order_.pop_front();
        throw;
      }
    } catch (...) {
      if (owned) delete value;
      throw;
    }
    if (order_.size() > capacity_) evictOldest();
  }

  // Removes every entry, deleting the owned values.
  void clear() {
    for (Entry& entry : order_) {
      if (entry.owned) delete entry.value;
    }
    order_.clear();
    index_.clear();
  }

  std::size_t size() const { return order_.size(); }
  std::size_t capacity() const { return capacity_; }
  std::uint32_t hits() const { return hits_; }
  std::uint32_t misses() const { return misses_; }

 private:
  struct Entry {
    K key;
    V* value;
    bool owned;
  };

  void evictOldest() {
    Entry& oldest = order_.back();
    index_.erase(oldest.key);
    if (oldest.owned) delete oldest.value;
    order_.pop_back();
  }

  std::size_t capacity_;
  std::list<Entry> order_;  // most recent first
  std::map<K, typename std::list<Entry>::iterator> index_;
  std::uint32_t hits_ = 0;
  std::uint32_t misses_ = 0;
};

}  // namespace zor::base
