// Style-sheet texts: the selector of a widget's class and object, and colour declarations.
#pragma once

#include "zor/base/value/color.h"
#include "zor/types.h"

class QWidget;

namespace zor::ui::qt {

// The widget's meta-object class name with "::" written "--", followed by "#" and the object name
// when it has one ("zor--ui--qt--Qt3Frame#titleFrame").
WString styleSelector(const QWidget& widget);

// The property ("color:" or "background-color:") followed by the colour's "#RRGGBB" text and ";";
// with a widget, wrapped as selector + "{" + declaration + "}".
WString colorStyle(const WString& property, const zor::base::Color& colour, const QWidget* widget = nullptr);

}  // namespace zor::ui::qt
