/*
 * Routes framework colours through QColor into setRoleColor for the widget's foreground or
 * background role. A context menu is shown by filling a plain owner menu with the frame's own
 * entries, then the ancestors' entries through the walk. extendContextMenu, write and read do
 * nothing here.
 */
#include "zor/ui/qt/widgets/qt3frame.h"

#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/popupmenu.h"

namespace zor::ui::qt {

Qt3Frame::Qt3Frame(QWidget* parent, const char* name, Qt::WindowFlags flags) : qt3::Frame(parent, name, flags) {}

void Qt3Frame::setForegroundColor(const QColor& colour) { setRoleColor(*this, foregroundRole(), colour); }

void Qt3Frame::setForegroundColor(zor::base::Color colour) { setForegroundColor(toQColor(colour)); }

void Qt3Frame::setBackgroundColor(const QColor& colour) { setRoleColor(*this, backgroundRole(), colour); }

void Qt3Frame::setBackgroundColor(zor::base::Color colour) { setBackgroundColor(toQColor(colour)); }

void Qt3Frame::fillContextMenu(Qt3ContextMenuOwner&) {}

void Qt3Frame::showContextMenu(const QPoint& position) {
  // The owner lives on the stack, so the menu is gone on return; the chosen id is not used.
  Qt3ContextMenuOwner owner;
  fillContextMenu(owner);
  owner.collectContextMenu(this);
  owner.exec(position, -1);
}

void Qt3Frame::extendContextMenu(Qt3ContextMenuOwner&) {}

void Qt3Frame::setCaption(std::u16string caption) { setWindowTitle(fromWString(caption)); }

void Qt3Frame::write(zor::base::Array&) {}

void Qt3Frame::read(zor::base::Array&, bool) {}

}  // namespace zor::ui::qt
