// The entries of the dependency list: one per numbered array of a read document, first as the static
// item that knows which array elements refer to it, then as the dynamic item that stays linked to
// those elements while old data is converted and objects are put in place.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/temporaryvalue.h"
#include "zor/types.h"

namespace zor::base {

class ArrayDependencyList;
class LogSequence;

class ArrayDependencyItem {
 public:
  // What the numbered array stands for; Reference only marks the placeholders of references.
  enum class Type : std::int32_t { Array = 1, Storable = 2, Customizable = 3, Reference = 4 };

  explicit ArrayDependencyItem(std::uint32_t number) : number_(number) {}
  ArrayDependencyItem(const ArrayDependencyItem& other) = default;
  ArrayDependencyItem& operator=(const ArrayDependencyItem&) = delete;
  virtual ~ArrayDependencyItem();

  std::uint32_t getNumber() const { return number_; }
  // The elements of the array that still hold a placeholder or an object not in place yet.
  std::int32_t getPendingCount() const { return pending_; }
  void setPendingCount(std::int32_t pending) { pending_ = pending; }
  void incrementPendingCount() { ++pending_; }
  void decrementPendingCount() { --pending_; }
  Uid getClassUid() const { return classUid_; }
  void setClassUid(Uid uid) { classUid_ = uid; }
  Type getKind() const { return kind_; }
  void setKind(Type kind) { kind_ = kind; }
  // The number of the object that owns the array; 0 for none.
  std::uint32_t getBackwardPointerNumber() const { return backwardPointerNumber_; }
  void setBackwardPointerNumber(std::uint32_t number) { backwardPointerNumber_ = number; }
  const SmartPointer<Array>& getArray() const { return array_; }
  void setArray(const SmartPointer<Array>& array) { array_ = array; }
  bool hasArray() const { return array_.isValid(); }

 private:
  std::uint32_t number_;
  std::int32_t pending_ = 0;
  Uid classUid_ = 0;
  Type kind_ = Type::Array;
  std::uint32_t backwardPointerNumber_ = 0;
  SmartPointer<Array> array_;
};

// The placeholder of a numbered object in a read array.
using DependencyPlaceholder = TemporaryValue<std::uint32_t, ArrayDependencyItem::Type>;

class StaticDependencyItem : public ArrayDependencyItem {
 public:
  // {holder array number, index of the element there that refers to this object}, one entry per
  // element (an array may appear several times), ordered by array number and, within one array, as
  // they were added.
  using Holders = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

  using ArrayDependencyItem::ArrayDependencyItem;
  ~StaticDependencyItem() override;

  void addHolder(std::uint32_t arrayNumber, std::uint32_t elementIndex);
  const Holders& getHolders() const { return holders_; }
  // How deep the arrays below this one are nested (0 when it holds none), known once everything it
  // holds is in place.
  std::uint32_t getDepth() const { return depth_; }
  void setDepth(std::uint32_t depth) { depth_ = depth; }
  // Lets go of the array and the holders: the item is settled.
  void release();

  // Puts this item's array into every element that refers to it, in ascending holder number: each
  // becomes an array value holding it (its flag byte kept), the dynamic item gets a holder link
  // there, and the holder's pending counts follow (the list's holderSettled). With the developer
  // switch "Storage: Log sharing information" on, an array held twice or more is logged.
  void addToContainers(ArrayDependencyList& list, LogSequence& log);

 private:
  Holders holders_;
  std::uint32_t depth_ = 0;
};

// The holders of a dynamic item are the element nodes that hold its object. Until the data is
// converted nothing moves the elements, and each holder is known by its node; before a conversion
// runs, every holder gets a link child attached to its node (attachLinks), which follows the element
// wherever the conversion moves or renames it.
class DynamicDependencyItem : public ArrayDependencyItem {
 public:
  struct Holder {
    std::uint32_t arrayNumber;
    ArrayElementNode* node;  // the node while no link is attached
    std::unique_ptr<DynamicDependencyLinkChild> link;

    // The element node that holds the object now; null when the link is attached to none.
    ArrayElementNode* getNode() const;
  };
  // Ordered by array number and, within one array, as they were added.
  using Holders = std::vector<Holder>;

  // The fields of `item`, pending count 0, no holders.
  explicit DynamicDependencyItem(const ArrayDependencyItem& item);
  ~DynamicDependencyItem() override;

  // The node of array `arrayNumber` holds the object; with links attached already, a new link is
  // attached to it.
  void addHolder(std::uint32_t arrayNumber, ArrayElementNode& node);
  // Attaches a link child to the node of every holder that has none yet.
  void attachLinks();
  // Forgets (and detaches the links of) the holders of `arrayNumber` at `node` (all of them for a
  // null node); answers how many.
  std::uint32_t removeHolder(std::uint32_t arrayNumber, const ArrayElementNode* node);
  const Holders& getHolders() const { return holders_; }
  // The element node that a holder link of `arrayNumber` is attached to; null for none.
  ArrayElementNode* findHolderNode(std::uint32_t arrayNumber) const;
  // The array's backward pointer becomes the node of the holder link of `arrayNumber`; nothing
  // happens without such a link.
  void setBackwardPointerFromHolder(std::uint32_t arrayNumber);

  // Puts the object in place, in mode 0 by kind (storable, customizable, array), in every other mode
  // as an array: the holders' pending counts follow.
  void place(ArrayDependencyList& list);
  // The storable made for the number reads the array; every holder element becomes a storable value
  // holding it.
  void placeStorable(ArrayDependencyList& list);
  // The elements of the array move into the customizable made for the number, and so do the link
  // children attached to the array; every holder element becomes an array value holding the
  // customizable, which takes the array's owner and is marked modified.
  void placeCustomizable(ArrayDependencyList& list);

 private:
  // Tells the list that one holder element of every holder link is settled.
  void settleHolders(ArrayDependencyList& list);

  Holders holders_;
  bool linked_ = false;
};

}  // namespace zor::base
