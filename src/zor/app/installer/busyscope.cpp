/*
 * Implements BusyScope: a cursor override held for the scope's life and, for a scope over a
 * window, an application-wide event filter that drops user input except what cancels. serve()
 * pumps the event loop at most once per serveInterval. The plain scope excludes user input from
 * that pumping. The gated scope lets all events through and leaves the choice to InputGate. The
 * gate installs its filter on construction and removes it on destruction. The cursor is restored
 * in the destructor only when a constructor set it.
 */
#include "zor/app/installer/busyscope.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace zor::app::installer {

namespace {

// The events by which the user acts on widgets, shortcuts and actions.
bool isUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Filters every event of the application while the scope lasts.
class BusyScope::InputGate : public QObject {
 public:
  InputGate(QWidget& window, QAbstractButton& cancel) : window_(&window), cancel_(&cancel) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputGate() override { QCoreApplication::instance()->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!isUserInput(event->type())) return false;
    // A window hands its input on to the widget it is meant for, which is judged then.
    if (receiver->isWindowType()) return false;
    // Returning true swallows the event, so only input that cancels() accepts reaches its
    // receiver.
    return !cancels(receiver, *event);
  }

 private:
  bool cancels(QObject* receiver, const QEvent& event) const {
    switch (event.type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Shortcut:  // the button's own shortcut (Alt and its underlined letter)
        // Clicks and the shortcut pass only when aimed at the Cancel button itself. Once the
        // button is destroyed the QPointer is null and nothing passes.
        return cancel_ != nullptr && receiver == cancel_.data();
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride: {
        auto* widget = qobject_cast<QWidget*>(receiver);
        // Escape passes only when it goes to the window or a widget inside it. Every other key,
        // and Escape elsewhere, is dropped.
        return static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape && widget != nullptr &&
               window_ != nullptr && (widget == window_.data() || window_->isAncestorOf(widget));
      }
      default:
        return false;
    }
  }

  QPointer<QWidget> window_;
  QPointer<QAbstractButton> cancel_;
};

BusyScope::BusyScope() {
  // Without a QGuiApplication no cursor is set; cursor_ records whether one was, so the destructor
  // restores only what it set.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    cursor_ = true;
  }
}

BusyScope::BusyScope(QWidget& window, QAbstractButton& cancel)
    : cursor_(true), gate_(std::make_unique<InputGate>(window, cancel)) {
  QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

BusyScope::~BusyScope() {
  if (cursor_) QGuiApplication::restoreOverrideCursor();
}

bool BusyScope::serve() {
  if (cancelled_) return false;
  // A call within serveInterval of the last pump returns at once. With the last pump at 0 ms, a
  // call at 30 ms serves nothing and one at 55 ms pumps again.
  if (served_.isValid() && served_.elapsed() < serveInterval) return true;
  QCoreApplication::processEvents(gate_ != nullptr ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  served_.start();
  // Pumping may run the window's Cancel handler, which sets cancelled_, so the flag is read again
  // afterwards.
  return !cancelled_;
}

}  // namespace zor::app::installer
