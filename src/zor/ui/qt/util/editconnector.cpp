/*
 * Connects a window's edit widgets to one shared set of standard edit actions. Qt3EditActionMap
 * creates one disabled action per position. For a client, it connects each action's activated() to
 * the client's slot and the client's availability signal to the action's setEnabled(bool), after
 * checking both names on the client's meta object. Qt3EditWidgetConnector chooses the client:
 * setWidget drops the old connections and accepts only a known edit class inside its window. It
 * then connects every position and clipboard notifications, and asks the widget to announce its
 * availabilities again.
 */
#include "zor/ui/qt/util/editconnector.h"

#include <QMetaObject>
#include <QWidget>

#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/kernel/clipboard.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/itemviews/qt3listview.h"
#include "zor/ui/qt/widgets/qt3textedit.h"
#include "zor/ui/qt/widgets/textedit.h"

namespace zor::ui::qt {

namespace {

// Signatures in the form QObject::connect takes them: the code of a slot or a signal, then the
// normalised signature. Empty when the object has no such method.
QByteArray slotOf(const QObject& object, const char* signature) {
  const QByteArray normalised = QMetaObject::normalizedSignature(signature);
  // An empty result lets connectClient skip a connect that Qt would refuse.
  if (object.metaObject()->indexOfSlot(normalised.constData()) < 0) return {};
  // '1' and '2' are the codes that Qt's SLOT() and SIGNAL() macros put in front. A signature like
  // "undo( )" is first normalised to "undo()".
  return '1' + normalised;
}

QByteArray signalOf(const QObject& object, const char* signature) {
  const QByteArray normalised = QMetaObject::normalizedSignature(signature);
  if (object.metaObject()->indexOfSignal(normalised.constData()) < 0) return {};
  return '2' + normalised;
}

}  // namespace

Qt3EditActionMap::Qt3EditActionMap(QObject* parent, const char* name) : QObject(parent) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  struct Made {
    Position position;
    StandardActionKind kind;
  };
  // In this order of creation.
  const Made made[] = {{Undo, UndoAction},
                       {Redo, RedoAction},
                       {Cut, CutAction},
                       {Copy, CopyAction},
                       {PasteDefault, PasteDefaultAction},
                       {PasteAsValue, PasteAsValueAction},
                       {PasteAsReference, PasteAsReferenceAction},
                       {Delete, DeleteAction},
                       {SelectAll, SelectAllAction}};
  for (const Made& entry : made) {
    Qt3Action* action = createStandardAction(entry.kind, this);
    // Each action stays disabled until a client's availability signal enables it.
    action->setEnabled(false);
    // Stored by position, so a lookup by Position does not depend on the creation order above.
    actions_.at(entry.position) = action;
  }
}

bool Qt3EditActionMap::connectClient(int position, QObject* client, const char* slot, const char* signal) {
  if (client == nullptr || position < 0 || position >= count) return false;
  if (!clientWatched_) {
    // The client's destruction is watched once; the flag is true only if that connect succeeded.
    clientWatched_ = static_cast<bool>(connect(client, &QObject::destroyed, this, &Qt3EditActionMap::onClientDestroyed));
  }
  Qt3Action* edit = action(position);
  const QByteArray slotSignature = slotOf(*client, slot);
  const QByteArray signalSignature = signalOf(*client, signal);
  // The string form of connect is used because the slot is only known by name at run time.
  const bool triggers = !slotSignature.isEmpty() && connect(edit, SIGNAL(activated()), client, slotSignature.constData());
  const bool enables =
      !signalSignature.isEmpty() && connect(client, signalSignature.constData(), edit, SLOT(setEnabled(bool)));
  // A false result can still leave one of the two connections in place.
  return clientWatched_ && triggers && enables;
}

void Qt3EditActionMap::disconnectClient(QObject* client) {
  for (Qt3Action* edit : actions_) {
    if (client != nullptr) {
      // Removes every connection from the action to the client, and the reverse direction while
      // destruction is watched.
      disconnect(edit, nullptr, client, nullptr);
      if (clientWatched_) disconnect(client, nullptr, edit, nullptr);
    }
    // Every action is disabled, even when the client is null.
    edit->setEnabled(false);
  }
  if (clientWatched_) {
    if (client != nullptr) disconnect(client, nullptr, this, nullptr);
    clientWatched_ = false;
  }
}

bool Qt3EditActionMap::addTo(int position, QWidget* widget) {
  if (position < 0 || position >= count) return false;
  return action(position)->addTo(widget);
}

// The next connectClient then watches the next client's destruction.
void Qt3EditActionMap::onClientDestroyed() { clientWatched_ = false; }

namespace {

// The edit widgets the connector knows, first match first, with the refresh that makes a freshly
// connected one announce its availabilities.
struct EditClient {
  const char* className;
  void (*refresh)(QWidget& widget);
};

// inherits() also matches subclasses, and the refresh of the first matching name is the one that
// runs.
const EditClient editClients[] = {
    {"zor::ui::qt::LineEdit", [](QWidget& widget) { static_cast<LineEdit&>(widget).updateAvailability(true); }},
    {"zor::ui::qt::TextEdit", [](QWidget& widget) { static_cast<TextEdit&>(widget).refreshAvailability(); }},
    {"zor::ui::qt::Qt3TextEdit", [](QWidget& widget) { static_cast<Qt3TextEdit&>(widget).refreshAvailability(); }},
    {"zor::ui::qt::Qt3ListView", [](QWidget& widget) { static_cast<Qt3ListView&>(widget).resetEditStates(); }},
};

struct EditSlot {
  Qt3EditActionMap::Position position;
  const char* slot;
  const char* signal;
};

// In the order of connection.
const EditSlot editSlots[] = {
    {Qt3EditActionMap::Undo, "undo()", "undoAvailable(bool)"},
    {Qt3EditActionMap::Redo, "redo()", "redoAvailable(bool)"},
    {Qt3EditActionMap::Cut, "cut()", "cutAvailable(bool)"},
    {Qt3EditActionMap::Copy, "copy()", "copyAvailable(bool)"},
    {Qt3EditActionMap::PasteDefault, "pasteDefault()", "pasteDefaultAvailable(bool)"},
    {Qt3EditActionMap::PasteAsValue, "pasteAsValue()", "pasteAsValueAvailable(bool)"},
    {Qt3EditActionMap::PasteAsReference, "pasteAsReference()", "pasteAsReferenceAvailable(bool)"},
    {Qt3EditActionMap::Delete, "del()", "deleteAvailable(bool)"},
    {Qt3EditActionMap::SelectAll, "selectAll()", "selectAllAvailable(bool)"},
};

}  // namespace

Qt3EditWidgetConnector::Qt3EditWidgetConnector(QWidget* window, QObject* parent, const char* name)
    : QObject(parent), map_(new Qt3EditActionMap(this)), window_(window) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
}

void Qt3EditWidgetConnector::setWidget(QWidget* widget) {
  // Passing the same widget again does nothing, and a menu bar never replaces the current client.
  if (widget == widget_.data() || (widget != nullptr && widget->inherits("QMenuBar"))) return;
  // A widget that is gone has lost its connections already; its actions are still disabled.
  QWidget* current = widget_.data();
  map_->disconnectClient(current);
  if (current != nullptr) {
    disconnect(getClipboardNotifier(), &ClipboardNotifier::dataChanged, current, nullptr);
  }
  // Cleared before the checks, so a rejected widget leaves no client.
  widget_ = nullptr;
  // Only widgets of this connector's window are taken; once that window is gone, none is.
  if (widget == nullptr || window_.isNull() || widget->window() != window_.data()) return;
  for (const EditClient& client : editClients) {
    if (!widget->inherits(client.className)) continue;
    widget_ = widget;
    // Return values are ignored, so a widget lacking one slot or signal is still connected for the
    // others, and that action stays disabled.
    for (const EditSlot& slot : editSlots) map_->connectClient(slot.position, widget, slot.slot, slot.signal);
    // Unique, so that the menus of one widget opened one after another do not pile connections up.
    connect(getClipboardNotifier(), SIGNAL(dataChanged()), widget, SLOT(clipboardDataChanged()),
            Qt::UniqueConnection);
    // The refresh runs after connecting, so the availability signals it triggers reach the
    // actions.
    client.refresh(*widget);
    return;
  }
}

}  // namespace zor::ui::qt
