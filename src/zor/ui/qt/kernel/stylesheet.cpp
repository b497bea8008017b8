/*
 * Builds style-sheet text: a selector from a widget's class and object name, and a colour
 * declaration that can be wrapped in that selector.
 */
#include "zor/ui/qt/kernel/stylesheet.h"

#include <QMetaObject>
#include <QWidget>

#include "zor/stringconverter.h"
#include "zor/ui/qt/kernel/conversion.h"

namespace zor::ui::qt {

WString styleSelector(const QWidget& widget) {
  // "::" is rewritten because a colon in a style-sheet selector starts a pseudo-state or
  // subcontrol.
  WString selector = StringConverter::replaceAll(toWString(QString::fromLatin1(widget.metaObject()->className())),
                                                 u"::", u"--");
  if (!widget.objectName().isEmpty()) selector += u"#" + toWString(widget.objectName());
  return selector;
}

WString colorStyle(const WString& property, const zor::base::Color& colour, const QWidget* widget) {
  WString declaration = property + zor::base::toColorText(colour) + u";";
  // Without a widget the bare declaration is returned, e.g. "color:#RRGGBB;".
  if (widget == nullptr) return declaration;
  return styleSelector(*widget) + u"{" + declaration + u"}";
}

}  // namespace zor::ui::qt
