/*
 * Implements the list element, which differs from Element in two ways: its display name always
 * carries the raw link count, and it builds its parameters through newParameter and then adjusts
 * their transferable-data behaviour.
 */
#include "zor/base/record/listelement.h"

#include "zor/base/parameter/customizableparameter.h"
#include "zor/translate.h"

namespace zor::base {

ListElement::ListElement() = default;

ListElement::ListElement(const ListElement& source, bool copyElements, CloneContext* cloneContext)
    : Element(source, copyElements, cloneContext) {}

ListElement::~ListElement() = default;

DisplayName ListElement::getDisplayName() const {
  // No noCount substitution is made, so an element without links shows 0 where Element would pass
  // noCount.
  return DisplayName(getTypeText(), untranslatedMark() + getName(), WString(),
                     static_cast<std::int32_t>(getOwnLinkCount(countedUsage)));
}

void ListElement::createParameter(SmartPointer<CustomizableParameter>& out, const WString& identifier,
                                  const WString& name, const ParameterOptions& options, const WString& description,
                                  const WString& help, const WString& owner, std::int32_t state) {
  static_cast<void>(state);
  // The parameter is built and adjusted in a local, and `out` is assigned only at the end. If
  // building or adjusting raises, `out` keeps its old value.
  SmartPointer<CustomizableParameter> parameter = newParameter(identifier, name, options, description, help, owner);
  parameter->setTransferableDataBehavior(4, false, undefinedIid);
  out = parameter;
}

}  // namespace zor::base
