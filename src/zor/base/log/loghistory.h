// The log sequence that keeps the newest items up to a capacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "zor/base/log/logsequence.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

// The newest item is at the front. Each stored item is a class-checked clone of the one added; when
// the history is full, the oldest item is deleted to make room. The history lives in a counted body:
// its iterators hold it by a SmartPointer made from `this`.
class LogHistory : public LogSequence {
  ZOR_IDENTITY(classid::LogHistory, u"LogHistory", LogSequence)
 public:
  explicit LogHistory(std::int32_t capacity);
  ~LogHistory() override;

  void lock() override { section_.lock(); }
  bool tryLock() override { return section_.tryLock(); }
  void unlock() override { section_.unlock(); }

  using LogSequence::createIterator;
  std::unique_ptr<LogSequenceIterator> createIterator(bool newestFirst,
                                                      std::unique_ptr<LogCondition> condition) override;
  void clear(const Iid& originator) override;
  // The items are cloned under this history's lock and added to `other` after it is released, so
  // that two sequences may copy to each other at the same time and a history may copy to itself.
  void copyTo(LogSequence& other, const Iid& originator) override;
  // Takes the items out under the lock, adds them to `other` as copyTo does, then announces the
  // clearing of this history. When an addition fails, the items not yet moved stay here.
  void moveTo(LogSequence& other, const Iid& originator) override;
  std::size_t size() const override;
  // Always true.
  bool insert(const LogItemBase& item) override;

  std::int32_t getCapacity() const { return capacity_; }

 protected:
  using Items = std::deque<std::unique_ptr<LogItemBase>>;

  // The items, newest first; used under the lock.
  Items& items() { return items_; }
  // Makes room for one more item by deleting the oldest ones; a capacity of 0 or less empties the
  // history, so that it keeps the next item only. Under the lock.
  void makeRoom();

 private:
  friend class LogHistoryIterator;

  Items items_;
  mutable Mutex section_;
  std::int32_t capacity_;
};

// Walks a history from the front (newest first) or from the back.
class LogHistoryIterator : public LogSequenceIterator {
 public:
  LogHistoryIterator(SmartPointer<LogHistory> history, bool newestFirst, std::unique_ptr<LogCondition> condition);
  ~LogHistoryIterator() override;

  bool isAtEnd() const override;
  void step() override;
  const LogItemBase* current() const override;

 private:
  SmartPointer<LogHistory> history_;
  // How many items lie behind the position, counted in the walking direction.
  std::size_t passed_ = 0;
};

}  // namespace zor::base
