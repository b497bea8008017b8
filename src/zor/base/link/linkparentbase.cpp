/*
 * Gives LinkParentBase a raising default for getTypeInfo, so only the subclasses that describe a
 * link target need to override it.
 */
#include "zor/base/link/linkparentbase.h"

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

LinkParentBase::~LinkParentBase() = default;

// Always raises, so it never returns a value.
TypeInfo LinkParentBase::getTypeInfo() const {
  raise(MSG_FunctionMustBeImplementedBySubclass, FNC_getTypeInfo, CLS_LinkParentBase, "base/linkparentbase", 24);
}

}  // namespace zor::base
