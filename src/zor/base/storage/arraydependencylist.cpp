/*
 * Builds the object graph of a read document out of numbered arrays. The reader fills the list
 * through addItem, addDependency and reference records. getRootValue then runs constructData once.
 * A static phase puts arrays into their holders from the innermost outward; then backward pointers
 * and references are set. In mode 0 the data is also converted, and storables and customizables
 * are made and put in place by a dynamic phase. Both phases share ready_, a queue of numbers whose
 * pending count reached zero, which holderSettled feeds. A construction failure is kept in
 * failure_ and thrown again by every later getRootValue.
 */
#include "zor/base/storage/arraydependencylist.h"

#include <algorithm>

#include "zor/base/array/arrayelementnode.h"
#include "zor/base/event/event.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/record/customizable.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/records.h"
#include "zor/base/storage/arrayproducer.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/version/versiontransitioncontroller.h"
#include "zor/globalobjectfactory.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/arraydependencylist";
// The version of old data, whose reference paths and owners follow older rules.
constexpr Vrmbc kOldDataVersion{0, 54, 0, 0};

WString marked(const WString& text) { return WString(1, untranslatedMarkChar) + text; }

WString hexUid(Uid uid) { return marked(u"0x" + StringConverter::uintToHexWString(uid, true, 8)); }

std::unique_ptr<LogArguments> numberArgument(std::uint32_t number) {
  return makeArguments(marked(StringConverter::toWString(number)));
}

void logItem(LogSequence& log, const LogItemBase& item) { log.add(item, undefinedIid); }

// The node's position as a path node, the form backward pointers take.
PathNode* asPathNode(ArrayElementNode& node) { return static_cast<LinkParent*>(&node); }

}  // namespace

ArrayProducer::ArrayProducer(SmartPointer<ArrayDependencyList> list) : list_(std::move(list)) {}

ArrayProducer::~ArrayProducer() = default;

SharedWStringList ArrayDependencyList::ReferenceInfo::getPath() const {
  return pathText.empty() ? SharedWStringList() : SharedWStringList(pathText, separator);
}

TypeInfo ArrayDependencyList::ReferenceInfo::getTypeInfo() const {
  return classUid != 0 ? TypeInfo::forClass(classUid, typeId) : TypeInfo::forType(typeId, quantityId);
}

ArrayDependencyList::ArrayDependencyList() = default;

ArrayDependencyList::~ArrayDependencyList() {
  // The holder links go before the arrays they are attached to.
  dynamicItems_.clear();
  staticItems_.clear();
}

// --- Filled by the reader -------------------------------------------------------------------------------

void ArrayDependencyList::addItem(std::uint32_t number, ArrayDependencyItem::Type kind, const SmartPointer<Array>& array,
                                  Uid classUid, std::uint32_t backwardPointerNumber) {
  StaticDependencyItem& item = staticItem(number);
  // A number may be referred to before it is defined, because staticItem makes an empty item, but
  // an array may be defined for it only once.
  if (item.hasArray()) raise(MSG_ArrayDefinedTwice, FNC_addItem, CLS_ArrayDependencyList, kFile, 82, numberArgument(number));
  array->setIdentity(classUid);
  item.setKind(kind);
  item.setArray(array);
  item.setClassUid(classUid);
  item.setBackwardPointerNumber(backwardPointerNumber);
  // This map from array body to number is what findDynamicItemOfArray and dropDynamicItems look
  // up.
  numbersOfArrays_(array.getBody(), number) = number;
  // Empty entries reserve the numbers; createStorables and createCustomizables later put in each
  // one an object made from the class uid.
  if (kind == ArrayDependencyItem::Type::Customizable) customizables_[number] = SmartPointer<Customizable>();
  if (kind == ArrayDependencyItem::Type::Storable) storables_[number] = SmartPointer<Storable>();
}

void ArrayDependencyList::addDependency(std::uint32_t holderNumber, std::uint32_t elementIndex,
                                        std::uint32_t referencedNumber) {
  // Each reference counts on both sides: the referenced item records the holder element, and the
  // holder's pending count rises, so the holder is ready only once every array it refers to is
  // placed.
  staticItem(referencedNumber).addHolder(holderNumber, elementIndex);
  staticItem(holderNumber).incrementPendingCount();
}

StaticDependencyItem& ArrayDependencyList::staticItem(std::uint32_t number) {
  const auto made = static_cast<std::uint32_t>(staticItems_.size());
  // staticPositions_ answers the existing position of the number, or stores `made`, the next free
  // index. A result equal to made therefore means a new item: with 3 items, a new number gets
  // position 3 and is appended.
  const std::uint32_t position = staticPositions_(number, made);
  if (position == made) {
    staticItems_.emplace_back(number);
    // unsettled_ counts every item made; runStaticPhase lowers it for each item placed, so what
    // remains afterwards are arrays that never became ready.
    ++unsettled_;
  }
  return staticItems_[position];
}

DynamicDependencyItem& ArrayDependencyList::dynamicItem(std::uint32_t number) {
  // operator[] inserts a null pointer for an unknown number, which is filled just below.
  std::unique_ptr<DynamicDependencyItem>& item = dynamicItems_[number];
  if (!item) {
    const std::uint32_t* position = staticPositions_.find(number);
    // While the static item exists, its fields (kind, class uid, owner number, array) are copied;
    // otherwise only the number is set.
    item = position != nullptr ? std::make_unique<DynamicDependencyItem>(staticItems_[*position])
                               : std::make_unique<DynamicDependencyItem>(ArrayDependencyItem(number));
  }
  return *item;
}

DynamicDependencyItem* ArrayDependencyList::findDynamicItem(std::uint32_t number) const {
  auto found = dynamicItems_.find(number);
  return found == dynamicItems_.end() ? nullptr : found->second.get();
}

DynamicDependencyItem* ArrayDependencyList::findDynamicItemOfArray(const Array& array) const {
  const std::uint32_t* number = numbersOfArrays_.find(&array);
  return number == nullptr ? nullptr : findDynamicItem(*number);
}

DynamicDependencyItem* ArrayDependencyList::findDynamicItemOfNode(const ArrayElementNode& node) const {
  const auto* value = dynamic_cast<const ArrayValue*>(node.getValue());
  if (value == nullptr) return nullptr;
  SmartPointer<Array> array = value->getArray();
  return array.isValid() ? findDynamicItemOfArray(*array) : nullptr;
}

SmartPointer<Storable> ArrayDependencyList::findStorable(std::uint32_t number) const {
  auto found = storables_.find(number);
  return found == storables_.end() ? SmartPointer<Storable>() : found->second;
}

SmartPointer<Customizable> ArrayDependencyList::findCustomizable(std::uint32_t number) const {
  auto found = customizables_.find(number);
  return found == customizables_.end() ? SmartPointer<Customizable>() : found->second;
}

// --- Construction ---------------------------------------------------------------------------------------

SmartPointer<Array>& ArrayDependencyList::getRootValue(SmartPointer<Array>& out, ConversionHandler* handler,
                                                       const SmartPointer<LogSequence>& log,
                                                       const ConversionExtra& extra) {
  if (failure_) throw Exception(*failure_);
  if (!constructed_) constructData(handler, log, extra);
  // Outside mode 0 no customizables are made, so the root array itself is returned.
  SmartPointer<Customizable> customizable = mode_ == 0 ? findCustomizable(rootInfo_.rootNumber) : nullptr;
  // When the root number was made into a customizable, its body is returned, because the root
  // array's elements moved into it.
  out = customizable.isValid() ? SmartPointer<Array>(customizable.getBody()) : rootArray_;
  return out;
}

void ArrayDependencyList::constructData(ConversionHandler* handler, const SmartPointer<LogSequence>& log,
                                        const ConversionExtra& extra) {
  // Without a log from the caller, a new LogHistory collects the messages.
  log_ = log.isValid() ? log : SmartPointer<LogSequence>(new LogHistory(2000));
  try {
    if (!rootArray_.isValid()) {
      raise(MSG_RootArrayNotDefined, FNC_constructData, CLS_ArrayDependencyList, kFile, 151,
            numberArgument(rootInfo_.rootNumber));
    }
    runStaticPhase(*log_);
    // Data counts as old only when its stored target version equals kOldDataVersion exactly.
    const bool oldData = rootInfo_.storedTargetVersion == kOldDataVersion;
    setBackwardPointers(oldData, *log_);
    // References are resolved strictly only in mode 0, where a link that fails ends construction;
    // in other modes failures are logged.
    resolveReferences(oldData, *log_, mode_ == 0);
    if (mode_ == 0) {
      convert(rootInfo_.storedTargetVersion, rootInfo_.storedCurrentVersion, handler, log_, extra);
      createStorables();
      createCustomizables();
      // The dynamic phase runs only when some object has to be made and placed.
      if (!storables_.empty() || !customizables_.empty()) runDynamicPhase();
    }
    constructed_ = true;
  } catch (const Exception& cause) {
    // A conversion abort is stored and thrown again as it is, without context added.
    if (cause.getReason() == &MSG_ConversionAborted) {
      failure_ = std::make_unique<Exception>(cause);
      throw;
    }
    // The exception raiseWithContext raises is caught here only to be stored in failure_ before it
    // travels on.
    try {
      raiseWithContext(cause, MSG_UnableToConstructData, FNC_constructData, CLS_ArrayDependencyList, kFile, 170);
    } catch (const Exception& failure) {
      failure_ = std::make_unique<Exception>(failure);
      throw;
    }
  }
}

void ArrayDependencyList::holderSettled(std::uint32_t number, std::uint32_t childNumber) {
  if (staticPhase_) {
    StaticDependencyItem& holder = staticItem(number);
    // A holder is one level deeper than its deepest child: holding arrays of depth 0 and 2 gives
    // depth 3. A depth above maximumDepth is refused.
    const std::uint32_t depth = std::max(holder.getDepth(), staticItem(childNumber).getDepth() + 1);
    holder.setDepth(depth);
    if (depth > maximumDepth) {
      raise(MSG_ArraysNestedTooDeeply, FNC_addToContainers, CLS_ArrayDependencyList, kFile, 183,
            numberArgument(maximumDepth));
    }
    holder.decrementPendingCount();
    // The holder is queued only when its last pending element is settled.
    if (holder.getPendingCount() == 0) ready_.push(number);
  } else {
    DynamicDependencyItem& holder = dynamicItem(number);
    holder.decrementPendingCount();
    if (holder.getPendingCount() == 0) ready_.push(number);
  }
}

void ArrayDependencyList::runStaticPhase(LogSequence& log) {
  // A number used but never defined: the smallest one is named.
  const StaticDependencyItem* undefined = nullptr;
  for (const StaticDependencyItem& item : staticItems_) {
    // An item made by a dependency but never defined by addItem has no array.
    if (!item.hasArray() && (undefined == nullptr || item.getNumber() < undefined->getNumber())) undefined = &item;
  }
  if (undefined != nullptr) {
    raise(MSG_ArrayNotDefined, FNC_constructData, CLS_ArrayDependencyList, kFile, 199,
          numberArgument(undefined->getNumber()));
  }
  std::vector<std::uint32_t> ready;
  for (const StaticDependencyItem& item : staticItems_)
    if (item.getPendingCount() == 0) ready.push_back(item.getNumber());
  // std::greater makes the queue yield the smallest number first, so arrays that are ready
  // together are placed in ascending number.
  ready_ = decltype(ready_)(std::greater<>(), std::move(ready));
  staticPhase_ = true;
  // Placing an item settles its holders, which can push them into ready_ during this loop; each
  // holder is placed only after all its children.
  while (!ready_.empty()) {
    const std::uint32_t number = ready_.top();
    ready_.pop();
    StaticDependencyItem& item = staticItem(number);
    item.addToContainers(*this, log);
    // release drops the array, so after the loop only the items that never became ready still have
    // one.
    item.release();
    --unsettled_;
  }
  staticPhase_ = false;
  if (unsettled_ != 0) {
    // Arrays that hold each other: the smallest number among them is named.
    const StaticDependencyItem* held = nullptr;
    for (const StaticDependencyItem& item : staticItems_) {
      // The items still holding an array are those of the cycle and any array a cycle member
      // holds.
      if (item.hasArray() && (held == nullptr || item.getNumber() < held->getNumber())) held = &item;
    }
    raise(MSG_ArraysHoldEachOther, FNC_constructData, CLS_ArrayDependencyList, kFile, 214,
          numberArgument(held->getNumber()));
  }
  // The static items are finished here; the dynamic items made by addToContainers carry on.
  staticItems_.clear();
  staticPositions_.clear();
}

void ArrayDependencyList::runDynamicPhase() {
  for (const auto& [number, item] : dynamicItems_)
    if (item->getPendingCount() == 0) ready_.push(number);
  while (!ready_.empty()) {
    const std::uint32_t number = ready_.top();
    ready_.pop();
    auto found = dynamicItems_.find(number);
    found->second->place(*this);
    // Each dynamic item is erased once placed, which detaches and destroys its holder links.
    dynamicItems_.erase(found);
  }
}

void ArrayDependencyList::setBackwardPointers(bool oldData, LogSequence& log) {
  for (const auto& [number, item] : dynamicItems_) {
    Array& array = *item->getArray();
    const std::uint32_t owner = item->getBackwardPointerNumber();
    // In current data owner number 0 means no owner; old data does not take 0 that way and goes
    // through the lookup below.
    if (owner == 0 && !oldData) {
      array.setOwner(nullptr);
      continue;
    }
    DynamicDependencyItem* ownerItem = findDynamicItem(owner);
    // An owner number with no dynamic item is only logged, and the array's owner is left as it is.
    if (ownerItem == nullptr) {
      const LogItem noOwner(&MSG_ItemHasNoOwner, &FNC_setBackwardPointers, &CLS_ArrayDependencyList, company::Torvel,
                            logtype::DeveloperOnly, makeArguments(hexUid(item->getClassUid())), nullptr, kFile, 240,
                            false, WString());
      logItem(log, noOwner);
      continue;
    }
    SmartPointer<Array> parent = array.getParentArray();
    // For old data, or when the array's parent array is the owner's own array, the element that
    // holds it in that parent becomes its owner; old data without a parent array gets no owner set
    // here.
    if (oldData || (parent.isValid() && parent.getBody() == ownerItem->getArray().getBody())) {
      // The current holder node is the owner already.
      if (parent.isValid()) array.setOwner(asPathNode(*parent->getLink(array.getOwnIndex())));
    } else {
      // Otherwise the owner is the element of the owner's number that holds this array, found
      // through the holder link.
      item->setBackwardPointerFromHolder(owner);
    }
  }
}

// --- References -----------------------------------------------------------------------------------------

void ArrayDependencyList::linkReference(const ReferenceInfo& info, const SharedWStringList& path) {
  DynamicDependencyItem* holder = findDynamicItem(info.arrayNumber);
  DynamicDependencyItem* base = findDynamicItem(info.baseNumber);
  if (holder == nullptr) {
    raise(MSG_ArrayNotDefined, FNC_resolveReferences, CLS_ArrayDependencyList, kFile, 258,
          numberArgument(info.arrayNumber));
  }
  if (base == nullptr) {
    raise(MSG_SpecifiedBaseNotFound, FNC_resolveReferences, CLS_ArrayDependencyList, kFile, 262,
          numberArgument(info.baseNumber));
  }
  ArrayElementReference reference(info.getTypeInfo(), path, base->getArray().getBody(),
                                  static_cast<std::uint8_t>(info.usage & LinkUsage::kindMask));
  reference.getLinkedItem();
  Array& array = *holder->getArray();
  auto value = std::make_unique<ReferenceValue>(reference);
  // The element's flag byte is kept across the change of value, as replaceValue does for arrays.
  value->setFlags(array.getFlags(info.elementIndex));
  array.setValue(info.elementIndex, std::move(value), nullptr, undefinedIid);
}

void ArrayDependencyList::resolveReferences(bool oldData, LogSequence& log, bool strict) {
  for (const ReferenceInfo& info : references_) {
    const SharedWStringList path = info.getPath();
    try {
      // A reference that links at once is done; only old data goes on to the converted paths
      // below.
      linkReference(info, path);
      continue;
    } catch (const Exception& failure) {
      // For current data a failure is logged, and it ends construction only when strict.
      if (!oldData) {
        logItem(log, failure);
        if (strict) {
          raiseWithContext(failure, MSG_UnableToLinkReference, FNC_resolveReferences, CLS_ArrayDependencyList,
                           kFile, 292);
        }
        continue;
      }
    }
    // Old data: the paths of that version, with "Data" put before the sixth component as a last try.
    const SharedWStringList converted = convertOldReferencePath(info.getTypeInfo(), info.usage, path);
    try {
      linkReference(info, converted);
    } catch (const Exception& failure) {
      // A converted path of five or fewer parts has no sixth part to put "Data" before, so the
      // failure is logged and the reference stays unlinked.
      if (converted.size() <= 5) {
        logItem(log, failure);
        continue;
      }
      SharedWStringList withData;
      for (std::size_t i = 0; i < converted.size(); ++i) {
        // "Data" goes before index 5: elements, A, Output data, Data, B, C becomes elements, A,
        // Output data, Data, B, Data, C.
        if (i == 5) withData.append(u"Data");
        withData.append(converted.item(i));
      }
      try {
        linkReference(info, withData);
      } catch (const Exception& last) {
        logItem(log, last);
      }
    }
  }
}

bool ArrayDependencyList::isDynamicClass(Uid uid) {
  static constexpr Uid classes[] = {0x20051, 0x70002, 0x70009, 0x70033, 0x80007,
                                    0x80009, 0x8000A, 0x8000C, 0xC0000, 0x110005};
  return std::find(std::begin(classes), std::end(classes), uid) != std::end(classes);
}

SharedWStringList ArrayDependencyList::convertOldReferencePath(const TypeInfo& typeInfo, std::int32_t usage,
                                                               const SharedWStringList& path) {
  if (path.isEmpty()) return path;
  SharedWStringList converted;
  // For a class in the isDynamicClass list only "elements" is put in front of the whole path.
  if (isDynamicClass(typeInfo.getUid())) {
    converted.append(u"elements");
    converted.appendList(path);
    return converted;
  }
  std::size_t from = 0;
  // With usage 2 the whole path follows "Output data", "Data"; otherwise the first part stays
  // after "elements". Path A.B with usage 1 becomes elements.A.Output data.Data.B, and with usage
  // 2 it becomes Output data.Data.A.B.
  if (usage != 2) {
    converted.append(u"elements");
    converted.append(path.item(0));
    from = 1;
  }
  converted.append(u"Output data");
  converted.append(u"Data");
  for (std::size_t i = from; i < path.size(); ++i) converted.append(path.item(i));
  return converted;
}

// --- Objects made by class id ---------------------------------------------------------------------------

// Makes the object of each entry by the class uid of its number; an object of another kind than T is
// deleted and refused with `refusal`.
template <class T>
void ArrayDependencyList::makeObjects(std::map<std::uint32_t, SmartPointer<T>>& objects, const MessageRecord& refusal,
                                      const FunctionRecord& function, std::int32_t line) {
  for (auto& [number, object] : objects) {
    // dynamicItem returns the item of that number, creating one when none exists.
    const Uid uid = dynamicItem(number).getClassUid();
    std::unique_ptr<Identifiable> made = GlobalObjectFactory::make(uid, true);
    // `made` keeps owning the object until the kind check passes, so a refused object is deleted
    // when raise leaves the scope.
    auto* kind = dynamic_cast<T*>(made.get());
    if (kind == nullptr) raise(refusal, function, CLS_ArrayDependencyList, kFile, line, makeArguments(hexUid(uid)));
    // Ownership passes from the unique_ptr to the SmartPointer without a second delete.
    made.release();
    object = SmartPointer<T>(kind);
  }
}

void ArrayDependencyList::createStorables() {
  makeObjects(storables_, MSG_NotAStorableClass, FNC_createStorables, 363);
}

void ArrayDependencyList::createCustomizables() {
  makeObjects(customizables_, MSG_NotACustomizableClass, FNC_createCustomizables, 377);
}

// --- For the conversion steps ---------------------------------------------------------------------------

ArrayElementNode* ArrayDependencyList::getArrayElementNode(ArrayDependencyList&, DynamicDependencyItem& item,
                                                           const SharedWStringList& path) {
  Array& array = *item.getArray();
  // An empty path names the element that owns the array.
  if (path.isEmpty()) return dynamic_cast<ArrayElementNode*>(array.getOwner());
  auto* node = dynamic_cast<ArrayElementNode*>(array.resolvePathFrom(path, 0));
  if (node == nullptr) raise(MSG_PathNotFound, FNC_getArrayElementNode, CLS_ArrayDependencyList, kFile, 393);
  return node;
}

void ArrayDependencyList::removeElement(Array& array, const WString& path) {
  // The last dot-separated part is the identifier to remove; the rest, if any, leads to the array
  // that holds it. "a.b.c" removes c from the array held by element a.b.
  SharedWStringList parentPath(path, u".");
  const WString id = parentPath.takeLast();
  Array* target = &array;
  if (!parentPath.isEmpty()) {
    DynamicDependencyItem* item = findDynamicItemOfArray(array);
    ArrayElementNode* node = nullptr;
    // A tracked array resolves the path through getArrayElementNode; an untracked one resolves it
    // directly and raises if nothing is found.
    if (item != nullptr) {
      node = getArrayElementNode(*this, *item, parentPath);
    } else {
      node = dynamic_cast<ArrayElementNode*>(array.resolvePathFrom(parentPath, 0));
      if (node == nullptr) raise(MSG_PathNotFound, FNC_removeElement, CLS_ArrayDependencyList, kFile, 408);
    }
    const auto* value = dynamic_cast<const ArrayValue*>(node->getValue());
    if (value == nullptr || !value->getArray().isValid())
      raise(MSG_PathNotFound, FNC_removeElement, CLS_ArrayDependencyList, kFile, 412);
    target = value->getArray().getBody();
  }
  ArrayElement* element = target->findElement(id, &FNC_removeElement);
  DynamicDependencyItem* targetItem = findDynamicItemOfArray(*target);
  DynamicDependencyItem* removedItem = nullptr;
  if (element->isNode()) removedItem = findDynamicItemOfNode(*static_cast<ArrayElementNode*>(element));
  // The holder entry is dropped and the containing item's pending count lowered only when both
  // arrays are tracked, since the removed element no longer waits for its object.
  if (removedItem != nullptr && targetItem != nullptr) {
    removedItem->removeHolder(targetItem->getNumber(), static_cast<ArrayElementNode*>(element));
    targetItem->decrementPendingCount();
  }
  target->remove(id, undefinedIid);
  // An object that no element holds any more is dropped, together with what it alone holds.
  if (removedItem != nullptr && removedItem->getHolders().empty()) dropDynamicItems(removedItem->getNumber());
}

void ArrayDependencyList::dropDynamicItems(std::uint32_t number) {
  // An explicit work list: each dropped item can push the items that it alone held.
  std::vector<std::uint32_t> pending{number};
  while (!pending.empty()) {
    const std::uint32_t current = pending.back();
    pending.pop_back();
    auto found = dynamicItems_.find(current);
    // Numbers already dropped, or never tracked, are skipped.
    if (found == dynamicItems_.end()) continue;
    const SmartPointer<Array> array = found->second->getArray();
    // What the array holds goes with it unless something else still holds it.
    for (std::uint32_t i = 0; i < array->size(); ++i) {
      const auto* value = dynamic_cast<const ArrayValue*>(array->getValue(i));
      const SmartPointer<Array> held = value != nullptr ? value->getArray() : SmartPointer<Array>();
      DynamicDependencyItem* heldItem = held.isValid() ? findDynamicItemOfArray(*held) : nullptr;
      if (heldItem == nullptr) continue;
      // Every holder entry of `current` is removed from the held item, whatever element it sits
      // at.
      heldItem->removeHolder(current, nullptr);
      if (heldItem->getHolders().empty()) pending.push_back(heldItem->getNumber());
    }
    numbersOfArrays_.erase(array.getBody());
    // When a transition controller is set, it forgets the number as well.
    if (controller_.isValid()) controller_->forgetObject(current);
    storables_.erase(current);
    customizables_.erase(current);
    dynamicItems_.erase(found);
  }
}

}  // namespace zor::base
