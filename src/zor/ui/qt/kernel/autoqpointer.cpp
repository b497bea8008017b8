/*
 * Raises the fatal error reported when an AutoQPointer is used while empty; valid() calls it and
 * it never returns.
 */
#include "zor/ui/qt/kernel/autoqpointer.h"

#include "zor/exception.h"
#include "zor/ui/qt/records.h"

namespace zor::ui::qt {

void AutoQPointerBase::throwFatalExceptionForInvalidAutoQPointer() {
  raiseFatal(MSG_AutoQPointerInvalid, FNC_throwFatalExceptionForInvalidAutoQPointer, CLS_AutoQPointerBase,
             "ui/qt/autoqpointer", 21);
}

}  // namespace zor::ui::qt
