/*
 * Builds permission sets from shared PermissionGroup objects and answers isPermitted against them.
 * A plain set maps each group id to an entry of activity flag and group pointer; groups are shared
 * by share count and copied on first write through getGroupForWriting. A composite composes its
 * members, then merges them (Or) or merges the first and intersects each later one (And),
 * collecting what And drops and the members' own exclusions. Afterwards, activity changes of a
 * member travel upward through updateGroupActivity and updateMemberPermission on its owner, which
 * re-decides its own permissions and reports further while active.
 */
#include "zor/base/permission/permissionset.h"

#include <memory>

#include "zor/base/codec/textwriter.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

using Locker = MutexLocker<Mutex>;

void writeFlag(TextWriter& writer, const char16_t* label, bool value) {
  writer.write(label);
  writer.write(StringConverter::toWString(value));
}

}  // namespace

// --- PermissionSet ----------------------------------------------------------------------------

PermissionSet::PermissionSet(const WString& name, bool isActive) : name_(name), active_(isActive) {}

PermissionSet::~PermissionSet() { clearGroups(); }

bool PermissionSet::isActive() const {
  Locker locker(getPermissionLock());
  return active_;
}

bool PermissionSet::hasBeenComposed() const {
  Locker locker(getPermissionLock());
  return composed_;
}

bool PermissionSet::hasOwner() const {
  Locker locker(getPermissionLock());
  return owner_ != nullptr;
}

CompositePermissionSet* PermissionSet::getOwner() const {
  Locker locker(getPermissionLock());
  return owner_;
}

void PermissionSet::setActive(bool active) {
  Locker locker(getPermissionLock());
  // An unchanged flag is not reported, and a set that is not composed or has no owner only stores
  // it.
  if (active == active_) return;
  active_ = active;
  if (owner_ == nullptr || !composed_) return;
  CompositePermissionSet* owner = owner_;
  std::vector<SmartPointer<PermissionGroup>> changed;
  // The group pointers are copied first, so the walk does not depend on what the owner's calls
  // change; each group is reported with the new activity.
  for (const auto& entry : groups_) changed.push_back(entry.second.group);
  try {
    owner->beginChange();
    for (const auto& group : changed) owner->updateGroupActivity(group, active);
    owner->endChange(true);
  } catch (...) {
    owner->endChange(false);
    throw;
  }
}

SmartPointer<PermissionSet> PermissionSet::findByName(const WString& name) {
  Locker locker(getPermissionLock());
  return name == name_ ? SmartPointer<PermissionSet>(this) : SmartPointer<PermissionSet>();
}

void PermissionSet::compose() {
  Locker locker(getPermissionLock());
  composed_ = true;
}

void PermissionSet::reset() {
  Locker locker(getPermissionLock());
  composed_ = false;
}

SmartPointer<PermissionSet> PermissionSet::getExclusions() const { return SmartPointer<PermissionSet>(); }

void PermissionSet::dump(TextWriter& writer) const {
  Locker locker(getPermissionLock());
  writer.write(u"PermissionSet");
  writer.write(u", name = '");
  writer.write(name_);
  writer.write(u"'");
  writeFlag(writer, u", isActive = ", active_);
  writeFlag(writer, u", hasBeenComposed = ", composed_);
  writeFlag(writer, u", hasOwner = ", owner_ != nullptr);
  for (const auto& entry : groups_) {
    writer.write(os::lineEnd);
    writeFlag(writer, u"- isActive = ", entry.second.isActive);
    writer.write(u", ");
    entry.second.group->dump(writer);
  }
}

bool PermissionSet::isPermitted(const Permission& permission) const {
  Locker locker(getPermissionLock());
  if (!active_) return false;
  auto found = groups_.find(permission.getGroup());
  // Example: an active set whose entry for group 2 is inactive refuses every group-2 permission,
  // whatever that group holds.
  return found != groups_.end() && found->second.isActive && found->second.group->grants(permission);
}

SmartPointer<PermissionGroup> PermissionSet::getGroup(std::uint16_t groupId) const {
  Locker locker(getPermissionLock());
  auto found = groups_.find(groupId);
  return found == groups_.end() ? SmartPointer<PermissionGroup>() : found->second.group;
}

bool PermissionSet::allGroupsEmpty() const {
  Locker locker(getPermissionLock());
  for (const auto& entry : groups_)
    if (!entry.second.group->isEmpty()) return false;
  return true;
}

void PermissionSet::addGroup(const SmartPointer<PermissionGroup>& group, bool active) {
  Locker locker(getPermissionLock());
  // Re-adding the group an entry already holds raises and then lowers its count, leaving it
  // unchanged.
  group->incrementShareCount();
  // operator[] creates an entry with a null group for a new id, hence the validity check.
  Entry& entry = groups_[group->getGroupId()];
  // A replaced group is no longer referred to by this entry.
  if (entry.group.isValid()) entry.group->decrementShareCount();
  entry = Entry{active, group};
}

SmartPointer<PermissionGroup> PermissionSet::getGroupForWriting(Entry& entry) {
  Locker locker(getPermissionLock());
  // Copy-on-write: a group referred to by more than one entry is detached, this entry moving its
  // share from the old group to a private copy.
  if (entry.group->isShared()) {
    entry.group->decrementShareCount();
    SmartPointer<PermissionGroup> copy(new PermissionGroup(*entry.group));
    copy->incrementShareCount();
    entry.group = copy;
    // The copy takes over an inactive entry's state. Example: an inactive entry on a group shared
    // by two ends with a copy counted 1 whose permissions are all inactive under an active entry,
    // and the old group drops to 1.
    if (!entry.isActive) {
      copy->setAllActive(false);
      entry.isActive = true;
    }
  }
  return entry.group;
}

SmartPointer<PermissionGroup> PermissionSet::getOrAddGroupForWriting(std::uint16_t groupId) {
  auto found = groups_.find(groupId);
  if (found != groups_.end()) return getGroupForWriting(found->second);
  SmartPointer<PermissionGroup> group(new PermissionGroup(groupId));
  addGroup(group, true);
  return group;
}

void PermissionSet::clearGroups() {
  Locker locker(getPermissionLock());
  for (const auto& entry : groups_) entry.second.group->decrementShareCount();
  groups_.clear();
}

void PermissionSet::mergeGroup(const SmartPointer<PermissionGroup>& group, bool share, bool active) {
  Locker locker(getPermissionLock());
  auto found = groups_.find(group->getGroupId());
  if (found != groups_.end()) {
    // The held side counts as active only when both the set and its entry are active, so merging
    // into an inactive set keeps none of its permissions active.
    const bool keepActive = active_ && found->second.isActive;
    getGroupForWriting(found->second)->merge(*group, keepActive, active);
  } else if (share) {
    // Shared: the entry points at the caller's group object, which is copied only when this set
    // later writes to it.
    addGroup(group, active);
  } else {
    SmartPointer<PermissionGroup> copy(new PermissionGroup(*group));
    addGroup(copy, true);
    // Unshared: a private copy under an active entry, with the inactivity moved into its
    // permissions.
    if (!active) copy->setAllActive(false);
  }
}

void PermissionSet::mergeSet(const PermissionSet& other, bool share) {
  Locker locker(getPermissionLock());
  std::vector<Entry> entries;
  // The entries are copied first, so mergeGroup changing this set's entries cannot disturb the
  // walk, also when other is this set.
  for (const auto& entry : other.groups_) entries.push_back(entry.second);
  for (const Entry& entry : entries) mergeGroup(entry.group, share, other.active_ && entry.isActive);
  // A set is only ever switched on here; setActive may then notify the owner.
  if (other.active_ && !active_) setActive(true);
}

void PermissionSet::intersectSet(const PermissionSet& other, PermissionSet* exclusions) {
  Locker locker(getPermissionLock());
  // With nothing held here, everything of the other set goes to the exclusions and this set, its
  // activity included, stays as it is.
  if (allGroupsEmpty()) {
    if (exclusions != nullptr) exclusions->mergeSet(other, false);
    return;
  }
  Groups result;
  auto mine = groups_.begin();
  auto theirs = other.groups_.begin();
  // Walks both group maps in id order: an id held by one side only is copied into the exclusions
  // with its entry's activity; an id held by both is kept.
  while (mine != groups_.end() || theirs != other.groups_.end()) {
    if (theirs == other.groups_.end() || (mine != groups_.end() && mine->first < theirs->first)) {
      Entry& entry = mine->second;
      if (exclusions != nullptr) exclusions->mergeGroup(entry.group, false, entry.isActive);
      // The entry is not carried into result, so its share of the group is released.
      entry.group->decrementShareCount();
      ++mine;  // dropped
    } else if (mine == groups_.end() || theirs->first < mine->first) {
      if (exclusions != nullptr) exclusions->mergeGroup(theirs->second.group, false, theirs->second.isActive);
      ++theirs;
    } else {
      Entry& entry = mine->second;
      const Entry& otherEntry = theirs->second;
      // Both entries refer to one group object, so no permission differs; only the entry takes the
      // other set's activity.
      if (entry.group.getBody() == otherEntry.group.getBody()) {
        entry.isActive = other.active_;
      } else {
        const bool thisActive = entry.isActive;
        const bool otherActive = otherEntry.isActive;
        SmartPointer<PermissionGroup> excluded;
        // The exclusions' group for this id, added as active when missing and made writable,
        // receives what intersect drops.
        if (exclusions != nullptr) excluded = exclusions->getOrAddGroupForWriting(mine->first);
        getGroupForWriting(entry)->intersect(*otherEntry.group, excluded.getBody(), thisActive, otherActive);
      }
      result.emplace(mine->first, std::move(entry));
      ++mine;
      ++theirs;
    }
  }
  groups_.swap(result);
  // Only ever switched off here; setActive may notify the owner.
  if (active_ && !other.active_) setActive(false);
}

bool PermissionSet::setOwner(CompositePermissionSet* owner, CompositePermissionSet* expected) {
  Locker locker(getPermissionLock());
  // A compare-and-set: a set owned by another composite is not taken over, and only the current
  // owner can release it.
  if (owner_ != expected) return false;
  owner_ = owner;
  return true;
}

// --- MutablePermissionSet ---------------------------------------------------------------------

void MutablePermissionSet::addPermission(const Permission& permission) {
  Locker locker(getPermissionLock());
  auto found = groups().find(permission.getGroup());
  // A present group receives the permission directly; a new id gets a fresh group under an active
  // entry.
  if (found != groups().end()) {
    found->second.group->add(permission);
    return;
  }
  SmartPointer<PermissionGroup> group(new PermissionGroup(permission.getGroup()));
  group->add(permission);
  addGroup(group, true);
}

// --- CompositePermissionSet -------------------------------------------------------------------

CompositePermissionSet::CompositePermissionSet(const WString& name, std::int32_t logicalOperation, bool isActive)
    : PermissionSet(name, isActive), operation_(logicalOperation) {}

CompositePermissionSet::~CompositePermissionSet() {
  Locker locker(getPermissionLock());
  removeAllPermissionSets();
}

std::vector<SmartPointer<PermissionSet>> CompositePermissionSet::getPermissionSets() const {
  Locker locker(getPermissionLock());
  return members_;
}

void CompositePermissionSet::addPermissionSet(const SmartPointer<PermissionSet>& set) {
  Locker locker(getPermissionLock());
  // A set that already has an owner keeps it, because setOwner refuses, yet it is still appended
  // as a member.
  set->setOwner(this, nullptr);
  members_.push_back(set);
}

void CompositePermissionSet::removeAllPermissionSets() {
  Locker locker(getPermissionLock());
  // Only members owned by this set are released; the qualified reset call runs this class's
  // version without virtual dispatch, also from the destructor.
  for (const auto& member : members_) member->setOwner(nullptr, this);
  members_.clear();
  CompositePermissionSet::reset();
}

SmartPointer<PermissionSet> CompositePermissionSet::findByName(const WString& name) {
  Locker locker(getPermissionLock());
  if (name == getName()) return SmartPointer<PermissionSet>(this);
  for (const auto& member : members_) {
    SmartPointer<PermissionSet> found = member->findByName(name);
    if (found.isValid()) return found;
  }
  return SmartPointer<PermissionSet>();
}

void CompositePermissionSet::compose() {
  Locker locker(getPermissionLock());
  // Groups and exclusions of an earlier compose are dropped first; with no members it stops here,
  // leaving the composed flag unchanged.
  clearGroups();
  exclusions_.release();
  if (members_.empty()) return;
  SmartPointer<PermissionSet> collected(new MutablePermissionSet(getName(), true));
  const std::vector<SmartPointer<PermissionSet>> members = members_;
  bool first = true;
  for (const auto& member : members) {
    // Members are composed before they are combined, so nested composites contribute their own
    // results.
    member->compose();
    // Example with And, members A{1, 2} and B{2}: A's groups are shared in; intersecting with B
    // drops group 1 into collected and keeps the group 2 permissions both hold. Any operation but
    // And or Or merges nothing, yet still gathers the members' exclusions.
    if (operation_ == And) {
      if (first)
        mergeSet(*member, true);
      else
        intersectSet(*member, collected.getBody());
    } else if (operation_ == Or) {
      mergeSet(*member, true);
    }
    first = false;
    const SmartPointer<PermissionSet> memberExclusions = member->getExclusions();
    if (memberExclusions.isValid()) collected->mergeSet(*memberExclusions, true);
  }
  // Exclusions are kept only when some group of them holds a permission.
  if (!collected->allGroupsEmpty()) exclusions_ = collected;
  setComposed(true);
}

void CompositePermissionSet::reset() {
  Locker locker(getPermissionLock());
  clearGroups();
  exclusions_.release();
  setComposed(false);
}

SmartPointer<PermissionSet> CompositePermissionSet::getExclusions() const {
  Locker locker(getPermissionLock());
  return exclusions_;
}

WString CompositePermissionSet::getLogicalOperationText() const {
  return untranslatedMark() + (operation_ == And ? u"And" : u"Or");
}

void CompositePermissionSet::dump(TextWriter& writer) const {
  Locker locker(getPermissionLock());
  writer.write(u"CompositePermissionSet");
  writer.write(u", logOp = ");
  writer.write(translate(getLogicalOperationText()));
  writer.write(os::lineEnd);
  PermissionSet::dump(writer);
  writer.write(os::lineEnd);
  if (exclusions_.isValid()) {
    writer.write(u"* Exclusions:");
    writer.write(os::lineEnd);
    exclusions_->dump(writer);
  } else {
    writer.write(u"* No Exclusions");
  }
  writer.write(os::lineEnd);
  if (members_.empty()) {
    writer.write(u"* No Permission Sets");
    return;
  }
  writer.write(u"* Permission Sets:");
  for (const auto& member : members_) {
    writer.write(os::lineEnd);
    member->dump(writer);
  }
}

void CompositePermissionSet::beginChange() {
  Locker locker(getPermissionLock());
  if (CompositePermissionSet* owner = getOwner()) owner->beginChange();
}

void CompositePermissionSet::endChange(bool deliver) {
  Locker locker(getPermissionLock());
  if (CompositePermissionSet* owner = getOwner()) owner->endChange(deliver);
}

void CompositePermissionSet::groupActivityChanged(const SmartPointer<PermissionGroup>& group, bool active) {
  Locker locker(getPermissionLock());
  CompositePermissionSet* owner = getOwner();
  // Nothing travels upward from an inactive set or from the top of the chain.
  if (isActive() && owner != nullptr) owner->updateGroupActivity(group, active);
}

void CompositePermissionSet::permissionActivityChanged(const SmartPointer<PermissionGroup>& group,
                                                       const Permission& permission) {
  Locker locker(getPermissionLock());
  CompositePermissionSet* owner = getOwner();
  if (isActive() && owner != nullptr) owner->updateMemberPermission(group, permission);
}

void CompositePermissionSet::updateGroupActivity(const SmartPointer<PermissionGroup>& memberGroup, bool active) {
  Locker locker(getPermissionLock());
  auto found = groups().find(memberGroup->getGroupId());
  if (found == groups().end()) return;
  Entry& entry = found->second;
  // The entry shares the member's group object itself: only the entry flag changes, and the change
  // is passed on.
  if (entry.group.getBody() == memberGroup.getBody()) {
    if (entry.isActive == active) return;
    entry.isActive = active;
    groupActivityChanged(entry.group, active);
    return;
  }
  const SmartPointer<PermissionGroup> ownGroup = entry.group;
  std::vector<Permission*> permissions;
  // Otherwise the own group is a copy made while composing, and each of its permissions is
  // re-decided; pointers are collected first so the notifications run with no iterator open.
  for (PermissionGroupIterator it(ownGroup); !it.isAtEnd(); it.next()) permissions.push_back(&it.get());
  for (Permission* permission : permissions) updatePermission(memberGroup, ownGroup, *permission, active);
}

void CompositePermissionSet::updateMemberPermission(const SmartPointer<PermissionGroup>& memberGroup,
                                                    const Permission& permission) {
  Locker locker(getPermissionLock());
  auto found = groups().find(permission.getGroup());
  if (found == groups().end()) return;
  const Entry& entry = found->second;
  // Shared object: the permission itself already changed, so it is only passed on, and only while
  // the entry is active.
  if (entry.group.getBody() == memberGroup.getBody()) {
    if (entry.isActive) permissionActivityChanged(entry.group, permission);
    return;
  }
  const SmartPointer<PermissionGroup> ownGroup = entry.group;
  Permission* own = ownGroup->find(permission);
  // A permission the composed group does not hold, such as one dropped by And, is ignored.
  if (own == nullptr) return;
  updatePermission(memberGroup, ownGroup, *own, permission.isActive());
}

void CompositePermissionSet::updatePermission(const SmartPointer<PermissionGroup>& memberGroup,
                                              const SmartPointer<PermissionGroup>& ownGroup, Permission& permission,
                                              bool active) {
  if (permission.isActive() == active) return;
  const std::uint16_t groupId = permission.getGroup();
  if (operation_ == And) {
    // Under And, switching off is immediate, and switching on needs every other member to permit
    // it; the probe is an active clone, so the answer rests on the other members' holdings, and
    // members holding the changing member's group are skipped.
    if (active) {
      std::unique_ptr<Permission> probe(permission.clone());
      probe->setActive(true);
      for (const auto& member : members_) {
        if (member->getGroup(groupId).getBody() == memberGroup.getBody()) continue;
        if (!member->isPermitted(*probe)) return;
      }
    }
    permission.setActive(active);
  } else if (operation_ == Or) {
    // Under Or, switching on needs the changing member to hold the permission; switching off is
    // refused while another member holding it still permits it.
    if (active) {
      // Nothing to report when the member does not hold the permission.
      if (!memberGroup->contains(permission)) return;
    } else {
      for (const auto& member : members_) {
        const SmartPointer<PermissionGroup> group = member->getGroup(groupId);
        if (!group.isValid() || group.getBody() == memberGroup.getBody() || !group->contains(permission)) continue;
        if (member->isPermitted(permission)) return;
      }
    }
    permission.setActive(active);
  } else {
    return;
  }
  // The change goes upward through permissionActivityChanged, which reports it only while this set
  // is active and owned.
  permissionActivityChanged(ownGroup, permission);
}

}  // namespace zor::base
