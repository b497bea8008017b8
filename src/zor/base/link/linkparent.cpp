/*
 * Keeps a parent's attached children in a list, in the order they were attached, and adds a hash
 * map of list positions once the list grows. find, contains, addChild and removeChild all go
 * through the map when it exists and scan the list otherwise. Every change first calls
 * checkNotificationBusy, which only logs. The path walks add no component of their own and pass on
 * to the owner through the BackwardPointer base. The destructor empties the list through
 * removeAllChildren.
 */
#include "zor/base/link/linkparent.h"

#include <algorithm>
#include <exception>

#include "zor/base/link/linkchildbase.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/log.h"

namespace zor::base {

// The owner may be null. Such a parent is a root for the path walks and for onNotifyBack.
LinkParent::LinkParent(PathNode* owner) : BackwardPointer(owner) {}

LinkParent::LinkParent(const LinkParent& other) : LinkParentBase(other), BackwardPointer(nullptr) {}

LinkParent::~LinkParent() {
  // A destructor must not raise: a failure of a child's detach is logged, and every child is
  // detached all the same, so none is left pointing at this parent.
  try {
    removeAllChildren();
  } catch (const Exception& exception) {
    Log::write(exception, false);
  }
}

namespace {

// From this many children on, the list keeps where each one stands.
constexpr std::size_t kPlacesFrom = 8;

}  // namespace

// The map is either empty or holds every child, so a non-empty map alone decides the answer. A
// missing key means the child is not present. Without the map this is a linear scan.
LinkParent::Children::Order::iterator LinkParent::find(const LinkChildBase* child) const {
  Children::Order& order = children_->order;
  if (!children_->places.empty()) {
    auto place = children_->places.find(child);
    return place == children_->places.end() ? order.end() : place->second;
  }
  return std::find(order.begin(), order.end(), child);
}

bool LinkParent::contains(const LinkChildBase* child) const {
  return children_ != nullptr && find(child) != children_->order.end();
}

// Adding the same child twice is refused, which keeps each child once in the list and in the map.
bool LinkParent::addChild(LinkChildBase* child, bool notifyChild) {
  checkNotificationBusy();
  if (contains(child)) return false;
  if (children_ == nullptr) children_ = std::make_unique<Children>();
  Children::Order& order = children_->order;
  // std::list iterators stay valid when other elements are inserted or erased, so the iterators
  // kept in the map never go stale.
  order.push_back(child);
  if (!children_->places.empty()) {
    children_->places.emplace(child, std::prev(order.end()));
  } else if (order.size() >= kPlacesFrom) {
    for (auto at = order.begin(); at != order.end(); ++at) children_->places.emplace(*at, at);
  }
  // false keeps the child from calling addChild back on this parent. The child is already in the
  // list when setParent runs.
  if (notifyChild) child->setParent(this, false);
  return true;
}

bool LinkParent::removeChild(LinkChildBase* child, bool notifyChild) {
  checkNotificationBusy();
  if (children_ == nullptr) return false;
  auto found = find(child);
  if (found == children_->order.end()) return false;
  // The map entry goes first; this does nothing when the map is not kept. Erasing the list node
  // invalidates only the iterator stored for this child.
  children_->places.erase(child);
  children_->order.erase(found);
  if (notifyChild) child->detach(false);
  return true;
}

void LinkParent::removeAllChildren() {
  checkNotificationBusy();
  // Each child leaves the list before it is told, so a child that a detach destroys or detaches
  // meanwhile is never visited.
  std::exception_ptr failure;
  // Taking the front on each pass, instead of holding an iterator, stays correct however a detach
  // changes the list.
  while (children_ != nullptr && !children_->order.empty()) {
    LinkChildBase* child = children_->order.front();
    children_->places.erase(child);
    children_->order.pop_front();
    try {
      child->detach(false);
    } catch (...) {
      // Later failures are dropped, and the loop goes on detaching.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

LinkChildBase* LinkParent::getChild(std::uint32_t index) const {
  if (children_ == nullptr || index >= children_->order.size()) return nullptr;
  return *std::next(children_->order.begin(), index);
}

std::vector<LinkChildBase*> LinkParent::getChildren() const {
  if (children_ == nullptr) return {};
  return std::vector<LinkChildBase*>(children_->order.begin(), children_->order.end());
}

std::uint32_t LinkParent::countChildrenOfKind(std::uint8_t kind) const {
  if (children_ == nullptr) return 0;
  // Both sides are masked, so the flag bit plays no part. Example: kind 0x83 counts the children
  // of kind 3, flagged or not.
  const std::uint8_t wanted = kind & LinkUsage::kindMask;
  return static_cast<std::uint32_t>(std::count_if(children_->order.begin(), children_->order.end(),
                                                  [wanted](const LinkChildBase* child) {
                                                    return child->getKind() == wanted;
                                                  }));
}

std::uint32_t LinkParent::getChildCount() const {
  return children_ == nullptr ? 0 : static_cast<std::uint32_t>(children_->order.size());
}

PathNode* LinkParent::determineInternalPath(SharedWStringList& path, PathNode* base) {
  // The static_cast adjusts this to its PathNode base, so that the comparison matches a base
  // passed as a PathNode pointer.
  if (base == static_cast<PathNode*>(this)) return base;
  // The owner's walk puts its own components in front of path, and its answer is passed straight
  // back.
  if (PathNode* owner = getOwner()) return owner->determineInternalPath(path, base);
  if (base != nullptr)
    raise(MSG_SpecifiedBaseNotFound, FNC_determineInternalPath, CLS_LinkParent, "base/linkparent", 188);
  return this;
}

PathNode* LinkParent::determineDisplayPath(DisplayPath& displayPath, PathNode* base) {
  if (base == static_cast<PathNode*>(this)) return base;
  if (PathNode* owner = getOwner()) return owner->determineDisplayPath(displayPath, base);
  if (base != nullptr)
    raise(MSG_SpecifiedBaseNotFound, FNC_determineDisplayPath, CLS_LinkParent, "base/linkparent", 207);
  return this;
}

void LinkParent::onNotifyBack(Notification& event) {
  // Without an owner the event is dropped silently, instead of reaching PathNode's default, which
  // raises.
  if (PathNode* owner = getOwner()) owner->onNotifyBack(event);
}

void LinkParent::checkNotificationBusy() const {
  // Only logs: the add or remove that called it still goes ahead.
  if (!notificationBusy_) return;
  Log::writeItem(MSG_NotificationBusy, FNC_checkNotificationBusy, CLS_LinkParent, company::Torvel,
                 logtype::InternalError, nullptr, nullptr, "base/linkparent", 221, WString());
}

}  // namespace zor::base
