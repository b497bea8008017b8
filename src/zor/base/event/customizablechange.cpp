/*
 * Defines the translation step of customizable change events, which raises a can-not-translate
 * error on every call.
 */
#include "zor/base/event/customizablechange.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

void CustomizableChange::translateModification() const {
  raise(MSG_CanNotTranslateModification, FNC_translateModification, CLS_CustomizableChange,
        "base/customizablechange", 45);
}

}  // namespace zor::base
