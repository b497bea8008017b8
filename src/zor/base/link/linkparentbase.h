// Anything a link can point at: the interface of link parents.
#pragma once

#include <cstdint>

#include "zor/base/records.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/value/typeinfo.h"
#include "zor/identifiable.h"

namespace zor::base {

class LinkChildBase;

class LinkParentBase : public Identifiable, public PathNode {
  ZOR_IDENTITY_ONLY(classid::LinkParentBase, u"LinkParentBase")
 public:
  LinkParentBase() = default;
  LinkParentBase(const LinkParentBase&) = default;
  LinkParentBase& operator=(const LinkParentBase&) = default;
  ~LinkParentBase() override;

  // Both sides of a link know each other: the side that starts a change passes notify true, so
  // that the other side updates itself, which calls back with false.
  virtual bool addChild(LinkChildBase* child, bool notifyChild) = 0;
  virtual bool removeChild(LinkChildBase* child, bool notifyChild) = 0;
  virtual void removeAllChildren() = 0;
  virtual LinkChildBase* getChild(std::uint32_t index) const = 0;
  // The children whose link kind (the low 7 bits of their usage) is `kind`.
  virtual std::uint32_t countChildrenOfKind(std::uint8_t kind) const = 0;
  virtual std::uint32_t getChildCount() const = 0;
  // True only for the element nodes of arrays.
  virtual bool isElementNode() const { return false; }
  // What a link to this parent designates. Raises "Function must be implemented by a subclass.";
  // arrays and element nodes answer.
  virtual TypeInfo getTypeInfo() const;
};

}  // namespace zor::base
