/*
 * Builds and delivers change events for a ChangeEventSender. Each sendChange form checks first
 * whether delivery would matter, then creates the event on the heap and hands it to deliver, which
 * owns it and sends it synchronously to the listeners.
 */
#include "zor/base/event/eventsender.h"

namespace zor::base {

void ChangeEventSender::sendChange(const Iid& sender, const Iid& originator, std::int32_t kind, const WString& text1,
                                   const WString& text2, const WString& text3, const WString& text4,
                                   const WString& text5) {
  // Checking before construction spares the event and its five text copies when the originator
  // asks for no notification or no valid listener exists.
  if (originator == noNotification || !hasListeners()) return;
  deliver(new ChangeEvent(sender, originator, kind, text1, text2, text3, text4, text5));
}

void ChangeEventSender::sendChange(const Iid& sender, std::int32_t senderClassUid, const Iid& originator,
                                   std::int32_t kind, void* data, const WString& text1, const WString& text2,
                                   const WString& text3, const WString& text4, const WString& text5) {
  if (originator == noNotification || !hasListeners()) return;
  deliver(new ChangeEvent(sender, senderClassUid, originator, kind, data, text1, text2, text3, text4, text5));
}

void ChangeEventSender::sendChange(std::uint32_t flags, const Iid& sender, const Iid& originator, std::int32_t kind,
                                   const WString& text1, const WString& text2, const WString& text3,
                                   const WString& text4, const WString& text5) {
  if (originator == noNotification || !hasListeners()) return;
  deliver(new ChangeEvent(flags, sender, originator, kind, text1, text2, text3, text4, text5));
}

void ChangeEventSender::deliver(ChangeEvent* event) {
  // The event gets an owner before any listener runs, so it is released when this scope ends,
  // including when send throws.
  const SmartPointer<ChangeEvent> held(event);
  send(*held);
}

}  // namespace zor::base
