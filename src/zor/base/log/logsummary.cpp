/*
 * Folds a repeated item into the stored entry it matches, searching newest first so that the
 * newest match wins. Items that match nothing go through the history's insert and its capacity
 * trim.
 */
#include "zor/base/log/logsummary.h"

#include <utility>

namespace zor::base {

LogSummary::LogSummary(std::int32_t capacity) : LogHistory(capacity) {}

LogSummary::~LogSummary() = default;

bool LogSummary::insert(const LogItemBase& item) {
  LogSequenceLock locked(*this);
  Items& stored = items();
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    if (!(*it)->matchesItem(item)) continue;
    std::unique_ptr<LogItemBase> match = std::move(*it);
    stored.erase(it);
    match->incrementCount();
    stored.push_front(std::move(match));
    return false;
  }
  return LogHistory::insert(item);
}

}  // namespace zor::base
