// The change notification of arrays: what changed (the kind), where (position and identifiers) and
// whether the first element node on the way up still has to say where.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zor/base/event/event.h"

namespace zor::base {

class ArrayChange : public CompositeNotification {
  ZOR_IDENTITY(classid::ArrayChange, u"ArrayChange", CompositeNotification)
 public:
  // The kinds of change. General and Swap are never sent by an array; other classes may send them.
  static constexpr std::int32_t General = 0;
  static constexpr std::int32_t Add = 1;
  static constexpr std::int32_t Insert = 2;
  static constexpr std::int32_t Value = 3;
  static constexpr std::int32_t Quantity = 4;
  static constexpr std::int32_t Remove = 5;
  static constexpr std::int32_t Type = 6;
  static constexpr std::int32_t Swap = 7;
  static constexpr std::int32_t Id = 8;
  static constexpr std::int32_t TypeConversionMode = 9;
  static constexpr std::int32_t Size = 10;
  static constexpr std::int32_t Clear = 11;
  static constexpr std::int32_t Update = 12;
  static constexpr std::int32_t Link = 13;
  static constexpr std::int32_t Unlink = 14;
  static constexpr std::int32_t Current = 15;
  static constexpr std::int32_t Flags = 16;

  // A change of the whole array, or (with needsAdjustment) one that goes to the links of an element
  // before anybody has said where the element sits. No position, no identifiers.
  ArrayChange(std::int32_t kind, const Iid& sender, const Iid& originator, bool needsAdjustment = false);
  // A change of the element at index1; id1 may be null.
  ArrayChange(std::int32_t kind, const Iid& sender, std::int32_t index1, const WString* id1, const Iid& originator);
  // An identifier change: id1 the old identifier, id2 the new one; either may be null.
  ArrayChange(std::int32_t kind, const Iid& sender, std::int32_t index1, const WString* id1, const WString* id2,
              const Iid& originator);
  // Every field; the path is shared until one of them writes.
  ArrayChange(const ArrayChange&) = default;

  ArrayChange* deepCopy() const override { return new ArrayChange(*this); }
  // "ArrayChange, Subject = Add, Index1 = 0, Id1 = L\"a\"[, *** NEEDS ADJUSTMENT ***], " followed by
  // the composite notification's dump.
  void dump(TextWriter& writer) const override;

  // The name of a kind; null outside 0..16.
  static const char16_t* kindName(std::int32_t kind);

  std::int32_t getKind() const { return kind_; }
  // -1 when none.
  std::int32_t getIndex1() const { return index1_; }
  std::int32_t getIndex2() const { return index2_; }
  // Null when none.
  const WString* getId1() const { return id1_ ? &*id1_ : nullptr; }
  const WString* getId2() const { return id2_ ? &*id2_ : nullptr; }
  bool needsAdjustment() const { return needsAdjustment_; }
  // Says where the element sits (index1, id1 or none) and clears needsAdjustment.
  void adjust(std::int32_t index1, const WString* id1);
  // The nodes that are passing the change on right now, shared by the change and its copies. A change
  // that comes back to a node that is still passing it went round a cycle of references: enterNode
  // then answers false. A node leaves when it has passed the change on.
  bool enterNode(const void* node);
  void leaveNode(const void* node);

 private:
  std::int32_t kind_;
  std::int32_t index1_ = -1;
  std::int32_t index2_ = -1;
  std::optional<WString> id1_;
  std::optional<WString> id2_;
  bool needsAdjustment_ = false;
  // Made by the first node the change enters; shared with the copies made from then on.
  std::shared_ptr<std::vector<const void*>> passing_;
};

}  // namespace zor::base
