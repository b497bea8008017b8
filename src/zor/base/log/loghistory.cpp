/*
 * Keeps clones of added items in a deque, newest at the front, and trims them to the capacity on
 * each insert. Changes to the items run under the history's mutex and are announced while it is
 * held, but copyTo and moveTo add to the other sequence only after releasing it. Iterators read
 * the deque through friend access without locking.
 */
#include "zor/base/log/loghistory.h"

#include <utility>
#include <vector>

#include "zor/base/event/event.h"

namespace zor::base {

LogHistory::LogHistory(std::int32_t capacity) : capacity_(capacity) {}

LogHistory::~LogHistory() = default;

std::unique_ptr<LogSequenceIterator> LogHistory::createIterator(bool newestFirst,
                                                                std::unique_ptr<LogCondition> condition) {
  return std::make_unique<LogHistoryIterator>(SmartPointer<LogHistory>(this), newestFirst, std::move(condition));
}

void LogHistory::clear(const Iid& originator) {
  LogSequenceLock locked(*this);
  items_.clear();
  announceChange(originator);
}

void LogHistory::copyTo(LogSequence& other, const Iid& originator) {
  std::vector<std::unique_ptr<LogItemBase>> copies;
  {
    LogSequenceLock locked(*this);
    copies.reserve(items_.size());
    for (const auto& item : items_) copies.push_back(cloneAs<LogItemBase>(*item));
  }
  for (const auto& item : copies) other.add(*item, originator);
}

void LogHistory::moveTo(LogSequence& other, const Iid& originator) {
  Items taken;
  {
    LogSequenceLock locked(*this);
    taken.swap(items_);
  }
  // Counts the items handed over, so that the catch block knows which of them are still owned
  // here.
  std::size_t moved = 0;
  try {
    for (; moved < taken.size(); ++moved) other.add(*taken[moved], originator);
  } catch (...) {
    // What was not moved stays here, older than anything added meanwhile.
    LogSequenceLock locked(*this);
    for (std::size_t index = moved; index < taken.size(); ++index) items_.push_back(std::move(taken[index]));
    while (items_.size() > 1 && static_cast<std::int64_t>(items_.size()) > capacity_) items_.pop_back();
    announceChange(originator);
    throw;
  }
  LogSequenceLock locked(*this);
  announceChange(originator);
}

std::size_t LogHistory::size() const {
  MutexLocker locked(section_);
  return items_.size();
}

void LogHistory::makeRoom() {
  while (!items_.empty() && static_cast<std::int64_t>(items_.size()) >= capacity_) items_.pop_back();
}

bool LogHistory::insert(const LogItemBase& item) {
  // The clone is made before locking, so that copying the item does not hold up other threads.
  std::unique_ptr<LogItemBase> copy = cloneAs<LogItemBase>(item);
  LogSequenceLock locked(*this);
  // Capacity 3 with three items stored: the oldest is dropped, and the push below brings the count
  // back to 3.
  makeRoom();
  items_.push_front(std::move(copy));
  return true;
}

// --- Iterator --------------------------------------------------------------------------------------------

LogHistoryIterator::LogHistoryIterator(SmartPointer<LogHistory> history, bool newestFirst,
                                       std::unique_ptr<LogCondition> condition)
    : LogSequenceIterator(newestFirst, std::move(condition)), history_(std::move(history)) {
  skipRejected();
}

LogHistoryIterator::~LogHistoryIterator() = default;

bool LogHistoryIterator::isAtEnd() const { return passed_ >= history_->items_.size(); }

void LogHistoryIterator::step() {
  if (!isAtEnd()) ++passed_;
}

const LogItemBase* LogHistoryIterator::current() const {
  const LogHistory::Items& items = history_->items_;
  if (passed_ >= items.size()) return nullptr;
  // Oldest first counts from the back: with five items and passed_ 0, the index is 4.
  const std::size_t index = isNewestFirst() ? passed_ : items.size() - 1 - passed_;
  return items[index].get();
}

}  // namespace zor::base
