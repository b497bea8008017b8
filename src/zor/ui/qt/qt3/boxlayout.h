// Stand in for the Qt 3 box layouts: QVBoxLayout and QHBoxLayout made with the Qt 3 constructor
// forms. A spacing of -1 keeps the style's spacing.
#pragma once

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

// Margin and spacing of a box layout, its object name, and its place in a parent layout (a box
// layout takes it as its last item, a grid layout in a new row, any other layout as an item).
void setUpBoxLayout(QBoxLayout& layout, int margin, int spacing, const char* name);
void nestBoxLayout(QLayout* parentLayout, QBoxLayout& layout);

class VBoxLayout : public QVBoxLayout {
  Q_OBJECT
 public:
  // Lays out `parent`.
  VBoxLayout(QWidget* parent, int margin = 0, int spacing = -1, const char* name = nullptr);
  // An item of `parentLayout`, with margin 0.
  VBoxLayout(QLayout* parentLayout, int spacing = -1, const char* name = nullptr);
  // Without any parent, with margin 0.
  explicit VBoxLayout(int spacing = -1, const char* name = nullptr);
};

class HBoxLayout : public QHBoxLayout {
  Q_OBJECT
 public:
  HBoxLayout(QWidget* parent, int margin = 0, int spacing = -1, const char* name = nullptr);
  HBoxLayout(QLayout* parentLayout, int spacing = -1, const char* name = nullptr);
  explicit HBoxLayout(int spacing = -1, const char* name = nullptr);
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
