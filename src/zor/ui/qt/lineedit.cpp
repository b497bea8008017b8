/*
 * Keeps a line edit's availability signals (undo, redo, copy, cut, delete, paste) in step with its
 * state. Each signal's last announced value is cached in a State member, and announce emits only
 * on a change unless forced. Text, selection, enabled and read-only changes each re-run just the
 * updates that depend on them.
 */
#include "zor/ui/qt/lineedit.h"

#include <QEvent>

namespace zor::ui::qt {

LineEdit::LineEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  connect(this, &QLineEdit::selectionChanged, this, &LineEdit::onSelectionChanged);
  connect(this, &QLineEdit::textChanged, this, &LineEdit::onTextChanged);
}

bool LineEdit::isEditable() const { return isEnabled() && !isReadOnly(); }

// With undo_ cached as 1, a non-forced call with true emits nothing; a forced one emits
// undoAvailable(true) again.
void LineEdit::announce(State& cached, bool available, bool force, void (LineEdit::*signal)(bool)) {
  const State state = available ? 1 : 0;
  if (!force && state == cached) return;
  cached = state;
  emit(this->*signal)(available);
}

void LineEdit::updatePasteDefault(bool force) {
  // The clipboard is not reached yet, so there is never text to paste.
  announce(pasteDefault_, false, force, &LineEdit::pasteDefaultAvailable);
}

void LineEdit::updateUndoRedo(bool force) {
  // Undo and redo are announced as false whenever the edit is disabled or read-only, even with
  // history present.
  const bool editable = isEditable();
  announce(undo_, editable && isUndoAvailable(), force, &LineEdit::undoAvailable);
  announce(redo_, editable && isRedoAvailable(), force, &LineEdit::redoAvailable);
}

void LineEdit::updateCopyCut(bool force) {
  // Copy needs only a selection; cut also needs editability, so a read-only edit with a selection
  // announces copy true and cut false.
  const bool copy = hasSelectedText();
  announce(copy_, copy, force, &LineEdit::copyAvailable);
  announce(cut_, isEditable() && copy, force, &LineEdit::cutAvailable);
}

// Forced after enabled or read-only changes, so listeners hear every state once more.
void LineEdit::updateAvailability(bool force) {
  // deleteAvailable follows editability alone.
  announce(editable_, isEditable(), force, &LineEdit::deleteAvailable);
  updatePasteDefault(force);
  updateUndoRedo(force);
  updateCopyCut(force);
  // These three are emitted on every call, with no cache.
  emit selectAllAvailable(true);
  emit pasteAsReferenceAvailable(false);
  emit pasteAsValueAvailable(false);
}

void LineEdit::setReadOnly(bool readOnly) {
  QLineEdit::setReadOnly(readOnly);
  updateAvailability(true);
}

void LineEdit::clipboardDataChanged() { updatePasteDefault(false); }

void LineEdit::pasteDefault() {}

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
  if (event->type() == QEvent::EnabledChange) updateAvailability(true);
}

void LineEdit::fillContextMenu(Qt3ContextMenuOwner&) {}

void LineEdit::write(zor::base::Array&) {}

void LineEdit::read(zor::base::Array&, bool) {}

}  // namespace zor::ui::qt
