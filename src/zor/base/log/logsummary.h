// The log history that folds repeated items into one entry with a count.
#pragma once

#include <cstdint>

#include "zor/base/log/loghistory.h"

namespace zor::base {

// An item that matches a stored one (same reason, function, class and namespace, company and type;
// what the new item leaves empty matches anything) is not stored again: the stored item counts one
// more and moves to the front.
class LogSummary : public LogHistory {
  ZOR_IDENTITY(classid::LogSummary, u"LogSummary", LogHistory)
 public:
  explicit LogSummary(std::int32_t capacity);
  ~LogSummary() override;

  // False when the item was folded into a stored one.
  bool insert(const LogItemBase& item) override;
};

}  // namespace zor::base
