/*
 * Writes readable dumps of events to a text writer and implements the path handling of composite
 * notifications. Each dump starts with its class name and appends optional fields, each introduced
 * by a comma, leaving out undefined ids and unset values.
 */
#include "zor/base/event/event.h"

#include "zor/base/records.h"
#include "zor/base/codec/textwriter.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

// ", Sender = Iid(a.b)" and the like; nothing for an undefined id.
void dumpIid(TextWriter& writer, const char16_t* label, const Iid& iid) {
  // An undefined id writes neither label nor value, so events without a sender or originator dump
  // without those fields.
  if (iid == undefinedIid) return;
  writer.write(label);
  writer.write(iid.toString());
}

}  // namespace

void Event::dump(TextWriter& writer) const { writer.write(u"Event"); }

Event* Event::deepCopy() const {
  raise(MSG_FunctionMustBeImplementedBySubclass, FNC_deepCopy, CLS_Event, "base/event", 66);
}

void Notification::dump(TextWriter& writer) const {
  writer.write(u"Notification");
  dumpIid(writer, u", Sender = ", sender_);
  // Zero means no sender class uid was given, so the field is left out.
  if (senderClassUid_ != 0) {
    writer.write(u", SenderClassUid = ");
    writer.writeInt(senderClassUid_);
  }
  dumpIid(writer, u", Originator = ", originator_);
}

CompositeNotification::CompositeNotification(const CompositeNotification& other)
    : Notification(other),
      path_(other.path_ != nullptr ? std::make_unique<SharedWStringList>(*other.path_) : nullptr) {}

void CompositeNotification::addPathComponent(const WString& component) {
  if (path_ == nullptr) path_ = std::make_unique<SharedWStringList>();
  path_->prepend(component);
}

void CompositeNotification::dump(TextWriter& writer) const {
  writer.write(u"CompositeNotification");
  dumpIid(writer, u", Sender = ", getSender());
  dumpIid(writer, u", Originator = ", getOriginator());
  // A null path means no component was ever added; otherwise the joined components are written
  // between quotes after L.
  if (path_ != nullptr) {
    writer.write(u", Path = L\"");
    writer.write(path_->join());
    writer.write(u"\"");
  }
}

void ChangeEvent::dump(TextWriter& writer) const {
  writer.write(u"ChangeEvent: ");
  writer.writeInt(getKind());
  for (const WString& text : texts_) {
    writer.write(u", \"");
    writer.write(text);
    writer.write(u"\"");
  }
  // The notification fields follow the texts directly, so they begin with their own comma
  // separators.
  Notification::dump(writer);
}

}  // namespace zor::base
