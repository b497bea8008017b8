/*
 * Builds the one-line description of a permission from its virtual getters, quoting the name and
 * description; the activity comes from the stored flag and the namespace from namespaceName.
 */
#include "zor/permission.h"

#include "zor/globalobjectfactory.h"
#include "zor/stringconverter.h"

namespace zor {

WString Permission::toString() const {
  WString text = u"Permission";
  text += u", name = '" + getName() + u"'";
  text += u", isActive = " + StringConverter::toWString(active_);
  text += u", group = " + StringConverter::toWString(getGroup());
  text += u", namespace = " + namespaceName(getNamespace());
  text += u", id = " + StringConverter::toWString(getIndex());
  text += u", description = '" + getDescription() + u"'";
  return text;
}

}  // namespace zor
