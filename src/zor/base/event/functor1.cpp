/*
 * Raises the fatal callee-not-valid error for functor calls that lack a target or method.
 */
#include "zor/base/event/functor1.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void raiseCalleeNotValid() { raiseFatal(MSG_CalleeNotValid, FNC_execute, CLS_Functor1TmplBase, "base/functor1", 182); }

}  // namespace zor::base
