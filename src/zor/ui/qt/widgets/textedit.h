// The framework's text edit over QTextEdit: wide-text and colour slots, the edit menu, and the
// announcement of which edit commands are possible.
#pragma once

#include <QTextEdit>

#include "zor/base/value/color.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/qt/widgets/texteditavailability.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3ContextMenuOwner;

class TextEdit : public QTextEdit, public Identifiable {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::TextEdit, u"TextEdit")
 public:
  explicit TextEdit(QWidget* parent = nullptr);

  using QTextEdit::append;
  using QTextEdit::insertHtml;
  using QTextEdit::insertPlainText;
  using QTextEdit::scrollToAnchor;
  using QTextEdit::setFontFamily;
  using QTextEdit::setHtml;
  using QTextEdit::setPlainText;
  using QTextEdit::setText;
  using QTextEdit::setTextBackgroundColor;
  using QTextEdit::setTextColor;
  using QWidget::setStyleSheet;

  // Announces every availability: delete, undo, redo, paste, copy, select all and the two special
  // pastes (never available).
  void refreshAvailability();

  // The edit's own context-menu entries; none here.
  virtual void fillContextMenu(Qt3ContextMenuOwner& owner);

 signals:
  void cutAvailable(bool available);
  void deleteAvailable(bool available);
  void selectAllAvailable(bool available);
  void pasteDefaultAvailable(bool available);
  void pasteAsValueAvailable(bool available);
  void pasteAsReferenceAvailable(bool available);

 public slots:
  virtual void clipboardDataChanged();
  // QTextEdit's switch, then a full refresh.
  virtual void setReadOnly(bool readOnly);
  virtual void append(std::u16string text);
  virtual void insertHtml(std::u16string text);
  virtual void insertPlainText(std::u16string text);
  virtual void scrollToAnchor(std::u16string name);
  virtual void setFontFamily(std::u16string family);
  virtual void setHtml(std::u16string text);
  virtual void setPlainText(std::u16string text);
  virtual void setStyleSheet(std::u16string style);
  // Rich or plain text, as Qt takes it.
  virtual void setText(std::u16string text);
  virtual void setTextColor(zor::base::Color colour);
  virtual void setTextBackgroundColor(zor::base::Color colour);
  // QTextEdit's paste.
  virtual void pasteDefault();
  virtual void pasteAsValue();
  virtual void pasteAsReference();
  // Deletes the selection, or the character after the cursor; nothing while read-only.
  virtual void del();
  void onCopyAvailable(bool available);

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TextEditAvailability availability_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
