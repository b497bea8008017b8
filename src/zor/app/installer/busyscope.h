// A long operation on the GUI thread that keeps the window alive: the wait cursor over the
// application while it runs, and the window painted by serving the pending events now and then.
#pragma once

#include <QElapsedTimer>

namespace zor::app::installer {

class BusyScope {
 public:
  // How often serve() lets events through at most, in milliseconds.
  static constexpr qint64 serveInterval = 50;

  // Shows the wait cursor until the scope ends (with an application object for widgets).
  BusyScope();
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

  // Serves the pending events other than the user's input (mouse, keys, closing the window), which
  // waits until the operation ends: paints, timers, posted events. The first call serves at once,
  // later ones once serveInterval has passed since the last.
  void serve();

 private:
  bool cursor_ = false;
  QElapsedTimer served_;
};

}  // namespace zor::app::installer
