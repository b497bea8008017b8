/*
 * Widens the record's narrow name into a new string on each call.
 */
#include "zor/base/permission/metapermission.h"

#include "zor/stringconverter.h"

namespace zor::base {

WString MetaPermission::getName() const { return StringConverter::mbsToWcs(definition_->name); }

}  // namespace zor::base
