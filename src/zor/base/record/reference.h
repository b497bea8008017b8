// References: a node of the object tree designated by an internal path relative to a base node, with a
// live link to it once the path has been resolved.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/records.h"
#include "zor/base/text/displaypath.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/link/linkparentbase.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/typeinfo.h"
#include "zor/cloneable.h"

namespace zor::base {

class ValueType;

// The reference interface. The usage byte holds the reference's link kind (1 for the reference of a
// reference value).
class ReferenceBase : public Cloneable, public LinkUsage {
  ZOR_IDENTITY(classid::ReferenceBase, u"ReferenceBase", Cloneable)
 public:
  explicit ReferenceBase(std::uint8_t kind) : LinkUsage(kind) {}
  ReferenceBase(const ReferenceBase&) = default;
  ReferenceBase& operator=(const ReferenceBase&) = default;
  ~ReferenceBase() override;

  // A copy of the same class, linked to the same target and base.
  ReferenceBase* deepCopy() const override = 0;
  // A different path unlinks the target and is resolved anew; an equal one (item by item) changes
  // nothing.
  virtual void setPath(const SharedWStringList& path) = 0;
  virtual SharedWStringList getPath() const = 0;
  virtual void setBase(LinkParentBase* base) = 0;
  virtual void moveBase(LinkParentBase* base) = 0;
  virtual LinkParentBase* getBase() const = 0;
  virtual bool targetIsElementNode() const = 0;
  virtual TypeInfo getTypeInfo() const = 0;
  // The target, resolving the path when the reference is not linked.
  virtual LinkParentBase* getLinkedItem() = 0;
  // The target the reference is linked to; null when it is not linked.
  virtual LinkParentBase* getLinkTarget() const = 0;
  virtual void unlinkToPath() = 0;
  virtual bool isLinked() const = 0;
  // getLinkedItem, with a failure answered by null.
  virtual LinkParentBase* getLinkedItemOrNull();
  // Unlinked copies of the same class that store the current path: with the given kind, or with
  // this reference's kind.
  virtual std::unique_ptr<ReferenceBase> cloneUnlinked(std::uint8_t kind) const = 0;
  virtual std::unique_ptr<ReferenceBase> cloneUnlinked() const = 0;
};

// A reference is linked while its target link child is attached to the target, and unresolved while
// it holds a stored path that has not been turned into a link yet. While linked its stored path is
// empty: the path is derived from the link, so it follows renamings.
//
// The two link children have this reference as their owner, so whatever reaches them goes through
// the reference to the reference's owner: changes of the target come up the tree that holds the
// reference, and the paths of the link children continue with that tree.
//
// When the target node is destroyed it detaches its link children: the reference is then unlinked
// with an empty stored path and resolved, and getLinkedItem raises "Resolve path is not allowed."
// until a path is set again. The path is not kept on purpose: a path of positions ("[n]") would
// silently lead to whichever element moved into the place.
//
// Every failure leaves the reference as it was.
class Reference : public ReferenceBase, public PathNode, public BackwardPointer {
  ZOR_IDENTITY(classid::Reference, u"Reference", ReferenceBase)
 public:
  // No path yet, unresolved; the link children are plain ones of `kind`.
  explicit Reference(LinkParentBase* base = nullptr, std::uint8_t kind = linkkind::Plain);
  // Takes the link children (neither may be null) and gives both the kind, the base link with the
  // flag and the target link without it.
  Reference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink, LinkParentBase* base,
            std::uint8_t kind);
  Reference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
            const SharedWStringList& path, LinkParentBase* base, std::uint8_t kind);
  // A copy with the given kind. With links it is attached to the same target; without, it stores
  // the path of other's target (computed now when other is linked) and is unresolved. The base link
  // is attached to the same base either way.
  Reference(const Reference& other, std::uint8_t kind, bool withLinks);
  Reference(const Reference& other) : Reference(other, other.getKind(), true) {}
  // Takes over other's usage byte, path, base and target; nothing changes when the copy fails.
  Reference& operator=(const Reference& other);
  ~Reference() override;

  Reference* deepCopy() const override { return new Reference(*this); }
  std::unique_ptr<ReferenceBase> cloneUnlinked(std::uint8_t kind) const override;
  std::unique_ptr<ReferenceBase> cloneUnlinked() const override { return cloneUnlinked(getKind()); }

  void setPath(const SharedWStringList& path) override;
  // Not linked: the stored path. Linked: the target's path relative to the base; without base
  // "Invalid base (path: '[%1|Path]')." naming the target's path from the root.
  SharedWStringList getPath() const override;
  // A different base unlinks the target; a null base leaves the base link where it is.
  void setBase(LinkParentBase* base) override;
  // Only while linked: the target stays linked and the path becomes relative to the new base.
  void moveBase(LinkParentBase* base) override;
  LinkParentBase* getBase() const override { return baseLink_->getParent(); }
  // Whether the target (resolved when needed) is an element node. An unlinked reference looks the
  // target up without linking it, turning nothing into a node and announcing nothing.
  bool targetIsElementNode() const override;
  // The target's descriptor, looked up as targetIsElementNode does. A failure on the way raises
  // "Type information unavailable." caused by it; a target that is no element node "Type
  // information is not supported.".
  TypeInfo getTypeInfo() const override;
  LinkParentBase* getLinkedItem() override;
  LinkParentBase* getLinkTarget() const override { return targetLink_->getParent(); }
  // Only while linked: stores the target's path relative to the base (from the root without base)
  // and unlinks.
  void unlinkToPath() override;
  bool isLinked() const override { return targetLink_->getParent() != nullptr; }

  // The display names from the base to the target. "Display path is not available, because the
  // reference is not linked." when unlinked; "Invalid base (path: '[%1|Path]')." without base.
  virtual DisplayPath getDisplayPath() const;
  // Resolves `path` from position `start` in `base` and links the target: "Resolve path is not
  // allowed." unless unresolved, "Invalid base (path: '[%1|Path]')." without base, "Unable to
  // resolve path." when the path leads to no link parent. On success the stored path is cleared.
  virtual LinkParentBase* advancedLinkItem(LinkParentBase* base, const SharedWStringList& path, std::uint32_t start);

  bool isUnresolved() const { return unresolved_; }

  // --- Path node: nothing is addressed below a reference; paths and notifications continue with the
  // owner. Without owner a null base answers null, any other base raises "Specified base not found.".
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override;
  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override;
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;
  void onNotifyBack(Notification& event) override;
  PathNode* getOwnerNode() const override { return getOwner(); }

 protected:
  // The link parent that `path` from `start` leads to in `base`, checked as advancedLinkItem says
  // but without changing anything in the reference. Resolving may turn a plain element into a node.
  LinkParentBase* findItem(LinkParentBase* base, const SharedWStringList& path, std::uint32_t start) const;
  // Attaches the target link to `item`, then marks the path resolved.
  void linkTo(LinkParentBase* item);

 private:
  // What an unlinked reference would link to, found without linking: a link parent, or the value of
  // a plain element that linking would turn into a node.
  struct Lookup {
    LinkParentBase* node = nullptr;
    const ValueType* elementValue = nullptr;
  };
  Lookup lookUpTarget() const;
  // The internal path of the linked target relative to `base` (from the root when null).
  SharedWStringList targetPath(PathNode* base) const;
  // Gives both link children this reference as owner and the kind, the flag only on the base link.
  void adoptLinks(std::uint8_t kind);
  // Raises "Invalid base (path: '[%1|Path]')." naming the path, or "Empty" for an empty one.
  [[noreturn]] void raiseInvalidBase(const SharedWStringList& path, const FunctionRecord& function,
                                     std::int32_t line) const;

  std::unique_ptr<LinkChild> targetLink_;
  SharedWStringList storedPath_;
  std::unique_ptr<LinkChild> baseLink_;
  bool unresolved_ = true;
};

}  // namespace zor::base
