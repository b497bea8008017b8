/*
 * Gives Qt's box layouts the Qt 3 constructor forms. Each constructor calls setUpBoxLayout. The
 * forms that take a parent layout then hand the new layout to nestBoxLayout, which places it
 * according to the parent's kind.
 */
#include "zor/ui/qt/qt3/boxlayout.h"

#include <QGridLayout>

namespace zor::ui::qt::qt3 {

void setUpBoxLayout(QBoxLayout& layout, int margin, int spacing, const char* name) {
  // One margin is applied to all four sides.
  layout.setContentsMargins(margin, margin, margin, margin);
  // A negative spacing leaves the style's spacing in place.
  if (spacing >= 0) layout.setSpacing(spacing);
  if (name != nullptr) layout.setObjectName(QString::fromUtf8(name));
}

void nestBoxLayout(QLayout* parentLayout, QBoxLayout& layout) {
  if (parentLayout == nullptr) return;
  if (auto* box = qobject_cast<QBoxLayout*>(parentLayout)) {
    box->addLayout(&layout);
  } else if (auto* grid = qobject_cast<QGridLayout*>(parentLayout)) {
    // The layout takes column 0 of a new row: in a grid holding rows 0 to 2 it goes to row 3.
    grid->addLayout(&layout, grid->rowCount(), 0);
  } else {
    parentLayout->addItem(&layout);
  }
}

VBoxLayout::VBoxLayout(QWidget* parent, int margin, int spacing, const char* name) : QVBoxLayout(parent) {
  setUpBoxLayout(*this, margin, spacing, name);
}

// No widget parent here; parentLayout takes the new layout, and with a null parentLayout it has no
// owner.
VBoxLayout::VBoxLayout(QLayout* parentLayout, int spacing, const char* name) {
  setUpBoxLayout(*this, 0, spacing, name);
  nestBoxLayout(parentLayout, *this);
}

VBoxLayout::VBoxLayout(int spacing, const char* name) { setUpBoxLayout(*this, 0, spacing, name); }

HBoxLayout::HBoxLayout(QWidget* parent, int margin, int spacing, const char* name) : QHBoxLayout(parent) {
  setUpBoxLayout(*this, margin, spacing, name);
}

HBoxLayout::HBoxLayout(QLayout* parentLayout, int spacing, const char* name) {
  setUpBoxLayout(*this, 0, spacing, name);
  nestBoxLayout(parentLayout, *this);
}

HBoxLayout::HBoxLayout(int spacing, const char* name) { setUpBoxLayout(*this, 0, spacing, name); }

}  // namespace zor::ui::qt::qt3
