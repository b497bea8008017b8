/*
 * Implements the dialog base, which keeps the window's last normal rectangle as stored state. The
 * constructor resolves the parent and window flags and seeds the kept rectangle from the new
 * widget's geometry. Move and resize events then refresh it only while the window is neither
 * minimized, maximized nor full screen, so write stores the rectangle the window returns to rather
 * than a maximized one. read reverses write: it fits the stored rectangle onto a screen, moves and
 * resizes, and only then adds the maximized state.
 */
#include "zor/ui/qt/dialogs/qt3dialog.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

#include "zor/base/array/array.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/dialogs/messagebox.h"

namespace zor::ui::qt {

namespace {

// Flags that already hold Qt::CustomizeWindowHint are taken as the caller's complete choice and
// pass unchanged.
Qt::WindowFlags decorated(Qt::WindowFlags flags) {
  if (flags.testFlag(Qt::CustomizeWindowHint)) return flags;
  // A system menu alone brings no close button on every window manager here.
  return flags | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

}  // namespace

// The kept rectangle starts as the freshly built widget's geometry, so getNormalGeometry and write
// have values before any move or resize event arrives.
Qt3Dialog::Qt3Dialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(defaultDialogParent(parent), decorated(flags)),
      normalLeft_(x()),
      normalTop_(y()),
      normalWidth_(width()),
      normalHeight_(height()) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  setModal(modal);
}

WString Qt3Dialog::getCaption() const { return toWString(windowTitle()); }

void Qt3Dialog::setCaption(const QString& caption) { setWindowTitle(caption); }

void Qt3Dialog::setCaption(std::u16string caption) { setCaption(fromWString(caption)); }

bool Qt3Dialog::isNormalState() const {
  return (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

// The base handler runs first, and the position is kept only in normal state, so moving a
// maximized window leaves the kept rectangle alone.
void Qt3Dialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!isNormalState()) return;
  normalLeft_ = x();
  normalTop_ = y();
}

// Like moveEvent, only sizes taken in normal state are kept.
void Qt3Dialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!isNormalState()) return;
  normalWidth_ = width();
  normalHeight_ = height();
}

QRect Qt3Dialog::getNormalGeometry() const {
  // Moves and resizes of a hidden window reach its events only when it is shown.
  if (isNormalState()) return QRect(pos(), size());
  // Minimized, maximized or full screen: the rectangle last kept while normal.
  return QRect(normalLeft_, normalTop_, normalWidth_, normalHeight_);
}

void Qt3Dialog::write(zor::base::Array& array) {
  using zor::base::undefinedIid;
  const QRect normal = getNormalGeometry();
  array.addInt(u"left", normal.x(), undefinedIid);
  array.addInt(u"top", normal.y(), undefinedIid);
  array.addInt(u"width", normal.width(), undefinedIid);
  array.addInt(u"height", normal.height(), undefinedIid);
  array.addBool(u"maximized", isMaximized(), undefinedIid);
  array.addBool(u"minimized", isMinimized(), undefinedIid);
  array.addBool(u"visible", isVisible(), undefinedIid);
}

// Bottom is clamped before top and left before right, so a rectangle taller than the area ends up
// aligned to its top and a wider one to its right. Example: area 0,0 1920x1080 and rectangle
// 1800,1000 300x200 give bottom 1199 > 1079, so top becomes 880; right 2099 > 1919, so left
// becomes 1620; result 1620,880 300x200.
QRect Qt3Dialog::fitIntoArea(QRect rectangle, const QRect& area) {
  if (!area.contains(rectangle)) {
    if (rectangle.bottom() > area.bottom()) rectangle.moveBottom(area.bottom());
    if (rectangle.left() < area.left()) rectangle.moveLeft(area.left());
    if (rectangle.right() > area.right()) rectangle.moveRight(area.right());
    if (rectangle.top() < area.top()) rectangle.moveTop(area.top());
  }
  // Growing keeps the top-left corner, so a raised side can reach past the area again.
  rectangle.setWidth(std::max(rectangle.width(), minimumRestoredSide));
  rectangle.setHeight(std::max(rectangle.height(), minimumRestoredSide));
  return rectangle;
}

void Qt3Dialog::read(zor::base::Array& array, bool) {
  // A missing key falls back to the dialog's current value.
  const QRect stored(array.getInt(u"left", x()), array.getInt(u"top", y()), array.getInt(u"width", width()),
                     array.getInt(u"height", height()));
  const bool maximized = array.getBool(u"maximized", isMaximized());
  // A corner on no screen is kept on the primary one.
  const QScreen* screen = QGuiApplication::screenAt(stored.topLeft());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  // Without any screen, the rectangle is fitted into itself; since it contains itself, only the
  // minimum size applies.
  const QRect restored = screen != nullptr ? fitIntoArea(stored, screen->availableGeometry()) : fitIntoArea(stored, stored);
  move(restored.topLeft());
  resize(restored.size());
  // Maximizing comes after the move and resize, and ORing keeps any other state bits.
  if (maximized) setWindowState(windowState() | Qt::WindowMaximized);
  // Stored as not visible: a restore before the first show shows nothing.
  if (isVisible()) setVisible(false);
}

}  // namespace zor::ui::qt
