// Stands in for the Qt 3 popup menu: a QMenu whose entries carry integer ids.
//
// Every entry gets an id when it enters the menu: the one asked for, or a new negative one (-2,
// -3, ...) for -1 and for actions put in through addAction or an action's addTo. exec answers the id
// of the chosen entry (also one of a submenu), or -1 when the menu closed without a choice.
#pragma once

#include <QHash>
#include <QMenu>
#include <QString>

class QActionEvent;

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class PopupMenu : public QMenu {
  Q_OBJECT
 public:
  // `name` becomes the object name.
  explicit PopupMenu(QWidget* parent = nullptr, const char* name = nullptr);

  // An entry at `index` (at the end when out of range); answers its id.
  int insertItem(const QString& text, int id = -1, int index = -1);
  // An entry that opens `popup`.
  int insertItem(const QString& text, QMenu* popup, int id = -1, int index = -1);
  int insertSeparator(int index = -1);
  void removeItem(int id);

  int count() const { return actions().size(); }
  // The id of the entry at `index`, -1 when there is none; the position of the entry with `id`,
  // -1 when there is none.
  int idAt(int index) const;
  int indexOf(int id) const;
  // The entry's action, null for an unknown id; the id of an action of this menu, -1 otherwise.
  QAction* findItem(int id) const;
  int itemId(const QAction* action) const;

  QString text(int id) const;
  void setItemEnabled(int id, bool enabled);
  bool isItemEnabled(int id) const;
  void setItemVisible(int id, bool visible);
  bool isItemVisible(int id) const;

  // Shows the menu at the global point, with the entry at `indexAtPoint` under it (none when out of
  // range), and answers the id of the chosen entry or -1.
  int exec(const QPoint& position, int indexAtPoint = -1);

 signals:
  // An entry was chosen.
  void activated(int id);

 protected:
  void actionEvent(QActionEvent* event) override;

 private:
  QAction* insertAction(QAction* action, int id, int index);
  int newId();
  // The id of an entry of this menu or of one of its submenus; -1 for none.
  int chosenId(const QAction* action) const;

  QHash<const QAction*, int> ids_;
  int nextId_ = -2;
  // The id a pending insertion asks for.
  int requestedId_ = -1;
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
