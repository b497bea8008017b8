// Stands in for the Qt 3 grid layout: a QGridLayout made with the Qt 3 constructor form. The rows
// and columns given are only a hint: the grid grows as items are put in.
#pragma once

#include <QGridLayout>

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class GridLayout : public QGridLayout {
  Q_OBJECT
 public:
  // Lays out `parent`; a spacing of -1 keeps the style's spacing; `name` becomes the object name.
  GridLayout(QWidget* parent, int rows = 1, int columns = 1, int margin = 0, int spacing = -1,
             const char* name = nullptr);
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
