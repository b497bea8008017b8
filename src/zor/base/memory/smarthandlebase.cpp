/*
 * The fatal error of a null SmartHandleBase reached through getValidBody, operator-> or operator*.
 */
#include "zor/base/memory/smarthandlebase.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void raiseInvalidSmartHandleBase() {
  raiseFatal(MSG_SmartHandleBaseNotValid, FNC_getValidBody, CLS_SmartHandleBase, "base/smarthandlebase", 251);
}

}  // namespace zor::base
