/*
 * Tests WindowsPath, a PathBase of kind 0 that writes paths with a backslash. The tests cover
 * construction and output conversion, case-insensitive equality, mixing with a path of another
 * kind, the absolute-path check, joining, parent and last component, the free replaceAll helper,
 * splitting into drive, directory, name and extension, normalising, relative paths,
 * isInsideDirectory and the line-end constants. Most tests build a table of rows and loop over it.
 * Each result is turned into narrow text so that gtest can print both sides when a check fails.
 * SlashPath is a minimal second kind, used to show that text crossing between kinds has its
 * separators translated.
 */
#include <gtest/gtest.h>

#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"

namespace zor::os {
namespace {

// Converts a wide path text to std::string through StringConverter, so that EXPECT_EQ can compare
// it with narrow literals and print it.
std::string narrow(const WString& text) { return StringConverter::toString(text); }

TEST(WindowsPath, Construction) {
  WindowsPath empty;
  EXPECT_EQ(empty.getKind(), 0);
  EXPECT_EQ(narrow(empty.getSeparator()), "\\");
  EXPECT_TRUE(empty.getText().empty());
  // A text is kept as received; with a separator it is converted.
  EXPECT_EQ(narrow(WindowsPath(u"C:/a/b").toWString()), "C:/a/b");
  // The second argument names the separator the text is written with, so each "/" becomes a
  // backslash: C:/a/b is stored as C:\a\b.
  EXPECT_EQ(narrow(WindowsPath(u"C:/a/b", u"/").toWString()), "C:\\a\\b");
  // toString with a separator swaps the stored backslashes for that separator on output only; the
  // stored text keeps its backslashes.
  EXPECT_EQ(narrow(WindowsPath(u"C:\\a\\b").toString(u"/")), "C:/a/b");
  WindowsPath path(u"x");
  // setText stores the text verbatim, leading space and trailing separator included, with no
  // trimming or conversion.
  path.setText(u" y\\ ");
  EXPECT_EQ(narrow(path.toWString()), " y\\ ");
}

TEST(WindowsPath, AssignmentAndEquality) {
  WindowsPath a(u"C:\\A");
  WindowsPath b(u"c:\\a");
  // Equality ignores letter case, so C:\A and c:\a are equal.
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == WindowsPath(u"C:\\A\\"));
  WindowsPath copy;
  copy = a;
  EXPECT_EQ(narrow(copy.toWString()), "C:\\A");
  const WindowsPath& self = copy;
  // Self-assignment through a const reference must leave the text intact.
  copy = self;
  EXPECT_EQ(narrow(copy.toWString()), "C:\\A");
}

// A path of another kind, written with "/".
class SlashPath : public PathBase {
 public:
  // Kind 1 with "/" as separator. getParts returns an empty PathParts and both comparisons are
  // plain case-sensitive text comparisons, which is all WindowsPath needs to read the text and
  // separator of another kind.
  explicit SlashPath(const WString& text) : PathBase(1, u"/", text) {}
  AutoPointer<PathParts> getParts() const override { return AutoPointer<PathParts>(new PathParts); }
  int compareText(const WString& text) const override { return getText().compare(text); }
  int compare(const WString& a, const WString& b) const override { return a.compare(b); }
};

TEST(WindowsPath, PathsOfAnotherKind) {
  SlashPath other(u"/a/b");
  WindowsPath path(u"C:");
  // convertText rewrites the other path's "/" separators as backslashes, so /a/b gives \a\b.
  EXPECT_EQ(narrow(path.convertText(other)), "\\a\\b");
  EXPECT_FALSE(path == other);
  // The converted component already starts with a separator, so none is inserted: C: plus \a\b
  // gives C:\a\b.
  path.append(other);
  EXPECT_EQ(narrow(path.toWString()), "C:\\a\\b");
  // Assigning a path of another kind copies its converted text, but the target keeps its own kind
  // 0 and its backslash separator.
  path = other;
  EXPECT_EQ(narrow(path.toWString()), "\\a\\b");
  EXPECT_EQ(narrow(path.getSeparator()), "\\");
  EXPECT_EQ(path.getKind(), 0);
  PathBase& base = other;
  // Assignment through a PathBase reference converts the other way too: the SlashPath receives x/y
  // and stays kind 1.
  base = WindowsPath(u"x\\y");
  EXPECT_EQ(narrow(other.toWString()), "x/y");
  EXPECT_EQ(other.getKind(), 1);
  WindowsPath parent;
  // assignParent also accepts another kind: a/b/c loses its last component and is converted to
  // a\b.
  parent.assignParent(SlashPath(u"a/b/c"));
  EXPECT_EQ(narrow(parent.toWString()), "a\\b");
}

TEST(WindowsPath, IsAbsolute) {
  WindowsPath path;
  struct Row {
    const char16_t* text;
    bool absolute;
  } rows[] = {{u"\\temp", true}, {u"C:\\temp", true}, {u"C:temp", true}, {u"C:", true},
              {u"temp", false},  {u"C", false},        {u"", false},       {u"/temp", false}};
  // A text counts as absolute when it starts with a backslash or with a drive letter and colon,
  // even with nothing after the colon (C:temp, C:). A leading "/" is not recognised, and the empty
  // text is relative.
  for (const Row& row : rows) EXPECT_EQ(path.isAbsolute(row.text), row.absolute) << narrow(row.text);
}

TEST(WindowsPath, Joining) {
  struct Row {
    const char16_t* path;
    const char16_t* component;
    const char* result;
  } rows[] = {
      {u"", u"b", "\\b"},               // the empty text does not end with the separator
      {u"C:\\a\\", u"\\b", "C:\\a\\\\b"},  // nothing inserted, nothing removed
      {u"C:\\a", u"b", "C:\\a\\b"},
      {u"C:\\a\\", u"b", "C:\\a\\b"},
      {u"C:\\a", u"\\b", "C:\\a\\b"},
      {u"C:\\a", u"", "C:\\a"},
      {u"C:", u"b", "C:\\b"},
  };
  for (const Row& row : rows) {
    WindowsPath path(row.path);
    // A separator is inserted only when the path does not end with one and the component does not
    // start with one, and a separator is never removed. The empty component leaves the path
    // unchanged.
    WindowsPath joined = path / WString(row.component);
    EXPECT_EQ(narrow(joined.toWString()), row.result) << narrow(row.path) << " + " << narrow(row.component);
    // operator/ must not modify its left operand; append then works on the same untouched path and
    // must give the same result.
    EXPECT_EQ(narrow(path.toWString()), narrow(row.path));
    path.append(WindowsPath(row.component));
    EXPECT_EQ(narrow(path.toWString()), row.result);
  }
}

TEST(WindowsPath, ParentAndLastComponent) {
  struct Row {
    const char16_t* text;
    const char* parent;
    const char* last;
  } rows[] = {
      {u"C:\\file", "C:", "file"}, {u"\\file", "", "file"},   {u"file", "", "file"},
      {u"C:\\dir\\", "C:\\dir", ""}, {u"C:\\a\\b.txt", "C:\\a", "b.txt"}, {u"", "", ""},
  };
  for (const Row& row : rows) {
    WindowsPath source(row.text);
    WindowsPath parent, last;
    parent.assignParent(source);
    last.assignLastComponent(source);
    EXPECT_EQ(narrow(parent.toWString()), row.parent) << narrow(row.text);
    EXPECT_EQ(narrow(last.toWString()), row.last) << narrow(row.text);
  }
  // The source may be the path itself.
  WindowsPath self(u"C:\\a\\b\\c");
  // The source may alias the target: two parent steps take C:\a\b\c to C:\a, and the last
  // component of C:\a is then a.
  self.assignParent(self);
  self.assignParent(self);
  EXPECT_EQ(narrow(self.toWString()), "C:\\a");
  self.assignLastComponent(self);
  EXPECT_EQ(narrow(self.toWString()), "a");
}

TEST(WindowsPath, ReplaceAll) {
  struct Row {
    const char16_t* text;
    const char16_t* find;
    const char16_t* replacement;
    const char* result;
  } rows[] = {
      {u"a//b", u"//", u"\\", "a\\b"}, {u"a/b", u"//", u"\\", "a/b"},   {u"", u"a", u"b", ""},
      {u"abc", u"", u"x", "abc"},      {u"aaa", u"aa", u"b", "ba"},     {u"abab", u"ab", u"ab", "abab"},
      {u"aab", u"ab", u"X", "aX"},     {u"/a/", u"/", u"\\\\", "\\\\a\\\\"},
  };
  for (const Row& row : rows) {
    // replaceAll scans left to right and never rescans replaced text: aaa with aa replaced by b
    // gives ba, aab with ab replaced by X gives aX, and an empty search text leaves the input
    // unchanged.
    EXPECT_EQ(narrow(replaceAll(row.text, row.find, row.replacement)), row.result) << narrow(row.text);
  }
}

TEST(WindowsPath, GetPartsAndSetParts) {
  struct Row {
    const char16_t* text;
    const char* drive;
    const char* directory;
    const char* name;
    const char* extension;
  } rows[] = {
      {u"", "", "", "", ""},
      {u"C:\\dir\\file.txt", "C:", "\\dir\\", "file", ".txt"},
      {u"C:name.ext", "C:", "", "name", ".ext"},
      {u"C:abc", "C:", "", "abc", ""},
      {u"C:", "C:", "", "", ""},
      {u"C:\\dir.x\\file", "C:", "\\dir.x\\", "file", ""},
      {u"C:\\dir\\", "C:", "\\dir\\", "", ""},
      {u"C:\\dir\\.hidden", "C:", "\\dir\\", "", ".hidden"},
      {u"..", "", "", ".", "."},
      {u"a.b.c", "", "", "a.b", ".c"},
      {u"dir\\a.b", "", "dir\\", "a", ".b"},
      {u"\\file", "", "\\", "file", ""},
      {u"name", "", "", "name", ""},
      {u"C:x\\y", "C:", "x\\", "y", ""},
  };
  for (const Row& row : rows) {
    WindowsPath path(row.text);
    // The drive is a letter and colon, and the directory runs up to and including the last
    // separator. The extension starts at the last dot of the final component, so dir.x keeps its
    // dot inside the directory, .hidden is all extension, and .. splits into name "." and
    // extension ".".
    AutoPointer<PathParts> parts = path.getParts();
    EXPECT_EQ(narrow(parts->drive), row.drive) << narrow(row.text);
    EXPECT_EQ(narrow(parts->directory), row.directory) << narrow(row.text);
    EXPECT_EQ(narrow(parts->name), row.name) << narrow(row.text);
    EXPECT_EQ(narrow(parts->extension), row.extension) << narrow(row.text);
    WindowsPath rebuilt;
    // Rebuilding from the four parts must reproduce the input exactly, so no split may drop or add
    // a character.
    rebuilt.setParts(*parts);
    EXPECT_EQ(narrow(rebuilt.toWString()), narrow(row.text));
  }
}

TEST(WindowsPath, Normalize) {
  struct Row {
    const char16_t* text;
    bool changed;
    const char* result;
  } rows[] = {
      {u"C:\\a\\.\\b\\..\\c.txt", true, "C:\\a\\c.txt"},
      {u"..\\..\\a\\b", false, "..\\..\\a\\b"},
      {u"a\\..\\..\\b", true, "..\\b"},
      {u"C:\\a\\b.txt", false, "C:\\a\\b.txt"},
      {u".\\a", true, "a"},
      // A ".." at the root is dropped; the root stays.
      {u"C:\\..\\a", true, "C:\\a"},
      {u"\\..\\a", true, "\\a"},
      {u"C:\\a\\..\\..\\b", true, "C:\\b"},
      {u"C:\\a\\b\\..\\", true, "C:\\a\\"},
  };
  for (const Row& row : rows) {
    WindowsPath path(row.text);
    // normalize drops "." components and cancels each ".." against the component before it,
    // returning whether the text changed. In a\..\..\b the first ".." cancels a, and the second
    // has nothing to cancel and stays, giving ..\b. A ".." directly after a root has nothing to
    // climb to and is dropped.
    EXPECT_EQ(path.normalize(), row.changed) << narrow(row.text);
    EXPECT_EQ(narrow(path.toWString()), row.result) << narrow(row.text);
  }
}

TEST(WindowsPath, MakeRelative) {
  struct Row {
    const char16_t* text;
    const char16_t* base;
    bool done;
    const char* result;
  } rows[] = {
      {u"C:\\a\\b\\c.txt", u"C:\\a\\d", true, "..\\b\\c.txt"},
      {u"C:\\a\\b\\c.txt", u"C:\\a", true, "b\\c.txt"},
      {u"C:\\a\\b\\c.txt", u"C:\\a\\", true, "b\\c.txt"},
      {u"C:\\A\\b\\c.txt", u"c:\\a", true, "b\\c.txt"},
      {u"C:\\a\\b\\c.txt", u"D:\\y", false, "C:\\a\\b\\c.txt"},
      {u"a\\b", u"C:\\a", false, "a\\b"},
      {u"C:\\a\\b", u"a", false, "C:\\a\\b"},
  };
  for (const Row& row : rows) {
    WindowsPath path(row.text);
    // On success, ".." climbs out of the base and the path continues below the shared prefix:
    // C:\a\b\c.txt against C:\a\d shares C:\a, giving ..\b\c.txt. The comparison ignores case and
    // a trailing separator on the base. The call returns false and leaves the text unchanged when
    // the drives differ or only one of the two paths is absolute.
    EXPECT_EQ(path.makeRelative(WindowsPath(row.base)), row.done) << narrow(row.text) << " / " << narrow(row.base);
    EXPECT_EQ(narrow(path.toWString()), row.result);
  }
}

TEST(WindowsPath, IsInsideDirectory) {
  struct Row {
    const char16_t* directory;
    const char16_t* path;
    bool inside;
  } rows[] = {
      {u"C:\\a", u"C:\\a\\b", true},
      {u"C:\\a", u"C:\\ab", false},
      {u"C:\\a", u"C:\\a", false},
      {u"", u"C:\\x", true},
      {u"", u"", true},
      {u"C:\\A", u"c:\\a\\b", true},  // without regard to case, like path equality
      {u"C:\\", u"C:\\a", true},      // a root written with its separator
      {u"C:\\a\\b", u"C:\\a", false},
  };
  for (const Row& row : rows) {
    // The result is true only for a path strictly below the directory. A directory is not inside
    // itself, and C:\ab is not inside C:\a even though its text starts with it. An empty directory
    // contains every path, even the empty one.
    EXPECT_EQ(isInsideDirectory(WindowsPath(row.directory), WindowsPath(row.path)), row.inside)
        << narrow(row.directory) << " / " << narrow(row.path);
  }
}

TEST(WindowsPath, LineEnds) {
  // lineEnd is the CR LF pair, the same as lineEndCrLf.
  EXPECT_EQ(WString(lineEnd), u"\r\n");
  EXPECT_EQ(WString(lineEndCrLf), u"\r\n");
  EXPECT_EQ(WString(lineEndCr), u"\r");
  EXPECT_EQ(WString(lineEndLf), u"\n");
}

}  // namespace
}  // namespace zor::os
