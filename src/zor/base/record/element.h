// Named elements: customizable records told apart by the identifier under which their owner array
// holds them and by their instance id.
#pragma once

#include <cstdint>
#include <typeinfo>

#include "zor/base/array/clonecontext.h"
#include "zor/base/record/customizable.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/cloneable.h"

namespace zor::base {

class TextWriter;

// An element's name is the identifier of the array element that holds it; its instance id is that of
// its array part, which is also the sender of its notifications. Elements live in counted bodies:
// getElement makes a smart pointer from `this`.
class Element : public Customizable {
  ZOR_IDENTITY(classid::Element, u"Element", Customizable)
 public:
  Element();
  // The cloning constructor (Customizable's).
  Element(const Element& source, bool copyElements, CloneContext* cloneContext);
  ~Element() override;

  // An element clones as an element.
  ZOR_ARRAY_CREATE_CLONE(Element)

  // The identifier of the holding array element, or "No name available" when no array element holds
  // the element. A holding element without identifier raises "Element with index [%1|Index] has no
  // identifier.".
  WString getName() const;

  // Prefix getTypeText, name U+E000 and getName, no suffix, the count of links of usage 1 to the
  // element (-1 instead of 0).
  DisplayName getDisplayName() const override;

  // "No description available.".
  virtual WString getDescription() const;

  // Called after the element's identifier in its owner array changed (oldName "" when it was just
  // added): an ArrayChange of kind Id (old name, new name) goes to the references to the element, then
  // a whole-record change of kind 3 whose originator is the element's own instance id. Nothing at all
  // for noNotification. An element that is not held raises "Has no owner.".
  virtual void notifyRenamed(const WString& oldName, const Iid& originator);

  // "Element name: " and the name ("NoName" when no array element holds the element), "Element iid: "
  // and the instance id, "Inherits from: " and the dump of the array part.
  using Customizable::dump;
  virtual void dump(TextWriter& writer) const;

  // The element itself; a proxy answers its target.
  virtual SmartPointer<Element> getElement();
  virtual SmartPointer<Element> getElement() const;

  // The usage of the links that the display name counts.
  static constexpr std::uint8_t countedUsage = 1;
};

// The pointer's body as Target, null for null; a body of another class is the fatal error "SmartPointer
// downcast fails.".
template <class Target, class Source>
SmartPointer<Target> downcastPointer(const SmartPointer<Source>& pointer) {
  Source* body = pointer.getBody();
  if (body == nullptr) return SmartPointer<Target>();
  if (auto* target = dynamic_cast<Target*>(body)) return SmartPointer<Target>(target);
  invalidDowncast(body, typeName(typeid(Source)), typeName(typeid(Target*)), "SmartPointer downcast fails.");
}

}  // namespace zor::base
