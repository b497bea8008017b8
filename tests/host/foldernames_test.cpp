#include "host/foldernames.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/tempdrive.h"
#include "support/timebound.h"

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

// --- Names chosen to meet in the table of a folder ---------------------------------------------------

// The answer of a table as the tests above write it.
std::string findIn(const FolderNameTable& table, const std::string& name) {
  std::string found;
  return table.find(name, found) == NameLookup::Found ? found : "-";
}

// Names of `length` characters that differ from each other.
std::vector<std::string> ordinaryNames(std::size_t count, std::size_t length) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) {
    std::string number = std::to_string(i);
    names.push_back("N" + std::string(length - 1 - number.size(), '0') + number);
  }
  return names;
}

// Names like `names` (of the same lengths and characters) that differ from each other in their first
// eight characters, which are a number.
std::vector<std::string> ordinaryNamesLike(const std::vector<std::string>& names) {
  std::vector<std::string> ordinary;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string number = std::to_string(i);
    ordinary.push_back("N" + std::string(7 - number.size(), '0') + number + names[i].substr(8));
  }
  return ordinary;
}

// Names that all share one value of the hash that tables used before, std::hash of the key (of the GNU
// library, which both compilers here use): it takes eight bytes at a time, XORs a mix of them into its
// state and multiplies that by an odd constant. The mix can be undone, so two blocks are found whose
// mixes differ in the top bit only; either changes the state in its top bit alone, and a second one
// takes that back. The names of `blocks` blocks with an even count of the second block meet, whatever
// the seed.
std::vector<std::string> namesOfOneFixedHash(std::size_t count, int blocks) {
  constexpr std::uint64_t multiplier = 0xC6A4A7935BD1E995u;
  std::uint64_t inverse = multiplier;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - multiplier * inverse;
  const auto mix = [&](std::uint64_t word) {
    word *= multiplier;
    return (word ^ word >> 47) * multiplier;
  };
  const auto unmix = [&](std::uint64_t word) {
    word *= inverse;
    return (word ^ word >> 47) * inverse;
  };
  // ASCII without small letters: each name is its own key.
  const auto fits = [](std::uint64_t c) {
    return c != 0 && c < 0x80 && c != '/' && c != '\\' && !(c >= 'a' && c <= 'z');
  };
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  // The first block at random; about one in 40,000 has a partner that fits.
  for (std::uint64_t state = 1; second == 0;) {
    first = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint64_t c = 0;
      do {
        state = state * 6364136223846793005u + 1442695040888963407u;
        c = state >> 57;
      } while (!fits(c));
      first = first << 8 | c;
    }
    const std::uint64_t partner = unmix(mix(first) ^ std::uint64_t{1} << 63);
    bool fitting = true;
    for (int i = 0; i < 8; ++i) fitting = fitting && fits(partner >> 8 * i & 0xFF);
    if (fitting) second = partner;
  }
  const auto text = [](std::uint64_t word) {
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(word >> 8 * i);
    return bytes;
  };
  std::vector<std::string> names;
  for (std::uint32_t choice = 0; names.size() < count; ++choice) {
    if (std::popcount(choice) % 2 != 0) continue;
    std::string name;
    for (int b = 0; b < blocks; ++b) name += text((choice >> b & 1) != 0 ? second : first);
    names.push_back(name);
  }
  return names;
}

struct TableTimes {
  std::chrono::steady_clock::duration adding{};
  std::chrono::steady_clock::duration missing{};
};

// The time to add the first `stored` names to a table, and to look the others up (all missing).
TableTimes timeTable(const std::vector<std::string>& names, std::size_t stored, const HashKey& key) {
  FolderNameTable table(key);
  TableTimes times;
  auto start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < stored; ++i) table.add(names[i]);
  times.adding = std::chrono::steady_clock::now() - start;
  start = std::chrono::steady_clock::now();
  int wrong = 0;
  for (std::size_t i = stored; i < names.size(); ++i) wrong += findIn(table, names[i]) != "-";
  times.missing = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(findIn(table, names[0]), names[0]);
  return times;
}

// Names that all share one value of the fixed hash that tables used before cost no more to list and
// look up than as many ordinary ones: in one bucket, every add and look-up would walk all the others.
// The table is keyed with a key of the test, so that each run measures the same layout.
TEST(FolderNameTable, PlantedNamesCostNoMoreThanOrdinaryOnes) {
  constexpr std::size_t stored = 6000;
  const HashKey key{0x0123456789ABCDEFu, 0xFEDCBA9876543210u};
  const std::vector<std::string> planted = namesOfOneFixedHash(2 * stored, 15);
#if defined(__GLIBCXX__)
  EXPECT_EQ(std::hash<std::string>{}(planted.front()), std::hash<std::string>{}(planted.back()));
#endif
  const std::vector<std::string> ordinary = ordinaryNamesLike(planted);
  const auto bound = [](std::chrono::steady_clock::duration usual) {
    return 3 * usual + zor::test::timeBound(std::chrono::milliseconds(5));
  };
  TableTimes usual;
  TableTimes crowded;
  // Measured again once when a busy machine got in the way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    usual = timeTable(ordinary, stored, key);
    crowded = timeTable(planted, stored, key);
    if (crowded.adding < bound(usual.adding) && crowded.missing < bound(usual.missing)) break;
  }
  EXPECT_LT(crowded.adding, bound(usual.adding));
  EXPECT_LT(crowded.missing, bound(usual.missing));
}

// The 2^13 spellings of a name of 13 letters: the table tells that several are there while two are
// left, gives the one left after that, and adding and removing them costs no more than as many names
// of their own.
TEST(FolderNameTable, ManySpellingsOfOneName) {
  constexpr int letters = 13;
  const std::string upper = "ABCDEFGHIJKLM";
  std::vector<std::string> spellings;
  for (std::uint32_t lower = 0; lower < 1u << letters; ++lower) {
    std::string name = upper;
    for (int i = 0; i < letters; ++i) {
      if ((lower >> i & 1) != 0) name[i] = static_cast<char>(name[i] - 'A' + 'a');
    }
    spellings.push_back(name);
  }
  const std::vector<std::string> ordinary = ordinaryNames(spellings.size(), upper.size());

  // Each name added, then all but the last removed, the first half in the order they came.
  const auto addAndRemove = [](const std::vector<std::string>& names) {
    FolderNameTable table;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) table.add(name);
    for (std::size_t i = 0; i < names.size() / 2; ++i) table.remove(names[i]);
    for (std::size_t i = names.size() - 2; i >= names.size() / 2; --i) table.remove(names[i]);
    return std::chrono::steady_clock::now() - start;
  };
  std::chrono::steady_clock::duration usual{};
  std::chrono::steady_clock::duration many{};
  const auto bound = [&] { return 3 * usual + zor::test::timeBound(std::chrono::milliseconds(5)); };
  // Measured again once when a busy machine got in the way.
  for (int attempt = 0; attempt < 2; ++attempt) {
    usual = addAndRemove(ordinary);
    many = addAndRemove(spellings);
    if (many < bound()) break;
  }
  EXPECT_LT(many, bound());

  FolderNameTable table;
  for (const std::string& name : spellings) table.add(name);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), "-");
  // Names already there, and names that are not, change nothing.
  table.add(spellings[5]);
  table.remove("ABCDEFGHIJKLm-");
  table.remove("ABCDEFGHIJKL");
  EXPECT_EQ(findIn(table, "Abcdefghijklm"), "-");
  for (std::size_t i = 2; i < spellings.size(); ++i) table.remove(spellings[i]);
  EXPECT_EQ(findIn(table, "ABCDEFGHIJKLM"), "-");
  table.remove(spellings[0]);
  EXPECT_EQ(findIn(table, "ABCDEFGHIJKLM"), spellings[1]);
  table.remove(spellings[0]);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), spellings[1]);
  table.add(spellings[7]);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), "-");
  table.remove(spellings[1]);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), spellings[7]);
  table.remove(spellings[7]);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), "-");
  table.add(spellings[9]);
  EXPECT_EQ(findIn(table, "abcdefghijklm"), spellings[9]);
}

}  // namespace
}  // namespace host
