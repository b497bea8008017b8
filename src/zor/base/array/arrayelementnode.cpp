/*
 * Implements the element node: an array element that is also a link parent, so links can hang on
 * it and its value has the node as owner in the path tree. Handing a value over detaches it from
 * its old owner before attaching it here. A notification from a child enters through onNotifyBack,
 * goes first to the node's children, then gets the node's path component added and goes up to the
 * owning array. Watch objects on the stack learn through their alive flag when the node's
 * destructor ran during a callback, and a thread-local depth counter plus ArrayChange's passing
 * list end cycles.
 */
#include "zor/base/array/arrayelementnode.h"

#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arraychange.h"
#include "zor/base/link/linkchildbase.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// How deep changes may be passed up through nodes on one thread. A tree is never this deep; the bound
// ends cycles of references that the change itself cannot recognise (notifications other than
// ArrayChange).
constexpr std::uint32_t maximumForwardDepth = 256;
thread_local std::uint32_t forwardDepth = 0;

class ForwardDepth {
 public:
  // Forwarding is allowed while fewer than 256 forwards are nested on this thread: at depth 255
  // the guard is allowed and raises the depth to 256, and the next nested guard logs and refuses.
  // The destructor lowers the count only when the constructor raised it, so the count stays
  // balanced.
  ForwardDepth() : allowed_(forwardDepth < maximumForwardDepth) {
    if (allowed_) {
      ++forwardDepth;
    } else {
      Log::writeItem(MSG_NotificationBusy, FNC_onNotifyBack, CLS_ArrayElementNode, company::Torvel,
                     logtype::InternalError, nullptr, nullptr, "base/arrayelementnode", 0, WString());
    }
  }
  ForwardDepth(const ForwardDepth&) = delete;
  ForwardDepth& operator=(const ForwardDepth&) = delete;
  ~ForwardDepth() {
    if (allowed_) --forwardDepth;
  }
  bool allowed() const { return allowed_; }

 private:
  bool allowed_;
};

}  // namespace

ArrayElementNode::ArrayElementNode(Array* array, std::unique_ptr<ValueType> value, std::uint32_t index)
    : ArrayElement(std::move(value), index), LinkParent(array) {
  attachValue();
}

ArrayElementNode::~ArrayElementNode() {
  // Every watch in the chain hears that the node is gone, so code still on the stack stops
  // touching it.
  for (Watch* watch = watches_; watch != nullptr; watch = watch->previous) watch->alive = false;
  // From here on onNotifyBack returns at once and liveArray gives null.
  destroying_ = true;
  detachValue();
}

void ArrayElementNode::attachValue() {
  if (ValueType* value = getValue()) value->changeOwner(asPathNode(), nullptr);
}

void ArrayElementNode::detachValue() {
  if (ValueType* value = getValue()) value->changeOwner(nullptr, asPathNode());
}

void ArrayElementNode::takeOver(ArrayElement& other) {
  detachValue();
  // The other element may be a plain element; only a node has a value to let go of.
  auto* otherNode = dynamic_cast<ArrayElementNode*>(&other);
  // The value leaves a node: let go of it there, so that it can be attached here.
  if (otherNode != nullptr) otherNode->detachValue();
  ArrayElement::takeOver(other);
  // A node also takes over the other node's owner array; from a plain element the owner stays as
  // it was.
  if (otherNode != nullptr) setOwner(otherNode->getOwner());
  attachValue();
}

void ArrayElementNode::setValue(std::unique_ptr<ValueType> value) {
  detachValue();
  ArrayElement::setValue(std::move(value));
  attachValue();
}

// Uses the base handover rather than this class's own, and sets the owner to the given array
// instead of copying one from the element.
void ArrayElementNode::initFrom(Array* array, ArrayElement& element) {
  detachValue();
  ArrayElement::takeOver(element);
  setOwner(array);
  attachValue();
}

Array* ArrayElementNode::getArray() const { return downcast<Array>(getOwner()); }

std::uint32_t ArrayElementNode::getOwnIndex() const {
  const Array* array = getArray();
  // Without an owning array, the cached position is the answer.
  return array != nullptr ? array->indexOf(this) : getIndex();
}

Array* ArrayElementNode::liveArray() const {
  if (destroying_) return nullptr;
  Array* array = getArray();
  return array != nullptr && !array->isDestroying() ? array : nullptr;
}

void ArrayElementNode::notifyChildren(Notification& event) {
  if (getChildCount() == 0) return;
  // Taken at the start: a child that leaves meanwhile must not make a later one be skipped.
  const std::vector<LinkChildBase*> children = getChildren();
  const Watch watch(*this);
  struct Busy {
    ArrayElementNode& node;
    const Watch& watch;
    bool previous;
    ~Busy() {
      // The flag is restored only while the node lives; after its destruction, writing to it would
      // touch a destroyed object.
      if (watch.alive) node.setNotificationBusy(previous);
    }
  } busy{*this, watch, isNotificationBusy()};
  setNotificationBusy(true);
  for (LinkChildBase* child : children) {
    // A child removed by an earlier child's handling is logged and skipped, while the loop goes
    // on.
    if (!isChild(child)) {
      Log::writeItem(MSG_ChildrenChangedDuringNotification, FNC_notifyChildren, CLS_ArrayElementNode, company::Torvel,
                     logtype::Error, nullptr, nullptr, "base/arrayelementnode", 222, WString());
      continue;
    }
    child->onParentNotification(event);
    // Returning here runs Busy's destructor, which sees the dead watch and leaves the node alone.
    if (!watch.alive) return;
  }
}

void ArrayElementNode::onNotifyBack(Notification& event) {
  if (destroying_) return;
  Array* array = dynamic_cast<Array*>(getOwner());
  if (array == nullptr) {
    raise(MSG_ArrayElementNodeMustPointBack, FNC_onNotifyBack, CLS_ArrayElementNode, "base/arrayelementnode", 35);
  }
  if (array->isDestroying()) return;
  // held is what is passed on; below it may be replaced by a copy.
  SmartPointer<Notification> held(&event);
  ArrayChange* change = nullptr;
  if (held->isKindOf(classid::CompositeNotification)) {
    auto* composite = static_cast<CompositeNotification*>(held.getBody());
    // A change whose sender is this node's own array is not sent back to it.
    if (composite->getSender() == array->getIid()) return;
    if (composite->isKindOf(classid::ArrayChange)) {
      change = static_cast<ArrayChange*>(composite);
      // False means the change went round a cycle and is already passing this node.
      if (!change->enterNode(this)) return;
    }
  }
  // The node leaves the change's way when it has passed it on, whatever happens.
  struct Leave {
    SmartPointer<ArrayChange> change;
    const void* node;
    ~Leave() {
      if (change.isValid()) change->leaveNode(node);
    }
  } leave{SmartPointer<ArrayChange>(change), this};
  const Watch watch(*this);
  ForwardDepth depth;
  // Past the depth bound the notification is dropped; Leave still takes the node off the change's
  // way.
  if (!depth.allowed()) return;
  notifyChildren(*held);
  if (!watch.alive || array->isDestroying()) return;
  if (held->isKindOf(classid::CompositeNotification)) {
    // A posted notification is copied before the path component is added, so only the copy travels
    // on changed.
    if (held->isPosted()) held = SmartPointer<Notification>(cloneAs<Notification>(*held).release());
    auto* composite = static_cast<CompositeNotification*>(held.getBody());
    const std::uint32_t index = getOwnIndex();
    const WString* id = findId();
    // For an element without identifier at position 3 the component is "[3]".
    composite->addPathComponent(id != nullptr ? *id : StringConverter::indexToWString(index));
    if (composite->isKindOf(classid::ArrayChange)) {
      auto* arrayChange = static_cast<ArrayChange*>(composite);
      // Only the first node that passes an adjusting change fills in index and id: adjust(3,
      // nullptr) for that element, after which later nodes see needsAdjustment false.
      if (arrayChange->needsAdjustment()) arrayChange->adjust(static_cast<std::int32_t>(index), id);
    }
  }
  array->onNotifyBack(*held);
}

bool ArrayElementNode::isChild(const LinkChildBase* child) const { return hasChild(child); }

void ArrayElementNode::announceLink(LinkChildBase* child, bool added) {
  switch (child->getKind()) {
    // Only children of kinds 1, 2, 4 and 5 are reported to the array; any other kind returns
    // without a call.
    case 1:
    case 2:
    case 4:
    case 5:
      break;
    default:
      return;
  }
  // liveArray is null while the node or its array is being destroyed, so nothing is reported then.
  if (Array* array = liveArray()) array->onNodeLinkChanged(*this, added);
}

bool ArrayElementNode::addChild(LinkChildBase* child, bool notifyChild) {
  // The array hears of the link only when LinkParent accepted or removed the child.
  if (!LinkParent::addChild(child, notifyChild)) return false;
  announceLink(child, true);
  return true;
}

bool ArrayElementNode::removeChild(LinkChildBase* child, bool notifyChild) {
  if (!LinkParent::removeChild(child, notifyChild)) return false;
  announceLink(child, false);
  return true;
}

TypeInfo ArrayElementNode::getTypeInfo() const { return getValue()->getTypeInfo(); }

PathNode* ArrayElementNode::resolvePathFrom(const SharedWStringList& path, std::uint32_t index) {
  // A path shorter than index ends at this node, as with size 2 and index 3; otherwise resolution
  // goes on in the value, and a node without a value resolves to null.
  if (path.size() < index) return this;
  ValueType* value = getValue();
  return value != nullptr ? value->resolvePathFrom(path, index) : nullptr;
}

PathNode* ArrayElementNode::determineInternalPath(SharedWStringList& path, PathNode* base) {
  // The walk stops once it reaches the base node.
  if (base == asPathNode()) return base;
  const WString* id = findId();
  // Prepending puts this level's component before those of deeper levels already in the path.
  path.prepend(id != nullptr ? *id : StringConverter::indexToWString(getOwnIndex()));
  return LinkParent::determineInternalPath(path, base);
}

PathNode* ArrayElementNode::determineValueDisplayPath(DisplayPath& displayPath, PathNode* base) {
  ValueType* value = getValue();
  // For a value that holds an array, the display path is the nested array's own.
  if (value != nullptr && value->getType() == ValueEnum::Array) {
    SmartPointer<Array> array;
    value->toArray(array, false);
    if (array.isValid()) return array->determineDisplayPath(displayPath, base);
  }
  return determineDisplayPath(displayPath, base);
}

}  // namespace zor::base
