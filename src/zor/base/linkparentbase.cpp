/*
 * Defines LinkParentBase's defaulted virtual destructor out of line.
 */
#include "zor/base/linkparentbase.h"

namespace zor::base {

LinkParentBase::~LinkParentBase() = default;

}  // namespace zor::base
