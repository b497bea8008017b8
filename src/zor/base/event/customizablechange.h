// The change event of customizable records: a composite notification with the kind of change.
#pragma once

#include <cstdint>

#include "zor/base/event/event.h"
#include "zor/base/event/eventsender.h"

namespace zor::base {

class CustomizableChange : public CompositeNotification {
  ZOR_IDENTITY(classid::CustomizableChange, u"CustomizableChange", CompositeNotification)
 public:
  CustomizableChange(const Iid& sender, const Iid& originator, std::int32_t changeKind)
      : CompositeNotification(sender, originator), changeKind_(changeKind) {}
  // Starts the path with the component.
  CustomizableChange(const Iid& sender, const Iid& originator, const WString& pathComponent, std::int32_t changeKind)
      : CompositeNotification(sender, originator), changeKind_(changeKind) {
    addPathComponent(pathComponent);
  }
  CustomizableChange(const CustomizableChange&) = default;

  // No translation exists: raises "Can not translate modification.".
  virtual void translateModification() const;

  CustomizableChange* deepCopy() const override { return new CustomizableChange(*this); }

  std::int32_t getChangeKind() const { return changeKind_; }

 private:
  std::int32_t changeKind_;
};

// The sender of a customizable record's changes.
class CustomizableChangeSender : public EventSender<CustomizableChange> {
 public:
  CustomizableChangeSender() = default;
  CustomizableChangeSender(const CustomizableChangeSender&) = default;
  CustomizableChangeSender& operator=(const CustomizableChangeSender&) = default;
  ~CustomizableChangeSender() override = default;
};

}  // namespace zor::base
