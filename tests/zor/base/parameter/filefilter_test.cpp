/*
 * Checks FileFilter, which keeps pairs of a description and a list of patterns and turns them into
 * file-dialog filter text. Each entry is written as "description (patterns)", and entries are
 * joined with ";;". The description goes through the current translation but the patterns do not.
 * The default extension comes from the first pattern of an entry. Copies and assignments must each
 * keep their own list of entries.
 */
#include "zor/base/parameter/filefilter.h"

#include <gtest/gtest.h>

#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor::base {
namespace {

TEST(FileFilterTest, Identity) {
  const FileFilter filter;
  EXPECT_EQ(filter.getClassId(), 0x20072u);
  EXPECT_EQ(filter.getClassName(), u"FileFilter");
  EXPECT_TRUE(filter.isKindOf(0x20072));
  EXPECT_FALSE(filter.isKindOf(0x20013));
}

TEST(FileFilterTest, TextsAreJoinedForTheFileDialog) {
  FileFilter filter(u"Text files", u"*.txt *.log");
  filter.add(u"All files", u"*.*");
  EXPECT_EQ(filter.size(), 2u);
  EXPECT_EQ(filter.getFilterText(0), u"Text files (*.txt *.log)");
  EXPECT_EQ(filter.getFilterText(1), u"All files (*.*)");
  // An index past the last entry gives an empty text rather than failing. A filter with no entries
  // gives an empty filter string.
  EXPECT_EQ(filter.getFilterText(2), u"");
  EXPECT_EQ(filter.getFilterString(), u"Text files (*.txt *.log);;All files (*.*)");
  EXPECT_EQ(FileFilter().getFilterString(), u"");
  EXPECT_EQ(FileFilter(u"Logs", u"*.log").getFilterString(), u"Logs (*.log)");
}

TEST(FileFilterTest, DescriptionIsTranslatedPatternsAreNot) {
  // Both the description and the pattern get a translation here, yet only the description shows up
  // translated.
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc());
  addTranslation(u"All files", u"Alle Dateien");
  addTranslation(u"*.*", u"*.nicht");
  const FileFilter& filter = FileFilter::allFiles();
  EXPECT_EQ(filter.getFilterText(0), u"Alle Dateien (*.*)");
  // The shared allFiles instance prints English again once the language is reset, so translation
  // happens each time text is built and is not stored in the filter.
  resetLanguage();
  EXPECT_EQ(filter.getFilterString(), u"All files (*.*)");
  const FileFilter marked(u"\uE000Text files", u"*.txt");
  EXPECT_EQ(marked.getFilterText(0), u"Text files (*.txt)");
}

TEST(FileFilterTest, DefaultExtensionIsTheFirstPatternAfterItsWildcard) {
  struct Case {
    const char16_t* patterns;
    const char16_t* extension;
  };
  // Only the first blank-separated pattern counts, with its leading "*" cut off. So "*.txt *.log"
  // gives ".txt", "*" has nothing left and gives "", and a double blank between patterns does not
  // change the first one.
  for (const Case& c : {Case{u"*.txt *.log", u".txt"}, Case{u"*.*", u".*"}, Case{u"*.xml", u".xml"},
                        Case{u"", u""}, Case{u"*", u""}, Case{u"*.a  *.b", u".a"}}) {
    EXPECT_EQ(FileFilter(u"d", c.patterns).getDefaultExtension(0), c.extension);
  }
  // An entry index past the end gives an empty extension.
  EXPECT_EQ(FileFilter(u"d", u"*.txt").getDefaultExtension(1), u"");
  EXPECT_EQ(FileFilter::allFiles().getDefaultExtension(0), u".*");
}

TEST(FileFilterTest, CopiesAndAssignmentAreIndependent) {
  FileFilter original(u"Text files", u"*.txt");
  FileFilter copy(original);
  copy.add(u"Logs", u"*.log");
  EXPECT_EQ(original.size(), 1u);
  FileFilter assigned(u"A", u"*.a");
  assigned.add(u"B", u"*.b");
  // Assigning replaces both entries of assigned with the single entry of original.
  assigned = original;
  EXPECT_EQ(assigned.size(), 1u);
  EXPECT_EQ(assigned.getFilterText(0), u"Text files (*.txt)");
}

}  // namespace
}  // namespace zor::base
