/*
 * Adds a type check to reference resolution. StrictReference resolves a path as Reference does and
 * links the found item only when it is an element node whose TypeInfo matches the expected one, or
 * the array form of an expected storable class. ArrayElementReference builds such a reference from
 * a plain base link and an ArrayElementChild target link. It reads the value held by the linked
 * ArrayElementNode.
 */
#include "zor/base/record/strictreference.h"

#include "zor/base/array/arrayelementnode.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/cloneable.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/strictreference";

// An array value whose array is the stored form of a storable class stands for a storable of that
// class: a stored tree holds such arrays until the storables are made from them.
bool standsForStorable(const TypeInfo& found, const TypeInfo& expected) {
  // An expected uid of 0 never matches. With an expected storable of class uid U, only an array
  // value typed forClass(U, Array) passes.
  return expected.getType() == ValueEnum::Storable && expected.getUid() != 0 &&
         found == TypeInfo::forClass(expected.getUid(), ValueEnum::Array);
}

}  // namespace

StrictReference::StrictReference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
                                 LinkParentBase* base, std::uint8_t kind)
    : Reference(std::move(baseLink), std::move(targetLink), base, kind), typeInfo_(TypeInfo::forType(0)) {}

StrictReference::StrictReference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
                                 const TypeInfo& typeInfo, const SharedWStringList& path, LinkParentBase* base,
                                 std::uint8_t kind)
    : Reference(std::move(baseLink), std::move(targetLink), path, base, kind), typeInfo_(typeInfo) {}

StrictReference::~StrictReference() = default;

StrictReference& StrictReference::operator=(const StrictReference& other) {
  // The reference part is the one that can fail; the TypeInfo follows only when it succeeded.
  Reference::operator=(other);
  typeInfo_ = other.typeInfo_;
  return *this;
}

std::unique_ptr<ReferenceBase> StrictReference::cloneUnlinked(std::uint8_t kind) const {
  // Makes a copy with the given kind and without links, keeping the expected TypeInfo.
  return std::make_unique<StrictReference>(*this, kind, false);
}

LinkParentBase* StrictReference::advancedLinkItem(LinkParentBase* base, const SharedWStringList& path,
                                                  std::uint32_t start) {
  LinkParentBase* item = nullptr;
  try {
    item = findItem(base, path, start);
  } catch (const Exception& cause) {
    // The resolution failure becomes the cause of the error that is raised.
    raiseWithContext(cause, MSG_UnableToResolvePath, FNC_advancedLinkItem, CLS_StrictReference, kFile, 96);
  }
  // Checked before anything is linked or forgotten.
  if (!item->isElementNode()) {
    raise(MSG_TypeInformationUnavailable, FNC_advancedLinkItem, CLS_StrictReference, kFile, 101);
  }
  if (item->getTypeInfo() != typeInfo_ && !standsForStorable(item->getTypeInfo(), typeInfo_)) {
    raise(MSG_TypesAreIncompatible, FNC_advancedLinkItem, CLS_StrictReference, kFile, 107);
  }
  // linkTo runs last, so each raise above leaves the reference's link untouched.
  linkTo(item);
  return item;
}

ArrayElementReference::ArrayElementReference(LinkParentBase* base, std::uint8_t kind)
    : StrictReference(std::make_unique<LinkChild>(LinkUsage(linkkind::Plain)),
                      std::make_unique<ArrayElementChild>(LinkUsage(linkkind::Plain)), base, kind) {}

ArrayElementReference::ArrayElementReference(const TypeInfo& typeInfo, const SharedWStringList& path,
                                             LinkParentBase* base, std::uint8_t kind)
    : StrictReference(std::make_unique<LinkChild>(LinkUsage(linkkind::Plain)),
                      std::make_unique<ArrayElementChild>(LinkUsage(linkkind::Plain)), typeInfo, path, base, kind) {}

ArrayElementReference::~ArrayElementReference() = default;

std::unique_ptr<ReferenceBase> ArrayElementReference::cloneUnlinked(std::uint8_t kind) const {
  return std::make_unique<ArrayElementReference>(*this, kind, false);
}

ValueType* ArrayElementReference::getTargetValue() const {
  LinkParentBase* target = getLinkTarget();
  // A null target means the reference is not linked; any other target is treated as an
  // ArrayElementNode.
  return target == nullptr ? nullptr : downcast<ArrayElementNode>(target)->getValue();
}

// The item returned by getLinkedItem is cast to ArrayElementNode directly, without the null test
// that getTargetValue makes.
ValueType* ArrayElementReference::getLinkedValue() { return downcast<ArrayElementNode>(getLinkedItem())->getValue(); }

}  // namespace zor::base
