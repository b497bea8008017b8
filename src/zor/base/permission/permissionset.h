// Permission sets: groups of permissions by group id, sets filled one permission at a time, and
// composite sets that combine their members with "And" or "Or" and pass activity changes of their
// members up to their own owner.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "zor/base/records.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/permission/permissiongroup.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/identifiable.h"
#include "zor/iid.h"
#include "zor/permission.h"

namespace zor::base {

class CompositePermissionSet;
class TextWriter;

class PermissionSet : public SmartBodyTmpl<Mutex>, public Identifiable {
  ZOR_IDENTITY_ONLY(classid::PermissionSet, u"PermissionSet")
 public:
  struct Entry {
    bool isActive;
    SmartPointer<PermissionGroup> group;
  };
  using Groups = std::map<std::uint16_t, Entry>;

  PermissionSet(const WString& name, bool isActive);
  PermissionSet(const PermissionSet&) = delete;
  PermissionSet& operator=(const PermissionSet&) = delete;
  // Clears the groups, lowering their share counts.
  ~PermissionSet() override;

  // Stores a changed activity; a composed set with an owner then passes it on to the owner.
  virtual void setActive(bool active);
  // This set when its name equals `name` exactly; else null.
  virtual SmartPointer<PermissionSet> findByName(const WString& name);
  virtual void compose();
  virtual void reset();
  virtual void dump(TextWriter& writer) const;
  virtual SmartPointer<PermissionSet> getExclusions() const;

  // Active set, active entry for the permission's group, and that group grants it.
  bool isPermitted(const Permission& permission) const;

  // The group of the entry for `groupId`, or null.
  SmartPointer<PermissionGroup> getGroup(std::uint16_t groupId) const;
  // Every entry's group is empty (also when there is no entry).
  bool allGroupsEmpty() const;
  // Sets the entry for the group's id to {active, group}; the group's share count goes up.
  void addGroup(const SmartPointer<PermissionGroup>& group, bool active);
  // Merges the group into the entry of its id, or adds it (shared, or as an own copy).
  void mergeGroup(const SmartPointer<PermissionGroup>& group, bool share, bool active);
  // Merges every entry of the other set; never makes this set inactive.
  void mergeSet(const PermissionSet& other, bool share);
  // The "And" step: keeps what both hold; everything dropped goes to the exclusions (when given).
  void intersectSet(const PermissionSet& other, PermissionSet* exclusions);
  // The entry's group, first copied when another entry shares it.
  SmartPointer<PermissionGroup> getGroupForWriting(Entry& entry);
  // Lowers the share count of every group and removes all entries.
  void clearGroups();
  // Changes the owner only when the current owner is `expected`.
  bool setOwner(CompositePermissionSet* owner, CompositePermissionSet* expected);

  const WString& getName() const { return name_; }
  const Iid& getInstanceId() const { return instanceId_; }
  bool isActive() const;
  bool hasBeenComposed() const;
  bool hasOwner() const;
  CompositePermissionSet* getOwner() const;

 protected:
  void setComposed(bool composed) { composed_ = composed; }
  Groups& groups() { return groups_; }
  const Groups& groups() const { return groups_; }

 private:
  // The group of `groupId` ready to be written; an empty one is added as active when missing.
  SmartPointer<PermissionGroup> getOrAddGroupForWriting(std::uint16_t groupId);

  Iid instanceId_;
  Groups groups_;
  WString name_;
  bool active_;
  bool composed_ = false;
  CompositePermissionSet* owner_ = nullptr;
};

class MutablePermissionSet : public PermissionSet {
  ZOR_IDENTITY(classid::MutablePermissionSet, u"MutablePermissionSet", PermissionSet)
 public:
  using PermissionSet::PermissionSet;

  // Adds the permission to the group of its id (created as an active entry when missing). Raises
  // no event and tells no owner; a permission whose key is present is ignored.
  void addPermission(const Permission& permission);
};

class CompositePermissionSet : public PermissionSet {
  ZOR_IDENTITY(classid::CompositePermissionSet, u"CompositePermissionSet", PermissionSet)
 public:
  static constexpr std::int32_t And = 1;
  static constexpr std::int32_t Or = 2;

  // Any operation other than And or Or composes nothing.
  CompositePermissionSet(const WString& name, std::int32_t logicalOperation, bool isActive);
  ~CompositePermissionSet() override;

  // This set's own name first, then each member's findByName in order.
  SmartPointer<PermissionSet> findByName(const WString& name) override;
  // Composes the members and combines them; the dropped permissions of And become the exclusions.
  void compose() override;
  // Clears the groups and the exclusions; the set counts as not composed.
  void reset() override;
  void dump(TextWriter& writer) const override;
  SmartPointer<PermissionSet> getExclusions() const override;

  // A change of members begins and ends; both pass on to the owner.
  virtual void beginChange();
  virtual void endChange(bool deliver);
  // An own group or permission changed its activity: passed on to the owner while this set is active.
  virtual void groupActivityChanged(const SmartPointer<PermissionGroup>& group, bool active);
  virtual void permissionActivityChanged(const SmartPointer<PermissionGroup>& group, const Permission& permission);

  // Appends the set; it becomes owned by this one unless it already has an owner.
  void addPermissionSet(const SmartPointer<PermissionSet>& set);
  // Lets go of every member, then resets.
  void removeAllPermissionSets();
  std::vector<SmartPointer<PermissionSet>> getPermissionSets() const;

  // A member's group changed its activity.
  void updateGroupActivity(const SmartPointer<PermissionGroup>& memberGroup, bool active);
  // A permission in a member's group changed its activity.
  void updateMemberPermission(const SmartPointer<PermissionGroup>& memberGroup, const Permission& permission);

  std::int32_t getLogicalOperation() const { return operation_; }
  // "And" or "Or", marked untranslated; every value other than And is "Or".
  WString getLogicalOperationText() const;

 private:
  // Decides one permission of an own group after a member's change.
  void updatePermission(const SmartPointer<PermissionGroup>& memberGroup, const SmartPointer<PermissionGroup>& ownGroup,
                        Permission& permission, bool active);

  std::vector<SmartPointer<PermissionSet>> members_;
  SmartPointer<PermissionSet> exclusions_;
  std::int32_t operation_;
};

}  // namespace zor::base
