/*
 * Implements the parts that all log sequences share: adding through accept and insert with an
 * announcement, storing and reading the name and the items, and the iterators' condition-driven
 * walk. Derived sequences supply the lock, the storage and insert. add, write and read hold the
 * lock around their changes and walks.
 */
#include "zor/base/log/logsequence.h"

#include <utility>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/storablelogdata.h"
#include "zor/base/log/storablelogitem.h"

#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/records.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr std::int32_t kCompany = company::Torvel;

const WString nameKey = u"Name";
const WString logItemsKey = u"LogItems";

}  // namespace

// --- Iterators -------------------------------------------------------------------------------------------

LogSequenceIterator::LogSequenceIterator(bool newestFirst, std::unique_ptr<LogCondition> condition)
    : newestFirst_(newestFirst), condition_(std::move(condition)) {}

LogSequenceIterator::~LogSequenceIterator() = default;

void LogSequenceIterator::skipRejected() {
  // No condition, or an empty one, accepts everything, so nothing is skipped.
  if (condition_ == nullptr || condition_->isEmpty()) return;
  while (!isAtEnd() && !condition_->matches(*current())) step();
}

void LogSequenceIterator::next() {
  if (isAtEnd()) return;
  step();
  skipRejected();
}

// --- Sequences -------------------------------------------------------------------------------------------

LogSequence::LogSequence() = default;

LogSequence::~LogSequence() = default;

std::unique_ptr<LogSequenceIterator> LogSequence::createIterator(bool newestFirst) {
  // The condition is built now, so permissions granted or withdrawn later do not change this
  // iterator.
  return createIterator(newestFirst, defaultViewCondition());
}

WString LogSequence::getName() const {
  // Locking changes nothing that a reader sees.
  LogSequenceLock locked(const_cast<LogSequence&>(*this));
  return name_;
}

void LogSequence::setName(const WString& name) {
  LogSequenceLock locked(*this);
  name_ = name;
}

bool LogSequence::accept(const LogItemBase& item) { return condition_ == nullptr || condition_->matches(item); }

bool LogSequence::add(const LogItemBase& item, const Iid& originator) {
  LogSequenceLock locked(*this);
  // The result of insert is not checked: an item folded into a stored one still counts as accepted
  // and is announced.
  if (!accept(item)) return false;
  insert(item);
  announceChange(originator);
  return true;
}

void LogSequence::setCondition(std::unique_ptr<LogCondition> condition) {
  std::unique_ptr<LogCondition> old;
  {
    LogSequenceLock locked(*this);
    // The previous condition is destroyed when `old` leaves scope, after the lock is released.
    old = std::exchange(condition_, std::move(condition));
  }
}

void LogSequence::write(Array& array) {
  LogSequenceLock locked(*this);
  array.allowDuplicateIds();
  array.addWString(nameKey, name_, noNotification);
  SmartPointer<Array> items = newArrayAllowingDuplicateIds();
  // The walk goes oldest first and without a condition, so every item is stored in the order in
  // which read inserts them back.
  for (auto walk = createIterator(false, nullptr); !walk->isAtEnd(); walk->next()) {
    items->addArray(StorableLogItem::storedFormOf(*walk->current()), noNotification);
  }
  array.addArray(logItemsKey, items, noNotification);
}

void LogSequence::read(Array& array, bool notify) {
  WString name = array.getWString(nameKey);
  SmartPointer<Array> stored = storedArray(array, logItemsKey, CLS_LogSequence);
  std::vector<std::unique_ptr<StorableLogItem>> items;
  items.reserve(stored->size());
  for (std::uint32_t i = 0; i < stored->size(); ++i) {
    auto item = std::make_unique<StorableLogItem>();
    item->read(*storedArray(*stored, i, CLS_LogSequence), false);
    items.push_back(std::move(item));
  }
  LogSequenceLock locked(*this);
  clear(noNotification);
  name_ = std::move(name);
  // Each item goes through insert, not add, so the acceptance condition is not applied to items
  // that are read.
  for (const auto& item : items) insert(*item);
  if (notify) announceChange(undefinedIid);
}

SmartPointer<Storable> LogSequence::createClone() const { return SmartPointer<Storable>(); }

void LogSequence::announceChange(const Iid& originator) {
  sendChange(changeFlags, undefinedIid, originator, -1, WString(), WString(), WString(), WString(), WString());
}

std::unique_ptr<LogCondition> defaultViewCondition() {
  auto condition = std::make_unique<LogCondition>(LogCondition::Any);
  auto addType = [&condition](std::int32_t type) {
    // A template item that carries only the company and the type.
    condition->addItem(LogItem(nullptr, nullptr, nullptr, kCompany, type, nullptr, nullptr, nullptr, 0, false, WString()));
  };
  for (const LogTypePermission& entry : logTypePermissions) {
    if (isPermitted(*entry.permission)) addType(entry.logType);
  }
  // Added after the permitted types, whatever the permissions are, so fatal errors always pass.
  addType(logtype::FatalError);
  return condition;
}

}  // namespace zor::base
