// Wide text and Qt text: the conversions used wherever a framework text meets a widget.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include "zor/base/value/color.h"
#include "zor/types.h"

class QWidget;

namespace zor::ui::qt {

// The same UTF-16 units; an empty text gives a null QString, not merely an empty one.
QString toQString(const WString& text);
// The same as toQString; the name used by widget constructors and setters.
inline QString fromWString(const WString& text) { return toQString(text); }
// The string's UTF-16 units.
WString toWString(const QString& text);

// The three channels with alpha 255.
QColor toQColor(const zor::base::Color& colour);

// Sets any widget's tool tip from a wide text.
void setToolTip(QWidget& widget, const WString& text);

// Gives the role of the widget's palette the colour in every colour group.
void setRoleColor(QWidget& widget, QPalette::ColorRole role, const QColor& colour);

}  // namespace zor::ui::qt
