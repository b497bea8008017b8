// Stands in for the Qt 3 frame: a QFrame made with the Qt 3 constructor form.
#pragma once

#include <QFrame>

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class Frame : public QFrame {
  Q_OBJECT
 public:
  // `name` becomes the object name.
  explicit Frame(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
