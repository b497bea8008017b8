/*
 * Builds a QFrame with Qt 3 arguments, the name becoming the object name.
 */
#include "zor/ui/qt/qt3/frame.h"

namespace zor::ui::qt::qt3 {

Frame::Frame(QWidget* parent, const char* name, Qt::WindowFlags flags) : QFrame(parent, flags) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
}

}  // namespace zor::ui::qt::qt3
