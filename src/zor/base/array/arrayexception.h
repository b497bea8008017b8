// The exception of every array operation.
#pragma once

#include <memory>

#include "zor/exception.h"

namespace zor::base {

// An Error of class Array, company Torvel, without data and without source line.
class ArrayException : public Exception {
 public:
  ArrayException(const MessageRecord* reason, const FunctionRecord* function,
                 std::unique_ptr<LogArguments> arguments = nullptr);
  // Chained to a clone of `cause`; a null reason takes the cause's reason.
  ArrayException(const LogItemBase& cause, const MessageRecord* reason, const FunctionRecord* function,
                 std::unique_ptr<LogArguments> arguments = nullptr);
  ArrayException(const ArrayException&) = default;
  ArrayException& operator=(const ArrayException&) = default;

  ArrayException* deepCopy() const override { return new ArrayException(*this); }
};

[[noreturn]] void raiseArrayException(const MessageRecord& reason, const FunctionRecord& function,
                                      std::unique_ptr<LogArguments> arguments = nullptr);
[[noreturn]] void raiseArrayException(const LogItemBase& cause, const MessageRecord* reason,
                                      const FunctionRecord& function, std::unique_ptr<LogArguments> arguments = nullptr);

}  // namespace zor::base
