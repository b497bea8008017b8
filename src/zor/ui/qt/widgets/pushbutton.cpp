/*
 * Converts wide text to the Qt string for the label, and switches auto-default off both at
 * construction and on request.
 */
#include "zor/ui/qt/widgets/pushbutton.h"

#include "zor/ui/qt/kernel/conversion.h"

namespace zor::ui::qt {

PushButton::PushButton(const WString& text, QWidget* parent, const char* name)
    : QPushButton(fromWString(text), parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  setAutoDefault(false);
}

void PushButton::setText(const WString& text) { QPushButton::setText(fromWString(text)); }

void PushButton::clearAutoDefault() { setAutoDefault(false); }

}  // namespace zor::ui::qt
