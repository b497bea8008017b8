/*
 * Gives each entry of a QMenu an integer id and answers ids instead of actions. The insert methods
 * pass the wanted id through `requestedId_` to `actionEvent`, which records every added action in
 * `ids_`, whichever way it arrived. Lookups by id scan `ids_` linearly. `chosenId` turns a chosen
 * action into an id, searching nested PopupMenus too; `exec` and the `activated` signal both go
 * through it.
 */
#include "zor/ui/qt/qt3/popupmenu.h"

#include <QActionEvent>

#include <utility>

namespace zor::ui::qt::qt3 {

PopupMenu::PopupMenu(QWidget* parent, const char* name) : QMenu(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  connect(this, &QMenu::triggered, this, [this](QAction* action) {
    const int id = chosenId(action);
    if (id != -1) emit activated(id);
  });
}

int PopupMenu::newId() {
  while (findItem(nextId_) != nullptr) --nextId_;
  return nextId_--;
}

QAction* PopupMenu::insertAction(QAction* action, int id, int index) {
  // Must be set before QMenu::insertAction, because `actionEvent` reads it during that call;
  // cleared afterwards so a later `addAction` does not inherit it.
  requestedId_ = id;
  const QList<QAction*> entries = actions();
  // An index out of range gives a null `before`, which appends the action.
  QMenu::insertAction(index >= 0 && index < entries.size() ? entries.at(index) : nullptr, action);
  requestedId_ = -1;
  return action;
}

int PopupMenu::insertItem(const QString& text, int id, int index) {
  return itemId(insertAction(new QAction(text, this), id, index));
}

int PopupMenu::insertItem(const QString& text, QMenu* popup, int id, int index) {
  QAction* action = popup->menuAction();
  action->setText(text);
  return itemId(insertAction(action, id, index));
}

int PopupMenu::insertSeparator(int index) {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  return itemId(insertAction(separator, -1, index));
}

void PopupMenu::removeItem(int id) {
  QAction* action = findItem(id);
  if (action == nullptr) return;
  removeAction(action);
  // Deletes only actions this menu owns; a submenu's `menuAction` is only detached.
  if (action->parent() == this) delete action;
}

int PopupMenu::idAt(int index) const {
  const QList<QAction*> entries = actions();
  if (index < 0 || index >= entries.size()) return -1;
  return itemId(entries.at(index));
}

int PopupMenu::indexOf(int id) const {
  QAction* action = findItem(id);
  return action == nullptr ? -1 : actions().indexOf(action);
}

QAction* PopupMenu::findItem(int id) const {
  for (auto it = ids_.cbegin(); it != ids_.cend(); ++it) {
    if (it.value() == id) return const_cast<QAction*>(it.key());
  }
  return nullptr;
}

int PopupMenu::itemId(const QAction* action) const { return ids_.value(action, -1); }

QString PopupMenu::text(int id) const {
  QAction* action = findItem(id);
  return action == nullptr ? QString() : action->text();
}

void PopupMenu::setItemEnabled(int id, bool enabled) {
  if (QAction* action = findItem(id)) action->setEnabled(enabled);
}

bool PopupMenu::isItemEnabled(int id) const {
  QAction* action = findItem(id);
  return action != nullptr && action->isEnabled();
}

void PopupMenu::setItemVisible(int id, bool visible) {
  if (QAction* action = findItem(id)) action->setVisible(visible);
}

bool PopupMenu::isItemVisible(int id) const {
  QAction* action = findItem(id);
  return action != nullptr && action->isVisible();
}

int PopupMenu::exec(const QPoint& position, int indexAtPoint) {
  const QList<QAction*> entries = actions();
  QAction* at = indexAtPoint >= 0 && indexAtPoint < entries.size() ? entries.at(indexAtPoint) : nullptr;
  return chosenId(QMenu::exec(position, at));
}

int PopupMenu::chosenId(const QAction* action) const {
  if (action == nullptr) return -1;
  // A direct entry first; otherwise each PopupMenu submenu is searched recursively for the action.
  if (ids_.contains(action)) return ids_.value(action);
  for (QAction* entry : actions()) {
    if (auto* submenu = qobject_cast<PopupMenu*>(entry->menu())) {
      const int id = submenu->chosenId(action);
      if (id != -1) return id;
    }
  }
  return -1;
}

void PopupMenu::actionEvent(QActionEvent* event) {
  if (event->type() == QEvent::ActionAdded) {
    // `exchange` consumes the request, so only the first action added uses it.
    const int requested = std::exchange(requestedId_, -1);
    // A duplicate requested id is replaced by a fresh negative one, keeping ids unique.
    ids_.insert(event->action(), requested == -1 || findItem(requested) != nullptr ? newId() : requested);
  } else if (event->type() == QEvent::ActionRemoved) {
    ids_.remove(event->action());
  }
  QMenu::actionEvent(event);
}

}  // namespace zor::ui::qt::qt3
