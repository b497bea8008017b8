/*
 * Builds the check box and radio button from wide text, converting it to a QString for Qt.
 */
#include "zor/ui/qt/widgets/checkbox.h"

#include "zor/ui/qt/kernel/conversion.h"

namespace zor::ui::qt {

CheckBox::CheckBox(const WString& text, QWidget* parent, const char* name) : QCheckBox(fromWString(text), parent) {
  // A null name leaves Qt's object name unset.
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
}

void CheckBox::setText(std::u16string text) { QCheckBox::setText(fromWString(text)); }

RadioButton::RadioButton(const WString& text, QWidget* parent) : QRadioButton(fromWString(text), parent) {}

}  // namespace zor::ui::qt
