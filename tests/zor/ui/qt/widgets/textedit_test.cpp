/*
 * Tests TextEdit and Qt3TextEdit. A typed suite checks, for both types, the availability signals
 * of their edit actions. Other tests cover new clipboard text reaching writable edits through
 * their connectors, and Qt3TextEdit's paragraph-and-index addressing. They also check how
 * Qt3TextEdit stores text, selection, cursor and scroll position in an Array and reads them back.
 * A fixture fills a small shown edit with 200 unwrapped lines so that both scroll directions have
 * room. FontMetrics elision, per line and per text, closes the file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

#include <string>
#include <utility>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/ui/qt/kernel/clipboard.h"
#include "zor/ui/qt/util/editconnector.h"
#include "zor/ui/qt/kernel/fontmetrics.h"
#include "zor/ui/qt/widgets/qt3textedit.h"
#include "zor/ui/qt/widgets/textedit.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

using zor::base::Array;
using zor::base::SmartPointer;
using zor::base::undefinedIid;

// Log entries are compared as "action=0" or "action=1" strings, in the order the edit announced
// them.
template <class Edit>
using AvailabilityLog = test::AvailabilityLog<Edit>;
using Entries = std::vector<std::string>;

template <class Edit>
class TextEditAvailabilityTest : public ::testing::Test {};
using TextEdits = ::testing::Types<TextEdit, Qt3TextEdit>;
// Every typed test below runs once for TextEdit and once for Qt3TextEdit.
TYPED_TEST_SUITE(TextEditAvailabilityTest, TextEdits);

TYPED_TEST(TextEditAvailabilityTest, ReadOnlyLeavesCopyAndSelectAll) {
  // Clipboard text is set first, so paste is announced as available once the edit is writable
  // again.
  setClipboardText(u"clip");
  TypeParam edit;
  edit.setPlainText(QStringLiteral("text"));
  edit.selectAll();
  AvailabilityLog<TypeParam> log(edit);
  // Going read-only announces every action. Only copy and selectAll stay on, because the whole
  // text is selected. pasteAsValue and pasteAsReference are 0 throughout.
  edit.setReadOnly(true);
  // Cut follows every copy announcement.
  EXPECT_EQ(log.take(), (Entries{"delete=0", "undo=0", "redo=0", "paste=0", "cut=0", "copy=1", "selectAll=1",
                                 "pasteAsValue=0", "pasteAsReference=0"}));
  edit.setReadOnly(false);
  EXPECT_EQ(log.take(), (Entries{"delete=1", "undo=0", "redo=0", "paste=1", "cut=1", "copy=1", "selectAll=1",
                                 "pasteAsValue=0", "pasteAsReference=0"}));
  // Moving to the end clears the selection, so only cut and copy are announced again, both off.
  edit.moveCursor(QTextCursor::End);
  EXPECT_EQ(log.take(), (Entries{"cut=0", "copy=0"}));
}

TYPED_TEST(TextEditAvailabilityTest, DisablingTakesUndoAndRedoAtOnce) {
  QWidget parent;
  TypeParam edit(&parent);
  edit.insertPlainText(QStringLiteral("typed"));
  ASSERT_TRUE(edit.document()->isUndoAvailable());
  AvailabilityLog<TypeParam> log(edit);
  // Undo is available from the typed text, yet disabling the parent announces delete, undo and
  // redo off as its first three entries.
  parent.setEnabled(false);
  const Entries entries = log.take();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], "delete=0");
  EXPECT_EQ(entries[1], "undo=0");
  EXPECT_EQ(entries[2], "redo=0");
}

TYPED_TEST(TextEditAvailabilityTest, DeleteRemovesTheSelectionOrTheNextCharacterUnlessReadOnly) {
  TypeParam edit;
  edit.setPlainText(QStringLiteral("abcdef"));
  QTextCursor cursor = edit.textCursor();
  cursor.setPosition(1);
  edit.setTextCursor(cursor);
  // With no selection, del removes the character after the cursor. Position 1 in "abcdef" is
  // before "b", leaving "acdef".
  edit.del();
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("acdef"));
  cursor.setPosition(1);
  cursor.setPosition(3, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  // Positions 1 to 3 select "cd" in "acdef", and del removes the selection, leaving "aef".
  edit.del();
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("aef"));
  edit.setReadOnly(true);
  // In read-only mode, del leaves the text as it is.
  edit.del();
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("aef"));
}

TEST(TextEditTest, NewClipboardTextReachesEveryWritableEdit) {
  // The clipboard is emptied first, so the later text counts as a change.
  setClipboardText(u"");
  QWidget first;
  QWidget second;
  TextEdit writable(&first);
  TextEdit readOnly(&second);
  readOnly.setReadOnly(true);
  // Each connector watches a different window's edit.
  Qt3EditWidgetConnector firstConnector(&first);
  Qt3EditWidgetConnector secondConnector(&second);
  firstConnector.setWidget(&writable);
  secondConnector.setWidget(&readOnly);
  QSignalSpy writablePaste(&writable, &TextEdit::pasteDefaultAvailable);
  QSignalSpy readOnlyPaste(&readOnly, &TextEdit::pasteDefaultAvailable);
  // Only the writable edit announces paste, once, as available. The connectors' PasteDefault
  // actions follow the same split.
  setClipboardText(u"news");
  ASSERT_EQ(writablePaste.count(), 1);
  EXPECT_TRUE(writablePaste.at(0).at(0).toBool());
  EXPECT_EQ(readOnlyPaste.count(), 0);
  EXPECT_TRUE(firstConnector.actionMap().action(Qt3EditActionMap::PasteDefault)->isEnabled());
  EXPECT_FALSE(secondConnector.actionMap().action(Qt3EditActionMap::PasteDefault)->isEnabled());
}

TEST(TextEditTest, IdentityAndWideSlots) {
  TextEdit edit;
  EXPECT_EQ(edit.getClassId(), 0xA001Cu);
  EXPECT_EQ(edit.getClassName(), u"TextEdit");
  EXPECT_TRUE(edit.isKindOf(0xA001C));
  EXPECT_FALSE(edit.isKindOf(0xA0010));
  EXPECT_STREQ(edit.metaObject()->className(), "zor::ui::qt::TextEdit");
  edit.setPlainText(u"one");
  edit.append(u"two");
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("one\ntwo"));
  // setText takes rich text, so the tags vanish from the plain text.
  edit.setText(u"<b>bold</b>");
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("bold"));
  edit.setStyleSheet(u"QTextEdit { color: red; }");
  EXPECT_EQ(edit.styleSheet(), QStringLiteral("QTextEdit { color: red; }"));
  edit.setTextColor(zor::base::Color(1, 2, 3));
  EXPECT_EQ(edit.textColor(), QColor(1, 2, 3));
}

TEST(Qt3TextEditTest, ParagraphsAndIndexesAddressTheText) {
  Qt3TextEdit edit(nullptr, "log");
  EXPECT_EQ(edit.getClassId(), 0xA0010u);
  EXPECT_EQ(edit.objectName(), QStringLiteral("log"));
  // Paragraphs are the newline-separated lines, and "second line" has 11 characters.
  edit.setText(QStringLiteral("first\nsecond line\nthird"));
  EXPECT_EQ(edit.paragraphs(), 3);
  EXPECT_EQ(edit.text(1), QStringLiteral("second line"));
  EXPECT_EQ(edit.paragraphLength(1), 11);
  // A selection is given as start paragraph, start index, end paragraph, end index. The cursor
  // ends at the selection's end, (2, 3).
  edit.setSelection(1, 7, 2, 3);
  int values[4];
  edit.getSelection(&values[0], &values[1], &values[2], &values[3]);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{1, 7, 2, 3}));
  int paragraph = 0;
  int index = 0;
  edit.getCursorPosition(&paragraph, &index);
  EXPECT_EQ(std::make_pair(paragraph, index), std::make_pair(2, 3));
  // Out of range places are moved into the text.
  edit.setCursorPosition(9, 99);
  edit.getCursorPosition(&paragraph, &index);
  // Paragraph 9 becomes the last one, 2, and index 99 becomes that paragraph's length, 5 for
  // "third".
  EXPECT_EQ(std::make_pair(paragraph, index), std::make_pair(2, 5));

  edit.insertAt(u"new ", 1, 0);
  EXPECT_EQ(edit.text(1), QStringLiteral("new second line"));
  edit.setSelection(0, 0, 0, 5);
  // insert replaces the selected "first", and its newline splits the paragraph into "1st" and "x".
  edit.insert(u"1st\nx");
  EXPECT_EQ(edit.text(0), QStringLiteral("1st"));
  EXPECT_EQ(edit.text(1), QStringLiteral("x"));
  // -1 in every place clears the selection, and getSelection then reports -1 for all four values.
  edit.setSelection(-1, -1, -1, -1);
  edit.getSelection(&values[0], &values[1], &values[2], &values[3]);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{-1, -1, -1, -1}));
}

// A text edit that is shown, with more lines than fit.
class ShownQt3TextEdit : public ::testing::Test {
 protected:
  // 200 long lines with wrapping off in a 150 by 120 window are larger than the view both ways, so
  // both scroll positions can be set.
  void SetUp() override {
    QStringList lines;
    for (int line = 0; line < 200; ++line) lines << QStringLiteral("line %1 with some words to make it wide").arg(line);
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.setText(lines.join(QLatin1Char('\n')));
    edit.resize(150, 120);
    edit.show();
    // Handles the show now so the edit has its real size before any scrolling.
    QApplication::processEvents();
  }
  Qt3TextEdit edit;
};

TEST_F(ShownQt3TextEdit, StoredStateComesBack) {
  edit.setSelection(3, 2, 5, 4);
  edit.setContentsPos(40, 300);
  ASSERT_EQ(edit.contentsY(), 300);
  ASSERT_EQ(edit.contentsX(), 40);
  // selection1 to selection4 hold the selection, and cursor1 and cursor2 hold the cursor, which
  // sits at the selection's end (5, 4). scrollY holds the vertical position.
  SmartPointer<Array> stored = edit.toArray();
  EXPECT_EQ(stored->getInt(u"selection1"), 3);
  EXPECT_EQ(stored->getInt(u"selection4"), 4);
  EXPECT_EQ(stored->getInt(u"cursor1"), 5);
  EXPECT_EQ(stored->getInt(u"cursor2"), 4);
  EXPECT_EQ(stored->getInt(u"scrollY"), 300);

  Qt3TextEdit copy;
  copy.setLineWrapMode(QTextEdit::NoWrap);
  copy.resize(150, 120);
  copy.show();
  // The copy has the same size and wrap mode and is shown before read, so the same scroll range
  // exists for the stored positions.
  copy.read(*stored, false);
  EXPECT_EQ(copy.toPlainText(), edit.toPlainText());
  int values[4];
  copy.getSelection(&values[0], &values[1], &values[2], &values[3]);
  EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{3, 2, 5, 4}));
  EXPECT_EQ(copy.contentsX(), 40);
  EXPECT_EQ(copy.contentsY(), 300);
}

TEST_F(ShownQt3TextEdit, AStateWithoutTextEmptiesTheEditAndStillPlacesCursorAndView) {
  Array state;
  state.addInt(u"cursor1", 0, undefinedIid);
  state.addInt(u"cursor2", 0, undefinedIid);
  state.addInt(u"scrollY", 0, undefinedIid);
  edit.setCursorPosition(150, 0);
  ASSERT_GT(edit.contentsY(), 0);
  // The state has no "text" key, so read empties the edit and still applies the cursor and
  // scrollY.
  edit.read(state, false);
  EXPECT_EQ(edit.toPlainText(), QString());
  EXPECT_EQ(edit.contentsY(), 0);

  // A cursor far down does not pull the stored view along.
  SmartPointer<Array> stored;
  edit.setText(QStringLiteral("a\nb"));
  SetUp();
  edit.setCursorPosition(199, 0);
  edit.setContentsPos(0, 0);
  stored = edit.toArray();
  edit.read(*stored, false);
  EXPECT_EQ(edit.contentsY(), 0);
  int paragraph = 0;
  // A null index pointer is accepted when only the paragraph is wanted.
  edit.getCursorPosition(&paragraph, nullptr);
  EXPECT_EQ(paragraph, 199);
}

TEST_F(ShownQt3TextEdit, AStoredValueOfTheWrongTypeEndsTheReadQuietly) {
  Array state;
  state.addWString(u"text", u"short\ntext", undefinedIid);
  state.addInt(u"cursor1", 1, undefinedIid);
  state.addWString(u"selection1", u"not a number", undefinedIid);
  // The string under selection1 stops the read without an exception. The text and cursor, read
  // before it, are already applied, and no selection is set.
  EXPECT_NO_THROW(edit.read(state, false));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("short\ntext"));
  int paragraph = 0;
  edit.getCursorPosition(&paragraph, nullptr);
  EXPECT_EQ(paragraph, 1);
  EXPECT_FALSE(edit.hasSelectedText());
}

TEST(FontMetricsTest, ElidesLeftMiddleAndRight) {
  QFont font(QStringLiteral("DejaVu Sans"), 10);
  FontMetrics metrics(font);
  const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog");
  // Half the full width forces every mode to elide.
  const int width = metrics.horizontalAdvance(text) / 2;
  const QChar ellipsis(0x2026);
  struct Case {
    std::int32_t mode;
    bool (*check)(const QString& elided, QChar ellipsis);
  };
  // Mode 0 keeps the end, mode 2 keeps the start, and modes 1 and 7 keep both ends with the
  // ellipsis between them.
  const Case cases[] = {
      {0, [](const QString& e, QChar dots) { return e.startsWith(dots) && e.endsWith(QStringLiteral("dog")); }},
      {2, [](const QString& e, QChar dots) { return e.endsWith(dots) && e.startsWith(QStringLiteral("The")); }},
      {1, [](const QString& e, QChar dots) {
         return e.startsWith(QStringLiteral("The")) && e.endsWith(QStringLiteral("dog")) && e.contains(dots);
       }},
      {7, [](const QString& e, QChar dots) {
         return e.startsWith(QStringLiteral("The")) && e.endsWith(QStringLiteral("dog")) && e.contains(dots);
       }},
  };
  for (const Case& c : cases) {
    QString elided = text;
    // elide changes the string in place and returns true when it had to shorten it, and the result
    // fits the width.
    EXPECT_TRUE(metrics.elide(elided, width, false, c.mode)) << c.mode;
    EXPECT_TRUE(c.check(elided, ellipsis)) << c.mode << ": " << elided.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(elided), width) << c.mode;
  }
  QString shortText = QStringLiteral("abc");
  // Text that fits is left as it is, and elide returns false.
  EXPECT_FALSE(metrics.elide(shortText, 1000, false, 2));
  EXPECT_EQ(shortText, QStringLiteral("abc"));

  // With mnemonics shown, "&&" is one character: the text fits a width that it does not fit otherwise.
  const int fits = metrics.horizontalAdvance(QStringLiteral("a&b")) + metrics.horizontalAdvance(QLatin1Char('&')) / 2;
  QString mnemonic = QStringLiteral("a&&b");
  EXPECT_FALSE(metrics.elide(mnemonic, fits, true, 2));
  EXPECT_TRUE(metrics.elide(mnemonic, fits, false, 2));
}

TEST(FontMetricsTest, ElidesLineByLineAndAWidthBelowOneIsHalfTheScreen) {
  FontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
  const QString longLine = QStringLiteral("a rather long line of text that needs room");
  const int width = metrics.horizontalAdvance(longLine) / 2;
  QString text = QStringLiteral("short\n") + longLine + QStringLiteral("\nend");
  // The too-wide middle line gets an ending ellipsis, while "short" and "end" come back unchanged.
  EXPECT_TRUE(metrics.elideLines(text, width, false, 2));
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("short"));
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
  EXPECT_EQ(lines[2], QStringLiteral("end"));

  QString unchanged = QStringLiteral("one\ntwo");
  // With no line too wide, the call returns false and leaves the text as it was.
  EXPECT_FALSE(metrics.elideLines(unchanged, width, false, 2));
  EXPECT_EQ(unchanged, QStringLiteral("one\ntwo"));

  const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
  QString wide(QStringLiteral("x").repeated(2000));
  ASSERT_GT(metrics.horizontalAdvance(wide), halfScreen);
  // A width of 0 is below one, so the limit becomes half the primary screen's width. The result
  // fits that limit and falls short of it by less than three "x" plus the ellipsis.
  EXPECT_TRUE(metrics.elideLines(wide, 0, false, 2));
  EXPECT_LE(metrics.horizontalAdvance(wide), halfScreen);
  EXPECT_GT(metrics.horizontalAdvance(wide), halfScreen - 3 * metrics.horizontalAdvance(QStringLiteral("x")) -
                                                 metrics.horizontalAdvance(QChar(0x2026)));
}

}  // namespace
}  // namespace zor::ui::qt
