#include "host/foldernames.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/tempdrive.h"

namespace host {
namespace {

using zor::test::TempDrive;

// Changes are made with the host's own calls, behind the cache's back, as another process makes them.
class HostFolderNames : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    folder_ = drive_.base() + "/f";
    TempDrive::makeDirectory(folder_);
  }
  // The name found, "-" when none or several match, "!" when the folder cannot be listed.
  std::string find(const std::string& name) const { return findIn(folder_, name); }
  static std::string findIn(const std::string& folder, const std::string& name) {
    std::string found;
    switch (findNameNoCase(folder, name, found)) {
      case NameLookup::Found:
        return found;
      case NameLookup::NotFound:
        return "-";
      case NameLookup::NoFolder:
        return "!";
    }
    return "?";
  }
  std::string at(const std::string& name) const { return folder_ + "/" + name; }
  static void touch(const std::string& path) { TempDrive::writeFile(path, ""); }

  std::string folder_;
};

TEST_F(HostFolderNames, FindsTheOneNameThatMatches) {
  for (const char* name : {"Readme.TXT", "\xc3\xa4rger.txt", "ab", "AB", "bad\xff"}) touch(at(name));
  struct Row {
    const char* name;
    const char* expected;
  } rows[] = {
      {"readme.txt", "Readme.TXT"}, {"README.TXT", "Readme.TXT"},
      {"\xc3\x84RGER.TXT", "\xc3\xa4rger.txt"},  // "ÄRGER.TXT"
      {"Ab", "-"},                               // two candidates: no guess
      {"new", "-"},                              {"BAD\xff", "-"},  // not a Windows name
      {".", "-"},
  };
  for (const Row& row : rows) EXPECT_EQ(find(row.name), row.expected) << row.name;
  EXPECT_EQ(findIn(folder_ + "/none", "x"), "!");
  EXPECT_EQ(findIn(at("ab"), "x"), "!");
}

TEST_F(HostFolderNames, FollowsChangesMadeBehindItsBack) {
  touch(at("Old.txt"));
  TempDrive::makeDirectory(drive_.base() + "/elsewhere");
  touch(drive_.base() + "/elsewhere/Moved");
  ASSERT_EQ(find("old.TXT"), "Old.txt");  // the folder is listed and watched from here on
  struct Step {
    std::function<void()> change;
    std::vector<std::pair<const char*, const char*>> lookups;  // name, expected
  } steps[] = {
      {[&] { touch(at("NEW.txt")); }, {{"new.txt", "NEW.txt"}, {"old.txt", "Old.txt"}}},
      {[&] { ::rename(at("NEW.txt").c_str(), at("Renamed.txt").c_str()); },
       {{"new.txt", "-"}, {"RENAMED.txt", "Renamed.txt"}}},
      {[&] { ::unlink(at("Old.txt").c_str()); }, {{"old.txt", "-"}}},
      {[&] {
         touch(at("twin"));
         touch(at("TWIN"));
       },
       {{"Twin", "-"}}},
      {[&] { ::unlink(at("TWIN").c_str()); }, {{"Twin", "twin"}}},
      {[&] { ::mkdir(at("Sub").c_str(), 0777); }, {{"SUB", "Sub"}}},
      {[&] { ::rmdir(at("Sub").c_str()); }, {{"SUB", "-"}}},
      {[&] { ::rename((drive_.base() + "/elsewhere/Moved").c_str(), at("Moved").c_str()); }, {{"moved", "Moved"}}},
      {[&] { ::rename(at("Moved").c_str(), (drive_.base() + "/elsewhere/Moved").c_str()); }, {{"moved", "-"}}},
      {[&] { ::link(at("twin").c_str(), at("HardLink").c_str()); }, {{"hardlink", "HardLink"}}},
      {[&] { ::symlink("nowhere", at("SymLink").c_str()); }, {{"symlink", "SymLink"}}},
      // A rename onto an existing name leaves one entry under it.
      {[&] { ::rename(at("HardLink").c_str(), at("Renamed.txt").c_str()); },
       {{"renamed.txt", "Renamed.txt"}, {"hardlink", "-"}}},
  };
  int number = 0;
  for (const Step& step : steps) {
    step.change();
    for (const auto& [name, expected] : step.lookups) EXPECT_EQ(find(name), expected) << "step " << number << ": " << name;
    ++number;
  }
}

TEST_F(HostFolderNames, AFolderReplacedUnderItsPathIsListedAnew) {
  touch(at("A"));
  ASSERT_EQ(find("a"), "A");
  // Moved away, and a new folder in its place.
  ASSERT_EQ(::rename(folder_.c_str(), (folder_ + ".old").c_str()), 0);
  TempDrive::makeDirectory(folder_);
  touch(at("B"));
  EXPECT_EQ(find("a"), "-");
  EXPECT_EQ(find("b"), "B");
  // The moved folder keeps its names.
  EXPECT_EQ(findIn(folder_ + ".old", "a"), "A");
  // Removed and made anew (the inode may come again).
  std::filesystem::remove_all(folder_);
  TempDrive::makeDirectory(folder_);
  touch(at("C"));
  EXPECT_EQ(find("b"), "-");
  EXPECT_EQ(find("c"), "C");
  std::filesystem::remove_all(folder_);
  EXPECT_EQ(find("c"), "!");
}

// More folders than the cache keeps: those it lets go are listed again when asked for.
TEST_F(HostFolderNames, ManyFolders) {
  const int count = 150;
  for (int i = 0; i < count; ++i) {
    std::string folder = folder_ + "/d" + std::to_string(i);
    TempDrive::makeDirectory(folder);
    touch(folder + "/X" + std::to_string(i));
    ASSERT_EQ(findIn(folder, "x" + std::to_string(i)), "X" + std::to_string(i));
  }
  for (int i = 0; i < count; ++i) {
    std::string folder = folder_ + "/d" + std::to_string(i);
    ::unlink((folder + "/X" + std::to_string(i)).c_str());
    touch(folder + "/Y" + std::to_string(i));
  }
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < count; ++i) {
      std::string folder = folder_ + "/d" + std::to_string(i);
      EXPECT_EQ(findIn(folder, "x" + std::to_string(i)), "-") << i;
      EXPECT_EQ(findIn(folder, "y" + std::to_string(i)), "Y" + std::to_string(i)) << i;
    }
  }
}

// More changes than the kernel queues for the cache: the reports that were lost do not leave it stale.
TEST_F(HostFolderNames, LostReportsStartTheCacheAfresh) {
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  long queued = 0;
  if (!(limit >> queued) || queued > 200000) GTEST_SKIP() << "the kernel's queue is too long to fill here";
  touch(at("First"));
  ASSERT_EQ(find("first"), "First");
  for (long i = 0; i <= queued; ++i) {
    int fd = ::open(at("f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  touch(at("Marker"));
  ::unlink(at("First").c_str());
  EXPECT_EQ(find("MARKER"), "Marker");
  EXPECT_EQ(find("first"), "-");
  EXPECT_EQ(find("F0"), "f0");
  touch(at("After"));
  EXPECT_EQ(find("after"), "After");
}

TEST_F(HostFolderNames, ThreadsShareTheCache) {
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        std::string name = "T" + std::to_string(t) + "-" + std::to_string(i) + "-file";
        std::string found;
        if (findNameNoCase(folder_, name, found) != NameLookup::NotFound) ++wrong;
        int fd = ::open(at(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) ::close(fd);
        std::string upper = "t" + std::to_string(t) + "-" + std::to_string(i) + "-FILE";
        if (findNameNoCase(folder_, upper, found) != NameLookup::Found || found != name) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// A child process after fork shares its parent's kernel watch; it must not take reports the parent
// has yet to read.
TEST_F(HostFolderNames, AChildProcessLeavesItsParentsReports) {
  touch(at("A"));
  ASSERT_EQ(find("a"), "A");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    touch(at("FromChild"));
    std::string found;
    bool right = findNameNoCase(folder_, "fromchild", found) == NameLookup::Found && found == "FromChild";
    std::_Exit(right ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(find("FROMCHILD"), "FromChild");
}

}  // namespace
}  // namespace host
