/*
 * Implements the element whose name is the identifier under which its owner array holds it. The
 * display name joins the type text, the untranslated mark, the name and the count of links of
 * usage countedUsage. A rename sends an ArrayChange to the children of an owning ArrayElementNode,
 * then a change from the element's own instance id. getElement wraps `this` in a smart pointer, so
 * an element must live in a counted body.
 */
#include "zor/base/record/element.h"

#include "zor/base/array/arraychange.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/codec/textwriter.h"
#include "zor/os/windowspath.h"
#include "zor/translate.h"

namespace zor::base {

Element::Element() = default;

Element::Element(const Element& source, bool copyElements, CloneContext* cloneContext)
    : Customizable(source, copyElements, cloneContext) {}

Element::~Element() = default;

WString Element::getName() const {
  if (!hasElementOwner()) return u"No name available";
  return getOwnId();
}

DisplayName Element::getDisplayName() const {
  // Zero links become DisplayName::noCount and any other count passes unchanged: 3 links give 3.
  const std::uint32_t links = getOwnLinkCount(countedUsage);
  return DisplayName(getTypeText(), untranslatedMark() + getName(), WString(),
                     links == 0 ? DisplayName::noCount : static_cast<std::int32_t>(links));
}

WString Element::getDescription() const { return u"No description available."; }

void Element::notifyRenamed(const WString& oldName, const Iid& originator) {
  // Returns before anything is built, so neither the ArrayChange nor the record change goes out.
  if (originator == noNotification) return;
  const WString name = getName();
  const std::uint32_t index = getOwnIndex();
  // Besides both names and the originator, the change carries the element's position in its owner
  // from getOwnIndex.
  SmartPointer<ArrayChange> change(
      new ArrayChange(ArrayChange::Id, getIid(), static_cast<std::int32_t>(index), &oldName, &name, originator));
  // Only an ArrayElementNode owner forwards the change to its children; with any other owner only
  // the record change below is sent.
  if (auto* node = dynamic_cast<ArrayElementNode*>(getOwner())) node->notifyChildren(*change);
  sendChange(getIid(), 3);
}

void Element::dump(TextWriter& writer) const {
  writer.write(u"Element name: ");
  // The check comes first, so an unheld element writes "NoName" rather than getName's fallback
  // text.
  writer.write(hasElementOwner() ? getName() : WString(u"NoName"));
  writer.write(os::lineEnd);
  writer.write(u"Element iid: ");
  writer.write(getIid().toString());
  writer.write(os::lineEnd);
  writer.write(u"Inherits from: ");
  Customizable::dump(writer);
}

SmartPointer<Element> Element::getElement() { return SmartPointer<Element>(this); }

// The const_cast is needed because the smart pointer is built from a non-const body.
SmartPointer<Element> Element::getElement() const { return SmartPointer<Element>(const_cast<Element*>(this)); }

}  // namespace zor::base
