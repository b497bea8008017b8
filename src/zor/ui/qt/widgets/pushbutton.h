// The framework's push button: a wide-text button that never becomes the default by itself.
#pragma once

#include <QPushButton>

#include "zor/types.h"

namespace zor {
namespace ui {
namespace qt {

class PushButton : public QPushButton {
  Q_OBJECT
 public:
  // `name` becomes the object name; auto-default is off.
  explicit PushButton(const WString& text, QWidget* parent = nullptr, const char* name = nullptr);

  using QPushButton::setText;
  virtual void setText(const WString& text);
  // Switches auto-default off again.
  virtual void clearAutoDefault();
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
