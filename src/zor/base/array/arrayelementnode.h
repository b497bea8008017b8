// The array element that holds another part of the tree (a nested array, a reference): it is also a
// link parent and a path node.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/array/arrayelement.h"
#include "zor/base/link/linkparent.h"

namespace zor::base {

class Array;

// The node's owner is the path node of the array that contains it. While the node holds a value, what
// the value holds (the nested array, the reference) has the node as its owner.
class ArrayElementNode : public ArrayElement, public LinkParent {
  ZOR_IDENTITY(classid::ArrayElementNode, u"ArrayElementNode", LinkParent)
 public:
  // An element {value, no identifier, index} owned by `array` (none when null); the value is attached.
  ArrayElementNode(Array* array, std::unique_ptr<ValueType> value, std::uint32_t index);
  // Detaches the value, then detaches every link child, then deletes value and identifier.
  ~ArrayElementNode() override;

  // Takes over value, identifier and position, and the owner when `other` is a node. The value is
  // detached from its old holder first and attached to this node afterwards.
  void takeOver(ArrayElement& other) override;
  bool isNode() const override { return true; }
  // Detaches the old value, deletes it and attaches the new one.
  void setValue(std::unique_ptr<ValueType> value) override;

  // Takes `element` over (value, identifier, position) and belongs to `array` from now on.
  void initFrom(Array* array, ArrayElement& element);
  // A copy of the identifier; "Element with index [%1|Index] has no identifier." without one.
  WString getIdCopy() const { return getId(); }
  // The owning array; null without owner. An owner of another class is a fatal error.
  Array* getArray() const;
  // The node's position in its array.
  std::uint32_t getOwnIndex() const;

  // Hands a change to every link child that is attached when the call starts. A child that leaves
  // meanwhile is not called; that is logged ("The list with children changed during notification.")
  // and delivery goes on. The node may die during the delivery: nothing touches it afterwards.
  void notifyChildren(Notification& event);
  // A change coming up from the nested array or from a link child: the links of the element hear it,
  // then it goes to the owning array with the node's path component in front. It stops at the array
  // that sent it, at a node it has passed before (a cycle through references) and at an array or node
  // that is being destroyed. The owner must be an array: "An array element node must point back to an
  // array." otherwise.
  void onNotifyBack(Notification& event) override;
  // Link children of kind 1, 2, 4 and 5 are announced to the owning array: its onLinkAdded or
  // onLinkRemoved hook, then a Link or Unlink change of the element.
  bool addChild(LinkChildBase* child, bool notifyChild) override;
  bool removeChild(LinkChildBase* child, bool notifyChild) override;
  // Set from the start of destruction on (by the node's destructor or by the array that deletes it):
  // the node sends nothing.
  void setDestroying() { destroying_ = true; }

  bool isElementNode() const override { return true; }
  // The value's descriptor.
  TypeInfo getTypeInfo() const override;

  // Resolution goes on inside what the value holds.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override;
  // Puts the node's component (identifier, or "[n]" of its position) in front and goes on with the
  // owning array.
  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override;
  // For an array value, the display path as the nested array sees it.
  PathNode* determineValueDisplayPath(DisplayPath& displayPath, PathNode* base) override;

 private:
  PathNode* asPathNode() { return static_cast<LinkParent*>(this); }
  void attachValue();
  void detachValue();
  // The owning array when the node may still talk to it: null while the node or the array is being
  // destroyed, or without owner.
  Array* liveArray() const;
  void announceLink(LinkChildBase* child, bool added);
  bool isChild(const LinkChildBase* child) const;

  // A delivery running on the node watches it: the node's destructor marks every watch of the deliveries
  // still running (they nest), so that they no longer touch it.
  struct Watch {
    explicit Watch(ArrayElementNode& node) : node(node), previous(node.watches_) { node.watches_ = this; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
      if (alive) node.watches_ = previous;
    }
    ArrayElementNode& node;
    Watch* previous;
    bool alive = true;
  };

  Watch* watches_ = nullptr;
  bool destroying_ = false;
};

}  // namespace zor::base
