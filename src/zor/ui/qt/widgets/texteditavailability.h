// The availability protocol of the two text edits: which of the nine edit commands are possible.
// Undo, redo and copy are announced through the Qt edit's own signals.
#pragma once

#include "zor/ui/qt/kernel/clipboard.h"

namespace zor::ui::qt {

struct TextEditAvailability {
  bool writable = false;
  bool pasteAvailable = false;

  // Writable: enabled and not read-only; announced as deleteAvailable when it changed or forced.
  template <class Edit>
  void updateWritable(Edit& edit, bool force) {
    const bool now = edit.isEnabled() && !edit.isReadOnly();
    if (!force && now == writable) return;
    writable = now;
    emit edit.deleteAvailable(writable);
  }

  // Paste: writable and the clipboard holds text.
  template <class Edit>
  void updatePaste(Edit& edit, bool force) {
    const bool now = writable && hasClipboardText();
    if (!force && now == pasteAvailable) return;
    pasteAvailable = now;
    emit edit.pasteDefaultAvailable(pasteAvailable);
  }

  // Everything, forced.
  template <class Edit>
  void refresh(Edit& edit) {
    updateWritable(edit, true);
    emit edit.undoAvailable(writable && edit.document()->isUndoAvailable());
    emit edit.redoAvailable(writable && edit.document()->isRedoAvailable());
    updatePaste(edit, true);
    emit edit.copyAvailable(edit.textCursor().hasSelection());
    emit edit.selectAllAvailable(true);
    emit edit.pasteAsValueAvailable(false);
    emit edit.pasteAsReferenceAvailable(false);
  }

  // Cut follows copy while the edit is writable.
  template <class Edit>
  void copyAvailable(Edit& edit, bool available) {
    emit edit.cutAvailable(writable && available);
  }
};

}  // namespace zor::ui::qt
