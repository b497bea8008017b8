// The framework's text edit over the Qt 3 text edit: the edit menu, the announcement of which edit
// commands are possible, wide texts and framework colours, and a stored state of text, cursor,
// selection and scroll position.
#pragma once

#include "zor/base/storage/arraysupport.h"
#include "zor/base/value/color.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/qt3/textedit.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/qt/widgets/texteditavailability.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3ContextMenuOwner;

// Stored keys: "selection1" to "selection4" (paragraph and index where selection 0 starts and ends,
// -1 without a selection), "cursor1" and "cursor2" (paragraph and index of the cursor), "text" and
// "scrollX", "scrollY" (the contents position).
class Qt3TextEdit : public qt3::TextEdit, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::Qt3TextEdit, u"Qt3TextEdit")
 public:
  // `name` becomes the object name.
  explicit Qt3TextEdit(QWidget* parent = nullptr, const char* name = nullptr);

  using qt3::TextEdit::append;
  using qt3::TextEdit::insert;
  using qt3::TextEdit::insertAt;
  using qt3::TextEdit::setColor;

  // Announces every availability, as TextEdit does.
  void refreshAvailability();

  // The colour of the widget's background or foreground role.
  virtual void setBackgroundColor(zor::base::Color colour);
  virtual void setForegroundColor(zor::base::Color colour);
  virtual void append(const WString& text);
  // At the cursor, line feeds honoured, the selection replaced.
  virtual void insert(const WString& text);
  virtual void insertAt(const WString& text, int paragraph, int index);
  virtual void setViewportAcceptDrops(bool accept);
  // The edit's own context-menu entries; none here.
  virtual void fillContextMenu(Qt3ContextMenuOwner& owner);

  void write(zor::base::Array& array) override;
  // A stored state without "text" empties the edit. The cursor does not scroll the restored view; a
  // stored value of the wrong type ends the read there, without an error.
  void read(zor::base::Array& array, bool notify) override;

 signals:
  void cutAvailable(bool available);
  void deleteAvailable(bool available);
  void selectAllAvailable(bool available);
  void pasteDefaultAvailable(bool available);
  void pasteAsValueAvailable(bool available);
  void pasteAsReferenceAvailable(bool available);

 public slots:
  virtual void clipboardDataChanged();
  // The Qt 3 edit's switch, then a full refresh.
  void setReadOnly(bool readOnly) override;
  // Nothing while a stored state is being read.
  void ensureCursorVisible() override;
  virtual void setColor(zor::base::Color colour);
  // The Qt 3 edit's paste.
  virtual void pasteDefault();
  virtual void pasteAsValue();
  virtual void pasteAsReference();
  void onCopyAvailable(bool available);

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TextEditAvailability availability_;
  bool restoring_ = false;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
