/*
 * Implements the base event's copy hook, which raises unless a subclass overrides it, and how
 * composite notifications copy and grow their path.
 */
#include "zor/base/event.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

Event* Event::deepCopy() const {
  raise(MSG_FunctionMustBeImplementedBySubclass, FNC_deepCopy, CLS_Event, "base/event", 66);
}

CompositeNotification::CompositeNotification(const CompositeNotification& other)
    : Notification(other),
      path_(other.path_ != nullptr ? std::make_unique<SharedWStringList>(*other.path_) : nullptr) {}

void CompositeNotification::addPathComponent(const WString& component) {
  // The list is created on the first component, and each later one is prepended, so the most
  // recently added component comes first.
  if (path_ == nullptr) path_ = std::make_unique<SharedWStringList>();
  path_->prepend(component);
}

}  // namespace zor::base
