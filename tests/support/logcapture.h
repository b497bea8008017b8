// Log handlers for tests: one that keeps a copy of every item it gets, and a guard that installs
// it for its lifetime.
#pragma once

#include <memory>
#include <vector>

#include "zor/log.h"

namespace zor::test {

class CapturingHandler : public LogHandler {
 public:
  explicit CapturingHandler(std::vector<std::unique_ptr<LogItemBase>>& items) : items_(items) {}
  void handle(const LogItemBase& item) override { items_.push_back(cloneAs<LogItemBase>(item)); }

 private:
  std::vector<std::unique_ptr<LogItemBase>>& items_;
};

// Installs a capturing handler for its lifetime.
class LogCapture {
 public:
  LogCapture() { Log::setHandler(std::make_unique<CapturingHandler>(items_)); }
  ~LogCapture() { Log::setHandler(nullptr); }
  const std::vector<std::unique_ptr<LogItemBase>>& items() const { return items_; }

 private:
  std::vector<std::unique_ptr<LogItemBase>> items_;
};

}  // namespace zor::test
