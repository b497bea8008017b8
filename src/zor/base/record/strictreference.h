// References that expect a target of one type, and the references to single array elements.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/record/reference.h"

namespace zor::base {

class ValueType;

// A reference whose target must be an element node of the expected TypeInfo. A target that fails the
// check is not linked, and the reference keeps its path, still unresolved.
class StrictReference : public Reference {
  ZOR_IDENTITY(classid::StrictReference, u"StrictReference", Reference)
 public:
  // Expects TypeInfo(0, 0).
  StrictReference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink, LinkParentBase* base,
                  std::uint8_t kind);
  StrictReference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
                  const TypeInfo& typeInfo, const SharedWStringList& path, LinkParentBase* base, std::uint8_t kind);
  // The copies of Reference, with the expected TypeInfo.
  StrictReference(const StrictReference& other, std::uint8_t kind, bool withLinks)
      : Reference(other, kind, withLinks), typeInfo_(other.typeInfo_) {}
  StrictReference(const StrictReference& other) : StrictReference(other, other.getKind(), true) {}
  StrictReference& operator=(const StrictReference& other);
  ~StrictReference() override;

  StrictReference* deepCopy() const override { return new StrictReference(*this); }
  using Reference::cloneUnlinked;
  std::unique_ptr<ReferenceBase> cloneUnlinked(std::uint8_t kind) const override;

  // The expected TypeInfo, whatever the target.
  TypeInfo getTypeInfo() const override { return typeInfo_; }
  bool targetIsElementNode() const override { return true; }
  // Resolves as Reference does, a failure becoming "Unable to resolve path." caused by it; then the
  // target must be an element node ("Type information unavailable.") of the expected TypeInfo
  // ("Types are incompatible.") before it is linked. Where a storable of a class is expected, an
  // array value whose array has that class as its identity (the storable's stored form) is accepted.
  LinkParentBase* advancedLinkItem(LinkParentBase* base, const SharedWStringList& path, std::uint32_t start) override;

 private:
  TypeInfo typeInfo_;
};

// A reference to one typed array element; its target link is an ArrayElementChild, so the changes of
// the element reach the tree that holds the reference.
class ArrayElementReference : public StrictReference {
  ZOR_IDENTITY(classid::ArrayElementReference, u"ArrayElementReference", StrictReference)
 public:
  explicit ArrayElementReference(LinkParentBase* base = nullptr, std::uint8_t kind = linkkind::Plain);
  ArrayElementReference(const TypeInfo& typeInfo, const SharedWStringList& path, LinkParentBase* base,
                        std::uint8_t kind);
  ArrayElementReference(const ArrayElementReference& other, std::uint8_t kind, bool withLinks)
      : StrictReference(other, kind, withLinks) {}
  ArrayElementReference(const ArrayElementReference& other) : ArrayElementReference(other, other.getKind(), true) {}
  ArrayElementReference& operator=(const ArrayElementReference& other) = default;
  ~ArrayElementReference() override;

  ArrayElementReference* deepCopy() const override { return new ArrayElementReference(*this); }
  using StrictReference::cloneUnlinked;
  std::unique_ptr<ReferenceBase> cloneUnlinked(std::uint8_t kind) const override;

  // The value of the element node the reference is linked to, still owned by the element; null when
  // it is not linked. A target of another class is a fatal error.
  ValueType* getTargetValue() const;
  // The same after getLinkedItem, which resolves when needed.
  ValueType* getLinkedValue();
};

}  // namespace zor::base
