// The menus of the framework's Qt 4-style widgets.
//
// A Menu hides and disables its submenu entries by their contents before it shows. A ContextMenu
// is made on a Frame: before it shows, the frame and each ancestor that has a slot
// populateContextMenu(ContextMenu&) may add entries, and for users who may dump widget trees every
// widget of the chain gets an entry in a "Dump to Dot" submenu. A menu without a visible entry is
// not shown.
#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>

#include "zor/types.h"

namespace zor {
namespace ui {
namespace qt {

class Frame;
class SignalMapper;

// Separators collapse.
class Menu : public QMenu {
  Q_OBJECT
 public:
  explicit Menu(QWidget* parent = nullptr);
  Menu(const WString& title, QWidget* parent = nullptr);

  // Whether the menu has a visible entry and a visible enabled entry (separators do not count). A
  // submenu entry whose submenu is a Menu is first made visible when its submenu has a visible
  // entry and enabled when it has a visible enabled one.
  struct Contents {
    bool visible = false;
    bool enabled = false;
  };
  static Contents updateEntries(QMenu& menu);

 public slots:
  // Runs updateEntries before the menu shows.
  void onAboutToShow();
};

class ContextMenu : public Menu {
  Q_OBJECT
 public:
  explicit ContextMenu(Frame* parent);

  // Fills the menu (see the top of this file) and, when it has a visible entry, shows it at the
  // global point with `action` under the point; answers the chosen action, or null.
  QAction* exec(const QPoint& position, QAction* action);

  // The widgets of the dump entries, in their order (gone ones are null).
  const QList<QPointer<QWidget>>& dumpWidgets() const { return dumpWidgets_; }

 signals:
  void invokePopulateContextMenu(zor::ui::qt::ContextMenu& menu);

 public slots:
  // The dump entry at `index` was chosen; an index outside the list does nothing.
  void onDumpToDot(int index);

 private:
  void populate();

  SignalMapper* mapper_;
  QList<QPointer<QWidget>> dumpWidgets_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
