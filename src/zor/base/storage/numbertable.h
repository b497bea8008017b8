// A table from keys (numbers or pointers) to 32-bit numbers, for the many small entries of a read.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "zor/base/array/keyedhash.h"

namespace zor::base {

// An open hash table in one vector: no allocation per entry. Key is an unsigned integer or a pointer.
// The keys come from documents: they are hashed under the key of the process, so that nobody who
// writes a document can choose keys that crowd into a few slots.
template <class Key>
class NumberTable {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // The number stored under the key; null when there is none. Valid until the table changes.
  const std::uint32_t* find(Key key) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = home(key);; i = next(i)) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // The number under the key, made `initial` when missing. Valid until the table changes.
  std::uint32_t& operator()(Key key, std::uint32_t initial) {
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    std::size_t i = home(key);
    for (; slots_[i].used; i = next(i))
      if (slots_[i].key == key) return slots_[i].value;
    slots_[i] = Slot{key, initial, true};
    ++count_;
    return slots_[i].value;
  }

  void erase(Key key) {
    if (count_ == 0) return;
    std::size_t hole = home(key);
    for (; slots_[hole].key != key; hole = next(hole))
      if (!slots_[hole].used) return;
    if (!slots_[hole].used) return;
    // The entries after the hole move back into it unless that would put them before their home.
    for (std::size_t i = next(hole); slots_[i].used; i = next(i)) {
      const std::size_t first = home(slots_[i].key);
      const bool stays = hole <= i ? (first > hole && first <= i) : (first > hole || first <= i);
      if (stays) continue;
      slots_[hole] = slots_[i];
      hole = i;
    }
    slots_[hole].used = false;
    --count_;
  }

  // The hash of a key, whose top bits make its first slot. Tables hash under the key of the process;
  // another key gives the hash that someone who knew that key would compute.
  static std::uint64_t hashOf(Key key, const HashKey& hashKey = HashKey::process()) {
    return keyedHash(bitsOf(key), hashKey);
  }

  void clear() {
    std::vector<Slot>().swap(slots_);
    count_ = 0;
    shift_ = 64;
  }

 private:
  struct Slot {
    Key key{};
    std::uint32_t value = 0;
    bool used = false;
  };

  static std::uint64_t bitsOf(Key key) {
    if constexpr (std::is_pointer_v<Key>) {
      return reinterpret_cast<std::uintptr_t>(key);
    } else {
      return static_cast<std::uint64_t>(key);
    }
  }
  // The top bits of the hash.
  std::size_t home(Key key) const { return static_cast<std::size_t>(hashOf(key) >> shift_); }
  std::size_t next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  void grow() {
    std::vector<Slot> old = std::move(slots_);
    const std::size_t capacity = old.empty() ? 16 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
    for (const Slot& slot : old) {
      if (!slot.used) continue;
      std::size_t i = home(slot.key);
      while (slots_[i].used) i = next(i);
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;
};

}  // namespace zor::base
