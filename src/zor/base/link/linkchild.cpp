/*
 * Implements the link child that joins an owner node to a LinkParentBase. setParent and detach
 * keep parent_ and the parent's child list in step, and notifyParent decides whether the parent is
 * told. Path resolution goes through the parent, while path building and notifications go through
 * the owner. ArrayElementChild passes copies of parent notifications and announces an Unlink
 * change on detach; DynamicDependencyLinkChild only holds a pointer to its item.
 */
#include "zor/base/link/linkchild.h"

#include "zor/base/array/arraychange.h"
#include "zor/base/event/event.h"
#include "zor/base/link/linkparentbase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

LinkChild::LinkChild(const LinkUsage& usage, PathNode* owner) : LinkChildBase(usage), BackwardPointer(owner) {}

LinkChild::LinkChild(const LinkChild& other) : LinkChildBase(other), BackwardPointer(nullptr) {
  try {
    // If attaching fails, the copy is detached before the rethrow, so no parent keeps a pointer to
    // a child that was never built.
    setParent(other.parent_, true);
  } catch (...) {
    detach(true);
    throw;
  }
}

LinkChild::~LinkChild() {
  try {
    // Detaching with notifyParent lets the parent drop its pointer to this child before the child
    // goes away.
    detach(true);
  } catch (...) {
  }
}

bool LinkChild::setParent(LinkParentBase* parent, bool notifyParent) {
  // A null or unchanged parent changes nothing and answers false.
  if (parent == nullptr || parent == parent_) return false;
  if (parent_ != nullptr) parent_->removeChild(this, true);
  parent_ = parent;
  if (notifyParent) parent->addChild(this, false);
  return true;
}

bool LinkChild::detach(bool notifyParent) {
  if (parent_ == nullptr) return false;
  // parent_ is cleared before the old parent is told, so a call back into detach finds no parent
  // and returns false.
  LinkParentBase* old = parent_;
  parent_ = nullptr;
  if (notifyParent) old->removeChild(this, false);
  return true;
}

LinkChild* LinkChild::makeNewDerived() const { return new LinkChild(LinkUsage(linkkind::Plain)); }

PathNode* LinkChild::resolvePathFrom(const SharedWStringList& path, std::uint32_t index) {
  return parent_ == nullptr ? nullptr : parent_->resolvePathFrom(path, index);
}

PathNode* LinkChild::determineInternalPath(SharedWStringList& path, PathNode* base) {
  // The base has been reached, so the walk stops here and answers it.
  if (base == static_cast<PathNode*>(this)) return base;
  if (PathNode* owner = getOwner()) return owner->determineInternalPath(path, base);
  if (base != nullptr)
    raise(MSG_SpecifiedBaseNotFound, FNC_determineInternalPath, CLS_LinkChild, "base/linkchild", 105);
  return nullptr;
}

PathNode* LinkChild::determineDisplayPath(DisplayPath& displayPath, PathNode* base) {
  if (base == static_cast<PathNode*>(this)) return base;
  if (PathNode* owner = getOwner()) return owner->determineDisplayPath(displayPath, base);
  if (base != nullptr)
    raise(MSG_SpecifiedBaseNotFound, FNC_determineDisplayPath, CLS_LinkChild, "base/linkchild", 123);
  return nullptr;
}

void LinkChild::onNotifyBack(Notification& event) {
  // Without an owner the event goes nowhere.
  if (PathNode* owner = getOwner()) owner->onNotifyBack(event);
}

ArrayElementChild::ArrayElementChild(const LinkUsage& usage, PathNode* owner) : LinkChild(usage, owner) {}

ArrayElementChild::~ArrayElementChild() = default;

ArrayElementChild* ArrayElementChild::makeNewDerived() const {
  return new ArrayElementChild(LinkUsage(linkkind::Plain));
}

void ArrayElementChild::onParentNotification(Notification& event) {
  // Held as events are: a listener up the tree may keep its own reference to the copy.
  SmartPointer<Notification> copy(cloneAs<Notification>(event).release());
  onNotifyBack(*copy);
}

bool ArrayElementChild::detach(bool notifyParent) {
  if (!LinkChild::detach(notifyParent)) return false;
  // The change is sent only when LinkChild::detach really left a parent; both ids are
  // undefinedIid.
  SmartPointer<Notification> change(new ArrayChange(ArrayChange::Unlink, undefinedIid, undefinedIid, true));
  onNotifyBack(*change);
  return true;
}

DynamicDependencyLinkChild::DynamicDependencyLinkChild(DynamicDependencyItem* item, PathNode* owner)
    : LinkChild(LinkUsage(linkkind::DynamicDependency), owner), item_(item) {}

DynamicDependencyLinkChild::~DynamicDependencyLinkChild() = default;

}  // namespace zor::base
