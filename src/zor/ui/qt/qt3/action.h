// Stands in for the Qt 3 action: an action with a menu text and an accelerator that announces
// activated() when it is triggered and is put into menus, tool bars and tool buttons by addTo.
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QString>

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class Action : public QAction {
  Q_OBJECT
 public:
  // `name` becomes the object name.
  explicit Action(QObject* parent, const char* name = nullptr);
  // `text` is the action's description (its status tip), `menuText` the text shown in menus. A toggle
  // action is checkable.
  Action(const QString& text, const QIcon& icon, const QString& menuText, const QKeySequence& accel,
         QObject* parent, const char* name = nullptr, bool toggle = false);
  Action(const QString& text, const QString& menuText, const QKeySequence& accel, QObject* parent,
         const char* name = nullptr, bool toggle = false);

  QString menuText() const { return text(); }
  void setMenuText(const QString& text) { setText(text); }
  QKeySequence accel() const { return shortcut(); }
  void setAccel(const QKeySequence& accel) { setShortcut(accel); }
  QIcon iconSet() const { return icon(); }
  void setIconSet(const QIcon& icon) { setIcon(icon); }
  bool isToggleAction() const { return isCheckable(); }
  void setToggleAction(bool toggle) { setCheckable(toggle); }
  bool isOn() const { return isChecked(); }

  // Puts the action into a menu or a tool bar (as a tool button), makes it a tool button's action,
  // or adds it to any other widget; then addedTo runs with the widget that shows the action. False
  // for a null widget.
  virtual bool addTo(QWidget* widget);
  // Takes it out again.
  virtual bool removeFrom(QWidget* widget);

 signals:
  // The action was triggered.
  void activated();

 public slots:
  virtual void setEnabled(bool enabled);
  virtual void setVisible(bool visible);
  void setOn(bool on) { setChecked(on); }

 protected:
  // After addTo: `actionWidget` shows the action inside `container` (the same widget for a menu).
  virtual void addedTo(QWidget* actionWidget, QWidget* container);
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
