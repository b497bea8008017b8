/*
 * Keeps one lazily created root permission set for the process and turns activity changes reported
 * by permission groups into events for per-group and per-key senders. The activity callbacks queue
 * at most one event per group id and one per permission key into the current transaction.
 * endChange swaps that transaction out and delivers it, and repeats while listeners queue more.
 * The sender maps are used under the permission lock; the transactions and the delivering flag are
 * used under transactionLock_. The global functions reach the root through rootSet, which returns
 * null once the holder's destructor has run.
 */
#include "zor/base/permission/rootpermissionset.h"

#include "zor/base/permission/permissiondefinitions.h"

namespace zor::base {

namespace {

using Locker = MutexLocker<Mutex>;

// Set when the root set has been released at exit; a plain flag stays readable after that.
constinit bool rootReleased = false;

// A function-local static is built on the first rootSet call; its destructor runs during static
// destruction and hands out no set from then on.
struct RootHolder {
  RootHolder() {
    getPermissionLock();  // constructed first, so it outlives the root set
    root.assign(new RootPermissionSet());
  }
  ~RootHolder() {
    // The flag is set before the reference is dropped, so any rootSet call made while the set is
    // being released already returns null.
    rootReleased = true;
    root.release();
  }

  SmartPointer<RootPermissionSet> root;
};

// The root set, or null once it has been released.
RootPermissionSet* rootSet() {
  // Checked before the static is touched, because after the holder's destructor has run, reaching
  // it again would use a destroyed object.
  if (rootReleased) return nullptr;
  static RootHolder holder;
  return holder.root.getBody();
}

// The root set; its absence is the fatal error of a null smart pointer.
RootPermissionSet& validRootSet() { return *SmartPointer<RootPermissionSet>(rootSet()).getValidBody(); }

}  // namespace

RootPermissionSet::RootPermissionSet()
    : CompositePermissionSet(u"root", Or, true), current_(std::make_unique<Transaction>()) {}

RootPermissionSet::~RootPermissionSet() = default;

// operator[] inserts an empty slot for an unknown id, which is then filled. Repeated calls for one
// id therefore return the same sender, and it stays owned by the map for the root set's lifetime.
PermissionEventSender* RootPermissionSet::getPermissionEventSender(std::uint16_t groupId) {
  Locker locker(getPermissionLock());
  auto& sender = groupSenders_[groupId];
  if (sender == nullptr) sender = std::make_unique<PermissionEventSender>();
  return sender.get();
}

// Keyed by getKey, so two permissions with equal keys share one sender.
PermissionEventSender* RootPermissionSet::getPermissionEventSender(const Permission& permission) {
  Locker locker(getPermissionLock());
  auto& sender = permissionSenders_[permission.getKey()];
  if (sender == nullptr) sender = std::make_unique<PermissionEventSender>();
  return sender.get();
}

void RootPermissionSet::addGroupEvent(std::uint16_t groupId) {
  Locker locker(transactionLock_);
  auto& event = current_->groupEvents[groupId];
  if (!event.isValid())
    event.assign(new PermissionEvent(getInstanceId(), PermissionEvent::GroupChanged, groupId, nullptr));
}

// The kind and the clone come from the first call in a transaction. If a permission turns active
// and then inactive within one change, the delivered event still says PermissionActive.
void RootPermissionSet::addPermissionEvent(const Permission& permission) {
  Locker locker(transactionLock_);
  auto& event = current_->permissionEvents[permission.getKey()];
  if (!event.isValid()) {
    const std::int32_t kind =
        permission.isActive() ? PermissionEvent::PermissionActive : PermissionEvent::PermissionInactive;
    event.assign(new PermissionEvent(getInstanceId(), kind, 0, permission.clone()));
  }
}

// A group event is queued only when someone has asked for that group's sender. For a shared group,
// each active member is also passed on as a permission change, so listeners on keys hear of it.
void RootPermissionSet::groupActivityChanged(const SmartPointer<PermissionGroup>& group, bool) {
  Locker locker(getPermissionLock());
  if (groupSenders_.count(group->getGroupId()) != 0) addGroupEvent(group->getGroupId());
  if (!group->isShared()) return;
  for (PermissionGroupConstIterator it(group); !it.isAtEnd(); it.next())
    if (it.get().isActive()) permissionActivityChanged(group, it.get());
}

void RootPermissionSet::permissionActivityChanged(const SmartPointer<PermissionGroup>& group,
                                                  const Permission& permission) {
  Locker locker(getPermissionLock());
  // Returns early when no sender has been requested, so nothing is gathered.
  if (groupSenders_.empty() && permissionSenders_.empty()) return;
  if (permissionSenders_.count(permission.getKey()) != 0) addPermissionEvent(permission);
  if (groupSenders_.count(group->getGroupId()) != 0) addGroupEvent(group->getGroupId());
}

// The base endChange runs first. Each pass moves current_ into inDelivery_ and installs an empty
// transaction, so events that listeners cause during delivery land in the new one and the next
// pass delivers them. A nested call sees delivering_ set and returns, leaving its events to the
// outer loop. With deliver false, the swapped transaction is simply dropped.
void RootPermissionSet::endChange(bool deliver) {
  Locker locker(getPermissionLock());
  CompositePermissionSet::endChange(deliver);
  for (;;) {
    {
      Locker transactionLocker(transactionLock_);
      if (delivering_ || current_->isEmpty()) return;
      delivering_ = true;
      inDelivery_ = std::move(current_);
      current_ = std::make_unique<Transaction>();
    }
    // Ends the pass also when a listener's exception leaves the delivery.
    struct PassEnd {
      RootPermissionSet& root;
      // Clears the pass under transactionLock_ on normal exit too, so the next iteration or a
      // later endChange can start a pass.
      ~PassEnd() {
        Locker transactionLocker(root.transactionLock_);
        root.inDelivery_.reset();
        root.delivering_ = false;
      }
    } passEnd{*this};
    if (deliver) deliverTransaction(*inDelivery_);
  }
}

void RootPermissionSet::deliverTransaction(const Transaction& transaction) const {
  // std::map order gives ascending keys, then ascending group ids. at() finds its sender because
  // an event is queued only for a key or group whose sender already exists.
  for (const auto& [key, event] : transaction.permissionEvents) permissionSenders_.at(key)->send(*event);
  for (const auto& [groupId, event] : transaction.groupEvents) groupSenders_.at(groupId)->send(*event);
}

// --- Globals ----------------------------------------------------------------------------------

SmartPointer<RootPermissionSet> getRootPermissionSet() { return SmartPointer<RootPermissionSet>(rootSet()); }

// A missing root answers false, which is what callers get during static destruction.
bool isPermitted(const Permission& permission) {
  RootPermissionSet* root = rootSet();
  return root != nullptr && root->isPermitted(permission);
}

// The whole replacement happens under the permission lock. A null set leaves the root with no
// members and does not call compose.
void setApplicationPermissionSet(const SmartPointer<PermissionSet>& set) {
  Locker locker(getPermissionLock());
  RootPermissionSet& root = validRootSet();
  // The old set goes whatever it holds, empty groups included.
  root.removeAllPermissionSets();
  if (!set.isValid()) return;
  root.addPermissionSet(set);
  root.compose();
}

PermissionEventSender* getPermissionEventSender(std::uint16_t groupId) {
  return validRootSet().getPermissionEventSender(groupId);
}

PermissionEventSender* getPermissionEventSender(const Permission& permission) {
  return validRootSet().getPermissionEventSender(permission);
}

SmartPointer<PermissionSet> createDefaultLogItemPermissionSet() {
  SmartPointer<MutablePermissionSet> set(new MutablePermissionSet(u"Default LogItem Permission Set", true));
  set->addPermission(*LogErrorView);
  set->addPermission(*LogFailureView);
  set->addPermission(*LogInfoView);
  set->addPermission(*LogInternalErrorView);
  set->addPermission(*LogWarningView);
  return set;
}

}  // namespace zor::base
