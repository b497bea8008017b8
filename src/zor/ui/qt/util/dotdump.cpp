/*
 * Writes a Graphviz DOT description of a Qt object tree. DotWriter formats lines, nodes and edges
 * onto a TextWriter, walking the parent chain upward and the children downward by recursion.
 * writeDotDump opens and closes the digraph and decides which parts are written. saveDotDump asks
 * for a file and feeds the dump through a 7-bit ASCII writer.
 */
#include "zor/ui/qt/util/dotdump.h"

#include <QObject>
#include <QWidget>

#include <string>

#include "zor/base/codec/ascii7bitencoder.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/io/bufferedfilestream.h"
#include "zor/base/parameter/filefilter.h"
#include "zor/base/text/developmenttext.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/dialogs/filedialog.h"

namespace zor::ui::qt {

namespace {

class DotWriter {
 public:
  DotWriter(zor::base::TextWriter& writer, bool withNonWidgets) : writer_(writer), withNonWidgets_(withNonWidgets) {}

  // Each line is indented by the given number of spaces and ends in CR LF.
  void line(int indent, const WString& text) { writer_.write(WString(static_cast<std::size_t>(indent), u' ') + text + u"\r\n"); }

  void node(int indent, const WString& name, const QObject& object, const WString& style, int peripheries) {
    // metaObject gives the most derived class that has its own meta object, so a subclass without
    // Q_OBJECT shows its base class's name.
    const QString className = QString::fromLatin1(object.metaObject()->className());
    WString text = u"\"" + name + u"\" [ label = \"" + label(object) + u"\"";
    if (!className.startsWith(QLatin1String("zor::"))) text += u", color = grey, fontcolor = grey";
    if (!style.empty()) text += u", style = " + style;
    // One periphery is the DOT default, so it is not written.
    if (peripheries != 1) text += u", peripheries = " + StringConverter::toWString(peripheries);
    line(indent, text + u" ];");
  }

  void edge(int indent, const WString& from, const WString& to, const WString& style) {
    WString text = u"\"" + from + u"\" -> \"" + to + u"\" [ label = \"\"";
    if (!style.empty()) text += u", style = " + style;
    line(indent, text + u" ];");
  }

  void parents(const QObject& object) {
    // The first edge points at the object itself. Each ancestor then points at the one below it,
    // giving p2 -> p1 -> w.
    WString previous = u"w";
    int count = 0;
    for (const QObject* parent = object.parent(); parent != nullptr; parent = parent->parent()) {
      const bool widget = parent->isWidgetType();
      // A skipped non-widget gets no number, and the next ancestor's edge skips over it to the
      // last node written.
      if (!widget && !withNonWidgets_) continue;
      const WString name = u"p" + StringConverter::toWString(++count);
      const WString style = widget ? WString() : WString(u"dotted");
      node(2, name, *parent, style, widget ? 2 : 1);
      edge(2, name, previous, style);
      previous = name;
    }
  }

  void children(int indent, const QObject& object, const WString& parentName) {
    const QObjectList& list = object.children();
    if (list.isEmpty()) return;
    // The cluster is named after its parent node, as in "cluster_w" or "cluster_c3", and Graphviz
    // draws subgraphs named "cluster..." as a box.
    line(indent, u"subgraph cluster_" + parentName + u" {");
    line(indent + 2, u"label = \"" + toWString(QString::fromLatin1(object.metaObject()->className())) + u"\";");
    line(indent + 2, u"color = white;");
    line(indent + 2, u"fontcolor = lightgrey;");
    for (const QObject* child : list) {
      const bool widget = child->isWidgetType();
      if (!widget && !withNonWidgets_) continue;
      // counter_ is shared by the whole recursion. For w with children A and B, where A has child
      // X, the names are A c1, X c2 and B c3.
      const WString name = u"c" + StringConverter::toWString(++counter_);
      const WString style = widget ? WString() : WString(u"dotted");
      node(indent + 2, name, *child, style, 1);
      edge(indent + 2, parentName, name, style);
      children(indent + 2, *child, name);
    }
    line(indent, u"}");
  }

 private:
  // The class without "zor::ui::qt::", then the object name in quotes on a line of its own.
  static WString label(const QObject& object) {
    QString className = QString::fromLatin1(object.metaObject()->className());
    // 13 is the length of "zor::ui::qt::", so "zor::ui::qt::LineEdit" becomes "LineEdit".
    if (className.startsWith(QLatin1String("zor::ui::qt::"))) className.remove(0, 13);
    WString text = toWString(className);
    const QString name = object.objectName();
    // The written \n is DOT's line break inside a label. An object named ab gives
    // LineEdit\n\"ab\".
    if (!name.isEmpty()) text += u"\\n\\\"" + escaped(toWString(name)) + u"\\\"";
    return text;
  }

  // A name cannot end the quoted label early.
  static WString escaped(const WString& name) {
    WString text;
    for (char16_t unit : name) {
      // For example, ab"c is written as ab\"c.
      if (unit == u'"' || unit == u'\\') text += u'\\';
      text += unit;
    }
    return text;
  }

  zor::base::TextWriter& writer_;
  bool withNonWidgets_;
  int counter_ = 0;
};

}  // namespace

void writeDotDump(zor::base::TextWriter& writer, const QObject& object, bool withParents, bool withChildren,
                  bool withNonWidgets) {
  DotWriter dot(writer, withNonWidgets);
  dot.line(0, u"digraph widget {");
  dot.line(2, u"graph [ rankdir = LR ];");
  // Three peripheries mark the dumped object among its ancestors and descendants.
  dot.node(2, u"w", object, WString(), 3);
  if (withParents) dot.parents(object);
  if (withChildren) dot.children(2, object, u"w");
  dot.line(0, u"}");
}

void saveDotDump(QWidget& widget, QWidget* dialogParent, os::WindowsPath& lastPath) {
  const zor::base::FileFilter filter(u"DOT Files", u"*.dot");
  const os::WindowsPath path = saveAsDialog(lastPath, filter, 0, dialogParent,
                                            translate(zor::base::markDevelopmentText(u"Save DOT Dump")), false);
  // An empty path ends here, leaving lastPath unchanged.
  if (path.getText().empty()) return;
  // lastPath takes the choice before writing, so it is kept even when writing fails.
  lastPath = path;
  try {
    zor::base::SmartPointer<zor::base::BufferedFileStream> stream(new zor::base::BufferedFileStream());
    stream->open(path, 4);
    zor::base::SmartPointer<zor::base::TextWriter> writer(
        new zor::base::TextWriter(stream, new zor::base::Ascii7BitEncoder(u'?')));
    writeDotDump(*writer, widget, true, true, true);
    // Flushing pushes the buffered text to the file before the stream is released.
    stream->flush();
  } catch (const Exception&) {
    // A diagnostic: what was written stays, nothing is said.
  }
}

}  // namespace zor::ui::qt
