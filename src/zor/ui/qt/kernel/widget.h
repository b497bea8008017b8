// The plain containers: a widget, box layouts and the Qt 3-style grid layout.
#pragma once

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include "zor/ui/qt/qt3/gridlayout.h"

namespace zor {
namespace ui {
namespace qt {

class Widget : public QWidget {
  Q_OBJECT
 public:
  explicit Widget(QWidget* parent = nullptr, Qt::WindowFlags flags = {}) : QWidget(parent, flags) {}
};

class HBoxLayout : public QHBoxLayout {
  Q_OBJECT
 public:
  // Lays out `parent` when it is given.
  explicit HBoxLayout(QWidget* parent = nullptr) : QHBoxLayout(parent) {}
};

class VBoxLayout : public QVBoxLayout {
  Q_OBJECT
 public:
  explicit VBoxLayout(QWidget* parent = nullptr) : QVBoxLayout(parent) {}
};

class Qt3GridLayout : public qt3::GridLayout {
  Q_OBJECT
 public:
  using qt3::GridLayout::GridLayout;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
