#include "zor/base/record/listelement.h"

#include "zor/translate.h"

namespace zor::base {

ListElement::ListElement() = default;

ListElement::ListElement(const ListElement& source, bool copyElements, CloneContext* cloneContext)
    : Element(source, copyElements, cloneContext) {}

ListElement::~ListElement() = default;

DisplayName ListElement::getDisplayName() const {
  return DisplayName(getTypeText(), untranslatedMark() + getName(), WString(),
                     static_cast<std::int32_t>(getOwnLinkCount(countedUsage)));
}

}  // namespace zor::base
