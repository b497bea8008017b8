/*
 * Tests FileSystem's static operations on the temporary drive: existence queries, error texts,
 * creating, deleting, copying and renaming entries, temporary names and special folders. Each test
 * builds host files through TempDrive and calls FileSystem with Windows paths. It then inspects
 * the host side, and checks each failure with expectOsFailure against a code, a function tag, a
 * source module and the system message text. Several fixtures place symbolic links inside, around
 * and at the top of the trees to show that operations act on a link itself and never on its
 * target.
 */
#include "zor/os/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/error.h"
#include "zor/os/ostest.h"
#include "support/tempdrive.h"
#include "zor/os/records.h"

namespace zor::os {
namespace {

using test::expectOsFailure;
using test::narrow;
using test::raised;
using test::reasonText;
using zor::test::TempDrive;

// The expected system messages are compared exactly, including the trailing "\r\n".
const char16_t* const kNotFound = u"The system cannot find the file specified.\r\n";
const char16_t* const kPathNotFound = u"The system cannot find the path specified.\r\n";
const char16_t* const kAccessDenied = u"Access is denied.\r\n";
const char16_t* const kAlreadyExists = u"Cannot create a file when that file already exists.\r\n";

class FileSystemTest : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileSystem::isDirectory(WindowsPath(u"C:\\")));
    c_ = drive_.driveC();
  }
  std::string c_;
};

TEST_F(FileSystemTest, ExistenceTests) {
  TempDrive::writeFile(c_ + "/f.txt", "x");
  TempDrive::makeDirectory(c_ + "/d");
  struct Row {
    const char16_t* path;
    bool exists, isFile, isDirectory;
  } rows[] = {
      {u"C:\\f.txt", true, true, false}, {u"c:\\F.TXT", true, true, false}, {u"C:\\d", true, false, true},
      {u"C:", true, false, true},        {u"C:\\", true, false, true},       {u"C:\\none", false, false, false},
      {u"Q:\\x", false, false, false},   {u"C:\\\xD800x", false, false, false},
  };
  for (const Row& row : rows) {
    WindowsPath path(row.path);
    EXPECT_EQ(FileSystem::exists(path), row.exists) << narrow(path.getText().substr(0, 4));
    EXPECT_EQ(FileSystem::isFile(path), row.isFile);
    EXPECT_EQ(FileSystem::isDirectory(path), row.isDirectory);
  }
}

TEST_F(FileSystemTest, FormatLastErrorAndPolicyTexts) {
  host::setLastError(5);
  EXPECT_EQ(narrow(formatLastError()), "Access is denied.\r\n");
  host::setLastError(99999);
  EXPECT_EQ(formatLastError(), u"");
  EXPECT_EQ(FileSystem::getOverwritePolicyText(0), u"May overwrite");
  EXPECT_EQ(FileSystem::getOverwritePolicyText(1), u"May not overwrite");
  EXPECT_EQ(FileSystem::getOverwritePolicyText(2), u"\uE000");
}

TEST_F(FileSystemTest, CreateDirectory) {
  FileSystem::createDirectory(WindowsPath(u"C:\\new"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/new"));

  // The existing directory is found despite the different case. This failure carries no arguments
  // and is not marked important, unlike the missing-parent failure below.
  auto exists = raised([] { FileSystem::createDirectory(WindowsPath(u"C:\\NEW")); });
  expectOsFailure(exists, 7, FNC_createDirectory, "os/win32/filesystem", kAlreadyExists);
  EXPECT_EQ(exists->getArguments(), nullptr);
  EXPECT_EQ(exists->getClass(), &CLS_FileSystem);
  EXPECT_FALSE(exists->isImportant());

  auto missing = raised([] { FileSystem::createDirectory(WindowsPath(u"C:\\x\\y")); });
  expectOsFailure(missing, 16, FNC_createDirectory, "os/win32/filesystem", kPathNotFound);
  // The argument is stored with a leading U+E000 that does not appear in the rendered reason text.
  EXPECT_EQ(missing->getArguments()->getArgument(0), u"\uE000C:\\x\\y");
  EXPECT_EQ(reasonText(*missing), "Error creating directory 'C:\\x\\y'.");
}

TEST_F(FileSystemTest, CreatePath) {
  TempDrive::makeDirectory(c_ + "/a");
  // Every missing level is created. A repeated call, an empty path and a trailing separator all
  // succeed without error.
  FileSystem::createPath(WindowsPath(u"C:\\a\\b\\c"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/a/b/c"));
  FileSystem::createPath(WindowsPath(u"C:\\a\\b\\c"));  // nothing missing
  FileSystem::createPath(WindowsPath());
  FileSystem::createPath(WindowsPath(u"C:\\p\\q\\"));
  EXPECT_TRUE(TempDrive::exists(c_ + "/p/q"));

  TempDrive::writeFile(c_ + "/a/file", "x");
  // The failure comes from os/filesystem with an empty system message rather than from an OS call.
  // The reason names the component that is a file, even when deeper levels were requested.
  auto last = raised([] { FileSystem::createPath(WindowsPath(u"C:\\a\\file")); });
  expectOsFailure(last, 43, FNC_createPath, "os/filesystem", u"");
  EXPECT_EQ(reasonText(*last), "Path 'C:\\a\\file' already exists as a file.");
  auto upper = raised([] { FileSystem::createPath(WindowsPath(u"C:\\a\\file\\x\\y")); });
  expectOsFailure(upper, 43, FNC_createPath, "os/filesystem", u"");
  EXPECT_EQ(reasonText(*upper), "Path 'C:\\a\\file' already exists as a file.");
}

TEST_F(FileSystemTest, DeleteFile) {
  TempDrive::writeFile(c_ + "/f.txt", "x");
  FileSystem::deleteFile(WindowsPath(u"C:\\f.txt"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/f.txt"));
  auto missing = raised([] { FileSystem::deleteFile(WindowsPath(u"C:\\f.txt")); });
  expectOsFailure(missing, 15, FNC_deleteFile, "os/win32/filesystem", kNotFound);
  EXPECT_EQ(reasonText(*missing), "Can not delete file 'C:\\f.txt'.");

  // A read-only file is not deleted, as on Windows (also for the superuser).
  TempDrive::writeFile(c_ + "/ro.txt", "x");
  ::chmod((c_ + "/ro.txt").c_str(), 0444);
  auto readOnly = raised([] { FileSystem::deleteFile(WindowsPath(u"C:\\ro.txt")); });
  expectOsFailure(readOnly, 15, FNC_deleteFile, "os/win32/filesystem", kAccessDenied);
  EXPECT_TRUE(TempDrive::exists(c_ + "/ro.txt"));
}

TEST_F(FileSystemTest, DeleteDirectory) {
  TempDrive::makeDirectory(c_ + "/t/a/b");
  TempDrive::writeFile(c_ + "/t/a/b/f", "x");
  TempDrive::writeFile(c_ + "/t/g", "x");
  // With onlyIfEmpty true, a non-empty directory fails under the deleteEmptyDirectory tag and
  // nothing inside is removed. With false, the whole tree is deleted.
  auto notEmpty = raised([] { FileSystem::deleteDirectory(WindowsPath(u"C:\\t"), true); });
  expectOsFailure(notEmpty, 14, FNC_deleteEmptyDirectory, "os/win32/filesystem", u"The directory is not empty.\r\n");
  EXPECT_EQ(reasonText(*notEmpty), "Error deleting directory 'C:\\t'.");
  EXPECT_TRUE(TempDrive::exists(c_ + "/t/a/b/f"));

  FileSystem::deleteDirectory(WindowsPath(u"C:\\t"), false);
  EXPECT_FALSE(TempDrive::exists(c_ + "/t"));
  TempDrive::makeDirectory(c_ + "/e");
  FileSystem::deleteDirectory(WindowsPath(u"C:\\e"), true);
  EXPECT_FALSE(TempDrive::exists(c_ + "/e"));
  // Deleting the already removed directory reports the file as not found.
  auto missing = raised([] { FileSystem::deleteEmptyDirectory(WindowsPath(u"C:\\e")); });
  expectOsFailure(missing, 14, FNC_deleteEmptyDirectory, "os/win32/filesystem", kNotFound);
}

TEST_F(FileSystemTest, DeleteThroughLinksStaysInside) {
  TempDrive::makeDirectory(c_ + "/outside/deep");
  TempDrive::writeFile(c_ + "/outside/deep/keep.txt", "keep");
  TempDrive::writeFile(c_ + "/outside/file.txt", "keep");
  TempDrive::makeDirectory(c_ + "/tree/sub");
  ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/tree/sub/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink((c_ + "/outside/file.txt").c_str(), (c_ + "/tree/filelink").c_str()), 0);
  ASSERT_EQ(::symlink("..", (c_ + "/tree/sub/loop").c_str()), 0);
  // The tree holds a link to an outside directory, a link to an outside file and a loop to its
  // parent. Only the links are removed, the targets keep their contents and the loop is not
  // followed.
  FileSystem::deleteDirectory(WindowsPath(u"C:\\tree"), false);
  EXPECT_FALSE(TempDrive::exists(c_ + "/tree"));
  EXPECT_EQ(TempDrive::readFile(c_ + "/outside/deep/keep.txt"), "keep");
  EXPECT_EQ(TempDrive::readFile(c_ + "/outside/file.txt"), "keep");
}

TEST_F(FileSystemTest, CopyFileUnderEachPolicy) {
  TempDrive::writeFile(c_ + "/a.txt", "new");
  TempDrive::writeFile(c_ + "/b.txt", "old");
  // Policy 1 refuses an existing destination and leaves it unchanged. The reason text is built
  // from both paths plus the policy text, which is passed as argument 2.
  auto refused = raised([] { FileSystem::copyFile(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\b.txt"), 1); });
  expectOsFailure(refused, 11, FNC_copyFile, "os/win32/filesystem", u"The file exists.\r\n");
  EXPECT_EQ(reasonText(*refused),
            "Error copying file 'C:\\a.txt' to 'C:\\b.txt'.\n(Overwrite policy: May not overwrite.)");
  // The policy text is an ordinary (translated) argument.
  EXPECT_EQ(refused->getArguments()->getArgument(2), u"May not overwrite");
  EXPECT_EQ(TempDrive::readFile(c_ + "/b.txt"), "old");
  // Any other value counts like 1; its text is empty.
  auto other = raised([] { FileSystem::copyFile(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\b.txt"), 5); });
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(reasonText(*other), "Error copying file 'C:\\a.txt' to 'C:\\b.txt'.\n(Overwrite policy: .)");

  // Policy 0 overwrites the destination, and policy 1 still copies to a name that does not yet
  // exist.
  FileSystem::copyFile(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\b.txt"), 0);
  EXPECT_EQ(TempDrive::readFile(c_ + "/b.txt"), "new");
  FileSystem::copyFile(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\c.txt"), 1);
  EXPECT_EQ(TempDrive::readFile(c_ + "/c.txt"), "new");
}

class CopyDirectoryTest : public FileSystemTest {
 protected:
  // The destination holds entries that the source lacks, so a test can tell whether a copy
  // replaced the destination or merged into it.
  void SetUp() override {
    FileSystemTest::SetUp();
    TempDrive::makeDirectory(c_ + "/src/sub/deeper");
    TempDrive::writeFile(c_ + "/src/top.txt", "top");
    TempDrive::writeFile(c_ + "/src/sub/deeper/leaf.txt", "leaf");
    TempDrive::makeDirectory(c_ + "/dst/old");
    TempDrive::writeFile(c_ + "/dst/only-old.txt", "old");
  }
  // Lists the entries of the C: root sorted by byte value, so that any staging or backup directory
  // left beside the destination shows up. For example, "Program Files" sorts before "ProgramData"
  // because ' ' precedes 'D', and capitalized names precede lowercase ones.
  std::vector<std::string> siblings() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(c_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CopyDirectoryTest, IntoANewDirectory) {
  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\copy"), 1);
  EXPECT_EQ(TempDrive::readFile(c_ + "/copy/top.txt"), "top");
  EXPECT_EQ(TempDrive::readFile(c_ + "/copy/sub/deeper/leaf.txt"), "leaf");
}

TEST_F(CopyDirectoryTest, ReplacesUnderPolicy0) {
  // Policy 0 replaces the destination, so the entries that existed only in the old tree are gone,
  // and siblings shows that nothing was left beside it.
  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\dst"), 0);
  EXPECT_EQ(TempDrive::readFile(c_ + "/dst/sub/deeper/leaf.txt"), "leaf");
  EXPECT_FALSE(TempDrive::exists(c_ + "/dst/only-old.txt"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/dst/old"));
  EXPECT_EQ(siblings(), (std::vector<std::string>{"Program Files", "ProgramData", "dst", "src", "users", "windows"}));
  // A destination written with its trailing separator is the same directory.
  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\dst\\"), 0);
  EXPECT_EQ(TempDrive::readFile(c_ + "/dst/top.txt"), "top");
  // Onto itself: the contents stay.
  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\src"), 0);
  EXPECT_EQ(TempDrive::readFile(c_ + "/src/sub/deeper/leaf.txt"), "leaf");
}

TEST_F(CopyDirectoryTest, RefusesUnderPolicy1BeforeTouchingAnything) {
  // An existing destination under policy 1 is refused with code 10 before anything inside it
  // changes.
  auto refused = raised([] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\dst"), 1); });
  expectOsFailure(refused, 10, FNC_copyDirectory, "os/filesystem", u"");
  // The text as it stands, with its quote left open after the source.
  EXPECT_EQ(reasonText(*refused),
            "Failed to copy directory 'C:\\src to 'C:\\dst'.\n(Overwrite policy: May not overwrite.)");
  EXPECT_TRUE(TempDrive::exists(c_ + "/dst/only-old.txt"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/dst/top.txt"));
}

TEST_F(CopyDirectoryTest, FailsOntoAFileUnderEitherPolicy) {
  TempDrive::writeFile(c_ + "/file", "f");
  // A destination that is a file is refused under both policies and the file keeps its content. A
  // missing source fails with code 17.
  for (std::int32_t policy : {0, 1}) {
    auto refused = raised([&] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\file"), policy); });
    expectOsFailure(refused, 10, FNC_copyDirectory, "os/filesystem", u"");
    EXPECT_EQ(TempDrive::readFile(c_ + "/file"), "f");
  }
  auto missing = raised([] { FileSystem::copyDirectory(WindowsPath(u"C:\\none"), WindowsPath(u"C:\\x"), 0); });
  expectOsFailure(missing, 17, FNC_copyDirectory, "os/filesystem", u"");
  EXPECT_EQ(reasonText(*missing), "Directory 'C:\\none' does not exist.");
}

TEST_F(CopyDirectoryTest, AFailedCopyKeepsTheOldTree) {
  // A pipe cannot be copied.
  ASSERT_EQ(::mkfifo((c_ + "/src/sub/pipe").c_str(), 0666), 0);
  auto failed = raised([] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\dst"), 0); });
  expectOsFailure(failed, 11, FNC_copyFile, "os/win32/filesystem", u"The request is not supported.\r\n");
  EXPECT_EQ(TempDrive::readFile(c_ + "/dst/only-old.txt"), "old");
  EXPECT_TRUE(TempDrive::exists(c_ + "/dst/old"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/dst/top.txt"));
  EXPECT_EQ(siblings(), (std::vector<std::string>{"Program Files", "ProgramData", "dst", "src", "users", "windows"}));
  // Into a new directory: no partial copy is left.
  for (std::int32_t policy : {0, 1}) {
    auto fresh = raised([&] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\new"), policy); });
    expectOsFailure(fresh, 11, FNC_copyFile, "os/win32/filesystem", u"The request is not supported.\r\n");
    EXPECT_EQ(siblings(), (std::vector<std::string>{"Program Files", "ProgramData", "dst", "src", "users", "windows"}));
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/src/sub/deeper/leaf.txt"), "leaf");
}

TEST_F(CopyDirectoryTest, RefusesACopyIntoItsOwnTree) {
  // A destination inside the source tree is detected regardless of case or ".." segments. For
  // example, "C:\x\..\src\sub\deeper\y" lies under C:\src.
  for (const char16_t* destination : {u"C:\\src\\sub\\copy", u"C:\\SRC\\new", u"C:\\x\\..\\src\\sub\\deeper\\y"}) {
    auto refused = raised([&] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(destination), 1); });
    expectOsFailure(refused, 10, FNC_copyDirectory, "os/filesystem", u"");
  }
  EXPECT_FALSE(TempDrive::exists(c_ + "/src/sub/copy"));
  EXPECT_FALSE(TempDrive::exists(c_ + "/src/new"));
  // Replacing a directory of the source's own tree is refused before anything is moved or removed.
  for (const char16_t* destination : {u"C:\\src\\sub", u"C:\\Src\\SUB\\deeper"}) {
    auto refused = raised([&] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(destination), 0); });
    expectOsFailure(refused, 10, FNC_copyDirectory, "os/filesystem", u"");
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/src/sub/deeper/leaf.txt"), "leaf");
  EXPECT_EQ(TempDrive::readFile(c_ + "/src/top.txt"), "top");
  EXPECT_EQ(siblings(), (std::vector<std::string>{"Program Files", "ProgramData", "dst", "src", "users", "windows"}));
}

// Links inside the tree, to places outside it, to nowhere and to themselves, are copied as links.
TEST_F(CopyDirectoryTest, LinksAreCopiedAsEntries) {
  TempDrive::makeDirectory(c_ + "/outside");
  TempDrive::writeFile(c_ + "/outside/secret.txt", "secret");
  struct Link {
    const char* path;
    std::string target;
  } links[] = {
      {"/src/sub/up", ".."},
      {"/src/filelink", "top.txt"},
      {"/src/outsidefile", c_ + "/outside/secret.txt"},
      {"/src/outsidefolder", c_ + "/outside"},
      {"/src/sub/dangling", c_ + "/gone"},
      {"/src/sub/deeper/loop", "loop"},
  };
  for (const Link& link : links) ASSERT_EQ(::symlink(link.target.c_str(), (c_ + link.path).c_str()), 0);
  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\copy"), 1);
  for (const Link& link : links) {
    // The first four characters ("/src") are replaced with "/copy", so "/src/sub/up" maps to
    // "/copy/sub/up".
    std::string copy = c_ + "/copy" + std::string(link.path).substr(4);
    EXPECT_EQ(TempDrive::linkTarget(copy), link.target) << copy;
  }
  EXPECT_EQ(TempDrive::readFile(c_ + "/copy/sub/deeper/leaf.txt"), "leaf");
  // Replacing the copy removes its links, never what they lead to.
  FileSystem::copyDirectory(WindowsPath(u"C:\\src\\sub"), WindowsPath(u"C:\\copy"), 0);
  EXPECT_EQ(TempDrive::readFile(c_ + "/outside/secret.txt"), "secret");
  EXPECT_EQ(TempDrive::readFile(c_ + "/src/top.txt"), "top");
  EXPECT_EQ(TempDrive::linkTarget(c_ + "/copy/up"), "..");
  EXPECT_FALSE(TempDrive::exists(c_ + "/copy/top.txt"));
}

// The paths given are never followed either: a link given as the tree to delete, to copy or to
// replace is an entry of its own, and its target is left as it is.
class TopLevelLinkTest : public FileSystemTest {
 protected:
  // C:\link points at a directory holding files at two levels. expectOutsideKept checks that those
  // files are intact and that nothing from src was written there.
  void SetUp() override {
    FileSystemTest::SetUp();
    TempDrive::makeDirectory(c_ + "/outside/deep");
    TempDrive::writeFile(c_ + "/outside/keep.txt", "keep");
    TempDrive::writeFile(c_ + "/outside/deep/keep.txt", "keep");
    TempDrive::makeDirectory(c_ + "/src");
    TempDrive::writeFile(c_ + "/src/new.txt", "new");
    ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/link").c_str()), 0);
  }
  void expectOutsideKept() const {
    EXPECT_EQ(TempDrive::readFile(c_ + "/outside/keep.txt"), "keep");
    EXPECT_EQ(TempDrive::readFile(c_ + "/outside/deep/keep.txt"), "keep");
    EXPECT_FALSE(TempDrive::exists(c_ + "/outside/new.txt"));
  }
};

TEST_F(TopLevelLinkTest, DeletingALinkRemovesTheLinkOnly) {
  // Both values of onlyIfEmpty remove only the link, even though its target is not empty. The link
  // is recreated for the next pass.
  for (bool onlyIfEmpty : {false, true}) {
    FileSystem::deleteDirectory(WindowsPath(u"C:\\link"), onlyIfEmpty);
    EXPECT_FALSE(std::filesystem::is_symlink(c_ + "/link"));
    expectOutsideKept();
    ASSERT_EQ(::symlink((c_ + "/outside").c_str(), (c_ + "/link").c_str()), 0);
  }
  // A link to nowhere or to itself is no directory.
  for (const char* target : {"gone", "self"}) {
    // Relative targets are used: "gone" names nothing and "self" names the link itself. Each
    // delete fails as an invalid directory name and the link is kept.
    ASSERT_EQ(::symlink(target, (c_ + "/self").c_str()), 0);
    auto refused = raised([] { FileSystem::deleteDirectory(WindowsPath(u"C:\\self"), false); });
    expectOsFailure(refused, 14, FNC_deleteEmptyDirectory, "os/win32/filesystem", u"The directory name is invalid.\r\n");
    EXPECT_EQ(TempDrive::linkTarget(c_ + "/self"), target);
    ::unlink((c_ + "/self").c_str());
  }
}

TEST_F(TopLevelLinkTest, CopyingOntoALinkReplacesTheLink) {
  // A link counts as an existing destination, so policy 1 refuses. Policy 0 then replaces the link
  // with a real directory.
  auto refused = raised([] { FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\link"), 1); });
  expectOsFailure(refused, 10, FNC_copyDirectory, "os/filesystem", u"");
  EXPECT_EQ(TempDrive::linkTarget(c_ + "/link"), c_ + "/outside");

  FileSystem::copyDirectory(WindowsPath(u"C:\\src"), WindowsPath(u"C:\\link"), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(c_ + "/link"));
  EXPECT_EQ(TempDrive::readFile(c_ + "/link/new.txt"), "new");
  EXPECT_FALSE(TempDrive::exists(c_ + "/link/keep.txt"));
  expectOutsideKept();
}

TEST_F(TopLevelLinkTest, CopyingALinkCopiesTheLink) {
  // A source that is a link produces a link with the same target, both for a new destination and
  // when replacing a directory.
  FileSystem::copyDirectory(WindowsPath(u"C:\\link"), WindowsPath(u"C:\\copy"), 1);
  EXPECT_EQ(TempDrive::linkTarget(c_ + "/copy"), c_ + "/outside");
  // Replacing a tree with a link.
  FileSystem::copyDirectory(WindowsPath(u"C:\\link"), WindowsPath(u"C:\\src"), 0);
  EXPECT_EQ(TempDrive::linkTarget(c_ + "/src"), c_ + "/outside");
  expectOutsideKept();
}

TEST_F(FileSystemTest, Rename) {
  TempDrive::writeFile(c_ + "/a.txt", "a");
  TempDrive::writeFile(c_ + "/b.txt", "b");
  // Rename refuses an existing target with code 44 and keeps that target's content.
  auto refused = raised([] { FileSystem::rename(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\b.txt")); });
  expectOsFailure(refused, 44, FNC_rename, "os/win32/filesystem", kAlreadyExists);
  EXPECT_EQ(reasonText(*refused), "Error renaming 'C:\\a.txt' to 'C:\\b.txt'.");
  EXPECT_EQ(TempDrive::readFile(c_ + "/b.txt"), "b");
  FileSystem::rename(WindowsPath(u"C:\\a.txt"), WindowsPath(u"C:\\c.txt"));
  EXPECT_EQ(TempDrive::readFile(c_ + "/c.txt"), "a");
  EXPECT_FALSE(TempDrive::exists(c_ + "/a.txt"));
}

TEST_F(FileSystemTest, TemporaryNames) {
  // The temporary directory is reported on drive Z:, as the host temp path with '/' turned into
  // '\'.
  WString temp = u"Z:" + StringConverter::toWString(drive_.tempDir());
  for (char16_t& c : temp) {
    if (c == u'/') c = u'\\';
  }
  EXPECT_EQ(narrow(FileSystem::getTempDirectory().getText()), narrow(temp));

  // A template without "%1" fails with code 77.
  auto noPlaceholder = raised([] { FileSystem::generateTempFilename(u"x.tmp", false); });
  expectOsFailure(noPlaceholder, 77, FNC_generateTempFilename, "os/filesystem", u"");
  EXPECT_EQ(reasonText(*noPlaceholder), "Could not create a filename based on x.tmp for a temporary file.");

  // With false, the first candidate drops "%1" entirely and gives "x.tmp". With true, or once
  // "x.tmp" exists, " 00000000"-style numbers are used, skipping each name already taken.
  EXPECT_EQ(narrow(FileSystem::generateTempFilename(u"x%1.tmp", false).getText()), narrow(temp + u"\\x.tmp"));
  EXPECT_EQ(narrow(FileSystem::generateTempFilename(u"x%1.tmp", true).getText()), narrow(temp + u"\\x 00000000.tmp"));
  TempDrive::writeFile(drive_.tempDir() + "/x.tmp", "");
  EXPECT_EQ(narrow(FileSystem::generateTempFilename(u"x%1.tmp", false).getText()), narrow(temp + u"\\x 00000001.tmp"));
  TempDrive::writeFile(drive_.tempDir() + "/x 00000001.tmp", "");
  EXPECT_EQ(narrow(FileSystem::generateTempFilename(u"x%1.tmp", false).getText()), narrow(temp + u"\\x 00000002.tmp"));
  // Nothing is created.
  EXPECT_FALSE(TempDrive::exists(drive_.tempDir() + "/x 00000002.tmp"));

  // Each call creates a directory from a fixed template, and the number rises because the earlier
  // directory now exists.
  WindowsPath first = FileSystem::createTempDirectory();
  WindowsPath second = FileSystem::createTempDirectory();
  EXPECT_EQ(narrow(first.getText()), narrow(temp + u"\\Torvel 00000000.tmp"));
  EXPECT_EQ(narrow(second.getText()), narrow(temp + u"\\Torvel 00000001.tmp"));
  EXPECT_TRUE(FileSystem::isDirectory(first));
  EXPECT_TRUE(FileSystem::isDirectory(second));
}

TEST_F(FileSystemTest, TemporaryDirectoryTooLong) {
  // The new TMPDIR path is more than 300 characters long. It is restored right after the call so
  // that later assertions and tests see the previous value.
  std::string deep = drive_.tempDir() + "/" + std::string(200, 'd') + "/" + std::string(100, 'e');
  const char* old = std::getenv("TMPDIR");
  std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", deep.c_str(), 1);
  auto tooLong = raised([] { FileSystem::getTempDirectory(); });
  ::setenv("TMPDIR", saved.c_str(), 1);
  expectOsFailure(tooLong, 36, FNC_getTempDirectory, "os/win32/filesystem",
                  u"The data area passed to a system call is too small.\r\n");
}

TEST_F(FileSystemTest, SpecialFolders) {
  const char* user = std::getenv("USER");
  // The login falls back to "user" when USER is unset, empty or contains '/'.
  std::string login = user != nullptr && *user != 0 && std::string(user).find('/') == std::string::npos ? user : "user";
  EXPECT_EQ(narrow(FileSystem::getProgramFilesDirectory().getText()), "C:\\Program Files");
  EXPECT_EQ(narrow(FileSystem::getCommonAppDataDirectory().getText()), "C:\\ProgramData");
  EXPECT_EQ(narrow(FileSystem::getMyDocumentsDirectory().getText()), "C:\\users\\" + login + "\\Documents");
  // Once the folder is removed, the query returns an empty path instead of throwing.
  std::filesystem::remove_all(c_ + "/ProgramData");
  EXPECT_TRUE(FileSystem::getCommonAppDataDirectory().getText().empty());
}

}  // namespace
}  // namespace zor::os
