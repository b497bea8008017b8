/*
 * Tests the Graphviz dump of a widget tree: a lone widget, a tree of parents, children, nested
 * clusters and a non-widget, a real dialog read by the dot program, and the context menu command
 * that writes a chosen widget's dump to a file. dump writes through an ASCII encoder into a memory
 * stream, and linesOf splits the result at CR LF so whole lines can be compared.
 */
#include "zor/ui/qt/util/dotdump.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/tempdrive.h"
#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/codec/ascii7bitencoder.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/io/memorystream.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/popupmenu.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/uitest.h"
#include "zor/ui/qt/dialogs/zordialog.h"

namespace zor::ui::qt {
namespace {

using zor::base::SmartPointer;

// The dump as text, and its lines without their CR LF (a line without one fails the test).
std::string dump(const QObject& object, bool withParents = true, bool withChildren = true, bool withNonWidgets = true) {
  SmartPointer<zor::base::MemoryStream> stream(new zor::base::MemoryStream(4096));
  // Characters outside 7-bit ASCII are written as '?', as the é of the object name below shows.
  SmartPointer<zor::base::TextWriter> writer(new zor::base::TextWriter(stream, new zor::base::Ascii7BitEncoder(u'?')));
  writeDotDump(*writer, object, withParents, withChildren, withNonWidgets);
  // Takes exactly the bytes written so far from the stream's buffer.
  return std::string(reinterpret_cast<const char*>(stream->getBuffer()), stream->getSize());
}

// "ab\r\ncd\r\n" gives {"ab", "cd"}; a trailing piece without CR LF fails the test and is not
// returned.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// A plain Qt class is drawn grey, and the dumped widget itself gets three peripheries.
TEST(DotDumpTest, ALoneQtWidgetIsOneGreyNodeWithThreePeripheries) {
  QWidget alone;
  EXPECT_EQ(linesOf(dump(alone)),
            (std::vector<std::string>{"digraph widget {", "  graph [ rankdir = LR ];",
                                      "  \"w\" [ label = \"QWidget\", color = grey, fontcolor = grey, peripheries = 3 ];",
                                      "}"}));
}

// Parents are numbered p1 upwards and children c1 onwards, depth first; a child with children of
// its own gets a nested cluster, and the non-widget is dotted. Quotes and the backslash in the
// name are escaped and the é becomes '?'.
TEST(DotDumpTest, ParentsChildrenAndClustersFollowTheTree) {
  Qt3Frame top(nullptr, "top");
  QWidget middle(&top);
  Qt3Frame chosen(&middle, "chosen");
  auto* first = new Label(&chosen);
  first->setObjectName(QStringLiteral("say \"hi\"\\ \u00e9"));
  auto* second = new QWidget(&chosen);
  new QWidget(second);
  new QObject(&chosen);  // not a widget
  const std::vector<std::string> expected{
      R"(digraph widget {)",
      R"(  graph [ rankdir = LR ];)",
      R"(  "w" [ label = "Qt3Frame\n\"chosen\"", peripheries = 3 ];)",
      R"(  "p1" [ label = "QWidget", color = grey, fontcolor = grey, peripheries = 2 ];)",
      R"(  "p1" -> "w" [ label = "" ];)",
      R"(  "p2" [ label = "Qt3Frame\n\"top\"", peripheries = 2 ];)",
      R"(  "p2" -> "p1" [ label = "" ];)",
      R"(  subgraph cluster_w {)",
      R"(    label = "zor::ui::qt::Qt3Frame";)",
      R"(    color = white;)",
      R"(    fontcolor = lightgrey;)",
      R"(    "c1" [ label = "Label\n\"say \"hi\"\\ ?\"" ];)",
      R"(    "w" -> "c1" [ label = "" ];)",
      R"(    "c2" [ label = "QWidget", color = grey, fontcolor = grey ];)",
      R"(    "w" -> "c2" [ label = "" ];)",
      R"(    subgraph cluster_c2 {)",
      R"(      label = "QWidget";)",
      R"(      color = white;)",
      R"(      fontcolor = lightgrey;)",
      R"(      "c3" [ label = "QWidget", color = grey, fontcolor = grey ];)",
      R"(      "c2" -> "c3" [ label = "" ];)",
      R"(    })",
      R"(    "c4" [ label = "QObject", color = grey, fontcolor = grey, style = dotted ];)",
      R"(    "w" -> "c4" [ label = "", style = dotted ];)",
      R"(  })",
      R"(})"};
  EXPECT_EQ(linesOf(dump(chosen)), expected);

  // Without parents, children or non-widgets.
  EXPECT_EQ(linesOf(dump(chosen, false, false, true)).size(), 4u);
  const std::string widgetsOnly = dump(chosen, true, true, false);
  EXPECT_EQ(widgetsOnly.find("QObject"), std::string::npos);
}

TEST(DotDumpTest, GraphvizReadsTheDumpOfARealDialog) {
  // The shell's command -v tells whether dot is on the path.
  if (std::system("command -v dot > /dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  zor::test::TempDrive drive;
  ZorDialog dialog(nullptr, nullptr, "dialog \"quoted\"");
  dialog.setButtons(ZorDialog::okButton | ZorDialog::cancelButton, ZorDialog::okButton, true);
  const std::string dotFile = drive.tempDir() + "/dialog.dot";
  // The dialog's work frame is dumped, with its parents and children.
  zor::test::TempDrive::writeFile(dotFile, dump(*dialog.getWorkFrame()));
  // Paths are put in single quotes, and dot's error output goes into the command's output.
  const std::string command = "dot -Tsvg '" + dotFile + "' -o '" + drive.tempDir() + "/dialog.svg' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(zor::test::TempDrive::readFile(drive.tempDir() + "/dialog.svg").find("<svg"), std::string::npos);
}

// The menus' command: a save dialog, then the file.
TEST(DotDumpTest, TheMenuEntryWritesTheChosenWidgetToTheChosenFile) {
  zor::test::TempDrive drive;
  test::GrantedPermission granted(*zor::base::DumpToDotView);
  Qt3Frame parent(nullptr, "parent");
  Qt3Frame child(&parent, "child");
  Qt3ContextMenuOwner owner;
  owner.collectContextMenu(&child);
  // The child and its parent are the two widgets the menu offers to dump.
  ASSERT_EQ(owner.dumpWidgets().size(), 2);

  const QString path = QString::fromStdString(drive.tempDir() + "/tree");
  // Queued before dotDump, whose dialog then takes the answer.
  test::chooseInFileDialog(path);
  // Entry 1 is the parent, and ".dot" is added to the chosen path "tree".
  owner.dotDump(1);
  const std::string written = zor::test::TempDrive::readFile(drive.tempDir() + "/tree.dot");
  EXPECT_EQ(written, dump(parent));

  test::chooseInFileDialog(QString());  // cancelled: nothing happens
  owner.dotDump(0);
  // There are only two entries, so index 5 names none; the test only needs the call to return.
  owner.dotDump(5);  // no such entry
}

}  // namespace
}  // namespace zor::ui::qt
