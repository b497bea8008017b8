// The link parent with its list of attached link children.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "zor/base/link/linkparentbase.h"

namespace zor::base {

class LinkParent : public LinkParentBase, public BackwardPointer {
  ZOR_IDENTITY(classid::LinkParent, u"LinkParent", LinkParentBase)
 public:
  explicit LinkParent(PathNode* owner = nullptr);
  // A copy starts without owner and without children: the children stay with the parent they are
  // attached to, and whoever takes the copy in sets its owner.
  LinkParent(const LinkParent& other);
  LinkParent& operator=(const LinkParent&) = delete;
  // Detaches every child first.
  ~LinkParent() override;

  // False when the child is already present; otherwise appends it and, with notifyChild, attaches
  // the child to this parent.
  bool addChild(LinkChildBase* child, bool notifyChild) override;
  // False when the child is not present; otherwise removes it and, with notifyChild, detaches it.
  bool removeChild(LinkChildBase* child, bool notifyChild) override;
  // Detaches every child in order and empties the list. A child that leaves meanwhile is not
  // visited; when a detach raises, the others are still detached and the first failure is raised.
  void removeAllChildren() override;
  // Null when index is not below the count. Walks the list up to the index: iterate with getChildren.
  LinkChildBase* getChild(std::uint32_t index) const override;
  // A copy of the children, in the order of attachment.
  std::vector<LinkChildBase*> getChildren() const;
  bool hasChild(const LinkChildBase* child) const { return contains(child); }
  std::uint32_t countChildrenOfKind(std::uint8_t kind) const override;
  std::uint32_t getChildCount() const override;

  // A parent adds no component: the walk goes on with the owner. Without owner a null base
  // answers this node, the root; any other base raises "Specified base not found.".
  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override;
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;
  // Passes the event on to the owner; at a root it ends here.
  void onNotifyBack(Notification& event) override;
  PathNode* getOwnerNode() const override { return getOwner(); }

  bool isNotificationBusy() const { return notificationBusy_; }

 protected:
  // Set while the parent passes a change to its children.
  void setNotificationBusy(bool busy) { notificationBusy_ = busy; }
  // While a notification is busy, logs "Notification busy" (Internal Error) and goes on.
  void checkNotificationBusy() const;

 private:
  // The children, not owned, in the order of attachment. A parent may hold very many (every reference
  // from one base array has a link child there): finding, adding and removing one costs the same
  // whatever their number, once the list knows where each child stands.
  struct Children {
    using Order = std::list<LinkChildBase*>;
    Order order;
    // Where each child stands in the order; kept from a few children on.
    std::unordered_map<const LinkChildBase*, Order::iterator> places;
  };

  bool contains(const LinkChildBase* child) const;
  // The child's place in the order; end when it is not a child.
  Children::Order::iterator find(const LinkChildBase* child) const;

  bool notificationBusy_ = false;
  // Made with the first child.
  std::unique_ptr<Children> children_;
};

}  // namespace zor::base
