/*
 * Out-of-line helpers for functor lists: raising the duplicate-functor error and logging listener
 * exceptions.
 */
#include "zor/base/event/functorlist.h"

#include "zor/base/records.h"
#include "zor/log.h"

namespace zor::base {

void raiseFunctorAlreadyInList() { raise(MSG_FunctorAlreadyInList, FNC_add_W, CLS_FunctorList1, "base/functorlist", 157); }

void logListenerException(const Exception& exception) { Log::write(exception, false); }

}  // namespace zor::base
