/*
 * Builds ArrayExceptions with the class Array, the company Torvel and the type Error fixed, and
 * throws them from two raise helpers: one starts a fresh exception, the other chains it to a
 * cause.
 */
#include "zor/base/array/arrayexception.h"

#include "zor/base/records.h"

namespace zor::base {

ArrayException::ArrayException(const MessageRecord* reason, const FunctionRecord* function,
                               std::unique_ptr<LogArguments> arguments)
    : Exception(reason, function, &CLS_Array, company::Torvel, logtype::Error, std::move(arguments), nullptr, nullptr,
                0, false, WString()) {}

ArrayException::ArrayException(const LogItemBase& cause, const MessageRecord* reason, const FunctionRecord* function,
                               std::unique_ptr<LogArguments> arguments)
    : Exception(cause, reason, function, &CLS_Array, company::Torvel, logtype::Error, std::move(arguments), nullptr,
                nullptr, 0, false, WString()) {}

// Both helpers take their records by reference and pass the addresses on, so this form never
// passes a null reason; only the chained form accepts one.
void raiseArrayException(const MessageRecord& reason, const FunctionRecord& function,
                         std::unique_ptr<LogArguments> arguments) {
  ArrayException item(&reason, &function, std::move(arguments));
  throw item;
}

void raiseArrayException(const LogItemBase& cause, const MessageRecord* reason, const FunctionRecord& function,
                         std::unique_ptr<LogArguments> arguments) {
  ArrayException item(cause, reason, &function, std::move(arguments));
  throw item;
}

}  // namespace zor::base
