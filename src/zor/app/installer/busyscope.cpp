#include "zor/app/installer/busyscope.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>

namespace zor::app::installer {

BusyScope::BusyScope() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cursor_ = true;
  }
}

BusyScope::~BusyScope() {
  if (cursor_) QGuiApplication::restoreOverrideCursor();
}

void BusyScope::serve() {
  if (served_.isValid() && served_.elapsed() < serveInterval) return;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  served_.start();
}

}  // namespace zor::app::installer
