/*
 * The fatal error of a null SmartPointer reached through getValidBody, operator-> or operator*; it
 * never returns.
 */
#include "zor/base/memory/smartpointer.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void raiseInvalidSmartPointer() {
  raiseFatal(MSG_SmartPointerNotValid, FNC_getValidBody, CLS_SmartPointer, "base/smartpointer", 240);
}

}  // namespace zor::base
