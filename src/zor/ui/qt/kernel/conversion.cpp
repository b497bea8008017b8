/*
 * Converts between the framework's wide strings and QString by reinterpreting the same UTF-16
 * units without re-encoding. It also offers small helpers that set a widget's tool tip, colours
 * and palette roles.
 */
#include "zor/ui/qt/kernel/conversion.h"

#include <QWidget>

namespace zor::ui::qt {

QString toQString(const WString& text) {
  if (text.empty()) return QString();
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<int>(text.size()));
}

WString toWString(const QString& text) {
  return WString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QColor toQColor(const zor::base::Color& colour) { return QColor(colour.red, colour.green, colour.blue, 255); }

void setToolTip(QWidget& widget, const WString& text) { widget.setToolTip(fromWString(text)); }

void setRoleColor(QWidget& widget, QPalette::ColorRole role, const QColor& colour) {
  // A copy of the palette is changed and set back, because a widget's palette changes only through
  // setPalette.
  QPalette palette = widget.palette();
  palette.setColor(QPalette::All, role, colour);
  widget.setPalette(palette);
}

}  // namespace zor::ui::qt
