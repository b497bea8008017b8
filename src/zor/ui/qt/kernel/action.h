// Actions: the Qt 3-style action of the framework's Qt 3 widgets, the plain action of its Qt 4
// widgets, and the fifteen standard file, edit and help actions.
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QWidgetAction>

#include <cstdint>

#include "zor/types.h"
#include "zor/ui/qt/qt3/action.h"

class QRect;

namespace zor {
namespace ui {
namespace qt {

class Qt3Action : public qt3::Action {
  Q_OBJECT
 public:
  explicit Qt3Action(QObject* parent, const char* name = nullptr);
  Qt3Action(const QString& statusTip, const QIcon& icon, const QString& menuText, const QKeySequence& shortcut,
            QObject* parent, const char* name = nullptr, bool toggle = false);
  Qt3Action(const QString& statusTip, const QString& menuText, const QKeySequence& shortcut, QObject* parent,
            const char* name = nullptr, bool toggle = false);

  using qt3::Action::setStatusTip;
  using qt3::Action::setText;
  void setText(const WString& text);
  void setStatusTip(const WString& text);

  // Announces enabled(bool) after every call, visible(bool) only after a real change.
  void setEnabled(bool enabled) override;
  void setVisible(bool visible) override;

 signals:
  void enabled(bool enabled);
  void visible(bool visible);

 protected:
  // A tool button that shows a toggle action is not raised automatically.
  void addedTo(QWidget* actionWidget, QWidget* container) override;
};

class Action : public QWidgetAction {
  Q_OBJECT
 public:
  explicit Action(QObject* parent);
  Action(const QIcon& icon, const WString& text, QObject* parent);

  using QWidgetAction::setStatusTip;
  using QWidgetAction::setText;
  void setText(const WString& text);
  void setStatusTip(const WString& text);
};

// Shows a wide text as the tool tip of `widget` at the global point while the pointer stays in `rect`.
void showToolTip(const QPoint& position, const WString& text, QWidget* widget, const QRect& rect);

// The kinds of createStandardAction.
enum StandardActionKind : std::int32_t {
  NewAction = 0,
  UndoAction = 1,
  RedoAction = 2,
  CutAction = 3,
  CopyAction = 4,
  PasteAsValueAction = 5,
  PasteDefaultAction = 6,
  PasteAsReferenceAction = 7,
  DeleteAction = 8,
  SelectAllAction = 9,
  ExitAction = 10,
  SaveAction = 11,
  OpenAction = 12,
  SaveAsAction = 13,
  AboutAction = 14,
};

// A new action of that kind with its object name, translated menu text and status tip and its image
// of size class 1; its shortcut only when it has a parent. Null for a kind outside 0 to 14.
Qt3Action* createStandardAction(std::int32_t kind, QObject* parent);

}  // namespace qt
}  // namespace ui
}  // namespace zor
