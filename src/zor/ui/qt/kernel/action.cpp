/*
 * Implements the two action classes and the standard-action factory. The wide-text setters convert
 * through fromWString and forward to the QString overloads. The Qt 3-style action also reports
 * enable and visibility changes through its own signals. createStandardAction builds a new action
 * from one row of a fixed table: it translates the row's texts, loads its icon from the toolkit
 * image provider, and adds a shortcut when there is a parent.
 */
#include "zor/ui/qt/kernel/action.h"

#include <QToolButton>
#include <QToolTip>

#include <iterator>

#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"

namespace zor::ui::qt {

Qt3Action::Qt3Action(QObject* parent, const char* name) : qt3::Action(parent, name) {}

Qt3Action::Qt3Action(const QString& statusTip, const QIcon& icon, const QString& menuText,
                     const QKeySequence& shortcut, QObject* parent, const char* name, bool toggle)
    : qt3::Action(statusTip, icon, menuText, shortcut, parent, name, toggle) {}

Qt3Action::Qt3Action(const QString& statusTip, const QString& menuText, const QKeySequence& shortcut,
                     QObject* parent, const char* name, bool toggle)
    : qt3::Action(statusTip, menuText, shortcut, parent, name, toggle) {}

// The QString overload is reached through the using declaration in the header; the WString
// overload only converts and forwards.
void Qt3Action::setText(const WString& text) { setText(fromWString(text)); }

void Qt3Action::setStatusTip(const WString& text) { setStatusTip(fromWString(text)); }

// The base state changes first, so a slot connected to enabled(bool) already sees the new
// isEnabled().
void Qt3Action::setEnabled(bool enabled) {
  qt3::Action::setEnabled(enabled);
  emit this->enabled(enabled);
}

void Qt3Action::setVisible(bool visible) {
  // The early return makes visible(bool) fire only on a real change, unlike enabled(bool), which
  // fires on every call.
  if (visible == isVisible()) return;
  qt3::Action::setVisible(visible);
  emit this->visible(visible);
}

void Qt3Action::addedTo(QWidget* actionWidget, QWidget* container) {
  // The base class handles the widget first; only tool buttons showing a toggle action are changed
  // afterwards.
  qt3::Action::addedTo(actionWidget, container);
  auto* button = qobject_cast<QToolButton*>(actionWidget);
  if (button != nullptr && isToggleAction()) button->setAutoRaise(false);
}

Action::Action(QObject* parent) : QWidgetAction(parent) {}

Action::Action(const QIcon& icon, const WString& text, QObject* parent) : QWidgetAction(parent) {
  setIcon(icon);
  setText(fromWString(text));
}

void Action::setText(const WString& text) { setText(fromWString(text)); }

void Action::setStatusTip(const WString& text) { setStatusTip(fromWString(text)); }

void showToolTip(const QPoint& position, const WString& text, QWidget* widget, const QRect& rect) {
  QToolTip::showText(position, fromWString(text), widget, rect);
}

namespace {

// One row per StandardActionKind. The row index is the enum value, so rows must stay in the enum's
// order.
struct StandardAction {
  const char* objectName;
  const char16_t* menuText;
  const char16_t* image;  // null: no image
  const char16_t* statusTip;
  int shortcut;  // 0: none
};

// Or-ing this modifier with a key code gives the single int that QKeySequence takes, e.g. ctrl |
// Qt::Key_S for Save.
constexpr int ctrl = Qt::CTRL;

// Several paste rows share the "Paste" image. Select All and Save As have a null image and get no
// icon.
const StandardAction standardActions[] = {
    {"newAction", u"&New", u"New", u"Create new document", ctrl | Qt::Key_N},
    {"undoAction", u"&Undo", u"Undo", u"Undo last action", ctrl | Qt::Key_Z},
    {"editRedoAction", u"&Redo", u"Redo", u"Redo previously undone action", ctrl | Qt::Key_Y},
    {"editCutAction", u"Cu&t", u"Cut", u"Cut selection and move it to the clipboard", ctrl | Qt::Key_X},
    {"editCopyAction", u"&Copy", u"Copy", u"Copy selection to the clipboard", ctrl | Qt::Key_C},
    {"editPasteAsValueAction", u"Paste Value", u"Paste", u"Insert contents of clipboard", 0},
    {"editPasteDefaultAction", u"&Paste", u"Paste", u"Insert contents of clipboard", ctrl | Qt::Key_V},
    {"editPasteAsReferenceAction", u"Paste Reference", u"Paste", u"Insert reference to other data", 0},
    {"editDeleteAction", u"&Delete", u"Delete", u"Delete selection", Qt::Key_Delete},
    {"editSelectAllAction", u"Select &All", nullptr, u"Select entire contents", ctrl | Qt::Key_A},
    {"fileExitAction", u"E&xit", u"Quit", u"Quit application", 0},
    {"saveAction", u"&Save", u"Save", u"Save document", ctrl | Qt::Key_S},
    {"openAction", u"&Open...", u"Open", u"Open existing document", ctrl | Qt::Key_O},
    {"saveAsAction", u"Save &As...", nullptr, u"Save document with a new name", 0},
    {"helpAboutAction", u"&About...", u"About", u"Display information about the application", 0},
};

}  // namespace

Qt3Action* createStandardAction(std::int32_t kind, QObject* parent) {
  // A kind of -1 or 15 falls outside the fifteen rows and yields null instead of an action.
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(standardActions))) return nullptr;
  const StandardAction& entry = standardActions[kind];
  // Without a parent, even a row with a shortcut gets an empty QKeySequence. So SaveAction created
  // with a null parent has no Ctrl+S.
  const QKeySequence shortcut = parent != nullptr && entry.shortcut != 0 ? QKeySequence(entry.shortcut) : QKeySequence();
  // The table holds untranslated texts; translate runs on each call, so the language in effect at
  // creation is used.
  const QString statusTip = fromWString(translate(entry.statusTip));
  const QString menuText = fromWString(translate(entry.menuText));
  // A row without an image uses the constructor without an icon rather than passing an empty
  // QIcon.
  if (entry.image == nullptr) {
    return new Qt3Action(statusTip, menuText, shortcut, parent, entry.objectName, false);
  }
  // Size class 1 gives the icon both small and large pictures; every standard action is created as
  // a non-toggle action.
  return new Qt3Action(statusTip, getIconSet(1, entry.image), menuText, shortcut, parent, entry.objectName, false);
}

}  // namespace zor::ui::qt
