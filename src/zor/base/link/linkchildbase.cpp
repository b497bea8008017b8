/*
 * Creates link children through the checked makeNew. makeNew calls the derived makeNewDerived and
 * accepts the result only when it has this object's class id.
 */
#include "zor/base/link/linkchildbase.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

LinkChildBase::~LinkChildBase() = default;

void LinkChildBase::onParentNotification(Notification&) {}

std::unique_ptr<LinkChildBase> LinkChildBase::makeNew() const {
  std::unique_ptr<LinkChildBase> made(makeNewDerived());
  // A subclass that inherits makeNewDerived from a base class would make an object of that base
  // class. Comparing class ids catches this, as well as a null result.
  if (made != nullptr && made->getClassId() == getClassId()) return made;
  // The wrong object is freed before raising, since nothing else owns it.
  made.reset();
  raise(MSG_MakeNewDerivedNotImplemented, FNC_makeNew, CLS_LinkChildBase, "base/linkchildbase", 57);
}

}  // namespace zor::base
