/*
 * Gives the framework frame empty persistence and menu hooks, a wide-text title slot, and a
 * ContextMenu on context-menu events.
 */
#include "zor/ui/qt/widgets/frame.h"

#include <QContextMenuEvent>

#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/menu.h"

namespace zor::ui::qt {

Frame::Frame(QWidget* parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

void Frame::write(zor::base::Array&) {}

void Frame::read(zor::base::Array&, bool) {}

void Frame::populateContextMenu(ContextMenu&) {}

void Frame::setWindowTitle(std::u16string title) { QWidget::setWindowTitle(fromWString(title)); }

void Frame::contextMenuEvent(QContextMenuEvent* event) {
  // The menu lives on the stack, so it is destroyed once exec returns.
  ContextMenu menu(this);
  menu.exec(event->globalPos(), nullptr);
}

}  // namespace zor::ui::qt
