// The interface of every addressable object of an object tree, and the pointer a part keeps to its owner.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor::base {

class DisplayPath;
class Notification;
class SharedWStringList;

// Internal paths are SharedWStringLists with the separator ".": element identifiers, or "[n]" for an
// element without identifier, relative to a base node. The empty path is the base itself.
class PathNode {
 public:
  virtual ~PathNode();

  // resolvePathFrom(path, 0).
  virtual PathNode* resolvePath(const SharedWStringList& path);
  virtual bool isKindOf(Uid uid) const = 0;
  // The node addressed by the components from `index` on, or null.
  virtual PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) = 0;
  // Puts this node's components in front of `path`, walking up to `base` (to the root for a null
  // base); answers the node where the walk ended.
  virtual PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) = 0;
  // The same walk, putting the display names of the settings records in front of `displayPath`.
  virtual PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) = 0;
  // The display path as seen from the node's value; the same as determineDisplayPath unless a node
  // holds a nested array.
  virtual PathNode* determineValueDisplayPath(DisplayPath& displayPath, PathNode* base);
  // A notification coming up from below. Raises "Function must be implemented by a subclass.".
  virtual void onNotifyBack(Notification& event);
  // The node one level up: the owner of the node's backward pointer.
  virtual PathNode* getOwnerNode() const = 0;
};

class BackwardPointerBase {
 public:
  virtual ~BackwardPointerBase();
  virtual void setOwner(PathNode* owner) = 0;
  virtual void setOwnerOnly(PathNode* owner) = 0;
  virtual PathNode* getOwner() const = 0;
};

// A part's non-owning pointer to the path node of its owner.
class BackwardPointer : public BackwardPointerBase {
 public:
  explicit BackwardPointer(PathNode* owner = nullptr) : owner_(owner) {}
  BackwardPointer(const BackwardPointer&) = default;
  BackwardPointer& operator=(const BackwardPointer&) = default;
  ~BackwardPointer() override;

  void setOwner(PathNode* owner) override { owner_ = owner; }
  void setOwnerOnly(PathNode* owner) override { owner_ = owner; }
  PathNode* getOwner() const override { return owner_; }

 private:
  PathNode* owner_;
};

}  // namespace zor::base
