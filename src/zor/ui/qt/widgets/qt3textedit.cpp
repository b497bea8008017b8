/*
 * Wraps the Qt 3 text edit for the framework. Wide-text calls convert through fromWString, and
 * availability is left to the TextEditAvailability member, which copyAvailable, clipboard,
 * read-only and enabled changes feed. The context menu goes through execEditContextMenu. write
 * stores the text with selection 0, the cursor and the contents position; read restores them text
 * first, with restoring_ set so ensureCursorVisible cannot move the view meanwhile.
 */
#include "zor/ui/qt/widgets/qt3textedit.h"

#include <QContextMenuEvent>
#include <QEvent>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/exception.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/popupmenu.h"

namespace zor::ui::qt {

using zor::base::undefinedIid;

Qt3TextEdit::Qt3TextEdit(QWidget* parent, const char* name) : qt3::TextEdit(parent, name) {
  connect(this, &QTextEdit::copyAvailable, this, &Qt3TextEdit::onCopyAvailable);
}

void Qt3TextEdit::refreshAvailability() { availability_.refresh(*this); }

void Qt3TextEdit::setBackgroundColor(zor::base::Color colour) { setRoleColor(*this, backgroundRole(), toQColor(colour)); }

void Qt3TextEdit::setForegroundColor(zor::base::Color colour) { setRoleColor(*this, foregroundRole(), toQColor(colour)); }

void Qt3TextEdit::append(const WString& text) { qt3::TextEdit::append(fromWString(text)); }

void Qt3TextEdit::insert(const WString& text) { qt3::TextEdit::insert(fromWString(text), CheckNewLines | RemoveSelected); }

void Qt3TextEdit::insertAt(const WString& text, int paragraph, int index) {
  qt3::TextEdit::insertAt(fromWString(text), paragraph, index);
}

void Qt3TextEdit::setViewportAcceptDrops(bool accept) { viewport()->setAcceptDrops(accept); }

void Qt3TextEdit::fillContextMenu(Qt3ContextMenuOwner&) {}

// A clipboard change can only alter pasting, so only that is recomputed, without forcing.
void Qt3TextEdit::clipboardDataChanged() { availability_.updatePaste(*this, false); }

void Qt3TextEdit::setReadOnly(bool readOnly) {
  qt3::TextEdit::setReadOnly(readOnly);
  refreshAvailability();
}

void Qt3TextEdit::ensureCursorVisible() {
  // Calls that arrive while read moves the cursor and selection are dropped, so the contents
  // position that read sets afterwards stands.
  if (!restoring_) qt3::TextEdit::ensureCursorVisible();
}

void Qt3TextEdit::setColor(zor::base::Color colour) { qt3::TextEdit::setColor(toQColor(colour)); }

void Qt3TextEdit::pasteDefault() { paste(); }

void Qt3TextEdit::pasteAsValue() {}

void Qt3TextEdit::pasteAsReference() {}

void Qt3TextEdit::onCopyAvailable(bool available) { availability_.copyAvailable(*this, available); }

void Qt3TextEdit::changeEvent(QEvent* event) {
  qt3::TextEdit::changeEvent(event);
  // Enabling or disabling changes what can be edited, so every availability is announced again.
  if (event->type() == QEvent::EnabledChange) refreshAvailability();
}

void Qt3TextEdit::contextMenuEvent(QContextMenuEvent* event) {
  // The menu is built without paste special.
  execEditContextMenu(*this, *event, [this](Qt3ContextMenuOwner& owner) { fillContextMenu(owner); });
}

void Qt3TextEdit::write(zor::base::Array& array) {
  int paragraphFrom = 0;
  int indexFrom = 0;
  int paragraphTo = 0;
  int indexTo = 0;
  getSelection(&paragraphFrom, &indexFrom, &paragraphTo, &indexTo, 0);
  int cursorParagraph = 0;
  int cursorIndex = 0;
  getCursorPosition(&cursorParagraph, &cursorIndex);
  array.addInt(u"selection1", paragraphFrom, undefinedIid);
  array.addInt(u"selection2", indexFrom, undefinedIid);
  array.addInt(u"selection3", paragraphTo, undefinedIid);
  array.addInt(u"selection4", indexTo, undefinedIid);
  array.addInt(u"cursor1", cursorParagraph, undefinedIid);
  array.addInt(u"cursor2", cursorIndex, undefinedIid);
  array.addWString(u"text", toWString(text()), undefinedIid);
  array.addInt(u"scrollX", contentsX(), undefinedIid);
  array.addInt(u"scrollY", contentsY(), undefinedIid);
}

void Qt3TextEdit::read(zor::base::Array& array, bool) {
  // Text goes first so that the cursor, selection and position set below apply to the restored
  // text.
  if (array.contains(u"text")) {
    setText(fromWString(array.getWString(u"text")));
  } else {
    clear();
  }
  restoring_ = true;
  try {
    // Missing keys give cursor 0, 0, selection values of -1 and position 0, 0. A getInt that
    // throws skips what follows: a bad selection key leaves the cursor set and the position
    // unchanged.
    setCursorPosition(array.getInt(u"cursor1", 0), array.getInt(u"cursor2", 0));
    setSelection(array.getInt(u"selection1", -1), array.getInt(u"selection2", -1), array.getInt(u"selection3", -1),
                 array.getInt(u"selection4", -1), 0);
    setContentsPos(array.getInt(u"scrollX", 0), array.getInt(u"scrollY", 0));
  } catch (const Exception&) {
    // The rest of the state stays as it was.
  }
  // The flag is cleared on both the normal and the caught path.
  restoring_ = false;
}

}  // namespace zor::ui::qt
