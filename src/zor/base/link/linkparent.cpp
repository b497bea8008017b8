#include "zor/base/link/linkparent.h"

#include <algorithm>
#include <exception>

#include "zor/base/link/linkchildbase.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/log.h"

namespace zor::base {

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

bool LinkParent::contains(const LinkChildBase* child) const {
  return children_ != nullptr && std::find(children_->begin(), children_->end(), child) != children_->end();
}

bool LinkParent::addChild(LinkChildBase* child, bool notifyChild) {
  checkNotificationBusy();
  if (contains(child)) return false;
  if (children_ == nullptr) children_ = std::make_unique<std::vector<LinkChildBase*>>();
  children_->push_back(child);
  if (notifyChild) child->setParent(this, false);
  return true;
}

bool LinkParent::removeChild(LinkChildBase* child, bool notifyChild) {
  checkNotificationBusy();
  if (children_ == nullptr) return false;
  auto found = std::find(children_->begin(), children_->end(), child);
  if (found == children_->end()) return false;
  children_->erase(found);
  if (notifyChild) child->detach(false);
  return true;
}

void LinkParent::removeAllChildren() {
  checkNotificationBusy();
  // Each child leaves the list before it is told, so a child that a detach destroys or detaches
  // meanwhile is never visited.
  std::exception_ptr failure;
  while (children_ != nullptr && !children_->empty()) {
    LinkChildBase* child = children_->front();
    children_->erase(children_->begin());
    try {
      child->detach(false);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

LinkChildBase* LinkParent::getChild(std::uint32_t index) const {
  if (children_ == nullptr || index >= children_->size()) return nullptr;
  return (*children_)[index];
}

std::uint32_t LinkParent::countChildrenOfKind(std::uint8_t kind) const {
  if (children_ == nullptr) return 0;
  const std::uint8_t wanted = kind & LinkUsage::kindMask;
  return static_cast<std::uint32_t>(std::count_if(children_->begin(), children_->end(),
                                                  [wanted](const LinkChildBase* child) {
                                                    return child->getKind() == wanted;
                                                  }));
}

std::uint32_t LinkParent::getChildCount() const {
  return children_ == nullptr ? 0 : static_cast<std::uint32_t>(children_->size());
}

PathNode* LinkParent::determineInternalPath(SharedWStringList& path, PathNode* base) {
  if (base == static_cast<PathNode*>(this)) return base;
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
  if (PathNode* owner = getOwner()) owner->onNotifyBack(event);
}

void LinkParent::checkNotificationBusy() const {
  if (!notificationBusy_) return;
  Log::writeItem(MSG_NotificationBusy, FNC_checkNotificationBusy, CLS_LinkParent, company::Torvel,
                 logtype::InternalError, nullptr, nullptr, "base/linkparent", 221, WString());
}

}  // namespace zor::base
