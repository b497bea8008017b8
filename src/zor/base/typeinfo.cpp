/*
 * Defines the out-of-line default destructor of TypeInfo.
 */
#include "zor/base/typeinfo.h"

namespace zor::base {

TypeInfo::~TypeInfo() = default;

}  // namespace zor::base
