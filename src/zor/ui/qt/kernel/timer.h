// The single-shot timer that only the main thread may start.
#pragma once

#include <QTimer>

namespace zor {
namespace ui {
namespace qt {

class Timer : public QTimer {
  Q_OBJECT
 public:
  // QTimer::singleShot with a slot signature such as SLOT(secondEllapsed()); off the main thread
  // it raises the fatal error "Internal error." and starts nothing.
  static void singleShot(int milliseconds, QObject* receiver, const char* member);
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
