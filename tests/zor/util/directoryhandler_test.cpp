// Directories as archives: entry paths that stay inside the root, symbolic links that are never
// followed out of it, read-only refusals, listings, and the shadow copy written back on commit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "zor/base/io/memorystream.h"
#include "zor/os/filesystem.h"
#include "zor/util/archivetest.h"
#include "zor/util/directoryhandler.h"

namespace zor::util {
namespace {

using base::SmartPointer;
using os::WindowsPath;
using test::ArchiveTest;
using test::expectUtilFailure;
using test::listed;
using test::readEntry;
using test::writeEntry;
using zor::test::raised;
using zor::test::TempDrive;

// Fixture with a root directory holding a.txt and sub/b.txt and, beside it, an outside directory
// holding secret.txt; host(...) gives the host path used with TempDrive and POSIX calls, while
// path(...) gives the form the archive is opened with.
class DirectoryHandlerTest : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    root_ = host("root");
    TempDrive::makeDirectory(root_);
    TempDrive::makeDirectory(root_ + "/sub");
    TempDrive::writeFile(root_ + "/a.txt", "alpha");
    TempDrive::writeFile(root_ + "/sub/b.txt", "beta");
    // outside is a sibling of root, so a name such as ..\outside\secret.txt, resolved from root,
    // would reach this file; the tests check that it stays untouched.
    TempDrive::makeDirectory(host("outside"));
    TempDrive::writeFile(host("outside/secret.txt"), "secret");
  }

  // Each call builds a new FileArchive on the root; the tests pass 0 for a writable archive,
  // readOnly, or shadowCopy.
  SmartPointer<Archive> open(std::uint32_t flags) { return SmartPointer<Archive>(new FileArchive(path("root"), flags)); }

  // Host path of the root, used to check the directory directly rather than through the handler.
  std::string root_;
};

// Every operation that takes an entry path, on a writable handler.
std::vector<std::pair<const char*, std::function<void(ArchiveHandler&, const WindowsPath&)>>> operations() {
  // The tested path takes one place per call; in copy and move the other side is a.txt, and
  // addFile's source comes from getFilePath of a.txt, so only the tested path can cause a refusal.
  return {
      {"openReadStream", [](ArchiveHandler& h, const WindowsPath& p) { h.openReadStream(p); }},
      {"openStream", [](ArchiveHandler& h, const WindowsPath& p) { h.openStream(p, 4); }},
      {"createStream", [](ArchiveHandler& h, const WindowsPath& p) { h.createStream(p); }},
      {"getFilePath", [](ArchiveHandler& h, const WindowsPath& p) { h.getFilePath(p); }},
      {"writeFromStream",
       [](ArchiveHandler& h, const WindowsPath& p) {
         base::MemoryStream source(16);
         h.writeFromStream(source, os::WindowsFileProperties(), p);
       }},
      {"addFile", [](ArchiveHandler& h, const WindowsPath& p) { h.addFile(h.getFilePath(WindowsPath(u"a.txt")), p, 0); }},
      {"extractToStream",
       [](ArchiveHandler& h, const WindowsPath& p) {
         base::MemoryStream target(16);
         h.extractToStream(p, target);
       }},
      {"exists", [](ArchiveHandler& h, const WindowsPath& p) { h.exists(p); }},
      {"isDirectory", [](ArchiveHandler& h, const WindowsPath& p) { h.isDirectory(p); }},
      {"copy from", [](ArchiveHandler& h, const WindowsPath& p) { h.copy(p, WindowsPath(u"copy.txt"), 0); }},
      {"copy to", [](ArchiveHandler& h, const WindowsPath& p) { h.copy(WindowsPath(u"a.txt"), p, 0); }},
      {"move to", [](ArchiveHandler& h, const WindowsPath& p) { h.move(WindowsPath(u"a.txt"), p); }},
      {"remove", [](ArchiveHandler& h, const WindowsPath& p) { h.remove(p); }},
      {"removeDirectory", [](ArchiveHandler& h, const WindowsPath& p) { h.removeDirectory(p); }},
      {"createParser", [](ArchiveHandler& h, const WindowsPath& p) { h.createParser(p, WString(), true); }},
  };
}

// The names cover parent references with either separator and after a subdirectory, three dots, a
// trailing space, rooted and drive-absolute paths, a drive-relative name, a stream suffix and a
// UNC path; every operation must refuse each one with MSG_EntryOutsideArchive and a text quoting
// the name as given.
TEST_F(DirectoryHandlerTest, NoEntryPathLeavesTheRoot) {
  const std::vector<WString> names{u"..\\outside\\secret.txt", u"../outside/secret.txt",
                                   u"sub\\..\\..\\outside\\secret.txt", u"...\\outside\\secret.txt",
                                   u".. \\outside\\secret.txt", u"\\outside\\secret.txt",
                                   u"/outside/secret.txt", u"Z:\\tmp\\secret.txt",
                                   u"C:secret.txt", u"sub\\b.txt:stream", u"\\\\server\\share\\secret.txt"};
  SmartPointer<Archive> archive = open(0);
  ArchiveHandler& handler = archive->checkHandler();
  for (const WString& name : names) {
    for (const auto& [operation, call] : operations()) {
      // A lambda could not capture a structured binding before C++20, so call is bound again by
      // init-capture.
      auto failure = raised([&, &call = call] { call(handler, WindowsPath(name)); });
      // ASSERT ends the test at the first call that raises nothing, since the next lines
      // dereference failure.
      ASSERT_TRUE(failure.has_value()) << operation << " " << test::narrow(name);
      EXPECT_EQ(failure->getReason(), &MSG_EntryOutsideArchive) << operation << " " << test::narrow(name);
      EXPECT_EQ(test::reasonText(*failure), "The entry '" + test::narrow(name) + "' lies outside the archive.");
    }
  }
  // The refusals must leave no trace: the outside file keeps its text, nothing new appears beside
  // it, and root still holds only its two files.
  EXPECT_EQ(TempDrive::readFile(host("outside/secret.txt")), "secret");
  EXPECT_EQ(test::filesBelow(host("outside")), std::vector<std::string>{"secret.txt"});
  EXPECT_EQ(test::filesBelow(root_), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  // Names that only look odd stay inside.
  writeEntry(*archive, u"sub\\.\\odd..name.txt", "odd");
  writeEntry(*archive, u"sub//.hidden", "hidden");
  EXPECT_EQ(TempDrive::readFile(root_ + "/sub/odd..name.txt"), "odd");
  EXPECT_EQ(TempDrive::readFile(root_ + "/sub/.hidden"), "hidden");
}

// Three host links: linked to the outside directory, secret.txt to the outside file, and sub/loop
// back to root itself; names through each must be refused, including the upper-case LINKED and
// sub\loop\a.txt, which would end inside root.
TEST_F(DirectoryHandlerTest, SymbolicLinksAreNeverFollowedOutOfTheRoot) {
  ASSERT_EQ(::symlink(host("outside").c_str(), (root_ + "/linked").c_str()), 0);
  ASSERT_EQ(::symlink(host("outside/secret.txt").c_str(), (root_ + "/secret.txt").c_str()), 0);
  ASSERT_EQ(::symlink(root_.c_str(), (root_ + "/sub/loop").c_str()), 0);
  SmartPointer<Archive> archive = open(0);
  ArchiveHandler& handler = archive->checkHandler();
  for (const WString& name : {WString(u"linked\\secret.txt"), WString(u"secret.txt"), WString(u"LINKED\\new.txt"),
                              WString(u"sub\\loop\\a.txt")}) {
    for (const auto& [operation, call] : operations()) {
      // getFilePath is left out here, so only the other operations are required to refuse a name
      // through a link.
      if (std::string(operation) == "getFilePath") continue;
      auto failure = raised([&, &call = call] { call(handler, WindowsPath(name)); });
      ASSERT_TRUE(failure.has_value()) << operation << " " << test::narrow(name);
      EXPECT_EQ(failure->getReason(), &MSG_EntryOutsideArchive) << operation << " " << test::narrow(name);
    }
  }
  EXPECT_EQ(TempDrive::readFile(host("outside/secret.txt")), "secret");
  EXPECT_EQ(test::filesBelow(host("outside")), std::vector<std::string>{"secret.txt"});
  // A recursive listing ends: links are entries of their own, never walked.
  std::vector<std::string> entries = listed(archive->list(WindowsPath(), true));
  // The listing is sorted before comparison, so its order is not part of what is checked; its
  // separators are backslashes.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"a.txt", "linked", "secret.txt", "sub\\b.txt", "sub\\loop"}));
}

// With readOnly, each change below must raise MSG_NoWriteAccess, including openStream in modes 2
// to 5 and addFile from outside the root, while reading and extracting still work and the root is
// unchanged after close.
TEST_F(DirectoryHandlerTest, AReadOnlyDirectoryArchiveRefusesEveryChange) {
  SmartPointer<Archive> archive = open(archiveflag::readOnly);
  ArchiveHandler& handler = archive->checkHandler();
  const std::vector<std::function<void()>> changes{
      [&] { handler.openStream(WindowsPath(u"a.txt"), 2); },
      [&] { handler.openStream(WindowsPath(u"a.txt"), 3); },
      [&] { handler.openStream(WindowsPath(u"new.txt"), 4); },
      [&] { handler.openStream(WindowsPath(u"a.txt"), 5); },
      [&] { handler.createStream(WindowsPath(u"new.txt")); },
      [&] {
        base::MemoryStream source(16);
        handler.writeFromStream(source, os::WindowsFileProperties(), WindowsPath(u"new.txt"));
      },
      [&] { handler.addFile(path("outside/secret.txt"), WindowsPath(), 0); },
      [&] { handler.copy(WindowsPath(u"a.txt"), WindowsPath(u"c.txt"), 0); },
      [&] { handler.move(WindowsPath(u"a.txt"), WindowsPath(u"c.txt")); },
      [&] { handler.remove(WindowsPath(u"a.txt")); },
      [&] { handler.removeDirectory(WindowsPath(u"sub")); }};
  for (const auto& change : changes) expectUtilFailure(raised(change), MSG_NoWriteAccess, "No write access.");
  EXPECT_EQ(readEntry(*archive, u"a.txt"), "alpha");
  // Extracting to a host file outside the root only reads the archive and is allowed.
  handler.extractToFile(WindowsPath(u"sub\\b.txt"), path("b.txt"), 0);
  EXPECT_EQ(TempDrive::readFile(host("b.txt")), "beta");
  archive->close();
  EXPECT_EQ(test::filesBelow(root_), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
  EXPECT_EQ(TempDrive::readFile(root_ + "/a.txt"), "alpha");
}

TEST_F(DirectoryHandlerTest, WritesCreateTheirDirectoriesAndAFileAddedWithoutPathKeepsItsName) {
  SmartPointer<Archive> archive = open(0);
  ArchiveHandler& handler = archive->checkHandler();
  handler.addFile(path("outside/secret.txt"), WindowsPath(), 0);
  handler.addFile(path("outside/secret.txt"), WindowsPath(u"deep\\er\\copy.txt"), 0);
  writeEntry(*archive, u"new\\dir\\n.txt", "n");
  handler.move(WindowsPath(u"a.txt"), WindowsPath(u"moved\\a.txt"));
  handler.copy(WindowsPath(u"sub\\b.txt"), WindowsPath(u"copied\\b.txt"), 0);
  EXPECT_EQ(test::filesBelow(root_), (std::vector<std::string>{"copied/b.txt", "deep/er/copy.txt", "moved/a.txt",
                                                               "new/dir/n.txt", "secret.txt", "sub/b.txt"}));
  EXPECT_EQ(TempDrive::readFile(root_ + "/deep/er/copy.txt"), "secret");
  // The overwrite policy holds.
  TempDrive::writeFile(root_ + "/copied/b.txt", "kept");
  // With option 1, unlike the 0 used for the first copy, an existing target makes the copy raise
  // and keeps its content.
  EXPECT_TRUE(raised([&] { handler.copy(WindowsPath(u"sub\\b.txt"), WindowsPath(u"copied\\b.txt"), 1); }));
  EXPECT_EQ(TempDrive::readFile(root_ + "/copied/b.txt"), "kept");
}

// The recursive listings here hold no directory entries, while the flat one also holds sub\deeper;
// each path includes the listed directory's name and is relative to the root, so the parser on .
// gives sub\deeper\c.log with no leading dot.
TEST_F(DirectoryHandlerTest, ListingsAreRelativeToTheArchiveRoot) {
  TempDrive::makeDirectory(root_ + "/sub/deeper");
  TempDrive::writeFile(root_ + "/sub/deeper/c.log", "c");
  SmartPointer<Archive> archive = open(0);
  auto sorted = [](std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  EXPECT_EQ(sorted(listed(archive->list(WindowsPath(), true))),
            (std::vector<std::string>{"a.txt", "sub\\b.txt", "sub\\deeper\\c.log"}));
  EXPECT_EQ(sorted(listed(archive->list(WindowsPath(u"sub"), true))),
            (std::vector<std::string>{"sub\\b.txt", "sub\\deeper\\c.log"}));
  EXPECT_EQ(sorted(listed(archive->list(WindowsPath(u"sub"), false))),
            (std::vector<std::string>{"sub\\b.txt", "sub\\deeper"}));
  EXPECT_EQ(listed(archive->createParser(WindowsPath(u"."), u"*.log", true)), std::vector<std::string>{"sub\\deeper\\c.log"});
  // Each listed path, fed back to exists, must be found, so listings and lookups agree on the form
  // of a path.
  for (const auto& listing : listed(archive->list(WindowsPath(u"sub"), true))) {
    EXPECT_TRUE(archive->exists(WindowsPath(StringConverter::toWString(listing)))) << listing;
  }
  // A directory that cannot be listed gives an empty listing.
  EXPECT_TRUE(archive->list(WindowsPath(u"missing"), true) == Archive::endOfList());
  EXPECT_TRUE(archive->list(WindowsPath(u"missing"), false) == Archive::endOfList());
}

// With shadowCopy the handler's root is a copy elsewhere; writes reach the source only on commit,
// and closing without a commit drops later changes.
TEST_F(DirectoryHandlerTest, AShadowDirectoryReachesItsSourceOnlyOnCommit) {
  std::vector<std::string> before = tempEntries();
  {
    SmartPointer<Archive> archive = open(archiveflag::shadowCopy);
    ArchiveHandler& handler = archive->checkHandler();
    std::string copy;
    // Maps the copy's root to a host path so that its parent directory can be examined.
    ASSERT_TRUE(host::mapPath(test::narrow(handler.getRootPath().getText()), copy));
    struct stat status {};
    ASSERT_EQ(::stat(std::filesystem::path(copy).parent_path().c_str(), &status), 0);
    // Only the permission bits are compared: the copy's parent directory is open to its owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    writeEntry(*archive, u"a.txt", "changed");
    writeEntry(*archive, u"new\\n.txt", "new");
    handler.remove(WindowsPath(u"sub\\b.txt"));
    EXPECT_EQ(TempDrive::readFile(root_ + "/a.txt"), "alpha");
    EXPECT_EQ(test::filesBelow(root_), (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    archive->commit();
    // Changed and new files reach the source; one removed from the copy stays there.
    EXPECT_EQ(TempDrive::readFile(root_ + "/a.txt"), "changed");
    EXPECT_EQ(TempDrive::readFile(root_ + "/new/n.txt"), "new");
    EXPECT_EQ(test::filesBelow(root_), (std::vector<std::string>{"a.txt", "new/n.txt", "sub/b.txt"}));
    // This change is written after the commit and followed by close alone, and it is lost, as the
    // read of root/a.txt below shows.
    writeEntry(*archive, u"a.txt", "dropped");
    archive->close();
  }
  EXPECT_EQ(TempDrive::readFile(root_ + "/a.txt"), "changed");
  // After close the temporary area holds the same entries as before, so the shadow copy is gone.
  EXPECT_EQ(tempEntries(), before);
}

}  // namespace
}  // namespace zor::util
