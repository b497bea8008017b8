// The process-wide root permission set, its permission events, and the global functions that code
// uses to ask for permissions and to listen to their changes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "zor/base/event/event.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/permission/permissionset.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/permission.h"

namespace zor::base {

// A permission or a whole group changed its state; sender and originator are the root set's id.
// Keeps the class id, name and dump of Notification.
class PermissionEvent : public Notification {
 public:
  static constexpr std::int32_t PermissionActive = 0;
  static constexpr std::int32_t PermissionInactive = 1;
  static constexpr std::int32_t GroupChanged = 2;

  // `permission` is owned: a clone for the permission kinds, null for a group change.
  PermissionEvent(const Iid& sender, std::int32_t kind, std::int32_t groupId, Permission* permission)
      : Notification(sender, sender), kind_(kind), groupId_(groupId), permission_(permission) {}
  PermissionEvent(const PermissionEvent&) = delete;
  PermissionEvent& operator=(const PermissionEvent&) = delete;

  std::int32_t getKind() const { return kind_; }
  std::int32_t getGroupId() const { return groupId_; }  // 0 unless kind is GroupChanged
  const Permission* getPermission() const { return permission_.get(); }

 private:
  std::int32_t kind_;
  std::int32_t groupId_;
  std::unique_ptr<Permission> permission_;
};

using PermissionEventSender = PublicEventSender<PermissionEvent>;

// Always named "root", Or, active. It gathers the events of a change in a transaction (the first
// event per group and per key wins) and delivers them when the change ends: permission events by
// ascending key, then group events by ascending group id.
class RootPermissionSet : public CompositePermissionSet {
  ZOR_IDENTITY(classid::RootPermissionSet, u"RootPermissionSet", CompositePermissionSet)
 public:
  class Transaction {
   public:
    virtual ~Transaction() = default;

    bool isEmpty() const { return groupEvents.empty() && permissionEvents.empty(); }

    std::map<std::uint16_t, SmartPointer<PermissionEvent>> groupEvents;
    std::map<std::uint64_t, SmartPointer<PermissionEvent>> permissionEvents;
  };

  RootPermissionSet();
  ~RootPermissionSet() override;

  // Created on the first request and owned by the root set.
  PermissionEventSender* getPermissionEventSender(std::uint16_t groupId);
  PermissionEventSender* getPermissionEventSender(const Permission& permission);

  // Delivers the gathered events (or discards them when `deliver` is false). Events that listeners
  // cause meanwhile are delivered by a further pass; no two deliveries run at once.
  void endChange(bool deliver) override;
  void groupActivityChanged(const SmartPointer<PermissionGroup>& group, bool active) override;
  void permissionActivityChanged(const SmartPointer<PermissionGroup>& group, const Permission& permission) override;

 private:
  void addGroupEvent(std::uint16_t groupId);
  void addPermissionEvent(const Permission& permission);
  void deliverTransaction(const Transaction& transaction) const;

  std::map<std::uint16_t, std::unique_ptr<PermissionEventSender>> groupSenders_;
  std::map<std::uint64_t, std::unique_ptr<PermissionEventSender>> permissionSenders_;
  // Guards the two transactions and the delivering flag.
  Mutex transactionLock_;
  std::unique_ptr<Transaction> current_;
  std::unique_ptr<Transaction> inDelivery_;
  bool delivering_ = false;
};

// The root set; null once it has been released at exit.
SmartPointer<RootPermissionSet> getRootPermissionSet();

// False when there is no root set; else whether the root set permits it.
bool isPermitted(const Permission& permission);
// Replaces the root set's members by `set` (none when null) and composes the root.
void setApplicationPermissionSet(const SmartPointer<PermissionSet>& set);
// The root set's sender for the group, or for the permission's key.
PermissionEventSender* getPermissionEventSender(std::uint16_t groupId);
PermissionEventSender* getPermissionEventSender(const Permission& permission);
// A new active set "Default LogItem Permission Set" with the error, failure, info, internal-error
// and warning log views.
SmartPointer<PermissionSet> createDefaultLogItemPermissionSet();

}  // namespace zor::base
