/*
 * The row and column counts are ignored; the margin applies to all four sides.
 */
#include "zor/ui/qt/qt3/gridlayout.h"

namespace zor::ui::qt::qt3 {

GridLayout::GridLayout(QWidget* parent, int, int, int margin, int spacing, const char* name) : QGridLayout(parent) {
  setContentsMargins(margin, margin, margin, margin);
  if (spacing >= 0) setSpacing(spacing);
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
}

}  // namespace zor::ui::qt::qt3
