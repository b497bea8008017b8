// Saved log files: what the archive holds, replacing a file, failures that reach the caller and
// leave nothing behind, the default name and the file filter.
#include <gtest/gtest.h>

#include "support/logcapture.h"
#include "zor/base/io/filestream.h"
#include "zor/os/filesystem.h"
#include "zor/util/archivesecrets.h"
#include "zor/util/archivetest.h"
#include "zor/util/logfile.h"
#include "zor/util/zipfilehandler.h"

namespace zor::util {
namespace {

using base::Array;
using base::SmartPointer;
using os::WindowsPath;
using test::expectUtilFailure;
using test::listed;
using zor::test::raised;
using zor::test::TempDrive;

// Minimal log object whose write stores only its text under the key "text", so the tests can tell
// one save from the other; read does nothing because the tests read the archive entry directly.
class SampleLog : public base::ArraySupport {
 public:
  explicit SampleLog(WString text) : text_(std::move(text)) {}
  void write(Array& array) override { array.addWString(u"text", text_, base::undefinedIid); }
  void read(Array&, bool) override {}

 private:
  WString text_;
};

class LogFileTest : public test::ArchiveTest {
 protected:
  // Opens a saved file read-only with the log archive password, which is needed to read the
  // encrypted log entry.
  SmartPointer<Archive> openSaved(const std::string& name) {
    return SmartPointer<Archive>(
        new ZipArchive(path(name), archiveflag::readOnly, secrets::logArchivePassword.getBytes(), false));
  }
};

TEST_F(LogFileTest, TheSavedFileHoldsTheEncryptedLogAndAPlainManifest) {
  SampleLog log(u"first");
  LogFile::writeToZipArchive(log, 11, path("saved.log"), false);
  SmartPointer<Archive> archive = openSaved("saved.log");
  // The listing from the root must hold exactly the manifest and the log, and nothing else.
  EXPECT_EQ(listed(archive->list(WindowsPath(), true)), (std::vector<std::string>{"__manifest__.xml", "log.xml"}));
  // The cast reaches the raw zip file, where encryption and compression method are visible per
  // entry; a reference dynamic_cast throws std::bad_cast if the handler is of another type.
  auto& zipfile = *dynamic_cast<ZipfileHandler&>(archive->checkHandler()).getZipfile();
  EXPECT_TRUE(zipfile.isEncrypted(WindowsPath(u"log.xml")));
  // Method 8 is deflate in the zip format, so the log entry is compressed as well as encrypted.
  EXPECT_EQ(zipfile.findEntry(WindowsPath(u"log.xml"))->method, 8);
  EXPECT_FALSE(zipfile.isEncrypted(WindowsPath(u"__manifest__.xml")));
  EXPECT_EQ(archive->readObject(WindowsPath(u"log.xml"), 0, nullptr, {}, {})->getWString(u"text"), u"first");
  ASSERT_TRUE(archive->loadManifest());
  EXPECT_EQ(archive->getManifest()->getScdVersion(), currentDataVrmbc);

  // Saving again replaces the file.
  archive->close();
  SampleLog second(u"second");
  LogFile::writeToZipArchive(second, 11, path("saved.log"), false);
  archive = openSaved("saved.log");
  EXPECT_EQ(archive->readObject(WindowsPath(u"log.xml"), 0, nullptr, {}, {})->getWString(u"text"), u"second");
  // Only the one file remains in the directory, so replacing it leaves no temporary or backup file
  // beside it.
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>{"saved.log"});
}

TEST_F(LogFileTest, AFailureReachesTheCallerAndLeavesNoFile) {
  SampleLog log(u"lost");
  // The parent directory does not exist, so the save has to fail.
  const WindowsPath target = path("missing/saved.log");
  {
    zor::test::LogCapture capture;
    // With the last argument false, the failure comes out as it was raised and nothing is logged.
    auto failure = raised([&] { LogFile::writeToZipArchive(log, 11, target, false); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->getReason(), &MSG_CouldNotSaveLog);
    EXPECT_TRUE(capture.items().empty());
  }
  zor::test::LogCapture capture;
  // With true, the failure is wrapped in MSG_CouldNotSaveLog naming the target, keeps the first
  // failure as its cause, and is also logged once as an error.
  auto failure = raised([&] { LogFile::writeToZipArchive(log, 11, target, true); });
  expectUtilFailure(failure, MSG_CouldNotSaveLog, "Could not save the log to " + test::narrow(target.getText()) + ".");
  ASSERT_NE(failure->getCause(), nullptr);
  ASSERT_EQ(capture.items().size(), 1u);
  EXPECT_EQ(capture.items()[0]->getReason(), &MSG_CouldNotSaveLog);
  EXPECT_EQ(capture.items()[0]->getType(), logtype::Error);
  EXPECT_NE(capture.items()[0]->getCause(), nullptr);
  // Nothing is left below the test directory, not even the missing subdirectory.
  EXPECT_EQ(test::filesBelow(dir_), std::vector<std::string>());
}

TEST_F(LogFileTest, TheDefaultPathIsAFreeTimeStampedNameInTheDocuments) {
  const WindowsPath first = LogFile::getDefaultPath();
  WindowsPath directory;
  directory.assignParent(first);
  EXPECT_EQ(directory.getText(), getMyDocumentsDirectory().getText());
  WindowsPath name;
  name.assignLastComponent(first);
  const std::string text = test::narrow(name.getText());
  // The name is 14 digits followed by ".log", 18 characters in all, and the digits begin with
  // "20".
  ASSERT_EQ(text.size(), 18u) << text;
  EXPECT_EQ(text.find_first_not_of("0123456789"), 14u) << text;
  EXPECT_EQ(text.substr(14), ".log");
  EXPECT_EQ(text.substr(0, 2), "20");

  // Two saves in the same second get two names.
  SampleLog log(u"x");
  // Writing to the first default path takes that name, so the next default must be another one.
  LogFile::writeToZipArchive(log, 11, first, false);
  const WindowsPath second = LogFile::getDefaultPath();
  // The stems without ".log" match only if both calls fell in the same second; then the second
  // name is the stem plus "-2.log". If the clock moved on, only the inequality below is checked.
  if (second.getText().substr(0, first.getText().size() - 4) == first.getText().substr(0, first.getText().size() - 4)) {
    EXPECT_EQ(second.getText(), first.getText().substr(0, first.getText().size() - 4) + u"-2.log");
  }
  EXPECT_NE(second.getText(), first.getText());
}

TEST_F(LogFileTest, TheFileFilterOffersLogFiles) {
  const base::FileFilter& filter = LogFile::getFileFilter();
  ASSERT_EQ(filter.size(), 1u);
  EXPECT_EQ(filter.at(0).description, u"Log Files");
  EXPECT_EQ(filter.at(0).patterns, u"*.log");
  // Each call returns the same filter object, not a fresh copy.
  EXPECT_EQ(&LogFile::getFileFilter(), &filter);
}

}  // namespace
}  // namespace zor::util
