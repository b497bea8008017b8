/*
 * Tests three types. DisplayName holds an optional prefix, name, suffix, reference count and list
 * of indices. DisplayNameFormat uses a flag word to pick which of those pieces format writes and
 * translates. DisplayPath is a list of names that its copies share until one of them prepends.
 * Every formatted text starts with the mark held in kMark, even when no piece is shown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zor/base/text/displaypath.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

// The single character that every format result begins with, going by the expectations below.
const WString kMark(1, u'\uE000');

// The DisplayName constructor takes no indices, so they are set afterwards.
DisplayName makeName(const WString& prefix, const WString& name, const DisplayName::Indices& indices,
                     const WString& suffix, std::int32_t count) {
  DisplayName displayName(prefix, name, suffix, count);
  displayName.setIndices(indices);
  return displayName;
}

TEST(DisplayName, ConstructionAndQueries) {
  DisplayName plain(u"Length");
  EXPECT_EQ(plain.getName(), u"Length");
  EXPECT_FALSE(plain.prefixIsSet());
  EXPECT_FALSE(plain.suffixIsSet());
  EXPECT_FALSE(plain.countIsSet());
  // A count of -1 means unset. 0 counts as set, as the full name below shows.
  EXPECT_EQ(plain.getCount(), -1);
  EXPECT_TRUE(plain.getIndices().empty());
  EXPECT_FALSE(plain.isEmpty());

  DisplayName full(u"Unit", u"Length", u"mm", 0);
  EXPECT_TRUE(full.prefixIsSet());
  EXPECT_TRUE(full.suffixIsSet());
  EXPECT_TRUE(full.countIsSet());
  DisplayName copy(full);
  EXPECT_EQ(copy.getPrefix(), u"Unit");
  EXPECT_EQ(copy.getSuffix(), u"mm");
  EXPECT_EQ(copy.getCount(), 0);

  EXPECT_TRUE(DisplayName().isEmpty());
  // Any single piece makes a name non-empty, even a zero count or a single zero index.
  for (const DisplayName& notEmpty : {DisplayName(u"x", u"", u"", -1), DisplayName(u"", u"", u"x", -1),
                                      DisplayName(u"", u"", u"", 0), makeName(u"", u"", {0}, u"", -1)})
    EXPECT_FALSE(notEmpty.isEmpty());
}

TEST(DisplayNameFormat, FormatTable) {
  struct Row {
    DisplayName name;
    std::uint32_t flags;
    WString text;  // without the leading mark
  };
  const DisplayName full = makeName(u"Unit", u"Length", {2, 5}, u"mm", 3);
  // Read off the rows: 1 shows the prefix, 2 the name, 4 the indices, 8 the suffix and 16 the
  // count in parentheses. 32 words the count as references, but only together with 16. Missing
  // pieces drop out along with their space, and an unset count shows nothing. In the last row the
  // mark at the start of the prefix is not repeated, and the name is cut at "|^|".
  const Row rows[] = {
      {DisplayName(u"Length"), 2, u"Length"},
      {DisplayName(u"Unit", u"Length", u"", -1), 3, u"Unit Length"},
      {makeName(u"", u"Row", {1, 3}, u"", -1), 6, u"Row[1][3]"},
      {makeName(u"", u"Row", {0}, u"", -1), 6, u"Row[0]"},
      {makeName(u"", u"", {4}, u"", -1), 6, u"[4]"},
      {makeName(u"Unit", u"", {4}, u"", -1), 7, u"Unit[4]"},
      {makeName(u"", u"", {4}, u"mm", -1), 12, u"[4] mm"},
      {DisplayName(u"", u"", u"", 1), 48, u"(1 reference)"},
      {DisplayName(u"", u"", u"", 2), 48, u"(2 references)"},
      {DisplayName(u"", u"", u"", 0), 48, u"(0 references)"},
      {DisplayName(u"", u"Probe", u"", 1), 18, u"Probe (1)"},
      {DisplayName(u"", u"Probe", u"", 1), 34, u"Probe"},  // the wording bit alone shows no count
      {DisplayName(u"", u"Probe", u"", -1), 63, u"Probe"},
      {DisplayName(u"", u"", u"mm", -1), 8, u"mm"},
      {DisplayName(u"Unit", u"Length", u"mm", -1), 9, u"Unit mm"},
      {DisplayName(u"Unit", u"Length", u"mm", -1), 2, u"Length"},
      {DisplayName(u"Unit", u"", u"", 4), 17, u"Unit (4)"},
      {full, 31, u"Unit Length[2][5] mm (3)"},
      {full, 63, u"Unit Length[2][5] mm (3 references)"},
      {full, 30, u"Length[2][5] mm (3)"},
      {full, 14, u"Length[2][5] mm"},
      {full, 15, u"Unit Length[2][5] mm"},
      {full, 0, u""},
      {DisplayName(), 63, u""},
      {DisplayName(u"\uE000Raw", u"Name|^|shown without this", u"", -1), 3, u"Raw Name"},
  };
  for (const Row& row : rows) {
    // The flags go into the failure message so that a failing row can be found.
    EXPECT_EQ(DisplayNameFormat(row.flags).format(row.name), kMark + row.text) << "flags " << row.flags;
  }
}

// Only the name, the suffix and the worded count are looked up. The brackets and the plain count
// keep their form whatever translations are registered.
TEST(DisplayNameFormat, PiecesAreTranslated) {
  addTranslation(u"Length", u"L\u00E4nge");
  addTranslation(u"mm", u"Millimeter");
  addTranslation(u"(%1 references)", u"(%1 Verweise)");
  addTranslation(u"(%1)", u"<%1>");  // the plain count is not translated
  addTranslation(u"[", u"{");        // nor are the brackets
  const DisplayName name = makeName(u"", u"Length", {1}, u"mm", 2);
  EXPECT_EQ(DisplayNameFormat(63).format(name), kMark + u"L\u00E4nge[1] Millimeter (2 Verweise)");
  EXPECT_EQ(DisplayNameFormat(31).format(name), kMark + u"L\u00E4nge[1] Millimeter (2)");
  // Drops the registered translations, after which the original words come back.
  resetLanguage();
  EXPECT_EQ(DisplayNameFormat(31).format(name), kMark + u"Length[1] mm (2)");
}

// Each predefined format must carry the listed flags and format exactly like a format built from
// those flags.
TEST(DisplayNameFormat, PredefinedFormats) {
  struct Row {
    const DisplayNameFormat& format;
    std::uint32_t flags;
  };
  const Row rows[] = {
      {DisplayNameFormat::nameFormat, 2},
      {DisplayNameFormat::prefixedNameFormat, 3},
      {DisplayNameFormat::indexedNameFormat, 6},
      {DisplayNameFormat::prefixedIndexedNameFormat, 7},
      {DisplayNameFormat::fullTextFormat, 15},
      {DisplayNameFormat::fullFormat, 31},
      {DisplayNameFormat::indexedNameWithSuffixFormat, 14},
      {DisplayNameFormat::indexedNameWithCountFormat, 30},
      {DisplayNameFormat::fullFormatSecond, 31},
  };
  const DisplayName full = makeName(u"Unit", u"Length", {2}, u"mm", 1);
  for (const Row& row : rows) {
    EXPECT_EQ(row.format.getFlags(), row.flags);
    EXPECT_EQ(row.format.format(full), DisplayNameFormat(row.flags).format(full));
  }
  // fullFormat and fullFormatSecond have equal flags but are distinct objects.
  EXPECT_NE(&DisplayNameFormat::fullFormat, &DisplayNameFormat::fullFormatSecond);
}

// Collects the names of the path's items in order, outermost first.
std::vector<WString> namesOf(const DisplayPath& path) {
  std::vector<WString> names;
  for (std::size_t i = 0; i < path.size(); ++i) names.push_back(path.item(i).getName());
  return names;
}

TEST(DisplayPath, PrependPutsTheOuterNameFirst) {
  DisplayPath path;
  EXPECT_TRUE(path.isEmpty());
  path.prepend(DisplayName(u"A"));
  path.prepend(DisplayName(u"B"));
  EXPECT_EQ(namesOf(path), (std::vector<WString>{u"B", u"A"}));
  // The item is passed by reference into the path that is growing. The expected A, B, A shows it
  // is not disturbed.
  path.prepend(path.item(1));  // a name of the path itself
  EXPECT_EQ(namesOf(path), (std::vector<WString>{u"A", u"B", u"A"}));
}

// isUnique tells whether this path alone holds the body. A copy makes both shared, and the copy's
// prepend detaches it, leaving the original unique again.
TEST(DisplayPath, CopiesShareUntilOneChanges) {
  DisplayPath path;
  path.prepend(DisplayName(u"A"));
  EXPECT_TRUE(path.isUnique());
  DisplayPath copy(path);
  EXPECT_FALSE(path.isUnique());
  copy.prepend(DisplayName(u"B"));
  EXPECT_TRUE(path.isUnique());
  EXPECT_EQ(namesOf(path), (std::vector<WString>{u"A"}));
  EXPECT_EQ(namesOf(copy), (std::vector<WString>{u"B", u"A"}));

  DisplayPath assigned;
  assigned = copy;
  // assigned shares copy's body until its own prepend detaches it. After the two prepends all
  // three lists differ, and copy is untouched.
  path.prepend(DisplayName(u"C"));
  assigned.prepend(DisplayName(u"D"));
  EXPECT_EQ(namesOf(copy), (std::vector<WString>{u"B", u"A"}));
  EXPECT_EQ(namesOf(assigned), (std::vector<WString>{u"D", u"B", u"A"}));
  EXPECT_EQ(namesOf(path), (std::vector<WString>{u"C", u"A"}));
}

}  // namespace
}  // namespace zor::base
