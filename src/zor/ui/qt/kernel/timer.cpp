/*
 * Starts Qt single-shot timers, but first checks the thread and raises a fatal error off the main
 * thread.
 */
#include "zor/ui/qt/kernel/timer.h"

#include "zor/base/thread/thread.h"
#include "zor/exception.h"
#include "zor/ui/qt/records.h"

namespace zor::ui::qt {

namespace {

void checkMainThread() {
  if (!zor::base::Thread::isMainThread()) {
    // Raised before QTimer is reached, so no timer starts.
    raiseFatal(MSG_InternalError15, FNC_checkMainThread, CLS_Timer, "ui/qt/timer", 17);
  }
}

}  // namespace

void Timer::singleShot(int milliseconds, QObject* receiver, const char* member) {
  checkMainThread();
  QTimer::singleShot(milliseconds, receiver, member);
}

}  // namespace zor::ui::qt
