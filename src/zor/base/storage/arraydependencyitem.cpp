/*
 * Works through the two lives of a dependency item. A static item puts its array into every
 * element that refers to it and creates its dynamic counterpart. The dynamic item tracks those
 * elements, through plain nodes or through attached links, and finally puts the made object there.
 * Both kinds report progress to ArrayDependencyList::holderSettled, which lowers the holder's
 * pending count; the list decides which item runs next. In both kinds the holders stay sorted by
 * array number through placeFor.
 */
#include "zor/base/storage/arraydependencyitem.h"

#include <algorithm>
#include <vector>

#include "zor/base/array/arrayelementnode.h"
#include "zor/base/event/event.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/record/customizable.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/storablevalue.h"
#include "zor/debugoptions.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/arraydependencylist";

// Replaces the value of the element at index, keeping the element's flag byte.
void replaceValue(Array& array, std::uint32_t index, std::unique_ptr<ValueType> value) {
  // The flags are read from the old element before setValue replaces it, so the flag byte survives
  // the change of value type.
  value->setFlags(array.getFlags(index));
  array.setValue(index, std::move(value), nullptr, undefinedIid);
}

// The cast goes through the LinkParent base of the node, which is the base by which it is seen as
// a PathNode.
PathNode* asPathNode(ArrayElementNode& node) { return static_cast<LinkParent*>(&node); }

}  // namespace

ArrayDependencyItem::~ArrayDependencyItem() = default;

StaticDependencyItem::~StaticDependencyItem() = default;

namespace {

std::uint32_t arrayNumberOf(const StaticDependencyItem::Holders::value_type& holder) { return holder.first; }
std::uint32_t arrayNumberOf(const DynamicDependencyItem::Holder& holder) { return holder.arrayNumber; }

// Where a holder of `arrayNumber` goes: after every holder of that array or of a smaller one.
template <class Holders>
typename Holders::iterator placeFor(Holders& holders, std::uint32_t arrayNumber) {
  // upper_bound rather than lower_bound: with holders of arrays 2, 5, 5, 7 a new holder of 5 goes
  // in at index 3, after both existing 5s, so insertion order within one array is kept.
  return std::upper_bound(holders.begin(), holders.end(), arrayNumber,
                          [](std::uint32_t number, const auto& holder) { return number < arrayNumberOf(holder); });
}

}  // namespace

void StaticDependencyItem::addHolder(std::uint32_t arrayNumber, std::uint32_t elementIndex) {
  holders_.emplace(placeFor(holders_, arrayNumber), arrayNumber, elementIndex);
}

void StaticDependencyItem::release() {
  setArray(SmartPointer<Array>());
  // Swapping with an empty vector frees the storage as well as emptying it.
  Holders().swap(holders_);
}

void StaticDependencyItem::addToContainers(ArrayDependencyList& list, LogSequence& log) {
  // The dynamic item is created now from this item's fields, so holder nodes can be added to it
  // while the static item is still in use.
  DynamicDependencyItem& dynamic = list.dynamicItem(getNumber());
  WString identifiers;
  WString paths;
  for (const auto& [holderNumber, index] : holders_) {
    Array& holder = *list.staticItem(holderNumber).getArray();
    // Each referring element's placeholder becomes an array value on this same array, so all
    // holders share one array.
    replaceValue(holder, index, std::make_unique<ArrayValue>(getArray()));
    ArrayElementNode& node = *holder.getLink(index);
    dynamic.addHolder(holderNumber, node);
    // The holder's dynamic pending count rises once for every element it holds whose object is not
    // placed yet; the dynamic phase lowers it again through holderSettled.
    list.dynamicItem(holderNumber).incrementPendingCount();
    // Identifiers and internal paths are only collected when the array has two or more holders,
    // the case in which it is shared.
    if (debugoption::storageLogSharingInformation && holders_.size() > 1) {
      if (!identifiers.empty()) identifiers += u", ";
      identifiers += u"'" + (holder.hasId(index) ? holder.getId(index) : StringConverter::toWString(index)) + u"'";
      SharedWStringList path;
      asPathNode(node)->determineInternalPath(path, nullptr);
      paths += path.join() + u"\r\n";
    }
    // Reported after the element is filled, so the list may queue the holder as soon as its last
    // referenced array is in.
    list.holderSettled(holderNumber, getNumber());
  }
  if (!identifiers.empty()) {
    const LogItem shared(&MSG_DataIsShared, &FNC_addToContainers, &CLS_StaticDependencyItem, company::Torvel,
                         logtype::DeveloperOnly,
                         makeArguments(u"\uE0000x" + StringConverter::uintToHexWString(getClassUid(), true, 8),
                                       WString(1, untranslatedMarkChar) + identifiers),
                         std::make_unique<LogDataWString>(paths), kFile, 131, false, WString());
    log.add(shared, undefinedIid);
  }
}

DynamicDependencyItem::DynamicDependencyItem(const ArrayDependencyItem& item) : ArrayDependencyItem(item) {
  // The static fields are copied, but the pending count starts again at 0: the static count has
  // already reached zero, and addToContainers of each array this one holds raises the new count.
  setPendingCount(0);
}

DynamicDependencyItem::~DynamicDependencyItem() = default;

ArrayElementNode* DynamicDependencyItem::Holder::getNode() const {
  // With a link attached, the node is the link's parent at the time of the call, which follows the
  // element when it moves; without a link it is the stored node.
  return link ? dynamic_cast<ArrayElementNode*>(link->getParent()) : node;
}

void DynamicDependencyItem::addHolder(std::uint32_t arrayNumber, ArrayElementNode& node) {
  Holder& holder = *holders_.insert(placeFor(holders_, arrayNumber), Holder{arrayNumber, &node, nullptr});
  // A link is made here only once attachLinks has run; before that the plain node pointer is kept.
  if (linked_) {
    holder.link = std::make_unique<DynamicDependencyLinkChild>(this);
    holder.link->setParent(&node, true);
  }
}

void DynamicDependencyItem::attachLinks() {
  linked_ = true;
  for (Holder& holder : holders_) {
    if (holder.link) continue;
    holder.link = std::make_unique<DynamicDependencyLinkChild>(this);
    holder.link->setParent(holder.node, true);
    // The node pointer is cleared because from here on the link alone records the element.
    holder.node = nullptr;
  }
}

std::uint32_t DynamicDependencyItem::removeHolder(std::uint32_t arrayNumber, const ArrayElementNode* node) {
  const auto before = holders_.size();
  holders_.erase(std::remove_if(holders_.begin(), holders_.end(),
                                [&](const Holder& holder) {
                                  // A null node matches every holder of that array number; erasing
                                  // a Holder destroys its link with it.
                                  return holder.arrayNumber == arrayNumber && (node == nullptr || holder.getNode() == node);
                                }),
                 holders_.end());
  // The difference in size is the number of holders removed, 0 when none matched.
  return static_cast<std::uint32_t>(before - holders_.size());
}

ArrayElementNode* DynamicDependencyItem::findHolderNode(std::uint32_t arrayNumber) const {
  for (const Holder& holder : holders_)
    if (holder.arrayNumber == arrayNumber)
      if (ArrayElementNode* node = holder.getNode()) return node;
  return nullptr;
}

void DynamicDependencyItem::setBackwardPointerFromHolder(std::uint32_t arrayNumber) {
  if (ArrayElementNode* node = findHolderNode(arrayNumber)) getArray()->setOwner(asPathNode(*node));
}

void DynamicDependencyItem::settleHolders(ArrayDependencyList& list) {
  for (const Holder& holder : holders_) list.holderSettled(holder.arrayNumber, getNumber());
}

void DynamicDependencyItem::place(ArrayDependencyList& list) {
  // Only mode 0 makes objects. Reference items return at once, so their holders are not settled
  // and their arrays are not marked modified.
  if (list.getMode() == 0) {
    if (getKind() == Type::Storable) return placeStorable(list);
    if (getKind() == Type::Customizable) return placeCustomizable(list);
    if (getKind() == Type::Reference) return;
  }
  // A plain array already sits in its holders; only the holders' counts and the modified mark
  // follow.
  settleHolders(list);
  getArray()->setModified();
}

void DynamicDependencyItem::placeStorable(ArrayDependencyList& list) {
  SmartPointer<Storable> storable = list.findStorable(getNumber());
  // The storable reads the array's contents before any holder element is switched to it.
  storable->read(*getArray(), false);
  for (const Holder& holder : holders_) {
    ArrayElementNode* node = holder.getNode();
    // A holder whose link has lost its element has nothing to replace and is not reported as
    // settled.
    if (node == nullptr) continue;
    replaceValue(*node->getArray(), node->getOwnIndex(), std::make_unique<StorableValue>(storable));
    list.holderSettled(holder.arrayNumber, getNumber());
  }
}

void DynamicDependencyItem::placeCustomizable(ArrayDependencyList& list) {
  SmartPointer<Customizable> customizable = list.findCustomizable(getNumber());
  Array& array = *getArray();
  // The owner is read before the array is emptied, so it can be handed to the customizable at the
  // end.
  PathNode* owner = array.getOwner();
  while (array.getChildCount() > 0) array.getChild(0)->setParent(customizable.getBody(), true);
  // The customizable accepts repeated identifiers only when the array did.
  if (!array.requiresUniqueIds()) customizable->allowDuplicateIds();
  // Taken from the back, which costs nothing to the array, and adopted in their order.
  std::vector<std::unique_ptr<ArrayElement>> elements;
  elements.reserve(array.size());
  while (array.size() > 0) elements.push_back(array.takeElement(array.size() - 1));
  // The vector holds the elements back to front, so the reverse walk restores their order: a, b, c
  // are taken as c, b, a and adopted as a, b, c.
  for (auto element = elements.rbegin(); element != elements.rend(); ++element)
    customizable->adoptElement(std::move(*element));
  for (const Holder& holder : holders_) {
    ArrayElementNode* node = holder.getNode();
    if (node == nullptr) continue;
    // The holder elements now share the customizable's body as their array, no longer the emptied
    // array.
    replaceValue(*node->getArray(), node->getOwnIndex(), std::make_unique<ArrayValue>(SmartPointer<Array>(customizable.getBody())));
    list.holderSettled(holder.arrayNumber, getNumber());
  }
  customizable->setOwner(owner);
  customizable->setModified();
}

}  // namespace zor::base
