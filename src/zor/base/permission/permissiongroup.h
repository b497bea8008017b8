// A group of permissions of one group id, shared between permission sets until one must change it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "zor/base/records.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/identifiable.h"
#include "zor/permission.h"

namespace zor::base {

class TextWriter;

// The one lock of the permission model. Every operation on groups and sets takes it, so that
// building, composing and changing sets is safe against isPermitted on other threads. It is
// recursive; listeners of permission events run while the thread that delivers them holds it.
Mutex& getPermissionLock();

class PermissionGroup : public SmartBodyTmpl<Mutex>, public Identifiable {
  ZOR_IDENTITY_ONLY(classid::PermissionGroup, u"PermissionGroup")
 public:
  // Owned permissions by key, at most one per key.
  using Permissions = std::map<std::uint64_t, std::unique_ptr<Permission>>;

  explicit PermissionGroup(std::uint16_t groupId) : groupId_(groupId) {}
  // Same group id, a clone of every permission (activity kept), not shared.
  PermissionGroup(const PermissionGroup& other);
  PermissionGroup& operator=(const PermissionGroup&) = delete;

  std::uint16_t getGroupId() const { return groupId_; }

  // Inserts a clone unless a permission with the same key is present.
  void add(const Permission& permission);
  // The held permission with the same key, or null.
  Permission* find(const Permission& permission) const;
  bool contains(const Permission& permission) const { return find(permission) != nullptr; }
  // Holds the permission, and both are active.
  bool grants(const Permission& permission) const;

  bool isEmpty() const;
  // Referred to by more than one permission-set entry.
  bool isShared() const { return getShareCount() > 1; }
  std::int32_t getShareCount() const;
  std::int32_t incrementShareCount();
  // Lowers the count unless it is 0.
  void decrementShareCount();

  void setAllActive(bool active);
  // Each permission of the other group: a held one becomes active when (keepActive and it is
  // active) or (otherActive and the other's is active); a missing one is added, active when
  // otherActive and the other's is active.
  void merge(const PermissionGroup& other, bool keepActive, bool otherActive);
  // Keeps the permissions held by both (active only when all four agree); every permission held
  // by one side only goes to the exclusions (when given) and is dropped here.
  void intersect(const PermissionGroup& other, PermissionGroup* exclusions, bool thisActive, bool otherActive);

  // "PermissionGroup, group = n, shareCount = n, address = ..." and the permissions.
  void dump(TextWriter& writer) const;

 private:
  friend class PermissionGroupIterator;
  friend class PermissionGroupConstIterator;

  std::uint16_t groupId_;
  Permissions permissions_;
  std::int32_t shareCount_ = 0;
};

// Walks the permissions of a group in key order; the group is kept alive meanwhile. The group
// must not change during the walk (hold the permission lock where other threads may change it).
class PermissionGroupIterator {
 public:
  explicit PermissionGroupIterator(const SmartPointer<PermissionGroup>& group);

  bool isAtEnd() const { return position_ == group_->permissions_.end(); }
  void next() { ++position_; }
  Permission& get() const { return *position_->second; }

 private:
  SmartPointer<PermissionGroup> group_;
  PermissionGroup::Permissions::iterator position_;
};

class PermissionGroupConstIterator {
 public:
  explicit PermissionGroupConstIterator(const SmartPointer<PermissionGroup>& group);

  bool isAtEnd() const { return position_ == group_->permissions_.end(); }
  void next() { ++position_; }
  const Permission& get() const { return *position_->second; }

 private:
  SmartPointer<PermissionGroup> group_;
  PermissionGroup::Permissions::const_iterator position_;
};

}  // namespace zor::base
