/*
 * Overrides acceptance so that items pass only through a set condition, which is read under the
 * history's lock.
 */
#include "zor/base/log/loginteractive.h"

namespace zor::base {

LogInteractive::LogInteractive(std::int32_t capacity) : LogHistory(capacity) {}

LogInteractive::~LogInteractive() = default;

bool LogInteractive::accept(const LogItemBase& item) {
  LogSequenceLock locked(*this);
  const LogCondition* condition = getAcceptance();
  return condition != nullptr && condition->matches(item);
}

}  // namespace zor::base
