#include "zor/base/array/arrayidindex.h"

#include <cstring>
#include <utility>

#include "zor/base/array/arrayelement.h"

namespace zor::base {

namespace {

constexpr std::size_t kSmallestCapacity = 8;

// Whether a table of `capacity` slots takes `count` elements: at most four fifths of the slots are used.
bool fits(std::size_t count, std::size_t capacity) { return count <= capacity - capacity / 5; }

}  // namespace

ArrayIdIndex::~ArrayIdIndex() = default;

bool ArrayIdIndex::EarlierEntry::operator()(const ArrayElement* a, const ArrayElement* b) const {
  return a->getEntry() < b->getEntry();
}

std::u16string_view ArrayIdIndex::idOf(const ArrayElement* element) { return *element->findId(); }

void ArrayIdIndex::reserve(std::uint32_t count) {
  if (count == 0) return;
  std::size_t capacity = capacity_ == 0 ? kSmallestCapacity : capacity_;
  while (!fits(count, capacity)) capacity *= 2;
  if (capacity != capacity_) rehash(capacity);
}

void ArrayIdIndex::rehash(std::size_t capacity) {
  // Made before anything changes, so that a failure leaves the index as it was. The tags follow the
  // pointers in the same block.
  constexpr std::size_t tagsPerSlot = sizeof(ArrayElement*);
  std::unique_ptr<ArrayElement*[]> old(new ArrayElement*[capacity + (capacity + tagsPerSlot - 1) / tagsPerSlot]);
  old.swap(slots_);
  const std::uint32_t oldCapacity = capacity_;
  const std::uint8_t* oldTags = reinterpret_cast<const std::uint8_t*>(old.get() + oldCapacity);
  capacity_ = static_cast<std::uint32_t>(capacity);
  std::memset(tags(), empty, capacity);
  for (std::size_t i = 0; i < oldCapacity; ++i)
    if (oldTags[i] != empty) place(old[i], hashOf(idOf(old[i])));
}

void ArrayIdIndex::place(ArrayElement* element, std::size_t hash) {
  std::uint8_t* const tag = tags();
  const std::size_t mask = capacity_ - 1;
  std::size_t i = hash & mask;
  while (tag[i] != empty) i = (i + 1) & mask;
  tag[i] = tagOf(hash);
  slots_[i] = element;
}

std::size_t ArrayIdIndex::slotOf(std::u16string_view id, std::size_t hash) const {
  if (count_ == 0) return capacity_;
  const std::uint8_t* const tag = tags();
  const std::size_t mask = capacity_ - 1;
  const std::uint8_t wanted = tagOf(hash);
  for (std::size_t i = hash & mask; tag[i] != empty; i = (i + 1) & mask)
    if (tag[i] == wanted && idOf(slots_[i]) == id) return i;
  return capacity_;
}

ArrayIdIndex::Waiting* ArrayIdIndex::waitingFor(std::u16string_view id) const {
  if (equals_ == nullptr) return nullptr;
  auto found = equals_->find(std::u16string(id));
  return found == equals_->end() ? nullptr : &found->second;
}

void ArrayIdIndex::insert(ArrayElement* element) {
  const std::u16string_view id = idOf(element);
  const std::size_t hash = hashOf(id);
  const std::size_t slot = slotOf(id, hash);
  if (slot != capacity_) {
    // Another element carries the identifier: the earlier of the two stands in the table.
    if (equals_ == nullptr) equals_ = std::make_unique<std::unordered_map<std::u16string, Waiting, IdHash>>();
    Waiting& waiting = (*equals_)[std::u16string(id)];
    if (EarlierEntry()(element, slots_[slot])) std::swap(element, slots_[slot]);
    waiting.insert(element);
    ++waiting_;
    return;
  }
  if (capacity_ == 0 || !fits(count_ + std::size_t{1}, capacity_)) {
    std::size_t capacity = capacity_ == 0 ? kSmallestCapacity : std::size_t{capacity_} * 2;
    while (!fits(count_ + std::size_t{1}, capacity)) capacity *= 2;
    rehash(capacity);
  }
  place(element, hash);
  ++count_;
}

void ArrayIdIndex::erase(const ArrayElement* element) {
  if (count_ == 0 || !element->hasId()) return;
  const std::u16string_view id = idOf(element);
  const std::size_t slot = slotOf(id, hashOf(id));
  if (slot == capacity_) return;
  Waiting* waiting = waitingFor(id);
  if (slots_[slot] != element) {
    // A waiting element leaves its place behind the first.
    if (waiting != nullptr && waiting->erase(const_cast<ArrayElement*>(element)) != 0) {
      --waiting_;
      if (waiting->empty()) equals_->erase(std::u16string(id));
    }
    return;
  }
  if (waiting != nullptr) {
    // The next one entered takes the place of the first.
    slots_[slot] = *waiting->begin();
    waiting->erase(waiting->begin());
    --waiting_;
    if (waiting->empty()) equals_->erase(std::u16string(id));
    return;
  }
  vacate(slot);
  --count_;
}

void ArrayIdIndex::vacate(std::size_t hole) {
  // The elements after the hole move back into it unless that would put them before their first slot.
  std::uint8_t* const tag = tags();
  const std::size_t mask = capacity_ - 1;
  for (std::size_t i = (hole + 1) & mask; tag[i] != empty; i = (i + 1) & mask) {
    const std::size_t home = hashOf(idOf(slots_[i])) & mask;
    // The element stays when its first slot lies cyclically in (hole, i].
    const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (stays) continue;
    tag[hole] = tag[i];
    slots_[hole] = slots_[i];
    hole = i;
  }
  tag[hole] = empty;
}

void ArrayIdIndex::replace(const ArrayElement* element, ArrayElement* replacement) {
  if (count_ == 0 || !element->hasId()) return;
  const std::u16string_view id = idOf(element);
  const std::size_t slot = slotOf(id, hashOf(id));
  if (slot == capacity_) return;
  if (slots_[slot] == element) {
    slots_[slot] = replacement;
    return;
  }
  // The replacement carries the element's entry, so it takes the same place among the waiting.
  Waiting* waiting = waitingFor(id);
  if (waiting != nullptr && waiting->erase(const_cast<ArrayElement*>(element)) != 0) waiting->insert(replacement);
}

ArrayElement* ArrayIdIndex::find(std::u16string_view id) const {
  const std::size_t slot = slotOf(id, hashOf(id));
  return slot == capacity_ ? nullptr : slots_[slot];
}

void ArrayIdIndex::clear() {
  slots_.reset();
  capacity_ = 0;
  count_ = 0;
  waiting_ = 0;
  equals_.reset();
}

}  // namespace zor::base
