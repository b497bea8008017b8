// The framework's Qt 3 box layouts and spacer item.
#pragma once

#include <QSpacerItem>

#include "zor/ui/qt/qt3/boxlayout.h"

namespace zor {
namespace ui {
namespace qt {

// Lays out top to bottom.
class Qt3VBoxLayout : public qt3::VBoxLayout {
  Q_OBJECT
 public:
  using qt3::VBoxLayout::VBoxLayout;
};

// Lays out left to right.
class Qt3HBoxLayout : public qt3::HBoxLayout {
  Q_OBJECT
 public:
  using qt3::HBoxLayout::HBoxLayout;
};

class Qt3SpacerItem : public QSpacerItem {
 public:
  Qt3SpacerItem(int width, int height, QSizePolicy::Policy horizontal = QSizePolicy::Minimum,
                QSizePolicy::Policy vertical = QSizePolicy::Minimum)
      : QSpacerItem(width, height, horizontal, vertical) {}
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
