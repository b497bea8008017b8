/*
 * Gives each body a counted link that the body itself references; detach clears the link's object
 * pointer, then drops the body's own reference.
 */
#include "zor/base/memory/weakpurepointer.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

WeakPureBody::WeakPureBody() : link_(new WeakPureLink(this)) { link_->incrementReference(); }

WeakPureBody::WeakPureBody(const WeakPureBody&) : WeakPureBody() {}

WeakPureBody::~WeakPureBody() { detach(); }

void WeakPureBody::detach() {
  // A second detach, such as the destructor's after a derived class has detached, does nothing.
  if (link_ == nullptr) return;
  link_->setObject(nullptr);
  // The link is deleted here only when decrementReference reports the body's reference was the
  // last one. Otherwise weak pointers still hold it and see a null object.
  if (link_->decrementReference()) delete link_;
  link_ = nullptr;
}

void raiseInvalidWeakPurePointer() {
  raiseFatal(MSG_WeakPurePointerNotValid, FNC_getValidBody, CLS_WeakPurePointer, "base/weakpurepointer", 147);
}

}  // namespace zor::base
