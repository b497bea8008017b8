// Helpers of the log sequence tests: sample items, the comments a walk visits and a recorder of
// change events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zor/base/event/event.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/records.h"

namespace zor::base::logtest {

using Comments = std::vector<WString>;

// An item of reason "Unknown." with the type and comment.
inline LogItem item(const WString& comment, std::int32_t type = logtype::Error) {
  return LogItem(&MSG_Unknown, nullptr, nullptr, company::Torvel, type, nullptr, nullptr, "test/log", 1, false, comment);
}

// The comments of the items a walk visits.
inline Comments walk(LogSequenceIterator& iterator) {
  Comments comments;
  for (; !iterator.isAtEnd(); iterator.next()) comments.push_back(iterator.current()->getComment());
  EXPECT_EQ(iterator.current(), nullptr);
  return comments;
}

inline Comments newestFirst(LogSequence& sequence) { return walk(*sequence.createIterator(true, nullptr)); }

// Records the change events of a sequence.
class ChangeListener {
 public:
  explicit ChangeListener(LogSequence& sequence) : sequence_(sequence) {
    sequence_.addListener(this, &ChangeListener::onChange);
  }
  ChangeListener(const ChangeListener&) = delete;
  ChangeListener& operator=(const ChangeListener&) = delete;
  ~ChangeListener() { sequence_.removeListener(this, &ChangeListener::onChange); }
  bool onChange(ChangeEvent& event) {
    events.push_back(SmartPointer<ChangeEvent>(event.deepCopy()));
    return true;
  }
  std::vector<SmartPointer<ChangeEvent>> events;

 private:
  LogSequence& sequence_;
};

}  // namespace zor::base::logtest
