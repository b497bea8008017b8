/*
 * Tracks which edit actions a line edit can offer and signals each one's availability. The last
 * announced value is cached, so unforced updates emit only on change. Selection, text and
 * clipboard changes trigger partial updates; enabled and read-only changes force a full one. The
 * paste-as variants do nothing here.
 */
#include "zor/ui/qt/widgets/lineedit.h"

#include <QContextMenuEvent>
#include <QEvent>

#include "zor/ui/qt/kernel/clipboard.h"
#include "zor/ui/qt/widgets/popupmenu.h"

namespace zor::ui::qt {

LineEdit::LineEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  connect(this, &QLineEdit::selectionChanged, this, &LineEdit::onSelectionChanged);
  connect(this, &QLineEdit::textChanged, this, &LineEdit::onTextChanged);
}

bool LineEdit::isEditable() const { return isEnabled() && !isReadOnly(); }

// With cached 1 and available true, nothing is emitted unless forced; with cached 1 and available
// false, 0 is stored and false is emitted.
void LineEdit::announce(State& cached, bool available, bool force, void (LineEdit::*signal)(bool)) {
  const State state = available ? 1 : 0;
  if (!force && state == cached) return;
  cached = state;
  emit(this->*signal)(available);
}

void LineEdit::updatePasteDefault(bool force) {
  announce(pasteDefault_, isEditable() && hasClipboardText(), force, &LineEdit::pasteDefaultAvailable);
}

void LineEdit::updateUndoRedo(bool force) {
  const bool editable = isEditable();
  announce(undo_, editable && isUndoAvailable(), force, &LineEdit::undoAvailable);
  announce(redo_, editable && isRedoAvailable(), force, &LineEdit::redoAvailable);
}

void LineEdit::updateCopyCut(bool force) {
  // Copy needs only a selection, so a read-only or disabled field can still copy; cut also needs
  // the field to be editable.
  const bool copy = hasSelectedText();
  announce(copy_, copy, force, &LineEdit::copyAvailable);
  announce(cut_, isEditable() && copy, force, &LineEdit::cutAvailable);
}

void LineEdit::updateAvailability(bool force) {
  // Delete follows editability alone, not the selection.
  announce(editable_, isEditable(), force, &LineEdit::deleteAvailable);
  updatePasteDefault(force);
  updateUndoRedo(force);
  updateCopyCut(force);
  // These three are emitted on every call, uncached, whether changed or not.
  emit selectAllAvailable(true);
  emit pasteAsReferenceAvailable(false);
  emit pasteAsValueAvailable(false);
}

void LineEdit::setReadOnly(bool readOnly) {
  QLineEdit::setReadOnly(readOnly);
  // Forced, so every availability is re-sent after the change.
  updateAvailability(true);
}

void LineEdit::clipboardDataChanged() { updatePasteDefault(false); }

void LineEdit::pasteDefault() {
  // QLineEdit::insert puts the text at the cursor, replacing any selection.
  if (!isReadOnly()) insert(getClipboardQText());
}

void LineEdit::pasteAsValue() {}

void LineEdit::pasteAsReference() {}

void LineEdit::del() { QLineEdit::del(); }

void LineEdit::onSelectionChanged() {
  updateCopyCut(false);
  updateUndoRedo(false);
}

void LineEdit::onTextChanged(const QString&) { updateUndoRedo(false); }

void LineEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  // Enabling or disabling changes every editability-based state, so all of them are re-sent.
  if (event->type() == QEvent::EnabledChange) updateAvailability(true);
}

void LineEdit::contextMenuEvent(QContextMenuEvent* event) {
  execEditContextMenu(*this, *event, [this](Qt3ContextMenuOwner& owner) { fillContextMenu(owner); });
}

void LineEdit::fillContextMenu(Qt3ContextMenuOwner&) {}

void LineEdit::write(zor::base::Array&) {}

void LineEdit::read(zor::base::Array&, bool) {}

}  // namespace zor::ui::qt
