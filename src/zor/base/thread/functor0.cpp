/*
 * Defines the fatal error raised when an invalid zero-argument functor executes.
 */
#include "zor/base/thread/functor0.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void raiseInvalidFunctor0Callee() {
  raiseFatal(MSG_CalleeNotValid, FNC_execute, CLS_Functor0TmplBase, "base/functor0", 182);
}

}  // namespace zor::base
