// The nine edit actions of a window and the connector that ties them to the one edit widget of the
// window that is connected at the moment.
#pragma once

#include <QObject>
#include <QPointer>

#include <array>

#include "zor/ui/qt/kernel/action.h"

class QWidget;

namespace zor {
namespace ui {
namespace qt {

// The actions, children of the map and so with their shortcuts, start disabled: an action is enabled
// only by the availability signal of a connected client.
class Qt3EditActionMap : public QObject {
  Q_OBJECT
 public:
  // The positions of the actions.
  enum Position {
    Copy = 0,
    PasteAsValue = 1,
    PasteDefault = 2,
    PasteAsReference = 3,
    Cut = 4,
    Undo = 5,
    Redo = 6,
    Delete = 7,
    SelectAll = 8,
  };
  static constexpr int count = 9;

  // `name` becomes the object name.
  explicit Qt3EditActionMap(QObject* parent = nullptr, const char* name = nullptr);

  Qt3Action* action(int position) const { return actions_.at(static_cast<std::size_t>(position)); }

  // Connects the action's activated() to the client's slot and the client's signal (signatures such
  // as "copy()" and "copyAvailable(bool)") to the action's setEnabled(bool), and watches the client's
  // destruction once. True when the watch and both connections stand; a slot or signal the client
  // lacks is left unconnected without a word from Qt.
  bool connectClient(int position, QObject* client, const char* slot, const char* signal);
  // Removes every connection between the actions and the client and disables the actions; then the
  // watch.
  void disconnectClient(QObject* client);
  // Adds the action to a widget or menu.
  bool addTo(int position, QWidget* widget);

 public slots:
  void onClientDestroyed();

 private:
  std::array<Qt3Action*, count> actions_{};
  bool clientWatched_ = false;
};

// Serves one window: setWidget connects the map's actions to an edit widget of that window, chosen
// by its class, and announces clipboard changes to it.
class Qt3EditWidgetConnector : public QObject {
  Q_OBJECT
 public:
  Qt3EditWidgetConnector(QWidget* window, QObject* parent = nullptr, const char* name = nullptr);

  Qt3EditActionMap& actionMap() const { return *map_; }
  // The connected widget; null when none is.
  QWidget* widget() const { return widget_; }

 public slots:
  // Nothing for the connected widget and for a menu bar. Otherwise the connected widget is let go;
  // a widget of this window whose class the connector knows (a line edit, a text edit or a list view) is
  // connected and made to announce its availabilities at once.
  void setWidget(QWidget* widget);

 private:
  Qt3EditActionMap* map_;
  QPointer<QWidget> widget_;
  QPointer<QWidget> window_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
