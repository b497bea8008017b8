// The log history that keeps only what its condition lets through.
#pragma once

#include <cstdint>

#include "zor/base/log/loghistory.h"

namespace zor::base {

// Accepts an item only when a condition is set and matches it: without one it accepts nothing.
class LogInteractive : public LogHistory {
  ZOR_IDENTITY(classid::LogInteractive, u"LogInteractive", LogHistory)
 public:
  explicit LogInteractive(std::int32_t capacity);
  ~LogInteractive() override;

  bool accept(const LogItemBase& item) override;
};

}  // namespace zor::base
