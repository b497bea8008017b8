/*
 * Implements an element that forwards its link count, self reference, display name, display path
 * and getElement to a target element. The caption is computed once, in the constructor, so it does
 * not follow later changes to the target's display name.
 */
#include "zor/base/record/proxyelement.h"

#include "zor/translate.h"

namespace zor::base {

ProxyElement::ProxyElement(const SmartPointer<Element>& target)
    : target_(target),
      caption_(translate(DisplayNameFormat::prefixedIndexedNameFormat.format(target->getDisplayName()))) {}

ProxyElement::~ProxyElement() = default;

std::uint32_t ProxyElement::getOwnLinkCount(std::uint8_t usage) const { return target_->getOwnLinkCount(usage); }

ArrayElementReference ProxyElement::getSelfReference(bool resolve, std::uint8_t kind) {
  return target_->getSelfReference(resolve, kind);
}

DisplayName ProxyElement::getDisplayName() const { return target_->getDisplayName(); }

PathNode* ProxyElement::determineDisplayPath(DisplayPath& displayPath, PathNode* base) {
  return target_->determineDisplayPath(displayPath, base);
}

// Callers that reach elements through getElement therefore get the target rather than the proxy.
SmartPointer<Element> ProxyElement::getElement() { return target_; }

SmartPointer<Element> ProxyElement::getElement() const { return target_; }

}  // namespace zor::base
