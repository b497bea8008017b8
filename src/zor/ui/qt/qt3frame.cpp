/*
 * Builds Qt3Frame on qt3::Frame. Colours go through the widget's palette roles, the caption is
 * converted from UTF-16 to the window title, and the context-menu and read/write hooks do nothing
 * here.
 */
#include "zor/ui/qt/qt3frame.h"

#include <QPalette>

#include "zor/ui/qt/conversion.h"

namespace zor::ui::qt {

namespace {

void setRoleColor(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget.palette();
  // QPalette::All makes the colour hold in the active, inactive and disabled groups alike.
  palette.setColor(QPalette::All, role, colour);
  widget.setPalette(palette);
}

}  // namespace

Qt3Frame::Qt3Frame(QWidget* parent, const char* name, Qt::WindowFlags flags) : qt3::Frame(parent, name, flags) {}

// foregroundRole is the role the widget itself uses, so a changed role is coloured rather than a
// fixed one.
void Qt3Frame::setForegroundColor(const QColor& colour) { setRoleColor(*this, foregroundRole(), colour); }

void Qt3Frame::setBackgroundColor(const QColor& colour) { setRoleColor(*this, backgroundRole(), colour); }

void Qt3Frame::fillContextMenu(Qt3ContextMenuOwner&) {}

void Qt3Frame::extendContextMenu(Qt3ContextMenuOwner&) {}

void Qt3Frame::setCaption(std::u16string caption) { setWindowTitle(fromWString(caption)); }

void Qt3Frame::write(zor::base::Array&) {}

void Qt3Frame::read(zor::base::Array&, bool) {}

}  // namespace zor::ui::qt
