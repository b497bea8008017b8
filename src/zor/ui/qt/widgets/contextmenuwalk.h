// What both context-menu families share: the walk from a widget up through its ancestors, the
// call of each ancestor's menu slot through a signal, and the texts of the dump entries.
#pragma once

#include <QMetaMethod>
#include <QString>

#include <vector>

class QObject;
class QWidget;

namespace zor::ui::qt {

// The widget and then every ancestor that is a widget, nearest first; other objects in the chain
// are passed over.
std::vector<QWidget*> widgetChain(QWidget* widget);

// Connects `signal` of `sender` to the receiver's slot `slotName` that takes one reference to
// `typeName` (written with or without its namespace), calls `emitSignal` and disconnects again, also
// when the slot throws. False, without a word from Qt, when the receiver has no such slot.
template <class Emit>
bool emitToSlotOnce(QObject& sender, const QMetaMethod& signal, QObject& receiver, const char* slotName,
                    const char* typeName, Emit emitSignal);

// The slot of `receiver` as emitToSlotOnce looks for it; an invalid method when there is none.
QMetaMethod findReferenceSlot(const QObject& receiver, const char* slotName, const char* typeName);

// The widget's meta-object class name, then, when it has an object name, ", " and the name in
// double quotes.
QString dumpEntryText(const QWidget& widget);

// Keeps a connection for one emission.
class OneShotConnection {
 public:
  OneShotConnection(QObject& sender, const QMetaMethod& signal, QObject& receiver, const QMetaMethod& slot);
  OneShotConnection(const OneShotConnection&) = delete;
  OneShotConnection& operator=(const OneShotConnection&) = delete;
  ~OneShotConnection();

 private:
  QMetaObject::Connection connection_;
};

template <class Emit>
bool emitToSlotOnce(QObject& sender, const QMetaMethod& signal, QObject& receiver, const char* slotName,
                    const char* typeName, Emit emitSignal) {
  const QMetaMethod slot = findReferenceSlot(receiver, slotName, typeName);
  if (!slot.isValid()) return false;
  OneShotConnection connection(sender, signal, receiver, slot);
  emitSignal();
  return true;
}

}  // namespace zor::ui::qt
