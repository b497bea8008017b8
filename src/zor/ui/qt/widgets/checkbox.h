// The framework's check box, radio button and button group.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>

#include "zor/types.h"

namespace zor {
namespace ui {
namespace qt {

class CheckBox : public QCheckBox {
  Q_OBJECT
 public:
  // `name` becomes the object name.
  explicit CheckBox(const WString& text, QWidget* parent = nullptr, const char* name = nullptr);

  using QCheckBox::setText;

 public slots:
  virtual void setText(std::u16string text);
};

class RadioButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit RadioButton(const WString& text, QWidget* parent = nullptr);
};

class ButtonGroup : public QButtonGroup {
  Q_OBJECT
 public:
  explicit ButtonGroup(QObject* parent = nullptr) : QButtonGroup(parent) {}
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
