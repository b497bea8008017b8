// A long operation on the GUI thread that keeps the window alive: the wait cursor over the
// application while it runs, and the window painted by serving the pending events now and then.
//
// A scope over a window with a Cancel button lets the user stop the operation: of the user's input
// only what cancels in that window is served (a click on Cancel or its shortcut, Escape, closing
// the window), all other input is dropped, so that nothing else starts while the operation runs.
// What cancels acts as it always does; the window's own handler of Cancel calls cancel() while the
// scope lasts, and the operation stops at its next serve().
#pragma once

#include <QElapsedTimer>

#include <memory>

class QAbstractButton;
class QWidget;

namespace zor::app::installer {

class BusyScope {
 public:
  // How often serve() lets events through at most, in milliseconds.
  static constexpr qint64 serveInterval = 50;

  // Shows the wait cursor until the scope ends (with an application object for widgets); the
  // user's input waits until then.
  BusyScope();
  // Shows the busy cursor (the user may still cancel); the user's input other than a click on
  // `cancel` or its shortcut, Escape in `window` and closing `window` is dropped until the scope
  // ends.
  BusyScope(QWidget& window, QAbstractButton& cancel);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  // Serves the pending events: paints, timers, posted events and, in a scope over a window, the
  // input that cancels. The first call serves at once, later ones once serveInterval has passed
  // since the last. Answers whether the operation goes on: false once cancelled, and then nothing
  // is served any more.
  bool serve();

  // Asks the operation to stop.
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }

 private:
  class InputGate;

  bool cursor_ = false;
  bool cancelled_ = false;
  std::unique_ptr<InputGate> gate_;  // null: the user's input waits
  QElapsedTimer served_;
};

}  // namespace zor::app::installer
