// The identifier index of an array: the elements that carry an identifier, found by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "zor/base/array/keyedhash.h"
#include "zor/types.h"

namespace zor::base {

class ArrayElement;

// An open hash table of element pointers, one block per array: no allocation per element. Each slot
// has a tag byte (empty, or a few bits of the identifier's hash), so that a probe looks at the element
// itself only when the tag matches. Of elements with equal identifiers (in arrays that allow them) the
// one entered first stands in the table and the others wait beside it in the order of their entries,
// so that many equal identifiers cost no more than many different ones.
//
// The identifiers come from documents: they are hashed under the key of the process, so that nobody
// who writes a document can choose identifiers that crowd into a few slots.
//
// The index holds pointers it does not own; an element is erased before it dies or its identifier
// changes.
class ArrayIdIndex {
 public:
  ArrayIdIndex() = default;
  ArrayIdIndex(const ArrayIdIndex&) = delete;
  ArrayIdIndex& operator=(const ArrayIdIndex&) = delete;
  ~ArrayIdIndex();

  std::uint32_t size() const { return count_ + waiting_; }
  // Room for `count` elements without growing.
  void reserve(std::uint32_t count);
  // Enters an element that carries an identifier.
  void insert(ArrayElement* element);
  // Takes the element out; nothing happens when it is not in.
  void erase(const ArrayElement* element);
  // Puts `replacement` (with the same identifier) where `element` stands.
  void replace(const ArrayElement* element, ArrayElement* replacement);
  // The element with the identifier that was entered first; null when none carries it.
  ArrayElement* find(std::u16string_view id) const;
  // Empties the index and gives its block back.
  void clear();

  // The hash of an identifier: its slot is in the low bits, its tag in the top ones. Indexes hash under
  // the key of the process; another key gives the hash that someone who knew that key would compute.
  static std::size_t hashOf(std::u16string_view id, const HashKey& key = HashKey::process()) {
    return static_cast<std::size_t>(keyedHash(id, key));
  }

 private:
  // Slots whose tag is empty hold nothing; every other tag has its top bit set.
  static constexpr std::uint8_t empty = 0;
  static std::uint8_t tagOf(std::size_t hash) { return static_cast<std::uint8_t>(0x80u | (hash >> 57)); }
  std::uint8_t* tags() const { return reinterpret_cast<std::uint8_t*>(slots_.get() + capacity_); }
  static std::u16string_view idOf(const ArrayElement* element);

  // The slot of the element that stands for the identifier; capacity_ when none does.
  std::size_t slotOf(std::u16string_view id, std::size_t hash) const;
  void rehash(std::size_t capacity);
  // Puts the element into the first free slot of its run; the table has room.
  void place(ArrayElement* element, std::size_t hash);
  // Empties the slot, moving the elements after it back where their first slot allows.
  void vacate(std::size_t hole);

  // Elements ordered by their entries. Renumbering the entries keeps their order, so the sets stay
  // sorted.
  struct EarlierEntry {
    bool operator()(const ArrayElement* a, const ArrayElement* b) const;
  };
  using Waiting = std::set<ArrayElement*, EarlierEntry>;
  struct IdHash {
    std::size_t operator()(const std::u16string& id) const { return hashOf(id); }
  };
  // The elements behind the one in the table, per identifier that more than one element carries.
  Waiting* waitingFor(std::u16string_view id) const;

  // One block: capacity_ pointers, then capacity_ tags. capacity_ is 0 or a power of two.
  std::unique_ptr<ArrayElement*[]> slots_;
  std::uint32_t capacity_ = 0;
  // The elements in the table and those waiting behind them.
  std::uint32_t count_ = 0;
  std::uint32_t waiting_ = 0;
  std::unique_ptr<std::unordered_map<std::u16string, Waiting, IdHash>> equals_;
};

}  // namespace zor::base
