// An element that stands for another element and shows that element's identity.
#pragma once

#include <cstdint>

#include "zor/base/record/element.h"

namespace zor::base {

// The link count, the self reference, the display name and path and getElement are the target's;
// members, name and instance id are the proxy's own. A proxy cannot be cloned ("Clone function is not
// implemented correctly."). A null target is the fatal error of a null smart
// pointer in every forwarding operation.
class ProxyElement : public Element {
  ZOR_IDENTITY(classid::ProxyElement, u"ProxyElement", Element)
 public:
  // The caption is the target's display name in prefixedIndexedNameFormat, translated.
  explicit ProxyElement(const SmartPointer<Element>& target);
  ~ProxyElement() override;

  const SmartPointer<Element>& getTarget() const { return target_; }
  const WString& getCaption() const { return caption_; }

  using Element::getOwnLinkCount;
  std::uint32_t getOwnLinkCount(std::uint8_t usage) const override;
  ArrayElementReference getSelfReference(bool resolve, std::uint8_t kind) override;
  DisplayName getDisplayName() const override;
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;
  SmartPointer<Element> getElement() override;
  SmartPointer<Element> getElement() const override;

 private:
  SmartPointer<Element> target_;
  WString caption_;
};

}  // namespace zor::base
