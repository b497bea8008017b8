/*
 * Builds Qt 3-style actions on QAction. Every constructor funnels into the first, which names the
 * object and relays triggered as activated. addTo and removeFrom attach the action to widgets and
 * detach it again.
 */
#include "zor/ui/qt/qt3/action.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace zor::ui::qt::qt3 {

Action::Action(QObject* parent, const char* name) : QAction(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  // The checked flag that triggered carries is dropped; activated takes no argument.
  connect(this, &QAction::triggered, this, &Action::activated);
}

Action::Action(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
               QObject* parent, const char* name, bool toggle)
    : Action(text, menuText, accel, parent, name, toggle) {
  setIcon(icon);
}

Action::Action(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
               const char* name, bool toggle)
    : Action(parent, name) {
  // An empty menu text falls back to the description, which is also the status tip.
  setText(menuText.isEmpty() ? text : menuText);
  setStatusTip(text);
  setShortcut(accel);
  setCheckable(toggle);
}

bool Action::addTo(QWidget* widget) {
  if (widget == nullptr) return false;
  QWidget* actionWidget = widget;
  // A tool button gets the action as its default action; any other widget lists it among its
  // actions.
  if (auto* button = qobject_cast<QToolButton*>(widget)) {
    button->setDefaultAction(this);
  } else {
    widget->addAction(this);
    // In a tool bar the widget that shows the action is the one the bar made for it; for other
    // widgets it is the widget itself.
    if (auto* bar = qobject_cast<QToolBar*>(widget)) actionWidget = bar->widgetForAction(this);
  }
  addedTo(actionWidget, widget);
  return true;
}

bool Action::removeFrom(QWidget* widget) {
  // False when the widget does not list this action.
  if (widget == nullptr || !widget->actions().contains(this)) return false;
  widget->removeAction(this);
  return true;
}

// Overridden as virtual slots so subclasses can react to these changes.
void Action::setEnabled(bool enabled) { QAction::setEnabled(enabled); }

void Action::setVisible(bool visible) { QAction::setVisible(visible); }

void Action::addedTo(QWidget*, QWidget*) {}

}  // namespace zor::ui::qt::qt3
