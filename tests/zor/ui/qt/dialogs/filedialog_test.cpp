/*
 * Tests the file dialog helpers: turning Windows paths into the host paths Qt's dialogs use and
 * back, the extension the chosen save filter gives, the question before an existing file is
 * replaced, rescue file names, and saving under a rescue name when the dialog fails. Most tests
 * pass a ScriptedSaveDialog function in place of Qt's save dialog, so each opening is recorded and
 * answered in turn. Message boxes are answered ahead of time through whenModal handlers. The
 * fixture makes drive C and its "out" directory on a temporary drive before each test. The last
 * test drives Qt's real dialogs.
 */
#include "zor/ui/qt/dialogs/filedialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>

#include <deque>
#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "support/tempdrive.h"
#include "zor/stringconverter.h"
#include "zor/os/filesystem.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

using zor::base::FileFilter;
using zor::test::TempDrive;

// Comparing paths as std::string lets a failed EXPECT_EQ print both sides as text.
std::string narrow(const WString& text) { return StringConverter::toString(text); }

// One call of the save dialog as the code under test made it, and what the stand-in answers.
struct DialogCall {
  // The host path the dialog opened at.
  QString start;
  // The filter list as Qt takes it: entries "Name (pattern)" joined by ";;".
  QString filters;
  // The filter offered as selected, read before the answer can change it.
  QString selectedFilter;
};

// Stands in for Qt's save dialog: returns scripted host paths and filter choices in turn.
class ScriptedSaveDialog {
 public:
  struct Answer {
    QString hostPath;  // empty: cancelled
    QString filter;    // empty: the filter stays as offered
  };
  // Answers are used front to back, one for each opening of the dialog.
  explicit ScriptedSaveDialog(std::deque<Answer> answers) : answers_(std::move(answers)) {}

  // The function captures this, so the ScriptedSaveDialog must outlive every call of it. Each call
  // is recorded before it is answered, so an opening beyond the script still shows in calls.
  SaveFileDialog function() {
    return [this](QWidget*, const QString&, const QString& start, const QString& filters, QString* selected) {
      calls.push_back({start, filters, *selected});
      if (answers_.empty()) {
        ADD_FAILURE() << "the dialog opened once too often";
        return QString();
      }
      Answer answer = answers_.front();
      answers_.pop_front();
      // With an empty answer filter, *selected keeps what the code under test offered.
      if (!answer.filter.isEmpty()) *selected = answer.filter;
      return answer.hostPath;
    };
  }
  std::vector<DialogCall> calls;

 private:
  std::deque<Answer> answers_;
};

class FileDialogTest : public ::testing::Test {
 protected:
  // Filter index 0 is "Log files" and 1 is "All files"; the tests pass these indices. Both
  // directories exist before any path under them is used.
  FileDialogTest() {
    filter_.add(u"Log files", u"*.log");
    filter_.add(u"All files", u"*.*");
    TempDrive::makeDirectory(drive_.driveC());
    TempDrive::makeDirectory(host("out"));
  }

  // The host path of a place on drive C.
  std::string host(const std::string& relative) const { return drive_.driveC() + "/" + relative; }
  QString qhost(const std::string& relative) const { return QString::fromStdString(host(relative)); }

  TempDrive drive_;
  FileFilter filter_;
};

// Drive C maps to the temporary drive and Z to the host root. A drive with no host place (Q) gives
// a null QString. An empty path gives empty in both directions.
TEST_F(FileDialogTest, PathsCrossBetweenWindowsAndHostFormHere) {
  EXPECT_EQ(toDialogPath(os::WindowsPath(u"C:\\out\\report.log")), qhost("out/report.log"));
  EXPECT_EQ(fromDialogPath(qhost("out/report.log")).getText(), u"C:\\out\\report.log");
  EXPECT_EQ(fromDialogPath(QString::fromStdString(drive_.driveC())).getText(), u"C:\\");
  EXPECT_EQ(toDialogPath(os::WindowsPath(u"Z:\\usr\\share")), QStringLiteral("/usr/share"));
  EXPECT_EQ(fromDialogPath(QStringLiteral("/usr/share")).getText(), u"Z:\\usr\\share");
  EXPECT_TRUE(toDialogPath(os::WindowsPath()).isNull());
  EXPECT_TRUE(fromDialogPath(QString()).getText().empty());
  EXPECT_TRUE(toDialogPath(os::WindowsPath(u"Q:\\nowhere")).isNull());
}

TEST_F(FileDialogTest, TheFilterOfTheChosenEntryGivesTheExtension) {
  struct Case {
    const char* what;
    const char* typed;
    QString filter;
    const char16_t* expected;
  };
  // "Log files" is preselected. With it, "out/report.txt" becomes report.log, and REPORT.LOG keeps
  // its own case. "All files", or a filter not in the list, keeps what was typed.
  const std::vector<Case> cases = {
      {"no extension typed", "out/report", {}, u"C:\\out\\report.log"},
      {"another extension typed", "out/report.txt", {}, u"C:\\out\\report.log"},
      {"the same extension in other case", "out/REPORT.LOG", {}, u"C:\\out\\REPORT.LOG"},
      {"all files keep what was typed", "out/report.txt", QStringLiteral("All files (*.*)"), u"C:\\out\\report.txt"},
      {"an unknown filter keeps what was typed", "out/report.txt", QStringLiteral("Other (*.x)"),
       u"C:\\out\\report.txt"},
  };
  for (const Case& c : cases) {
    ScriptedSaveDialog dialog({{qhost(c.typed), c.filter}});
    const os::WindowsPath chosen =
        saveAsDialog(os::WindowsPath(u"C:\\out\\start.log"), filter_, 0, nullptr, u"Save", false, dialog.function());
    EXPECT_EQ(narrow(chosen.getText()), narrow(c.expected)) << c.what;
    ASSERT_EQ(dialog.calls.size(), 1u) << c.what;
    // The Windows start path C:\out\start.log reaches the dialog as its host form.
    EXPECT_EQ(dialog.calls[0].start, qhost("out/start.log"));
    EXPECT_EQ(dialog.calls[0].filters, QStringLiteral("Log files (*.log);;All files (*.*)"));
    EXPECT_EQ(dialog.calls[0].selectedFilter, QStringLiteral("Log files (*.log)"));
  }
}

TEST_F(FileDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  TempDrive::writeFile(host("out/old.log"), "old");
  struct Case {
    const char* what;
    bool withoutQuestion;
    std::vector<QString> answers;  // buttons pressed in the replace questions
    std::deque<ScriptedSaveDialog::Answer> choices;
    const char16_t* expected;
    std::size_t dialogs;
  };
  // "No" reopens the dialog, and the second answer "out/new" gets .log. With withoutQuestion,
  // "out/old" becomes the existing old.log and no box appears. A cancelled dialog gives an empty
  // path.
  const std::vector<Case> cases = {
      {"Yes replaces", false, {QStringLiteral("&Yes")}, {{qhost("out/old.log"), {}}}, u"C:\\out\\old.log", 1},
      {"Cancel gives nothing", false, {QStringLiteral("&Cancel")}, {{qhost("out/old.log"), {}}}, u"", 1},
      {"No opens the dialog again at the file", false, {QStringLiteral("&No")},
       {{qhost("out/old.log"), {}}, {qhost("out/new"), {}}}, u"C:\\out\\new.log", 2},
      {"without question", true, {}, {{qhost("out/old"), {}}}, u"C:\\out\\old.log", 1},
      {"a new file needs no question", false, {}, {{qhost("out/fresh.log"), {}}}, u"C:\\out\\fresh.log", 1},
      {"a cancelled dialog", false, {}, {{QString(), {}}}, u"", 1},
  };
  for (const Case& c : cases) {
    std::vector<QString> texts;
    // One handler is registered for each box the case expects, in order. Each handler records the
    // box's text before pressing its button.
    for (const QString& button : c.answers) {
      test::whenModal([button, &texts](QWidget& box) {
        texts.push_back(static_cast<QMessageBox&>(box).text());
        QTest::mouseClick(test::findButton(box, button), Qt::LeftButton);
      }, "QMessageBox");
    }
    ScriptedSaveDialog dialog(c.choices);
    const os::WindowsPath chosen = saveAsDialog(os::WindowsPath(u"C:\\out\\start.log"), filter_, 0, nullptr, u"Save",
                                                c.withoutQuestion, dialog.function());
    EXPECT_EQ(narrow(chosen.getText()), narrow(c.expected)) << c.what;
    EXPECT_EQ(dialog.calls.size(), c.dialogs) << c.what;
    EXPECT_EQ(texts.size(), c.answers.size()) << c.what;
    for (const QString& text : texts) {
      EXPECT_EQ(text, QStringLiteral("File 'C:\\out\\old.log' already exists.\nReplace existing file?")) << c.what;
    }
    // The second opening starts at the file the user refused to replace.
    if (c.dialogs == 2) {
      EXPECT_EQ(dialog.calls[1].start, qhost("out/old.log")) << c.what;
    }
  }
}

// Rescue names count from 1 in ten digits. Number 1 is a file, so it is skipped. Number 2 is only
// a directory, so it is chosen. An empty extension takes the original's (.txt). A path ending in a
// separator names the directory itself.
TEST_F(FileDialogTest, RescueNamesSkipTakenFilesButNotDirectories) {
  TempDrive::writeFile(host("out/rescue0000000001.log"), "taken");
  TempDrive::makeDirectory(host("out/rescue0000000002.log"));
  EXPECT_EQ(findRescueFileName(os::WindowsPath(u"C:\\out\\data.txt"), u".log", 10).getText(),
            u"C:\\out\\rescue0000000002.log");
  EXPECT_EQ(findRescueFileName(os::WindowsPath(u"C:\\out\\data.txt"), u"", 10).getText(),
            u"C:\\out\\rescue0000000001.txt");
  EXPECT_EQ(findRescueFileName(os::WindowsPath(u"C:\\out\\"), u".log", 10).getText(),
            u"C:\\out\\rescue0000000002.log");
}

TEST_F(FileDialogTest, TheRescueSearchEndsWithAClearError) {
  for (const char* name : {"out/rescue0000000001.log", "out/rescue0000000002.log", "out/rescue0000000003.log"}) {
    TempDrive::writeFile(host(name), "taken");
  }
  // With the limit 3 and numbers 1 to 3 taken, the search raises an error naming the directory.
  // Raising the limit to 4 finds number 4.
  auto exception = zor::test::raised([] { findRescueFileName(os::WindowsPath(u"C:\\out\\x.log"), u"", 3); });
  ASSERT_TRUE(exception.has_value());
  EXPECT_EQ(exception->getReason(), &MSG_NoFreeRescueFileName);
  EXPECT_EQ(exception->getReasonText(), u"\uE000No free rescue file name is left in 'C:\\out'.");
  EXPECT_EQ(findRescueFileName(os::WindowsPath(u"C:\\out\\x.log"), u"", 4).getText(), u"C:\\out\\rescue0000000004.log");
}

// rescue0000000001.log is taken, so the failing dialog leads to number 2. The user is told through
// a box answered with Ok. One Error item is logged, carrying the raised error as its cause. The
// box says "will be saved" while the log says "is saved".
TEST_F(FileDialogTest, AFailingDialogSavesUnderARescueNameAndSaysSo) {
  TempDrive::writeFile(host("out/rescue0000000001.log"), "taken");
  zor::test::LogCapture log;
  QString told;
  test::whenModal([&told](QWidget& box) {
    told = static_cast<QMessageBox&>(box).text();
    QTest::mouseClick(test::findButton(box, QStringLiteral("&Ok")), Qt::LeftButton);
  }, "QMessageBox");
  const SaveFileDialog failing = [](QWidget*, const QString&, const QString&, const QString&, QString*) -> QString {
    raise(MSG_InternalError15, FNC_saveAsDialog, CLS_FileDialog, "test", 1);
  };
  const os::WindowsPath saved =
      saveAsDialog(os::WindowsPath(u"C:\\out\\session.log"), filter_, 0, nullptr, u"Save", false, failing);
  EXPECT_EQ(saved.getText(), u"C:\\out\\rescue0000000002.log");
  EXPECT_EQ(told, QStringLiteral("Error in save dialog. The file will be saved as 'C:\\out\\rescue0000000002.log'."));
  ASSERT_EQ(log.items().size(), 1u);
  const LogItemBase& item = *log.items()[0];
  EXPECT_EQ(item.getReason(), &MSG_ErrorInSaveDialog);
  EXPECT_EQ(item.getType(), logtype::Error);
  EXPECT_EQ(item.getReasonText(), u"\uE000Error in save dialog. The file is saved as 'C:\\out\\rescue0000000002.log'.");
  ASSERT_NE(item.getCause(), nullptr);
  EXPECT_EQ(item.getCause()->getReason(), &MSG_InternalError15);

  // Any other failure is written without a cause; the all-files filter gives no extension.
  test::clickWhenModal(QStringLiteral("&Ok"));
  const SaveFileDialog throwing = [](QWidget*, const QString&, const QString&, const QString&, QString*) -> QString {
    throw std::bad_alloc();
  };
  // Filter index 1 ("All files") gives no extension, so .txt comes from session.txt.
  // rescue0000000001.txt is free because the taken file is .log. An exception that is not the
  // framework's own is logged as an unknown error without a cause.
  EXPECT_EQ(saveAsDialog(os::WindowsPath(u"C:\\out\\session.txt"), filter_, 1, nullptr, u"Save", false, throwing)
                .getText(),
            u"C:\\out\\rescue0000000001.txt");
  ASSERT_EQ(log.items().size(), 2u);
  EXPECT_EQ(log.items()[1]->getReason(), &MSG_UnknownErrorInSaveDialog);
  EXPECT_EQ(log.items()[1]->getCause(), nullptr);
}

// chooseInFileDialog answers the next real Qt dialog with a host path, or cancels it on an empty
// one. It reports the directory and the filter that dialog opened with.
TEST_F(FileDialogTest, QtsDialogsRunOnTheHostPlaces) {
  TempDrive::writeFile(host("out/a.log"), "a");
  TempDrive::makeDirectory(host("out/sub"));
  QString directory;
  QString selected;

  test::chooseInFileDialog(qhost("out/a.log"), &directory, &selected);
  EXPECT_EQ(getOpenFileName(os::WindowsPath(u"C:\\out\\"), filter_, 1, nullptr, u"Open").getText(), u"C:\\out\\a.log");
  EXPECT_EQ(directory, qhost("out"));
  EXPECT_EQ(selected, QStringLiteral("All files (*.*)"));

  test::chooseInFileDialog(qhost("out/sub"), &directory, &selected);
  EXPECT_EQ(getExistingDirectory(os::WindowsPath(u"C:\\out"), nullptr, u"Folder").getText(), u"C:\\out\\sub");

  test::chooseInFileDialog(qhost("out/b"), &directory, &selected);
  // Without a dialog function, saveAsDialog opens Qt's own dialog, and the typed "b" still gets
  // .log from the preselected filter.
  EXPECT_EQ(saveAsDialog(os::WindowsPath(u"C:\\out\\a.log"), filter_, 0, nullptr, u"Save", false).getText(),
            u"C:\\out\\b.log");
  EXPECT_EQ(selected, QStringLiteral("Log files (*.log)"));

  test::chooseInFileDialog(QString(), &directory, &selected);
  // A cancelled open dialog gives an empty path.
  EXPECT_TRUE(getOpenFileName(os::WindowsPath(u"C:\\out\\"), filter_, 0, nullptr, u"Open").getText().empty());
}

}  // namespace
}  // namespace zor::ui::qt
