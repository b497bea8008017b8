#include "host/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

#include "host/error.h"
#include "host/names.h"
#include "support/tempdrive.h"

namespace host {
namespace {

using zor::test::TempDrive;

// Sets or removes an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

std::string cwd() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

TEST(HostDrives, DriveCFromTheEnvironment) {
  ScopedVariable drive("ZOR_DRIVE_C", "/x/drive/");
  EXPECT_EQ(driveCRoot(), "/x/drive");
  {
    ScopedVariable none("ZOR_DRIVE_C", nullptr);
    ScopedVariable prefix("WINEPREFIX", "/p");
    EXPECT_EQ(driveCRoot(), "/p/drive_c");
    ScopedVariable noPrefix("WINEPREFIX", nullptr);
    ScopedVariable home("HOME", "/home/u");
    EXPECT_EQ(driveCRoot(), "/home/u/.wine/drive_c");
    ScopedVariable noHome("HOME", nullptr);
    EXPECT_EQ(driveCRoot(), "");
    std::string mapped;
    EXPECT_FALSE(mapPath("C:\\x", mapped));
    EXPECT_EQ(getLastError(), error::PathNotFound);
  }
}

TEST(HostDrives, FullPathNames) {
  std::string here = cwd();
  std::string hereText = "Z:";
  for (char c : here) hereText += c == '/' ? '\\' : c;
  if (here == "/") hereText = "Z:";
  struct Row {
    std::string path;
    std::string full;
  } rows[] = {
      {"C:\\a\\b", "C:\\a\\b"},
      {"c:/a/./b/../c", "c:\\a\\c"},
      {"C:\\..\\..\\a", "C:\\a"},
      {"C:\\a\\\\b\\", "C:\\a\\b\\"},
      {"C:", "C:\\"},
      {"C:rel", "C:\\rel"},
      {"\\top", "Z:\\top"},
      {"rel\\x", hereText + "\\rel\\x"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
  };
  for (const Row& row : rows) {
    std::string full;
    ASSERT_TRUE(getFullPathName(row.path, full)) << row.path;
    EXPECT_EQ(full, row.full) << row.path;
  }
  std::string full;
  EXPECT_FALSE(getFullPathName("", full));
  EXPECT_EQ(getLastError(), error::InvalidName);
}

TEST(HostDrives, MapsDrivesToHostFolders) {
  TempDrive drive;
  struct Row {
    std::string path;
    std::string host;
  } rows[] = {
      {"Z:\\etc\\hosts", "/etc/hosts"},
      {"z:/etc/../etc/hosts", "/etc/hosts"},
      {"Z:\\", "/"},
      {"C:\\", drive.driveC()},
      {"C:\\a\\b", drive.driveC() + "/a/b"},
      {"C:\\..\\..\\escape", drive.driveC() + "/escape"},
      {"\\etc", "/etc"},
  };
  for (const Row& row : rows) {
    std::string mapped;
    ASSERT_TRUE(mapPath(row.path, mapped)) << row.path;
    EXPECT_EQ(mapped, row.host) << row.path;
  }
  std::string mapped;
  EXPECT_FALSE(mapPath("Q:\\x", mapped));
  EXPECT_EQ(getLastError(), error::PathNotFound);
  EXPECT_FALSE(mapPath("\\\\server\\share\\x", mapped));
  EXPECT_EQ(getLastError(), error::BadNetPath);
  EXPECT_EQ(toWindowsPath("/tmp/x"), "Z:\\tmp\\x");
  EXPECT_EQ(toWindowsPath("/"), "Z:\\");
}

// The shell folders on a drive used by the login "tester".
struct SpecialFolderRow {
  std::int32_t csidl;
  const char* path;
};
const SpecialFolderRow testerFolders[] = {
    {0x24, "C:\\windows"},
    {0x25, "C:\\windows\\system32"},
    {0x26, "C:\\Program Files"},
    {0x23, "C:\\ProgramData"},
    {0x05, "C:\\users\\tester\\Documents"},
    {0x10, "C:\\users\\tester\\Desktop"},
    {0x1a, "C:\\users\\tester\\AppData\\Roaming"},
    {0x19, "C:\\users\\Public\\Desktop"},
    {0x2e, "C:\\users\\Public\\Documents"},
    {0x0b, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {0x02, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {0x16, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
    {0x17, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    {0x09, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
    {0x07, "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {0x18, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
};

// The deepest standard folders of a login, below the drive's host folder.
std::vector<std::string> standardFolders(const std::string& login) {
  return {"windows/system32",
          "Program Files",
          "ProgramData/Microsoft/Windows/Start Menu/Programs/Startup",
          "users/Public/Desktop",
          "users/Public/Documents",
          "users/" + login + "/Desktop",
          "users/" + login + "/Documents",
          "users/" + login + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Startup",
          "users/" + login + "/AppData/Roaming/Microsoft/Windows/SendTo"};
}

// What a tree holds: each entry's mode, and a file's content and time of change.
std::map<std::string, std::string> snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(root, error);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    struct stat status {};
    ::lstat(entry->path().c_str(), &status);
    std::string text = "mode " + std::to_string(status.st_mode);
    if (S_ISREG(status.st_mode)) {
      text += " time " + std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
              " content " + TempDrive::readFile(entry->path());
    }
    entries[entry->path().string().substr(root.size())] = text;
  }
  return entries;
}

void writeOldFile(const std::string& hostPath, const std::string& content) {
  TempDrive::writeFile(hostPath, content);
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, hostPath.c_str(), times, 0);
}

// A drive folder that does not exist is made, with its standard folders, by the first lookup.
TEST(HostDrives, DriveCIsCreatedWithItsStandardFolders) {
  TempDrive drive;
  ScopedVariable user("USER", "tester");
  EXPECT_FALSE(TempDrive::exists(drive.driveC()));
  std::string mapped;
  ASSERT_TRUE(mapPath("C:\\", mapped));
  for (const char* folder : {"/windows/system32", "/Program Files", "/ProgramData", "/users/tester/Desktop",
                             "/users/tester/Documents", "/users/tester/AppData/Roaming", "/users/Public/Desktop",
                             "/users/Public/Documents",
                             "/ProgramData/Microsoft/Windows/Start Menu/Programs/Startup",
                             "/users/tester/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Startup"}) {
    EXPECT_TRUE(TempDrive::exists(drive.driveC() + folder)) << folder;
  }
}

// Whatever the drive's folder holds when it is first used, every standard folder is there afterwards
// and what was there is kept as it was.
TEST(HostDrives, DriveCGetsItsMissingStandardFolders) {
  ScopedVariable user("USER", "tester");
  struct Case {
    const char* name;
    std::function<void(const std::string& c)> arrange;
    std::vector<std::string> absent;  // below the drive: names that must not be made beside others
  } cases[] = {
      {"no folder", [](const std::string& c) { EXPECT_FALSE(TempDrive::exists(c)); }, {}},
      {"an empty folder", [](const std::string& c) { TempDrive::makeDirectory(c); }, {}},
      {"the tree of another login",
       [](const std::string& c) {
         for (const std::string& folder : standardFolders("ann")) TempDrive::makeDirectory(c + "/" + folder);
         writeOldFile(c + "/users/ann/Documents/notes.txt", "ann's notes");
       },
       {}},
      {"some standard folders, with files and a folder of its own mode",
       [](const std::string& c) {
         TempDrive::makeDirectory(c + "/Program Files/Old App");
         writeOldFile(c + "/Program Files/Old App/app.exe", "the old program");
         TempDrive::makeDirectory(c + "/users/tester/Documents");
         writeOldFile(c + "/users/tester/Documents/letter.txt", "Dear ...");
         ::chmod((c + "/users/tester/Documents/letter.txt").c_str(), 0444);
         TempDrive::makeDirectory(c + "/ProgramData");
         ::chmod((c + "/ProgramData").c_str(), 0750);
       },
       {}},
      {"standard folders written in another case",
       [](const std::string& c) {
         TempDrive::makeDirectory(c + "/program files");
         TempDrive::makeDirectory(c + "/Users/TESTER/desktop");
         TempDrive::makeDirectory(c + "/WINDOWS");
       },
       {"/Program Files", "/users", "/Users/tester", "/Users/TESTER/Desktop", "/windows"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    const std::string root = drive.driveC();
    c.arrange(root);
    const std::map<std::string, std::string> before = snapshot(root);

    std::string mapped;
    ASSERT_TRUE(mapPath("C:\\", mapped));
    EXPECT_EQ(mapped, root);
    for (const SpecialFolderRow& row : testerFolders) {
      std::string path;
      ASSERT_TRUE(getSpecialFolderPath(row.csidl, path, false)) << row.path;
      EXPECT_EQ(path, row.path);
      ASSERT_TRUE(mapPath(path, mapped));
      EXPECT_TRUE(std::filesystem::is_directory(mapped)) << mapped;
    }
    const std::map<std::string, std::string> after = snapshot(root);
    for (const auto& [name, entry] : before) {
      auto found = after.find(name);
      ASSERT_NE(found, after.end()) << name;
      EXPECT_EQ(found->second, entry) << name;
    }
    for (const std::string& name : c.absent) EXPECT_FALSE(TempDrive::exists(root + name)) << name;
  }
}

// The layout is made once for each drive folder and login in a process: a standard folder removed
// later stays away, another login gets its own folders, and a drive folder removed is made anew in
// full.
TEST(HostDrives, DriveCIsLaidOutOncePerFolderAndLogin) {
  TempDrive drive;
  const std::string root = drive.driveC();
  std::string path;
  {
    ScopedVariable user("USER", "ann");
    ASSERT_TRUE(getSpecialFolderPath(0x10, path, false));
    EXPECT_EQ(path, "C:\\users\\ann\\Desktop");
    std::filesystem::remove_all(root + "/Program Files");
    EXPECT_FALSE(getSpecialFolderPath(0x26, path, false));
    EXPECT_EQ(getLastError(), error::FileNotFound);
  }
  ScopedVariable user("USER", "tester");
  ASSERT_TRUE(getSpecialFolderPath(0x10, path, false));
  EXPECT_EQ(path, "C:\\users\\tester\\Desktop");
  EXPECT_TRUE(TempDrive::exists(root + "/users/ann/Desktop"));

  std::filesystem::remove_all(root);
  std::string mapped;
  ASSERT_TRUE(mapPath("C:\\new.txt", mapped));
  EXPECT_EQ(mapped, root + "/new.txt");
  for (const std::string& folder : standardFolders("tester")) EXPECT_TRUE(TempDrive::exists(root + "/" + folder)) << folder;

  // A drive folder that is a file names no drive.
  std::filesystem::remove_all(root);
  TempDrive::writeFile(root, "no folder");
  EXPECT_FALSE(mapPath("C:\\x", mapped));
  EXPECT_EQ(getLastError(), error::PathNotFound);
}

// Whether `path` (below the drive) lies in the folder `level` or is that folder, without regard to case.
bool within(const std::string& path, const std::string& level) {
  return equalNoCase(path.substr(0, level.size()), level) && (path.size() == level.size() || path[level.size()] == '/');
}

// A link where a standard folder or one of its levels belongs is left as it is when the drive is laid
// out: nothing is made through it, and the other folders are made. Such a layout is complete: a
// folder removed after it stays away.
TEST(HostDrives, DriveCLayoutLeavesLinksAsTheyAre) {
  ScopedVariable user("USER", "tester");
  const struct {
    const char* name;
    std::string link;    // below the drive
    std::string absent;  // below the drive: the folder in the case of the standard name
  } cases[] = {
      {"the public folder", "users/Public", ""},
      {"the shared data folder", "ProgramData", ""},
      {"the folder of the logins", "users", ""},
      {"the login's folder", "users/tester", ""},
      {"a level within the login's folder", "users/tester/AppData/Roaming/Microsoft", ""},
      {"the shared data folder in another case", "PROGRAMDATA", "ProgramData"},
      {"the login's folder in another case", "users/TESTER", "users/tester"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    const std::string root = drive.driveC();
    const std::string target = drive.base() + "/target";
    TempDrive::makeDirectory(target);
    TempDrive::makeDirectory(std::filesystem::path(root + "/" + c.link).parent_path());
    ASSERT_EQ(::symlink(target.c_str(), (root + "/" + c.link).c_str()), 0);

    std::string mapped;
    ASSERT_TRUE(mapPath("C:\\", mapped));
    EXPECT_TRUE(std::filesystem::is_empty(target));
    EXPECT_EQ(TempDrive::linkTarget(root + "/" + c.link), target);
    for (const std::string& folder : standardFolders("tester")) {
      if (within(folder, c.link)) {
        EXPECT_FALSE(TempDrive::exists(root + "/" + folder)) << folder;
      } else {
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(root + "/" + folder))) << folder;
      }
    }
    if (!c.absent.empty()) {
      EXPECT_FALSE(TempDrive::exists(root + "/" + c.absent));
    }

    std::filesystem::remove_all(root + "/Program Files");
    ASSERT_TRUE(mapPath("C:\\", mapped));
    EXPECT_FALSE(TempDrive::exists(root + "/Program Files"));
    EXPECT_TRUE(std::filesystem::is_empty(target));
  }
}

// A file where a standard folder or one of its levels belongs stays as it is, and the layout is
// complete without it: it is not tried again at each use of the drive.
TEST(HostDrives, DriveCLayoutLeavesAFileWhereAFolderBelongs) {
  ScopedVariable user("USER", "tester");
  for (const std::string& file : {std::string("Program Files"), std::string("users/Public")}) {
    SCOPED_TRACE(file);
    TempDrive drive;
    const std::string root = drive.driveC();
    TempDrive::makeDirectory(std::filesystem::path(root + "/" + file).parent_path());
    TempDrive::writeFile(root + "/" + file, "in the way");

    std::string mapped;
    ASSERT_TRUE(mapPath("C:\\", mapped));
    EXPECT_EQ(TempDrive::readFile(root + "/" + file), "in the way");
    for (const std::string& folder : standardFolders("tester")) {
      EXPECT_EQ(std::filesystem::is_directory(std::filesystem::symlink_status(root + "/" + folder)),
                !within(folder, file))
          << folder;
    }
    std::filesystem::remove_all(root + "/windows");
    ASSERT_TRUE(mapPath("C:\\", mapped));
    EXPECT_FALSE(TempDrive::exists(root + "/windows"));
  }
}

// Lowers this thread's rights to pass over the modes of files (a test run as root has them), so that
// a folder without write permission cannot be written.
class WithoutAccessOverride {
 public:
  WithoutAccessOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~WithoutAccessOverride() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutAccessOverride(const WithoutAccessOverride&) = delete;
  WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

// Whether this thread cannot make a folder in `folder` (its rights lowered as above, a folder without
// write permission).
bool cannotWriteIn(const std::string& folder) {
  const std::string probe = folder + "/probe";
  if (::mkdir(probe.c_str(), 0777) != 0) return true;
  ::rmdir(probe.c_str());
  return false;
}

// A layout that could not make every folder (in a folder that cannot be written) is made at a later
// use in the same process, once the folder can be written; the last error stays as it was.
TEST(HostDrives, DriveCLayoutThatFailedIsMadeAtTheNextUse) {
  ScopedVariable user("USER", "tester");
  const struct {
    const char* name;
    std::string readOnly;  // below the drive; empty for the drive's folder
  } cases[] = {
      {"the drive's folder", ""},
      {"the folder of the logins", "users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    const std::string root = drive.driveC();
    const std::string readOnly = c.readOnly.empty() ? root : root + "/" + c.readOnly;
    TempDrive::makeDirectory(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    {
      WithoutAccessOverride lowered;
      if (!cannotWriteIn(readOnly)) {
        ::chmod(readOnly.c_str(), 0755);
        GTEST_SKIP() << "a folder without write permission can be written here";
      }
      // The second use finds the layout that stopped short as the first left it.
      for (int use = 0; use < 2; ++use) {
        setLastError(1234);
        std::string mapped;
        ASSERT_TRUE(mapPath("C:\\", mapped));
        EXPECT_EQ(getLastError(), 1234u);
        for (const std::string& folder : standardFolders("tester")) {
          EXPECT_EQ(TempDrive::exists(root + "/" + folder), !c.readOnly.empty() && !within(folder, c.readOnly))
              << folder;
        }
      }
    }
    ::chmod(readOnly.c_str(), 0755);
    std::string mapped;
    ASSERT_TRUE(mapPath("C:\\x", mapped));
    EXPECT_EQ(mapped, root + "/x");
    for (const std::string& folder : standardFolders("tester")) {
      EXPECT_TRUE(TempDrive::exists(root + "/" + folder)) << folder;
    }
  }
}

// A layout that stopped short in a folder is walked again only once that folder has changed: while it
// stays as it is, a standard folder removed elsewhere stays away. Its mode changed, the folder removed,
// or another folder in its place, all count as a change.
TEST(HostDrives, DriveCLayoutThatFailedIsWalkedAgainWhenItsFolderChanges) {
  ScopedVariable user("USER", "tester");
  const struct {
    const char* name;
    std::function<void(const std::string& users)> change;
  } cases[] = {
      {"made writable", [](const std::string& users) { ::chmod(users.c_str(), 0755); }},
      {"removed", [](const std::string& users) { ASSERT_EQ(::rmdir(users.c_str()), 0); }},
      {"replaced by a folder of the same mode that holds the logins' folders",
       [](const std::string& users) {
         ASSERT_EQ(::rename(users.c_str(), (users + ".old").c_str()), 0);
         for (const std::string& folder : standardFolders("tester")) {
           if (within(folder, "users")) TempDrive::makeDirectory(users + folder.substr(5));
         }
         ::chmod(users.c_str(), 0555);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDrive drive;
    const std::string root = drive.driveC();
    const std::string users = root + "/users";
    TempDrive::makeDirectory(users);
    ::chmod(users.c_str(), 0555);
    WithoutAccessOverride lowered;
    if (!cannotWriteIn(users)) {
      ::chmod(users.c_str(), 0755);
      GTEST_SKIP() << "a folder without write permission can be written here";
    }
    std::string mapped;
    ASSERT_TRUE(mapPath("C:\\", mapped));
    ASSERT_TRUE(TempDrive::exists(root + "/windows/system32"));
    EXPECT_FALSE(TempDrive::exists(users + "/tester"));

    std::filesystem::remove_all(root + "/windows");
    ASSERT_TRUE(mapPath("C:\\x", mapped));
    EXPECT_FALSE(TempDrive::exists(root + "/windows"));

    c.change(users);
    ASSERT_TRUE(mapPath("C:\\x", mapped));
    for (const std::string& folder : standardFolders("tester")) {
      EXPECT_TRUE(TempDrive::exists(root + "/" + folder)) << folder;
    }
    ::chmod(users.c_str(), 0755);
  }
}

// Lookups on a drive whose layout cannot complete (a folder of it cannot be written) cost no more
// than twice those on a drive laid out in full: the layout is not walked again at each of them. It is
// made once the folder can be written.
TEST(HostDrives, DriveCLayoutThatCannotCompleteCostsLittleAtEachUse) {
  ScopedVariable user("USER", "tester");
  TempDrive drive;
  const std::string complete = drive.base() + "/complete";
  const std::string failing = drive.base() + "/failing";
  TempDrive::makeDirectory(failing + "/users");
  ::chmod((failing + "/users").c_str(), 0555);
  constexpr int lookups = 20000;
  const auto timeLookups = [&](const std::string& root) {
    ScopedVariable driveC("ZOR_DRIVE_C", root.c_str());
    std::string mapped;
    int wrong = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < lookups; ++i) wrong += !mapPath("C:\\x", mapped) || mapped != root + "/x";
    const auto time = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(wrong, 0);
    return time;
  };
  {
    WithoutAccessOverride lowered;
    if (!cannotWriteIn(failing + "/users")) {
      ::chmod((failing + "/users").c_str(), 0755);
      GTEST_SKIP() << "a folder without write permission can be written here";
    }
    std::chrono::steady_clock::duration usual{};
    std::chrono::steady_clock::duration stopped{};
    // Measured again when a busy machine got in the way.
    for (int attempt = 0; attempt < 3; ++attempt) {
      usual = timeLookups(complete);
      stopped = timeLookups(failing);
      if (stopped <= 2 * usual) break;
    }
    EXPECT_LE(stopped, 2 * usual) << "complete " << std::chrono::duration<double>(usual).count() << " s, "
                                  << "failing " << std::chrono::duration<double>(stopped).count() << " s";
    EXPECT_TRUE(TempDrive::exists(complete + "/users/tester/Desktop"));
    EXPECT_FALSE(TempDrive::exists(failing + "/users/tester"));
  }
  ::chmod((failing + "/users").c_str(), 0755);
  timeLookups(failing);
  for (const std::string& folder : standardFolders("tester")) {
    EXPECT_TRUE(TempDrive::exists(failing + "/" + folder)) << folder;
  }
}

// Threads that use a drive first at the same time all find its folders.
TEST(HostDrives, ThreadsThatUseDriveCFirstFindItsFolders) {
  ScopedVariable user("USER", "tester");
  TempDrive drive;
  TempDrive::makeDirectory(drive.driveC());
  std::atomic<int> missing{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 16; ++i) {
        const SpecialFolderRow& row = testerFolders[(t + i) % std::size(testerFolders)];
        std::string path;
        if (!getSpecialFolderPath(row.csidl, path, false) || path != row.path) ++missing;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(missing.load(), 0);
}

TEST(HostDrives, SpecialFolders) {
  TempDrive drive;
  ScopedVariable user("USER", "tester");
  for (const SpecialFolderRow& row : testerFolders) {
    std::string path;
    ASSERT_TRUE(getSpecialFolderPath(row.csidl, path, false)) << row.csidl;
    EXPECT_EQ(path, row.path);
  }
  // A missing folder is there only when asked for with the create flag.
  std::filesystem::remove_all(drive.driveC() + "/Program Files");
  std::string path;
  EXPECT_FALSE(getSpecialFolderPath(0x26, path, false));
  EXPECT_EQ(getLastError(), error::FileNotFound);
  EXPECT_TRUE(getSpecialFolderPath(0x26, path, true));
  EXPECT_TRUE(TempDrive::exists(drive.driveC() + "/Program Files"));
  EXPECT_FALSE(getSpecialFolderPath(0x7777, path, true));
  EXPECT_EQ(getLastError(), error::InvalidParameter);
}

TEST(HostDrives, LoginName) {
  ScopedVariable user("USER", "ann");
  EXPECT_EQ(loginName(), "ann");
  for (const char* bad : {"", "..", "a/b", "a\\b"}) {
    ScopedVariable other("USER", bad);
    EXPECT_EQ(loginName(), "user") << bad;
  }
}

TEST(HostDrives, TemporaryFolderAndVolumes) {
  TempDrive drive;
  std::string expected = toWindowsPath(drive.tempDir()) + "\\";
  EXPECT_EQ(getTempPath(), expected);
  {
    ScopedVariable relative("TMPDIR", "relative");
    EXPECT_EQ(getTempPath(), "Z:\\tmp\\");
  }
  std::string name;
  EXPECT_TRUE(getVolumeInformation("C:\\", name));
  EXPECT_EQ(name, "NTFS");
  EXPECT_TRUE(getVolumeInformation("z:\\", name));
  EXPECT_EQ(name, "NTFS");
  EXPECT_FALSE(getVolumeInformation("Q:\\", name));
  EXPECT_FALSE(getVolumeInformation("\\\\s", name));
  EXPECT_EQ(getLastError(), error::BadNetPath);
}

TEST(HostDrives, LevelsAreFoundWithoutRegardToCase) {
  TempDrive drive;
  std::string mapped;
  ASSERT_TRUE(mapPath("C:\\", mapped));
  TempDrive::makeDirectory(drive.driveC() + "/Data/Sub");
  TempDrive::writeFile(drive.driveC() + "/Data/Sub/File.TXT", "x");
  ASSERT_TRUE(mapPath("C:\\DATA\\sub\\file.txt", mapped));
  EXPECT_EQ(mapped, drive.driveC() + "/Data/Sub/File.TXT");
  // A missing level keeps the text from there on.
  ASSERT_TRUE(mapPath("C:\\data\\NEW\\x", mapped));
  EXPECT_EQ(mapped, drive.driveC() + "/Data/NEW/x");
  // Two entries that differ in case only: no guess.
  TempDrive::writeFile(drive.driveC() + "/Data/ab", "1");
  TempDrive::writeFile(drive.driveC() + "/Data/AB", "2");
  ASSERT_TRUE(mapPath("C:\\data\\Ab", mapped));
  EXPECT_EQ(mapped, drive.driveC() + "/Data/Ab");
  ASSERT_TRUE(mapPath("C:\\data\\AB", mapped));
  EXPECT_EQ(mapped, drive.driveC() + "/Data/AB");
}

// A missing last level in a folder written with its exact case, the case of every new file, next to
// names that differ in case only and to levels that are no folder.
TEST(HostDrives, LastLevelBesideOtherNames) {
  TempDrive drive;
  std::string mapped;
  ASSERT_TRUE(mapPath("C:\\", mapped));
  const std::string c = drive.driveC();
  TempDrive::makeDirectory(c + "/Data/Sub");
  TempDrive::writeFile(c + "/Data/Sub/File.TXT", "x");
  TempDrive::writeFile(c + "/Data/Sub/ab", "1");
  TempDrive::writeFile(c + "/Data/Sub/AB", "2");
  TempDrive::writeFile(c + "/Data/Sub/\xc3\xa4rger.txt", "3");  // "ärger.txt"
  TempDrive::writeFile(c + "/Data/Sub/plain", "4");
  ASSERT_EQ(::symlink((c + "/Data/Sub").c_str(), (c + "/Data/linked").c_str()), 0);
  ASSERT_EQ(::symlink((c + "/Data/none").c_str(), (c + "/Data/dangling").c_str()), 0);
  struct Row {
    const char* path;
    const char* expected;  // below drive C
  } rows[] = {
      {"C:\\Data\\Sub\\File.TXT", "/Data/Sub/File.TXT"},
      {"C:\\Data\\Sub\\file.txt", "/Data/Sub/File.TXT"},
      {"C:\\Data\\Sub\\\xc3\x84RGER.TXT", "/Data/Sub/\xc3\xa4rger.txt"},
      {"C:\\Data\\Sub\\new.txt", "/Data/Sub/new.txt"},
      {"C:\\Data\\Sub\\Ab", "/Data/Sub/Ab"},  // two candidates: no guess
      {"C:\\Data\\Sub\\plain\\x", "/Data/Sub/plain/x"},
      {"C:\\Data\\linked\\FILE.txt", "/Data/linked/File.TXT"},
      {"C:\\Data\\dangling\\x", "/Data/dangling/x"},
      {"C:\\Data\\none\\x", "/Data/none/x"},
      {"C:\\data", "/Data"},
      {"C:\\DATA\\SUB\\FILE.txt", "/Data/Sub/File.TXT"},
      {"C:\\DATA\\SUB\\new.txt", "/Data/Sub/new.txt"},
  };
  for (const Row& row : rows) {
    ASSERT_TRUE(mapPath(row.path, mapped)) << row.path;
    EXPECT_EQ(mapped, c + row.expected) << row.path;
  }
}

}  // namespace
}  // namespace host
