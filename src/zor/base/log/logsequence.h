// Log sequences: lockable lists of log items that announce every addition, and their iterators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zor/base/records.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/storage/storable.h"
#include "zor/logitem.h"

namespace zor::base {

// A walk over the items of a sequence, newest or oldest first, that skips the items its condition
// rejects (an empty condition rejects nothing). Iterators do not lock their sequence: a reader that
// walks while other threads add holds the sequence's lock.
class LogSequenceIterator {
 public:
  LogSequenceIterator(bool newestFirst, std::unique_ptr<LogCondition> condition);
  LogSequenceIterator(const LogSequenceIterator&) = delete;
  LogSequenceIterator& operator=(const LogSequenceIterator&) = delete;
  virtual ~LogSequenceIterator();

  virtual bool isAtEnd() const = 0;
  // One position on, whatever the condition says; nothing at the end.
  virtual void step() = 0;
  // The item at the position, still owned by the sequence; null at the end.
  virtual const LogItemBase* current() const = 0;

  // Steps over the items the condition rejects, up to the end.
  void skipRejected();
  // Unless at the end: step, then skipRejected.
  void next();

  bool isNewestFirst() const { return newestFirst_; }
  const LogCondition* getCondition() const { return condition_.get(); }

 private:
  bool newestFirst_;
  std::unique_ptr<LogCondition> condition_;
};

// The base of histories. Every addition runs under the sequence's lock: the item is offered to
// accept, stored by insert and announced by a change event (flags 2, no sender, kind -1, empty
// texts) that is sent while the lock is held, on the adding thread.
//
// Stored form (duplicate identifiers allowed): "Name" and "LogItems", an array of the items' stored
// forms (see StorableLogItem), oldest first. Reading inserts the items again, so that the capacity
// and the folding of the sequence apply. Sequences are not copied: clone raises "Clone function is
// not implemented correctly.".
class LogSequence : public Storable, public ChangeEventSender {
  ZOR_IDENTITY(classid::LogSequence, u"LogSequence", Storable)
 public:
  // The flags of the change event.
  static constexpr std::uint32_t changeFlags = 2;

  LogSequence();
  LogSequence(const LogSequence&) = delete;
  LogSequence& operator=(const LogSequence&) = delete;
  ~LogSequence() override;

  // The sequence's own lock, recursive for the thread that holds it.
  void lock() override = 0;
  void unlock() override = 0;

  // A walk with the given condition (none: every item).
  virtual std::unique_ptr<LogSequenceIterator> createIterator(bool newestFirst,
                                                              std::unique_ptr<LogCondition> condition) = 0;
  // A walk over the items that the current permissions let the user see (defaultViewCondition).
  std::unique_ptr<LogSequenceIterator> createIterator(bool newestFirst);

  // Deletes every item and announces it with the originator.
  virtual void clear(const Iid& originator) = 0;
  virtual WString getName() const;
  virtual void setName(const WString& name);
  // Adds every item to `other`, newest first, with the originator.
  virtual void copyTo(LogSequence& other, const Iid& originator) = 0;
  // copyTo, then clear.
  virtual void moveTo(LogSequence& other, const Iid& originator) = 0;
  virtual std::size_t size() const = 0;
  // Stores the item; whether it became an entry of its own.
  virtual bool insert(const LogItemBase& item) = 0;
  // True without condition, else whether the condition matches the item.
  virtual bool accept(const LogItemBase& item);

  // Under the lock: when accepted, inserts the item and announces the addition with the originator.
  // Whether the item was accepted.
  bool add(const LogItemBase& item, const Iid& originator);
  // The acceptance condition (none: every item is accepted), set under the lock.
  void setCondition(std::unique_ptr<LogCondition> condition);

  // Under the lock.
  void write(Array& array) override;
  // Reads every item first: a read that fails leaves the sequence as it was. Then, under the lock,
  // the items are replaced without notification and, with `notify`, the change is announced once.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;
  // The acceptance condition, null when none is set; used under the lock.
  const LogCondition* getAcceptance() const { return condition_.get(); }
  // The change event of this sequence.
  void announceChange(const Iid& originator);

 private:
  WString name_;
  std::unique_ptr<LogCondition> condition_;
};

// A new condition that lets through the item types whose view permission is granted now, and fatal
// errors always (company 1, combined by "any").
std::unique_ptr<LogCondition> defaultViewCondition();

// Locks a sequence for a scope.
class LogSequenceLock {
 public:
  explicit LogSequenceLock(LogSequence& sequence) : sequence_(sequence) { sequence_.lock(); }
  LogSequenceLock(const LogSequenceLock&) = delete;
  LogSequenceLock& operator=(const LogSequenceLock&) = delete;
  ~LogSequenceLock() { sequence_.unlock(); }

 private:
  LogSequence& sequence_;
};

}  // namespace zor::base
