/*
 * Checks that a TranslationTable holds one language's code, name, version and phrase table, and
 * that activate() installs its phrases as the process language. The fixture builds a German table
 * and appends phrase/translation pairs under the repeated identifier "entry". TearDown restores
 * the language, because activation and addTranslation change process-wide state that translate()
 * reads. The tests cover the table's layout, activation replacing earlier translations, a
 * malformed or unreadable table leaving the language as it was, and a round trip through the
 * stored form.
 */
#include "zor/base/settings/translationtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsfixtures.h"
#include "support/raised.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;  // the settings fixtures
using zor::test::raised;

// Every test leaves the process language as it found it.
class TranslationTableTest : public ::testing::Test {
 protected:
  // Runs after every test, failing ones included, so a language activated by one test never
  // reaches the next.
  void TearDown() override { resetLanguage(); }

  // Returns a fresh table on each call; the version built from these four numbers and flag 2 reads
  // "1.4.1-54-2" in the checks below.
  static SmartPointer<TranslationTable> germanTable() {
    SmartPointer<TranslationTable> table(new TranslationTable(u"de", u"Deutsch", FinalizedVrmbc(Vrmbc(1, 4, 1, 54), 2)));
    return table;
  }
  // Appends a phrase under the identifier "entry" (identifiers repeat in a table).
  static void addPhrase(TranslationTable& table, const WString& phrase, const WString& translation) {
    // Each entry is its own Array holding a "Phrase" and a "Translation" string; it is appended to
    // the "Table" array the constructor created.
    SmartPointer<Array> entry(new Array());
    entry->addWString(u"Phrase", phrase, noNotification);
    entry->addWString(u"Translation", translation, noNotification);
    table.getArray(u"Table")->addArray(u"entry", entry, noNotification);
  }
};

// A table that has only been constructed counts as modified and has exactly four elements, in the
// order listed.
TEST_F(TranslationTableTest, HoldsOneLanguage) {
  SmartPointer<TranslationTable> table = germanTable();
  EXPECT_TRUE(table->isModified());
  EXPECT_EQ(layoutOf(*table),
            (std::vector<std::string>{"Language Code:WString", "Language:WString", "Version:WString", "Table:Array"}));
  EXPECT_EQ(table->getLanguageCode(), u"de");
  EXPECT_EQ(table->getLanguage(), u"Deutsch");
  EXPECT_EQ(table->getWString(u"Version"), u"1.4.1-54-2");
  EXPECT_EQ(table->getVersion().toStringWithFlag(), u"1.4.1-54-2");
  EXPECT_EQ(table->getClassId(), 0x20070);
  EXPECT_EQ(table->getClassName(), u"TranslationTable");

  // It offers no parameters and no summary.
  EXPECT_EQ(parametersOf(*table, ParameterOptions(true, true))->getParameterCount(), 0u);
  // The summary format is an invalid handle rather than an empty format.
  EXPECT_FALSE(table->getSummaryFormat().isValid());
}

// The "Cancel" translation installed before activation is no longer there afterwards, so
// activation replaces the installed set instead of merging into it. "Yes" appears twice and
// resolves to its last entry, "Jawohl".
TEST_F(TranslationTableTest, ActivationReplacesTheTranslationsInstalledBefore) {
  addTranslation(u"Cancel", u"Annuler");
  SmartPointer<TranslationTable> table = germanTable();
  addPhrase(*table, u"Yes", u"Ja");
  addPhrase(*table, u"No", u"Nein");
  addPhrase(*table, u"Yes", u"Jawohl");  // the later translation of a phrase counts

  table->activate();
  EXPECT_EQ(currentLanguageName(), u"Deutsch");
  EXPECT_EQ(currentLanguageCode(), u"de");
  EXPECT_EQ(currentLanguageVersion().toStringWithFlag(), u"1.4.1-54-2");
  EXPECT_EQ(translate(u"Yes"), u"Jawohl");
  EXPECT_EQ(translate(u"No"), u"Nein");
  EXPECT_EQ(translate(u"Cancel"), u"Cancel");
}

// The second entry lacks "Translation", so activate() raises MSG_ItemNotFound. The valid "Yes"
// entry before it is not installed and the earlier English state with "Annuler" survives, so
// activation is all or nothing.
TEST_F(TranslationTableTest, AMalformedTableChangesNothing) {
  addTranslation(u"Cancel", u"Annuler");
  SmartPointer<TranslationTable> table = germanTable();
  addPhrase(*table, u"Yes", u"Ja");
  SmartPointer<Array> broken(new Array());
  broken->addWString(u"Phrase", u"No", noNotification);
  table->getArray(u"Table")->addArray(u"entry", broken, noNotification);

  std::optional<Exception> failure = raised([&] { table->activate(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReason(), &MSG_ItemNotFound);
  EXPECT_EQ(currentLanguageName(), u"English");
  EXPECT_EQ(translate(u"Cancel"), u"Annuler");
  EXPECT_EQ(translate(u"Yes"), u"Yes");
}

// The version is stored as text and parsed only when asked for. "1.4.x" fails with
// MSG_InvalidVersionText, and activate() fails with it, leaving English current.
TEST_F(TranslationTableTest, AStoredVersionThatDoesNotReadIsRefused) {
  SmartPointer<TranslationTable> table(new TranslationTable());
  table->addWString(u"Language Code", u"de", noNotification);
  table->addWString(u"Language", u"Deutsch", noNotification);
  table->addWString(u"Version", u"1.4.x", noNotification);
  table->addArray(u"Table", SmartPointer<Array>(new Array()), noNotification);

  std::optional<Exception> failure = raised([&] { table->getVersion(); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReason(), &MSG_InvalidVersionText);
  EXPECT_EQ(failure->getReasonText(), u"\uE000'1.4.x' is not a valid version.");
  EXPECT_TRUE(raised([&] { table->activate(); }));
  EXPECT_EQ(currentLanguageName(), u"English");
}

// After the round trip the table reads back unmodified with the same layout. Both "Yes" entries
// are kept (size 2), and activation still picks the later one.
TEST_F(TranslationTableTest, GoesThroughItsStoredFormAndBack) {
  SmartPointer<TranslationTable> table = germanTable();
  addPhrase(*table, u"Yes", u"Ja");
  addPhrase(*table, u"Yes", u"Jawohl");

  SmartPointer<TranslationTable> read = readBack<TranslationTable>(*storedForm(*table));
  EXPECT_FALSE(read->isModified());
  EXPECT_EQ(layoutOf(*read), layoutOf(*table));
  EXPECT_EQ(read->getArray(u"Table")->size(), 2u);
  EXPECT_EQ(read->getVersion().toStringWithFlag(), u"1.4.1-54-2");
  read->activate();
  EXPECT_EQ(translate(u"Yes"), u"Jawohl");
}

}  // namespace
}  // namespace zor::base
