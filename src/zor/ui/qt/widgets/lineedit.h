// The framework's line edit: it announces which edit operations are available, each only when
// its availability changes.
#pragma once

#include <QLineEdit>

#include <cstdint>

#include "zor/base/storage/arraysupport.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/records.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3ContextMenuOwner;

class LineEdit : public QLineEdit, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::LineEdit, u"LineEdit")
 public:
  // `name` becomes the object name.
  explicit LineEdit(QWidget* parent = nullptr, const char* name = nullptr);

  // Recomputes every availability and announces it: each one that changed, or all when forced;
  // then select-all as available and the two special pastes as unavailable.
  void updateAvailability(bool force);

  // The line edit's own context-menu entries; none here.
  virtual void fillContextMenu(Qt3ContextMenuOwner& owner);

  // Writes and reads nothing.
  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 signals:
  void undoAvailable(bool available);
  void redoAvailable(bool available);
  void cutAvailable(bool available);
  void copyAvailable(bool available);
  void deleteAvailable(bool available);
  void selectAllAvailable(bool available);
  void pasteDefaultAvailable(bool available);
  void pasteAsValueAvailable(bool available);
  void pasteAsReferenceAvailable(bool available);

 public slots:
  // QLineEdit's read-only switch, then a forced update.
  virtual void setReadOnly(bool readOnly);
  virtual void clipboardDataChanged();
  // Inserts the clipboard's text at the cursor, in place of the selection; not while read-only.
  virtual void pasteDefault();
  virtual void pasteAsValue();
  virtual void pasteAsReference();
  // Deletes the selection, or the character after the cursor.
  virtual void del();
  void onSelectionChanged();
  void onTextChanged(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;
  // The framework's edit menu with this edit's own entries and those of its ancestors.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Cached states: 2 until first announced, else 0 or 1.
  using State = std::int32_t;
  static constexpr State notAnnounced = 2;

  bool isEditable() const;
  void announce(State& cached, bool available, bool force, void (LineEdit::*signal)(bool));
  void updatePasteDefault(bool force);
  void updateUndoRedo(bool force);
  void updateCopyCut(bool force);

  State copy_ = notAnnounced;
  State cut_ = notAnnounced;
  State undo_ = notAnnounced;
  State redo_ = notAnnounced;
  State editable_ = notAnnounced;
  State pasteDefault_ = notAnnounced;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
