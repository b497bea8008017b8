/*
 * Tests directory enumeration on a temporary drive that appears as C:. The tests create files
 * through host paths and then read them back through Windows paths, using the flat
 * OsFileSystemParser, the RecursiveFileSystemParser and the DirectoryIterator that wraps either
 * one. They also compare matchWildcard with a recursive reference rule, both on a fixed table and
 * on random inputs. The file ends with checks on the qt::RegularExpression wrapper.
 */
#include "zor/os/directoryparser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include "zor/os/ostest.h"
#include "support/tempdrive.h"
#include "support/timebound.h"
#include "zor/os/filesystem.h"
#include "zor/os/qt/regularexpression.h"
#include "zor/os/recursivefilesystemparser.h"
#include "zor/os/win32/osfilesystemparser.h"

namespace zor::os {
namespace {

using test::expectOsFailure;
using test::narrow;
using test::raised;
using zor::test::TempDrive;

class DirectoryParsing : public zor::test::TempDriveTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileSystem::isDirectory(WindowsPath(u"C:\\")));
    c_ = drive_.driveC();
  }
  // "name" or "name/" for a directory, in the order the parser reports them.
  static std::vector<std::string> walk(DirectoryParser& parser) {
    std::vector<std::string> names;
    // The loop drains the parser: once walk returns, isValid is false, and a second walk on the
    // same parser yields an empty list.
    for (; parser.isValid(); parser.next()) {
      names.push_back(narrow(parser.current().getText()) + (parser.isDirectory() ? "/" : ""));
    }
    return names;
  }
  std::string c_;
};

TEST_F(DirectoryParsing, OneDirectory) {
  TempDrive::makeDirectory(c_ + "/d/Sub");
  for (const char* name : {"b.txt", "A.txt", "c.dat"}) TempDrive::writeFile(c_ + "/d/" + name, "x");
  OsFileSystemParser all(WindowsPath(u"C:\\d"), true);
  // Names come back in case-insensitive order with directories mixed among files, so "A.txt"
  // precedes "b.txt" and "Sub/" follows "c.dat". The boolean true drops "." and "..", which appear
  // when it is false.
  EXPECT_EQ(walk(all), (std::vector<std::string>{"A.txt", "b.txt", "c.dat", "Sub/"}));
  // A trailing separator on the directory is accepted, and an empty pattern matches every entry.
  OsFileSystemParser withDots(WindowsPath(u"C:\\d\\"), u"", false);
  EXPECT_EQ(walk(withDots), (std::vector<std::string>{"./", "../", "A.txt", "b.txt", "c.dat", "Sub/"}));
  // The pattern is compared without regard to case, so "*.TXT" selects the lowercase ".txt" files.
  OsFileSystemParser text(WindowsPath(u"C:\\d"), u"*.TXT", true);
  EXPECT_EQ(walk(text), (std::vector<std::string>{"A.txt", "b.txt"}));
  OsFileSystemParser none(WindowsPath(u"C:\\d"), u"*.xyz", true);
  // When nothing matches, the parser is invalid from construction onward and current() holds an
  // empty name.
  EXPECT_FALSE(none.isValid());
  EXPECT_TRUE(none.current().getText().empty());
}

TEST_F(DirectoryParsing, EmptyAndMissingDirectories) {
  TempDrive::makeDirectory(c_ + "/empty");
  OsFileSystemParser skipping(WindowsPath(u"C:\\empty"), true);
  EXPECT_FALSE(skipping.isValid());
  OsFileSystemParser dots(WindowsPath(u"C:\\empty"), false);
  EXPECT_EQ(walk(dots), (std::vector<std::string>{"./", "../"}));
  // The last name stays after the end.
  EXPECT_EQ(narrow(dots.current().getText()), "..");

  // raised runs the lambda and returns the exception it caught. The failure comes from the
  // constructor itself, not from a later next().
  auto missing = raised([] { OsFileSystemParser parser(WindowsPath(u"C:\\none"), true); });
  expectOsFailure(missing, 8, FNC_start, "os/win32/osfilesystemparser",
                  u"The system cannot find the path specified.\r\n");
  EXPECT_EQ(missing->getClass(), &CLS_DirectoryParser);
  EXPECT_EQ(missing->getArguments(), nullptr);
  EXPECT_EQ(narrow(missing->getReasonText()), "Can not find files.");
}

TEST_F(DirectoryParsing, ParserEquality) {
  TempDrive::writeFile(c_ + "/f", "x");
  OsFileSystemParser a(WindowsPath(u"C:\\"), true);
  OsFileSystemParser b(WindowsPath(u"C:\\"), true);
  EXPECT_TRUE(a.equals(a));
  EXPECT_FALSE(a.equals(b));  // separate searches
  while (a.isValid()) a.next();
  while (b.isValid()) b.next();
  EXPECT_TRUE(a.equals(b));  // both ended on the same last name
  RecursiveFileSystemParser recursive(WindowsPath(u"C:\\"), u"f");
  // Comparing with a different parser type throws FatalException from either side instead of
  // returning false.
  EXPECT_THROW(a.equals(recursive), FatalException);
  EXPECT_THROW(recursive.equals(a), FatalException);
}

TEST_F(DirectoryParsing, Iterator) {
  TempDrive::makeDirectory(c_ + "/d/e");
  TempDrive::writeFile(c_ + "/d/f", "x");
  // A default-constructed iterator is the end marker. Any iterator whose parser is exhausted
  // compares equal to it.
  DirectoryIterator end;
  std::vector<std::string> names;
  for (DirectoryIterator it(WindowsPath(u"C:\\d"), true); it != end; it.next()) {
    names.push_back(narrow(it.getPath().getText()) + (it.isDirectory() ? "/" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"e/", "f"}));
  // C:\d\e is empty. With dots skipped the iterator starts at end, while with dots kept it still
  // has "." and "..".
  EXPECT_TRUE(DirectoryIterator(WindowsPath(u"C:\\d\\e"), true) == end);
  EXPECT_FALSE(DirectoryIterator(WindowsPath(u"C:\\d\\e"), false) == end);
  EXPECT_THROW(end.getPath(), FatalException);
  // The recursive parser reports only files, so the directory "e" never appears and only "f" is
  // reported under C:\d.
  EXPECT_TRUE(DirectoryIterator(new RecursiveFileSystemParser(WindowsPath(u"C:\\d\\e"), u"")) == end);
  DirectoryIterator recursive(new RecursiveFileSystemParser(WindowsPath(u"C:\\d"), u""));
  ASSERT_FALSE(recursive == end);
  EXPECT_EQ(narrow(recursive.getPath().getText()), "f");
  recursive.next();
  EXPECT_TRUE(recursive == end);
}

TEST_F(DirectoryParsing, RecursiveWalk) {
  TempDrive::makeDirectory(c_ + "/r/sub/deeper");
  TempDrive::makeDirectory(c_ + "/r/empty");
  TempDrive::writeFile(c_ + "/r/a.txt", "x");
  TempDrive::writeFile(c_ + "/r/c.dat", "x");
  TempDrive::writeFile(c_ + "/r/sub/b.txt", "x");
  TempDrive::writeFile(c_ + "/r/sub/deeper/d.TXT", "x");
  TempDrive::writeFile(c_ + "/r/z.txt", "x");
  // A trailing separator or a different letter case in the root gives the same names. The names
  // are relative to the root and joined with backslashes, and they come in sorted depth-first
  // order. Directories, including the empty one, are never reported themselves.
  for (const char16_t* root : {u"C:\\r", u"C:\\r\\", u"c:\\R"}) {
    RecursiveFileSystemParser text(WindowsPath(root), u"*.txt");
    EXPECT_EQ(walk(text), (std::vector<std::string>{"a.txt", "sub\\b.txt", "sub\\deeper\\d.TXT", "z.txt"}))
        << narrow(root);
  }
  RecursiveFileSystemParser all(WindowsPath(u"C:\\r"), u"");
  EXPECT_EQ(walk(all), (std::vector<std::string>{"a.txt", "c.dat", "sub\\b.txt", "sub\\deeper\\d.TXT", "z.txt"}));
  all.next();  // exhausted: nothing happens
  RecursiveFileSystemParser other(WindowsPath(u"C:\\r"), u"*.none");
  EXPECT_FALSE(other.isValid());
  // An exhausted parser equals a parser that matched nothing.
  EXPECT_TRUE(all.equals(other));

  auto missing = raised([] { RecursiveFileSystemParser parser(WindowsPath(u"C:\\none"), u"*"); });
  expectOsFailure(missing, 8, FNC_start, "os/win32/osfilesystemparser",
                  u"The system cannot find the path specified.\r\n");
}

TEST_F(DirectoryParsing, RecursiveWalkNeverFollowsLinks) {
  TempDrive::makeDirectory(c_ + "/r/sub");
  TempDrive::writeFile(c_ + "/r/sub/b.txt", "x");
  ASSERT_EQ(::symlink("..", (c_ + "/r/sub/loop").c_str()), 0);
  ASSERT_EQ(::symlink(c_.c_str(), (c_ + "/r/drive").c_str()), 0);
  RecursiveFileSystemParser parser(WindowsPath(u"C:\\r"), u"");
  // Both links are reported as plain entries and never entered. Otherwise "loop" would cycle back
  // into "r", and "drive" would re-enter the whole drive.
  EXPECT_EQ(walk(parser), (std::vector<std::string>{"drive", "sub\\b.txt", "sub\\loop"}));
}

// The rule as stated, recursively: the reference for the linear match.
bool referenceMatch(const WString& name, std::size_t n, const WString& pattern, std::size_t p) {
  // A '*' first tries to match the rest of the pattern at the current position and, failing that,
  // consumes one name character. A '?' consumes any character except '.'. On a '.', only the '?'
  // is consumed, which lets "a?b" fail on "a.b". Letters compare after toUpper.
  while (p < pattern.size() && n < name.size()) {
    if (pattern[p] == u'*') {
      if (referenceMatch(name, n, pattern, p + 1)) return true;
      ++n;
    } else if (pattern[p] == u'?') {
      ++p;
      if (name[n] != u'.') ++n;
    } else {
      if (StringConverter::toUpper(pattern[p]) != StringConverter::toUpper(name[n])) return false;
      ++n;
      ++p;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  while (p < pattern.size() && pattern[p] == u'?') ++p;
  return p == pattern.size() && n == name.size();
}

TEST(MatchWildcard, Table) {
  struct Row {
    const char16_t* name;
    const char16_t* pattern;
    bool match;
  } rows[] = {
      {u"file.txt", u"*.TXT", true},   {u"file.txt", u"f?le.*", true},   {u"file.txt", u"file?.txt", true},
      {u"a.b", u"a?b", false},         {u"a", u"a*?", true},             {u"a", u"a?*", false},
      {u"", u"", true},                {u"", u"***??", true},            {u"", u"?*", false},
      {u"", u"x", false},              {u"abc", u"", false},             {u"abc", u"*", true},
      {u"abc", u"a*c", true},          {u"abc", u"a*b", false},          {u"abcbc", u"*bc", true},
      {u"ab", u"a?", true},            {u"a", u"a?", true},              {u"a", u"a??", true},
      {u"ab.c", u"*.?", true},         {u"ÄRGER.txt", u"ärger.*", true}, {u"x.y.z", u"*.z", true},
  };
  // Each row checks the production matcher and the reference, so both must agree with the expected
  // column.
  for (const Row& row : rows) {
    EXPECT_EQ(matchWildcard(row.name, row.pattern), row.match) << narrow(row.name) << " ~ " << narrow(row.pattern);
    EXPECT_EQ(referenceMatch(row.name, 0, row.pattern, 0), row.match) << narrow(row.name);
  }
}

TEST(MatchWildcard, SameResultsAsTheRecursiveRule) {
  // The fixed seed makes every run see the same 20000 pairs. Names use only 'a', 'b' and '.',
  // while patterns may also contain '*', '?' and 'A', each up to seven characters long.
  std::mt19937 random(12345);
  const char16_t alphabet[] = {u'a', u'b', u'.', u'*', u'?', u'A'};
  auto text = [&](bool pattern) {
    WString result;
    std::size_t length = random() % 8;
    for (std::size_t i = 0; i < length; ++i) result += alphabet[random() % (pattern ? 6 : 3)];
    return result;
  };
  for (int i = 0; i < 20000; ++i) {
    WString name = text(false);
    WString pattern = text(true);
    ASSERT_EQ(matchWildcard(name, pattern), referenceMatch(name, 0, pattern, 0))
        << narrow(name) << " ~ " << narrow(pattern);
  }
}

TEST(MatchWildcard, ManyStarsFinishQuickly) {
  // The pattern is 60 copies of "*a" followed by "*b". Against 5000 'a's with no 'b', every way of
  // placing the stars fails, which a backtracking matcher could not finish in time. timeBound
  // scales the two-second limit.
  WString name(5000, u'a');
  WString pattern;
  for (int i = 0; i < 60; ++i) pattern += u"*a";
  pattern += u"*b";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(matchWildcard(name, pattern));
  EXPECT_TRUE(matchWildcard(name + u"b", pattern));
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(2)));
}

TEST(RegularExpression, CapturesGroups) {
  qt::RegularExpression expression(u"(\\d+)\\.(\\d+)");
  // indexIn returns the offset of the first match, or -1 when there is none. cap(0) is the whole
  // match and cap(1) and cap(2) are the groups.
  EXPECT_EQ(expression.indexIn(u"version 1.25"), 8);
  EXPECT_EQ(narrow(expression.cap(0)), "1.25");
  EXPECT_EQ(narrow(expression.cap(1)), "1");
  EXPECT_EQ(narrow(expression.cap(2)), "25");
  EXPECT_EQ(expression.indexIn(u"no version"), -1);
  qt::RegularExpression caseSensitive(u"Beta");
  // The match is case-sensitive, so "beta" at 0 is passed over for "Beta" at 5.
  EXPECT_EQ(caseSensitive.indexIn(u"beta Beta"), 5);
  qt::RegularExpression moved(std::move(caseSensitive));
  // The moved-from expression throws on use, while the moved-to one works.
  EXPECT_THROW(caseSensitive.indexIn(u"Beta"), FatalException);
  EXPECT_EQ(moved.indexIn(u"Beta"), 0);
}

}  // namespace
}  // namespace zor::os
