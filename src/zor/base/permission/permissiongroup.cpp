/*
 * Holds the permissions of one group id as owned clones keyed by each permission's key, and
 * combines groups for permission sets: merge takes the union, intersect keeps the common keys and
 * hands the rest to an exclusions group. Every method serialises on the one lock returned by
 * getPermissionLock, and grants takes it again through find while holding it. The share count is
 * only a number kept here, which permission sets raise and lower to decide when a group must be
 * copied before writing.
 */
#include "zor/base/permission/permissiongroup.h"

#include "zor/base/codec/textwriter.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

using Locker = MutexLocker<Mutex>;

}  // namespace

// A function-local static, so the mutex is built on first call and can be reached from other
// static initialisers without depending on their order.
Mutex& getPermissionLock() {
  static Mutex lock;
  return lock;
}

PermissionGroup::PermissionGroup(const PermissionGroup& other)
    : SmartBodyTmpl<Mutex>(other), Identifiable(other), groupId_(other.groupId_) {
  Locker locker(getPermissionLock());
  for (const auto& [key, permission] : other.permissions_)
    permissions_.emplace(key, std::unique_ptr<Permission>(permission->clone()));
}

void PermissionGroup::add(const Permission& permission) {
  Locker locker(getPermissionLock());
  const std::uint64_t key = permission.getKey();
  // A duplicate key keeps the permission already held; the new one is neither cloned nor applied,
  // so its activity is ignored.
  if (permissions_.find(key) == permissions_.end())
    permissions_.emplace(key, std::unique_ptr<Permission>(permission.clone()));
}

Permission* PermissionGroup::find(const Permission& permission) const {
  Locker locker(getPermissionLock());
  auto found = permissions_.find(permission.getKey());
  // The pointer refers into this group's map and stays valid until intersect drops that key or the
  // group is destroyed.
  return found == permissions_.end() ? nullptr : found->second.get();
}

bool PermissionGroup::grants(const Permission& permission) const {
  Locker locker(getPermissionLock());
  const Permission* held = find(permission);
  // find locks again while this call holds the lock, which the same thread must be allowed to do.
  return held != nullptr && held->matches(permission);
}

bool PermissionGroup::isEmpty() const {
  Locker locker(getPermissionLock());
  return permissions_.empty();
}

std::int32_t PermissionGroup::getShareCount() const {
  Locker locker(getPermissionLock());
  return shareCount_;
}

std::int32_t PermissionGroup::incrementShareCount() {
  Locker locker(getPermissionLock());
  return ++shareCount_;
}

void PermissionGroup::decrementShareCount() {
  Locker locker(getPermissionLock());
  // Floors at 0, so an extra decrement cannot drive the count negative.
  if (shareCount_ > 0) --shareCount_;
}

void PermissionGroup::setAllActive(bool active) {
  Locker locker(getPermissionLock());
  for (auto& entry : permissions_) entry.second->setActive(active);
}

void PermissionGroup::merge(const PermissionGroup& other, bool keepActive, bool otherActive) {
  Locker locker(getPermissionLock());
  for (const auto& [key, theirs] : other.permissions_) {
    auto found = permissions_.find(key);
    if (found == permissions_.end()) {
      // A permission of an inactive side is not granted here either.
      std::unique_ptr<Permission> copy(theirs->clone());
      copy->setActive(otherActive && theirs->isActive());
      permissions_.emplace(key, std::move(copy));
      continue;
    }
    Permission& mine = *found->second;
    // Example: keepActive true, mine inactive, otherActive true, theirs active gives active; with
    // otherActive false, mine stays active only when keepActive is true and it already was.
    const bool active = (keepActive && mine.isActive()) || (otherActive && theirs->isActive());
    if (mine.isActive() != active) mine.setActive(active);
  }
}

void PermissionGroup::intersect(const PermissionGroup& other, PermissionGroup* exclusions, bool thisActive,
                                bool otherActive) {
  Locker locker(getPermissionLock());
  // Walking two iterators over one map would read entries already moved into result, so
  // intersecting with itself only combines the activity flags.
  if (&other == this) {
    // Every key is held by both sides.
    for (auto& entry : permissions_) {
      Permission& permission = *entry.second;
      const bool active = thisActive && permission.isActive() && otherActive;
      if (permission.isActive() != active) permission.setActive(active);
    }
    return;
  }
  Permissions result;
  auto mine = permissions_.begin();
  auto theirs = other.permissions_.begin();
  // A sorted walk over both key-ordered maps; for example, this holding keys {1, 3} and other {2,
  // 3} clones 1 and 2 into the exclusions and keeps only 3.
  while (mine != permissions_.end() || theirs != other.permissions_.end()) {
    if (theirs == other.permissions_.end() || (mine != permissions_.end() && mine->first < theirs->first)) {
      if (exclusions != nullptr) exclusions->add(*mine->second);
      ++mine;  // dropped with the old permissions
    } else if (mine == permissions_.end() || theirs->first < mine->first) {
      if (exclusions != nullptr) exclusions->add(*theirs->second);
      ++theirs;
    } else {
      Permission& permission = *mine->second;
      const bool active = thisActive && permission.isActive() && otherActive && theirs->second->isActive();
      if (permission.isActive() != active) permission.setActive(active);
      result.emplace(mine->first, std::move(mine->second));
      ++mine;
      ++theirs;
    }
  }
  // The old map, now in result, is destroyed on return, together with every permission not moved
  // out of it.
  permissions_.swap(result);
}

void PermissionGroup::dump(TextWriter& writer) const {
  Locker locker(getPermissionLock());
  writer.write(u"PermissionGroup");
  writer.write(u", group = ");
  writer.write(StringConverter::toWString(groupId_));
  writer.write(u", shareCount = ");
  writer.write(StringConverter::toWString(shareCount_));
  writer.write(u", address = ");
  writer.write(StringConverter::pointerToHexWString(this));
  if (permissions_.empty()) {
    writer.write(u"  [**Empty**]");
    return;
  }
  writer.write(os::lineEnd);
  writer.write(u"  Permissions:");
  for (const auto& entry : permissions_) {
    writer.write(os::lineEnd);
    writer.write(u"  - ");
    writer.write(entry.second->toString());
  }
}

PermissionGroupIterator::PermissionGroupIterator(const SmartPointer<PermissionGroup>& group)
    : group_(group), position_(group_->permissions_.begin()) {}

PermissionGroupConstIterator::PermissionGroupConstIterator(const SmartPointer<PermissionGroup>& group)
    : group_(group), position_(group_->permissions_.begin()) {}

}  // namespace zor::base
