// The abstract element of list-like collections.
#pragma once

#include "zor/base/record/element.h"

namespace zor::base {

class ListElement : public Element {
  ZOR_IDENTITY(classid::ListElement, u"ListElement", Element)
 public:
  ListElement();
  // The cloning constructor of the concrete list elements, which clone as their own class.
  ListElement(const ListElement& source, bool copyElements, CloneContext* cloneContext);
  ~ListElement() override;

  // As for Element, but the link count is kept as it is, 0 included.
  DisplayName getDisplayName() const override;
  // The record's parameter as Customizable makes it, whose transferable-data behaviour is set to 4 for
  // the parameter alone (announced with undefinedIid); `state` is not used.
  void createParameter(SmartPointer<CustomizableParameter>& out, const WString& identifier, const WString& name,
                       const ParameterOptions& options, const WString& description, const WString& help,
                       const WString& owner, std::int32_t state) override;

  // Every concrete list element answers it.
  virtual bool isListed() const = 0;
};

}  // namespace zor::base
