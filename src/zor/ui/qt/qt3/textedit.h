// Stands in for the Qt 3 text edit: a QTextEdit addressed by paragraph and index (the block and the
// position inside it), with a text format, one selection, contents positions and insertion flags.
// Positions out of range are moved to the nearest valid one.
#pragma once

#include <QTextEdit>

class QColor;

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class TextEdit : public QTextEdit {
  Q_OBJECT
 public:
  // Flags of insert(): honour line feeds as paragraph breaks; replace the selection.
  enum InsertionFlags { CheckNewLines = 0x0002, RemoveSelected = 0x0004 };

  // `name` becomes the object name. The text format starts as Qt::AutoText.
  explicit TextEdit(QWidget* parent = nullptr, const char* name = nullptr);

  // PlainText, RichText or AutoText (rich when Qt takes the text for rich text).
  Qt::TextFormat textFormat() const { return format_; }
  void setTextFormat(Qt::TextFormat format) { format_ = format; }
  // The whole text in the edit's format: HTML when the text was set as rich text, else plain.
  QString text() const;
  // The plain text of one paragraph; empty for a paragraph that does not exist.
  QString text(int paragraph) const;
  int paragraphs() const;
  int paragraphLength(int paragraph) const;

  void getCursorPosition(int* paragraph, int* index) const;
  virtual void setCursorPosition(int paragraph, int index);
  // Only selection 0 exists. Without a selection getSelection gives -1 four times; setSelection with
  // a negative place removes the selection. The cursor ends at the selection's end.
  virtual void setSelection(int paragraphFrom, int indexFrom, int paragraphTo, int indexTo, int selectionNumber = 0);
  void getSelection(int* paragraphFrom, int* indexFrom, int* paragraphTo, int* indexTo,
                    int selectionNumber = 0) const;
  bool hasSelectedText() const { return textCursor().hasSelection(); }

  // The scrolled position of the contents.
  int contentsX() const;
  int contentsY() const;
  void setContentsPos(int x, int y);

  // Inserts at the cursor; without CheckNewLines line feeds become blanks, without RemoveSelected
  // the text goes after the selection.
  virtual void insert(const QString& text, unsigned insertionFlags = CheckNewLines | RemoveSelected);
  virtual void insertAt(const QString& text, int paragraph, int index);

  bool isUndoAvailable() const;
  bool isRedoAvailable() const;

 public slots:
  // Plain or rich by the text format.
  virtual void setText(const QString& text);
  virtual void setReadOnly(bool readOnly);
  virtual void ensureCursorVisible();
  // The colour of the text typed or inserted from now on.
  virtual void setColor(const QColor& colour);
  // Deletes the selection, or the character after the cursor; nothing while read-only.
  virtual void del();

 private:
  int positionOf(int paragraph, int index) const;
  void placeOf(int position, int* paragraph, int* index) const;

  Qt::TextFormat format_ = Qt::AutoText;
  bool rich_ = false;
};

// Deletes the selection, or the character after the cursor; nothing while read-only.
void deleteForward(QTextEdit& edit);

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
