/*
 * Defines the fatal-error raisers that every AutoPointer and AutoPointerArray instantiation
 * shares; each reports its invalid-pointer message through raiseFatal with the records of its
 * function and class.
 */
#include "zor/autopointer.h"

#include "zor/autopointerarray.h"
#include "zor/exception.h"
#include "zor/records.h"

namespace zor {

void AutoPointerBase::throwFatalExceptionForInvalidAutoPointer() {
  raiseFatal(MSG_AutoPointerInvalid, FNC_throwFatalExceptionForInvalidAutoPointer, CLS_AutoPointerBase,
             "autopointer", 19);
}

void AutoPointerArrayBase::throwFatalExceptionForInvalidAutoPointerArray() {
  raiseFatal(MSG_AutoPointerArrayInvalid, FNC_throwFatalExceptionForInvalidAutoPointerArray,
             CLS_AutoPointerArrayBase, "autopointerarray", 19);
}

}  // namespace zor
