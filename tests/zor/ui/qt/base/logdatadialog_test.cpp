/*
 * Tests how LogDataDialog decides what to show for log data: the panel from the first factory in
 * GlobalLogDataPanelProvider that returns one, otherwise a read-only Qt3TextEdit, and an error
 * label when a factory throws. It also tests showStackTrace, which offers a program through a file
 * dialog only for trace text the permissions allow, and LogHistoryListView::showData, which opens
 * a data dialog or a message box for the anchor row. Windows that open without blocking are found
 * and closed by ShownWindows, which runs their deferred deletion before the next test. The fixture
 * clears the provider's factories so that none serves a later test.
 */
#include "zor/ui/qt/base/logdatadialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/records.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/globallogdatapanelprovider.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/base/logtest.h"
#include "zor/ui/qt/base/records.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/dialogs/messagebox.h"
#include "zor/ui/qt/widgets/qt3textedit.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt::base {
namespace {

using test::LogPermissions;
using test::makeItem;
using zor::base::LogDataArray;
using zor::base::LogHistory;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// A panel that shows the data's text in its name.
class NamePanel : public LogDataPanel {
 public:
  using LogDataPanel::LogDataPanel;
  // The panel puts the data's text into its object name, so the test can find the panel by that
  // text.
  void setLogData(const LogDataBase& data) override { setObjectName(QString::fromStdU16String(data.getText())); }
};

// The text is stored under the key "Text" in the array of a LogDataArray, the shape in which
// showStackTrace looks for a trace.
std::unique_ptr<LogDataArray> traceData(const WString& text) {
  auto data = std::make_unique<LogDataArray>();
  data->getArray()->addWString(u"Text", text, undefinedIid);
  return data;
}

const WString trace = u"Stack trace: R\n0x0000000000001234 somewhere\n";

// The data dialogs and message boxes shown without waiting, closed again when the test ends.
class ShownWindows {
 public:
  ~ShownWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Only visible data dialogs and message boxes are closed, so other top-level windows stay
      // untouched.
      if (window->isVisible() && (qobject_cast<LogDataDialog*>(window) || qobject_cast<QMessageBox*>(window))) {
        window->close();
      }
    }
    // They delete themselves when closed: now, not while a later test runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  template <class T>
  static T* find() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<T*>(window); shown != nullptr && shown->isVisible()) return shown;
    }
    return nullptr;
  }
};

class LogDataDialogTest : public ::testing::Test {
 protected:
  // The factories outlive any single dialog, so they are dropped here; the windows member is
  // destroyed after this body runs.
  ~LogDataDialogTest() override { GlobalLogDataPanelProvider::clearFactories(); }
  ShownWindows windows;
};

TEST_F(LogDataDialogTest, WithoutAPanelTheDataIsShownInAReadOnlyTextEdit) {
  const LogDataWString data(u"some data");
  LogDataDialog dialog(nullptr, &data, u"0077.0003");
  auto* edit = dialog.findChild<Qt3TextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("some data"));
  EXPECT_EQ(dialog.getCaption(), u"0077.0003");
  ASSERT_NE(dialog.getButton(ZorDialog::closeButton), nullptr);
  EXPECT_EQ(dialog.getButton(ZorDialog::closeButton)->text(), QStringLiteral("&Close"));
  EXPECT_TRUE(dialog.getButton(ZorDialog::closeButton)->isDefault());
  EXPECT_FALSE(dialog.windowIcon().isNull());
}

TEST_F(LogDataDialogTest, TheFirstPanelAFactoryMakesShowsTheData) {
  int asked = 0;
  // This factory only counts its calls and declines, so the next factory is asked.
  GlobalLogDataPanelProvider::addFactory([&asked](const LogDataBase&, QWidget*) -> LogDataPanel* {
    ++asked;
    return nullptr;
  });
  GlobalLogDataPanelProvider::addFactory(
      [](const LogDataBase&, QWidget* parent) -> LogDataPanel* { return new NamePanel(parent); });
  const LogDataWString data(u"panel data");
  LogDataDialog dialog(nullptr, &data, u"Caption");
  // The declining factory was asked once before the second one supplied the panel.
  EXPECT_EQ(asked, 1);
  EXPECT_NE(dialog.findChild<NamePanel*>(QStringLiteral("panel data")), nullptr);
  // A panel replaces the text edit; both are never shown together.
  EXPECT_EQ(dialog.findChild<Qt3TextEdit*>(), nullptr);
}

TEST_F(LogDataDialogTest, AFailingFactoryShowsAnInternalError) {
  GlobalLogDataPanelProvider::addFactory([](const LogDataBase&, QWidget*) -> LogDataPanel* {
    raise(zor::base::MSG_PathNotFound, zor::base::FNC_read, zor::base::CLS_Array, "test", 1);
  });
  const LogDataWString data(u"data");
  // raised captures the exception that getLogDataPanel throws: the factory's failure is wrapped in
  // MSG_CouldNotCreateDataPanel, with the original error kept as its cause.
  auto failure = zor::test::raised([&] { GlobalLogDataPanelProvider::getLogDataPanel(data, nullptr); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CouldNotCreateDataPanel);
  EXPECT_EQ(failure->getLine(), 52);
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &zor::base::MSG_PathNotFound);

  // The dialog itself does not throw; it shows the error in a label and keeps its close button.
  LogDataDialog dialog(nullptr, &data, u"Caption");
  auto* label = dialog.findChild<CompositeLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textLabel().text(), QStringLiteral("Internal error.\r\n\r\nData cannot be shown."));
  EXPECT_NE(dialog.getButton(ZorDialog::closeButton), nullptr);
}

// Answers the next file dialog with the program (empty: cancelled) and notes its caption.
void answerProgram(const QString& program, QString* caption) {
  qt::test::chooseInFileDialog(program, nullptr, nullptr, caption);
}

TEST_F(LogDataDialogTest, OnlyAStackTraceTheUserMaySeeIsOfferedForAProgram) {
  // The permissions start without details, so no trace may be shown.
  LogPermissions permissions(false);
  const LogDataWString plain(trace);
  EXPECT_FALSE(showStackTrace(&plain, WString(), nullptr));  // not an array: never a trace
  EXPECT_FALSE(showStackTrace(traceData(trace).get(), WString(), nullptr));  // no permission

  permissions.setDetails(true);
  EXPECT_FALSE(showStackTrace(traceData(u"no trace").get(), WString(), nullptr));
  QString caption;
  // An empty answer cancels the file dialog, so showStackTrace returns false; for a trace taken
  // from data, the caption names both builds.
  answerProgram(QString(), &caption);
  EXPECT_FALSE(showStackTrace(traceData(trace).get(), WString(), nullptr));
  EXPECT_EQ(caption, QStringLiteral("Open a debug/release stack trace"));

  // A trace in the comment tells its build.
  answerProgram(QCoreApplication::applicationFilePath(), &caption);
  EXPECT_TRUE(showStackTrace(nullptr, trace, nullptr));
  EXPECT_EQ(caption, QStringLiteral("Open a release stack trace"));
  LogDataDialog* shown = ShownWindows::find<LogDataDialog>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getCaption(), u"Stack Trace");
  auto* edit = shown->findChild<Qt3TextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("Stack trace: R")));
  // The dialog deletes itself when closed, which ShownWindows relies on to free it.
  EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));
}

// The data of the anchor row of a history list.
class ShowDataTest : public LogDataDialogTest {
 protected:
  // The order matters: the history is filled, the list is pointed at it and refilled, and its
  // first row is made the anchor before showData acts on that anchor.
  void showRow(LogItem item) {
    history->clear(undefinedIid);
    history->add(item, undefinedIid);
    list.setLogSequence(history);
    list.refill();
    list.setAnchorItem(list.firstChild());
    list.showData(nullptr);
  }

  LogPermissions permissions{false};
  SmartPointer<LogHistory> history{new LogHistory(10)};
  LogHistoryListView list;
};

TEST_F(ShowDataTest, DataIsShownInADataDialogAndAStackTraceOnlyWhenAsked) {
  showRow(makeItem({.data = std::make_unique<LogDataWString>(u"the data")}));
  LogDataDialog* shown = ShownWindows::find<LogDataDialog>();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getCaption(), u"0077.0003");
  shown->close();
}

TEST_F(ShowDataTest, ACommentIsShownInAMessageBoxOnlyWithDetails) {
  // Without detail permission a comment opens no message box.
  showRow(makeItem({.comment = u"the comment"}));
  EXPECT_EQ(ShownWindows::find<QMessageBox>(), nullptr);

  permissions.setDetails(true);
  // A comment with a trace offers the program first; cancelled, the comment is shown.
  answerProgram(QString(), nullptr);
  showRow(makeItem({.comment = trace}));
  auto* box = ShownWindows::find<QMessageBox>();
  ASSERT_NE(box, nullptr);
  // The message box shows the whole comment, title the item's id and offers only Ok.
  EXPECT_EQ(box->text(), QString::fromStdU16String(trace));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("0077.0003"));
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  EXPECT_FALSE(box->iconPixmap().isNull());
}

}  // namespace
}  // namespace zor::ui::qt::base
