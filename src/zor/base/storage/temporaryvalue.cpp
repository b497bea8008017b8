/*
 * Shared raises for every TemporaryValue instantiation, each naming the operation and the caller's
 * line under the TemporaryValue class record.
 */
#include "zor/base/storage/temporaryvalue.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base::detail {

void raiseTemporaryCanNotConvert(const FunctionRecord& function, std::int32_t line) {
  raise(MSG_CanNotConvert, function, CLS_TemporaryValue, "base/temporaryvalue", line);
}

void raiseTemporaryNotImplemented(const FunctionRecord& function, std::int32_t line) {
  raise(MSG_FunctionNotImplemented, function, CLS_TemporaryValue, "base/temporaryvalue", line);
}

}  // namespace zor::base::detail
