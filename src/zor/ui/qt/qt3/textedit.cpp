/*
 * Maps paragraph-and-index addressing onto the blocks of the underlying QTextDocument. A paragraph
 * is a block and an index is an offset inside it; positionOf and placeOf convert between that pair
 * and the document's absolute character position. The cursor, selection and insertion methods are
 * all built on those two conversions. The text format set by setTextFormat decides in setText
 * whether the text is read as HTML, and rich_ keeps that choice so text() hands back the same
 * kind. Only selection number 0 is served, and scrolling is read and set through the scroll bars.
 */
#include "zor/ui/qt/qt3/textedit.h"

#include <QColor>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace zor::ui::qt::qt3 {

TextEdit::TextEdit(QWidget* parent, const char* name) : QTextEdit(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
}

void TextEdit::setText(const QString& text) {
  // rich_ is decided anew on every setText. Under AutoText, Qt::mightBeRichText decides, so
  // "<b>x</b>" is loaded as HTML while "abc" stays plain text.
  rich_ = format_ == Qt::RichText || (format_ == Qt::AutoText && Qt::mightBeRichText(text));
  if (rich_) {
    setHtml(text);
  } else {
    setPlainText(text);
  }
}

// HTML comes back only when the last setText stored rich text and the format is not PlainText now.
// Setting the format to PlainText afterwards returns plain text even for a rich document, and
// setting RichText after a plain setText does not make it HTML.
QString TextEdit::text() const { return rich_ && format_ != Qt::PlainText ? toHtml() : toPlainText(); }

QString TextEdit::text(int paragraph) const {
  const QTextBlock block = document()->findBlockByNumber(paragraph);
  return block.isValid() ? block.text() : QString();
}

int TextEdit::paragraphs() const { return document()->blockCount(); }

int TextEdit::paragraphLength(int paragraph) const {
  const QTextBlock block = document()->findBlockByNumber(paragraph);
  // block.length() counts the block separator as well, so the block "abc" has length 4 and the
  // paragraph length is 3.
  return block.isValid() ? block.length() - 1 : 0;
}

int TextEdit::positionOf(int paragraph, int index) const {
  // Clamping moves an out-of-range place to the nearest valid one. With two paragraphs, paragraph
  // 5 becomes 1 and index -3 becomes 0; in "abc" an index of 10 becomes 3, the place after 'c'.
  QTextBlock block = document()->findBlockByNumber(std::clamp(paragraph, 0, paragraphs() - 1));
  return block.position() + std::clamp(index, 0, block.length() - 1);
}

void TextEdit::placeOf(int position, int* paragraph, int* index) const {
  // findBlock gives the block that holds the position, and the index is the offset from its start,
  // so for in-range places this undoes positionOf.
  const QTextBlock block = document()->findBlock(position);
  if (paragraph != nullptr) *paragraph = block.blockNumber();
  if (index != nullptr) *index = position - block.position();
}

void TextEdit::getCursorPosition(int* paragraph, int* index) const {
  placeOf(textCursor().position(), paragraph, index);
}

void TextEdit::setCursorPosition(int paragraph, int index) {
  QTextCursor cursor = textCursor();
  // setPosition without KeepAnchor also drops any selection the cursor had.
  cursor.setPosition(positionOf(paragraph, index));
  setTextCursor(cursor);
  ensureCursorVisible();
}

void TextEdit::setSelection(int paragraphFrom, int indexFrom, int paragraphTo, int indexTo, int selectionNumber) {
  // Any other selection number is ignored.
  if (selectionNumber != 0) return;
  QTextCursor cursor = textCursor();
  if (paragraphFrom < 0 || indexFrom < 0 || paragraphTo < 0 || indexTo < 0) {
    cursor.clearSelection();
  } else {
    // The anchor goes to the from-place and the cursor moves to the to-place. The to-place may lie
    // before the from-place; getSelection still reports them in document order.
    cursor.setPosition(positionOf(paragraphFrom, indexFrom));
    cursor.setPosition(positionOf(paragraphTo, indexTo), QTextCursor::KeepAnchor);
  }
  setTextCursor(cursor);
  ensureCursorVisible();
}

void TextEdit::getSelection(int* paragraphFrom, int* indexFrom, int* paragraphTo, int* indexTo,
                            int selectionNumber) const {
  const QTextCursor cursor = textCursor();
  // Every non-null place is set to -1, both for other selection numbers and when nothing is
  // selected.
  if (selectionNumber != 0 || !cursor.hasSelection()) {
    for (int* place : {paragraphFrom, indexFrom, paragraphTo, indexTo}) {
      if (place != nullptr) *place = -1;
    }
    return;
  }
  // selectionStart is always the lower position, so the from-place never lies after the to-place.
  placeOf(cursor.selectionStart(), paragraphFrom, indexFrom);
  placeOf(cursor.selectionEnd(), paragraphTo, indexTo);
}

int TextEdit::contentsX() const { return horizontalScrollBar()->value(); }

int TextEdit::contentsY() const { return verticalScrollBar()->value(); }

void TextEdit::setContentsPos(int x, int y) {
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

void TextEdit::insert(const QString& text, unsigned insertionFlags) {
  QTextCursor cursor = textCursor();
  // Moving to the selection's end collapses the selection, so insertText adds the text after it
  // instead of replacing it.
  if ((insertionFlags & RemoveSelected) == 0 && cursor.hasSelection()) {
    cursor.setPosition(cursor.selectionEnd());
  }
  QString inserted = text;
  // Without CheckNewLines, "a\nb" goes in as "a b" and stays inside one paragraph.
  if ((insertionFlags & CheckNewLines) == 0) inserted.replace(QLatin1Char('\n'), QLatin1Char(' '));
  cursor.insertText(inserted);
  // Writing the cursor back puts the edit's cursor just after the inserted text.
  setTextCursor(cursor);
}

void TextEdit::insertAt(const QString& text, int paragraph, int index) {
  // A separate cursor on the document is used, so the edit's own cursor is never set from this
  // insertion.
  QTextCursor cursor(document());
  cursor.setPosition(positionOf(paragraph, index));
  cursor.insertText(text);
}

bool TextEdit::isUndoAvailable() const { return document()->isUndoAvailable(); }

bool TextEdit::isRedoAvailable() const { return document()->isRedoAvailable(); }

void TextEdit::setReadOnly(bool readOnly) { QTextEdit::setReadOnly(readOnly); }

void TextEdit::ensureCursorVisible() { QTextEdit::ensureCursorVisible(); }

void TextEdit::setColor(const QColor& colour) { setTextColor(colour); }

// Delegates to the free function so any QTextEdit can share the same delete behaviour.
void TextEdit::del() { deleteForward(*this); }

void deleteForward(QTextEdit& edit) {
  // A read-only edit stays unchanged.
  if (edit.isReadOnly()) return;
  QTextCursor cursor = edit.textCursor();
  if (cursor.hasSelection()) {
    cursor.removeSelectedText();
  } else {
    cursor.deleteChar();
  }
  // The cursor is a copy, so it is written back to the edit after the deletion.
  edit.setTextCursor(cursor);
}

}  // namespace zor::ui::qt::qt3
