// The context menus of the framework's Qt 3-style widgets.
//
// A context-menu request makes a Qt3ContextMenuOwner with a popup menu: the edit widgets take an
// EditContextMenu, frames and list views a plain one. The widget adds its own entries, then the
// owner walks from the widget up through its ancestors: each one that has a slot
// extendContextMenu(Qt3ContextMenuOwner&) may add entries, and for users who may dump widget trees
// every widget of the chain gets an entry in a "Dump to Dot (Qt3)" submenu. A menu without entries
// is not shown.
#pragma once

#include <QContextMenuEvent>
#include <QList>
#include <QPointer>
#include <QSignalMapper>
#include <QWidget>

#include <functional>

#include "zor/ui/qt/kernel/autoqpointer.h"
#include "zor/ui/qt/qt3/popupmenu.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3EditWidgetConnector;

class SignalMapper : public QSignalMapper {
  Q_OBJECT
 public:
  explicit SignalMapper(QObject* parent = nullptr) : QSignalMapper(parent) {}
};

// Separators collapse: none at either end, none twice in a row.
class Qt3PopupMenu : public qt3::PopupMenu {
  Q_OBJECT
 public:
  explicit Qt3PopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
};

class Qt3EditPopupMenu : public Qt3PopupMenu {
  Q_OBJECT
 public:
  explicit Qt3EditPopupMenu(QWidget* parent = nullptr, const char* name = nullptr);

  bool pasteSpecial() const { return pasteSpecial_; }
  void setPasteSpecial(bool pasteSpecial) { pasteSpecial_ = pasteSpecial; }

 private:
  bool pasteSpecial_ = false;
};

// The edit menu of one widget, named "editContextMenu": Undo, Redo | Cut, Copy, Paste (with paste
// special also a "Paste Special" submenu "pasteSpecial" with Paste Reference and Paste Value),
// Delete | Select All. Its entries are the actions of an edit connector for the widget's window,
// connected to the widget; the connector goes with the menu.
class EditContextMenu : public Qt3EditPopupMenu {
  Q_OBJECT
 public:
  EditContextMenu(QWidget* widget, bool pasteSpecial);

  Qt3EditWidgetConnector& connector() const { return *connector_; }

 private:
  Qt3EditWidgetConnector* connector_;
};

// Holds the popup menu of one context-menu request and deletes it with itself; never shown.
class Qt3ContextMenuOwner : public QWidget {
  Q_OBJECT
 public:
  // With a new plain popup menu.
  Qt3ContextMenuOwner();
  // Takes the menu over.
  explicit Qt3ContextMenuOwner(EditContextMenu* menu);
  ~Qt3ContextMenuOwner() override;

  Qt3PopupMenu& popupMenu() const { return *menu_; }

  // Walks from `widget` up through its ancestors (see the top of this file).
  void collectContextMenu(QWidget* widget);
  // Shows the menu at the global point with the entry at `index` under it (none for -1) and answers
  // the id of the chosen entry; -1, without showing anything, when the menu has no entries.
  int exec(const QPoint& position, int index);

  // The widgets of the dump entries, in their order (gone ones are null).
  const QList<QPointer<QWidget>>& dumpWidgets() const { return dumpWidgets_; }

 signals:
  void invokeExtendContextMenu(zor::ui::qt::Qt3ContextMenuOwner& owner);

 public slots:
  // The dump entry at `index` was chosen; an index outside the list does nothing.
  void dotDump(int index);

 private:
  AutoQPointer<Qt3PopupMenu> menu_;
  SignalMapper* mapper_;
  QList<QPointer<QWidget>> dumpWidgets_;
};

// The context menu of an edit widget in its context-menu event: an EditContextMenu without paste
// special in an owner, the widget's own entries through `fill`, the walk from the widget, the menu at
// the event's point (a keyboard request opens it at the middle of the widget, at the event's x), the
// event accepted.
void execEditContextMenu(QWidget& widget, QContextMenuEvent& event,
                         const std::function<void(Qt3ContextMenuOwner&)>& fill);

}  // namespace qt
}  // namespace ui
}  // namespace zor
