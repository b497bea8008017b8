/*
 * Adapts QTextEdit to the framework: the wide-string and colour slots convert their argument and
 * call the Qt member of the same name. A TextEditAvailability member keeps whether the edit is
 * writable and whether it can paste, and it announces delete, paste and cut. A read-only switch or
 * an enable change triggers a full refresh, a clipboard change re-checks paste only, and cut
 * follows every copyAvailable. The context menu comes from execEditContextMenu, with
 * fillContextMenu adding the edit's own entries.
 */
#include "zor/ui/qt/widgets/textedit.h"

#include <QContextMenuEvent>
#include <QEvent>

#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/popupmenu.h"
#include "zor/ui/qt/qt3/textedit.h"

namespace zor::ui::qt {

TextEdit::TextEdit(QWidget* parent) : QTextEdit(parent) {
  // refresh also emits copyAvailable, so this connection produces cutAvailable during a refresh as
  // well, after the writable state has been updated.
  connect(this, &QTextEdit::copyAvailable, this, &TextEdit::onCopyAvailable);
}

void TextEdit::refreshAvailability() { availability_.refresh(*this); }

// Not forced: pasteDefaultAvailable fires only when the result differs from the stored one, for
// example when the clipboard goes from no text to text.
void TextEdit::clipboardDataChanged() { availability_.updatePaste(*this, false); }

void TextEdit::setReadOnly(bool readOnly) {
  // The base switch must come first, because the refresh reads isReadOnly to work out the writable
  // state.
  QTextEdit::setReadOnly(readOnly);
  refreshAvailability();
}

void TextEdit::append(std::u16string text) { QTextEdit::append(toQString(text)); }

void TextEdit::insertHtml(std::u16string text) { QTextEdit::insertHtml(toQString(text)); }

void TextEdit::insertPlainText(std::u16string text) { QTextEdit::insertPlainText(toQString(text)); }

void TextEdit::scrollToAnchor(std::u16string name) { QTextEdit::scrollToAnchor(toQString(name)); }

void TextEdit::setFontFamily(std::u16string family) { QTextEdit::setFontFamily(toQString(family)); }

void TextEdit::setHtml(std::u16string text) { QTextEdit::setHtml(toQString(text)); }

void TextEdit::setPlainText(std::u16string text) { QTextEdit::setPlainText(toQString(text)); }

void TextEdit::setStyleSheet(std::u16string style) { QWidget::setStyleSheet(toQString(style)); }

void TextEdit::setText(std::u16string text) { QTextEdit::setText(toQString(text)); }

void TextEdit::setTextColor(zor::base::Color colour) { QTextEdit::setTextColor(toQColor(colour)); }

void TextEdit::setTextBackgroundColor(zor::base::Color colour) { QTextEdit::setTextBackgroundColor(toQColor(colour)); }

void TextEdit::pasteDefault() { paste(); }

void TextEdit::pasteAsValue() {}

void TextEdit::pasteAsReference() {}

// Goes through qt3::deleteForward on this edit instead of a QTextEdit member.
void TextEdit::del() { qt3::deleteForward(*this); }

void TextEdit::onCopyAvailable(bool available) { availability_.copyAvailable(*this, available); }

void TextEdit::fillContextMenu(Qt3ContextMenuOwner&) {}

void TextEdit::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  // Disabling the edit also changes writability, which isReadOnly alone does not show, so this
  // case needs a full refresh too.
  if (event->type() == QEvent::EnabledChange) refreshAvailability();
}

void TextEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The lambda captures this so that a subclass's override of fillContextMenu adds its entries to
  // the shared edit menu.
  execEditContextMenu(*this, *event, [this](Qt3ContextMenuOwner& owner) { fillContextMenu(owner); });
}

}  // namespace zor::ui::qt
