// Link children: the plain one, the one through which a reference watches an array element, and the
// one of a dynamic dependency of stored data.
#pragma once

#include "zor/base/link/linkchildbase.h"

namespace zor::base {

class DynamicDependencyItem;

class LinkChild : public LinkChildBase, public BackwardPointer {
  ZOR_IDENTITY(classid::LinkChild, u"LinkChild", LinkChildBase)
 public:
  explicit LinkChild(const LinkUsage& usage = LinkUsage(linkkind::Plain), PathNode* owner = nullptr);
  // Copies the usage and attaches to the same parent; the copy has no owner yet.
  LinkChild(const LinkChild& other);
  LinkChild& operator=(const LinkChild&) = delete;
  // Detaches, swallowing any failure.
  ~LinkChild() override;

  LinkChild* deepCopy() const override { return new LinkChild(*this); }
  // Leaves the current parent (which removes this child from its list), then attaches to `parent`
  // and, with notifyParent, lets `parent` list this child.
  bool setParent(LinkParentBase* parent, bool notifyParent) override;
  // Clears the parent and, with notifyParent, lets it remove this child from its list.
  bool detach(bool notifyParent) override;
  LinkParentBase* getParent() const override { return parent_; }
  // A new plain link child of kind 1.
  LinkChild* makeNewDerived() const override;

  // Through the parent; null without one.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override;
  // A link child adds no component: the walk goes on with the owner. Without owner a null base
  // answers null; any other base raises "Specified base not found.".
  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override;
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;
  // Passes the event on to the owner, if any.
  void onNotifyBack(Notification& event) override;
  PathNode* getOwnerNode() const override { return getOwner(); }

 private:
  LinkParentBase* parent_ = nullptr;
};

// The link child through which a reference watches an array element. It has the class id and name of
// LinkChild.
class ArrayElementChild : public LinkChild {
 public:
  explicit ArrayElementChild(const LinkUsage& usage = LinkUsage(linkkind::Plain), PathNode* owner = nullptr);
  ArrayElementChild(const ArrayElementChild& other) = default;
  ~ArrayElementChild() override;

  ArrayElementChild* deepCopy() const override { return new ArrayElementChild(*this); }
  // A new element child of kind 1.
  ArrayElementChild* makeNewDerived() const override;
  // Passes a copy of the event to the owner, so that the parent's instance is never changed.
  void onParentNotification(Notification& event) override;
  // As LinkChild; when a parent was left, tells the owner with an Unlink ArrayChange (no sender, no
  // originator), which the first element node on its way up places as a change of its element. A
  // child that is being destroyed tells nobody.
  bool detach(bool notifyParent) override;
};

// The link child of an entry of a dynamic dependency of stored data (link kind 3). It forwards no
// notifications and is copied only through its copy constructor: clone and makeNew refuse it.
class DynamicDependencyLinkChild : public LinkChild {
  ZOR_IDENTITY(classid::DynamicDependencyLinkChild, u"DynamicDependencyLinkChild", LinkChild)
 public:
  explicit DynamicDependencyLinkChild(DynamicDependencyItem* item = nullptr, PathNode* owner = nullptr);
  DynamicDependencyLinkChild(const DynamicDependencyLinkChild& other) = default;
  ~DynamicDependencyLinkChild() override;

  DynamicDependencyItem* getItem() const { return item_; }
  void setItem(DynamicDependencyItem* item) { item_ = item; }

 private:
  DynamicDependencyItem* item_;  // not owned
};

}  // namespace zor::base
