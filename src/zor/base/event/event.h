// Events: reference-counted bodies created on the heap, held by smart pointers while they are sent
// and handed to listeners by reference. Notifications add who sent them and who caused the change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "zor/base/records.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/memory/smartbody.h"
#include "zor/cloneable.h"
#include "zor/iid.h"
#include "zor/types.h"

namespace zor::base {

class TextWriter;

// No sender, or a change without a particular originator.
inline constexpr Iid undefinedIid{0, 0};
// An originator that asks for a change without any notification.
inline constexpr Iid noNotification{0, 1};

class Event : public SmartBodyTmpl<Mutex>, public Cloneable {
  ZOR_IDENTITY(classid::Event, u"Event", Cloneable)
 public:
  // Set by a router that forwards the event to another thread.
  static constexpr std::uint32_t postedFlag = 4;
  static constexpr std::uint32_t flagMask = 7;

  explicit Event(std::uint32_t flags = 0) : flags_(flags & flagMask) {}
  // The copy is a new body, never marked posted.
  Event(const Event& other) : SmartBodyTmpl<Mutex>(other), Cloneable(other), flags_(other.flags_ & ~postedFlag) {}
  Event& operator=(const Event&) = delete;

  virtual void dump(TextWriter& writer) const;

  // Raises "Function must be implemented by a subclass."; classes that can be copied override it.
  Event* deepCopy() const override;

  std::uint32_t getFlags() const { return flags_; }
  void setFlags(std::uint32_t flags) { flags_ = flags & flagMask; }
  bool isPosted() const { return (flags_ & postedFlag) != 0; }

 private:
  std::uint32_t flags_;
};

class Notification : public Event {
  ZOR_IDENTITY(classid::Notification, u"Notification", Event)
 public:
  Notification(const Iid& sender, const Iid& originator) : sender_(sender), originator_(originator) {}
  Notification(const Iid& sender, std::int32_t senderClassUid, const Iid& originator)
      : sender_(sender), senderClassUid_(senderClassUid), originator_(originator) {}
  Notification(std::uint32_t flags, const Iid& sender, const Iid& originator)
      : Event(flags), sender_(sender), originator_(originator) {}
  Notification(const Notification&) = default;

  // "Notification[, Sender = Iid(a.b)][, SenderClassUid = n][, Originator = Iid(a.b)]".
  void dump(TextWriter& writer) const override;

  const Iid& getSender() const { return sender_; }
  std::int32_t getSenderClassUid() const { return senderClassUid_; }  // 0: not given
  const Iid& getOriginator() const { return originator_; }

 private:
  Iid sender_;
  std::int32_t senderClassUid_ = 0;
  Iid originator_;
};

// A notification that travels up an object tree; each level prepends its own path component.
class CompositeNotification : public Notification {
  ZOR_IDENTITY(classid::CompositeNotification, u"CompositeNotification", Notification)
 public:
  CompositeNotification(const Iid& sender, const Iid& originator) : Notification(sender, originator) {}
  // The path body is shared with the original until one of them writes.
  CompositeNotification(const CompositeNotification& other);

  // "CompositeNotification[, Sender = ...][, Originator = ...][, Path = L\"a.b\"]".
  void dump(TextWriter& writer) const override;

  // Null until the first component is added.
  const SharedWStringList* getPath() const { return path_.get(); }
  // Inserts the component at the front of the path.
  void addPathComponent(const WString& component);

 private:
  std::unique_ptr<SharedWStringList> path_;
};

class ModificationEvent : public Notification {
  ZOR_IDENTITY(classid::ModificationEvent, u"ModificationEvent", Notification)
 public:
  // `data` is not owned: it must outlive every holder of the event.
  ModificationEvent(const Iid& sender, const Iid& originator, std::int32_t kind, void* data)
      : Notification(sender, originator), kind_(kind), data_(data) {}
  ModificationEvent(const Iid& sender, std::int32_t senderClassUid, const Iid& originator, std::int32_t kind,
                    void* data)
      : Notification(sender, senderClassUid, originator), kind_(kind), data_(data) {}
  ModificationEvent(std::uint32_t flags, const Iid& sender, const Iid& originator, std::int32_t kind, void* data)
      : Notification(flags, sender, originator), kind_(kind), data_(data) {}
  ModificationEvent(const ModificationEvent&) = default;

  ModificationEvent* deepCopy() const override { return new ModificationEvent(*this); }

  std::int32_t getKind() const { return kind_; }
  void* getData() const { return data_; }

 private:
  std::int32_t kind_;
  void* data_;
};

// A modification described by five texts, whose meaning the sender decides.
class ChangeEvent : public ModificationEvent {
  ZOR_IDENTITY(classid::ChangeEvent, u"ChangeEvent", ModificationEvent)
 public:
  static constexpr std::size_t textCount = 5;

  ChangeEvent(const Iid& sender, const Iid& originator, std::int32_t kind, const WString& text1, const WString& text2,
              const WString& text3, const WString& text4, const WString& text5)
      : ModificationEvent(sender, originator, kind, nullptr), texts_{text1, text2, text3, text4, text5} {}
  ChangeEvent(const Iid& sender, std::int32_t senderClassUid, const Iid& originator, std::int32_t kind, void* data,
              const WString& text1, const WString& text2, const WString& text3, const WString& text4,
              const WString& text5)
      : ModificationEvent(sender, senderClassUid, originator, kind, data), texts_{text1, text2, text3, text4, text5} {}
  ChangeEvent(std::uint32_t flags, const Iid& sender, const Iid& originator, std::int32_t kind, const WString& text1,
              const WString& text2, const WString& text3, const WString& text4, const WString& text5)
      : ModificationEvent(flags, sender, originator, kind, nullptr), texts_{text1, text2, text3, text4, text5} {}
  ChangeEvent(const ChangeEvent&) = default;

  // "ChangeEvent: kind, \"t1\", ..., \"t5\"" followed at once by the notification dump.
  void dump(TextWriter& writer) const override;
  ChangeEvent* deepCopy() const override { return new ChangeEvent(*this); }

  // index 0..4
  const WString& getText(std::size_t index) const { return texts_[index]; }

 private:
  std::array<WString, textCount> texts_;
};

}  // namespace zor::base
