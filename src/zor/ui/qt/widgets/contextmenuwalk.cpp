/*
 * Walks a widget's ancestry and calls one slot once. findReferenceSlot picks the slot by its name
 * and its one reference parameter, OneShotConnection links it to a signal for as long as it lives,
 * and dumpEntryText labels a widget.
 */
#include "zor/ui/qt/widgets/contextmenuwalk.h"

#include <QMetaObject>
#include <QWidget>

namespace zor::ui::qt {

std::vector<QWidget*> widgetChain(QWidget* widget) {
  std::vector<QWidget*> chain;
  // Follows QObject parents, so a null widget gives an empty chain.
  for (QObject* object = widget; object != nullptr; object = object->parent()) {
    if (object->isWidgetType()) chain.push_back(static_cast<QWidget*>(object));
  }
  return chain;
}

namespace {

// "zor::ui::qt::X&" and "X&" name the same parameter.
bool isReferenceTo(const QByteArray& parameter, const char* typeName) {
  static const QByteArray prefix = QByteArrayLiteral("zor::ui::qt::");
  const QByteArray type = parameter.startsWith(prefix) ? parameter.mid(prefix.size()) : parameter;
  // With typeName "Frame", both "zor::ui::qt::Frame&" and "Frame&" match, while "Frame" does not.
  return type == QByteArray(typeName) + '&';
}

}  // namespace

QMetaMethod findReferenceSlot(const QObject& receiver, const char* slotName, const char* typeName) {
  const QMetaObject* meta = receiver.metaObject();
  // Searched from the last method down, so a slot in the most derived class is found before a
  // base-class slot with the same signature.
  for (int index = meta->methodCount() - 1; index >= 0; --index) {
    const QMetaMethod method = meta->method(index);
    if (method.methodType() != QMetaMethod::Slot || method.name() != slotName || method.parameterCount() != 1) {
      continue;
    }
    if (isReferenceTo(method.parameterTypes().constFirst(), typeName)) return method;
  }
  return QMetaMethod();
}

QString dumpEntryText(const QWidget& widget) {
  QString text = QString::fromLatin1(widget.metaObject()->className());
  if (!widget.objectName().isEmpty()) text += QStringLiteral(", \"") + widget.objectName() + QLatin1Char('"');
  return text;
}

// Qt::DirectConnection runs the slot inside the emission, while this object still holds the
// connection.
OneShotConnection::OneShotConnection(QObject& sender, const QMetaMethod& signal, QObject& receiver,
                                     const QMetaMethod& slot)
    // The parameter types are the same class written two ways, so Qt's check of the signatures is
    // bypassed.
    : connection_(QMetaObject::connect(&sender, signal.methodIndex(), &receiver, slot.methodIndex(),
                                       Qt::DirectConnection)) {}

// Runs on every exit from the owning scope, an exception from the slot included.
OneShotConnection::~OneShotConnection() { QObject::disconnect(connection_); }

}  // namespace zor::ui::qt
