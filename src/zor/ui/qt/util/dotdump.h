// The widget-tree dump: an object, the chain of its parents and all its descendants written as a
// Graphviz DOT graph, and the command of the context menus' "Dump to Dot" entries.
#pragma once

#include "zor/os/windowspath.h"

class QObject;
class QWidget;

namespace zor {
namespace base {
class TextWriter;
}

namespace ui {
namespace qt {

// Lines end in CR LF. The object is the node "w" (three peripheries), its ancestors "p1", "p2", ...
// (nearest first, two peripheries), its descendants "c1", "c2", ... in depth-first order, the children
// of each object in a cluster labelled with the object's class. Objects that are not widgets are drawn
// dotted, and only `withNonWidgets`; classes outside the framework are grey; "zor::ui::qt::" is left
// out of the labels. Double quotes and backslashes in object names are escaped.
void writeDotDump(zor::base::TextWriter& writer, const QObject& object, bool withParents, bool withChildren,
                  bool withNonWidgets);

// Asks for a file, starting at `lastPath` (which then keeps the choice), and writes the dump of the
// widget with parents, children and non-widgets into it in 7-bit ASCII. Cancelled, nothing happens; a
// failure ends the dump without a word, leaving what was written.
void saveDotDump(QWidget& widget, QWidget* dialogParent, os::WindowsPath& lastPath);

}  // namespace qt
}  // namespace ui
}  // namespace zor
