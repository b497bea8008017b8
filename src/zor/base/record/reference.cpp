/*
 * Implements a reference as a pair of link children owned by the reference: the base link, which
 * carries the flag, hangs on the base, and the target link hangs on the target once the path is
 * resolved. While unlinked the reference keeps a stored path. findItem and linkTo turn that path
 * into a link and clear it, and unlinkToPath turns the link back into a path. lookUpTarget finds
 * the target for type queries without linking, by walking arrays read-only. Copies and assignment
 * build the new link children before they change any member.
 */
#include "zor/base/record/reference.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/records.h"
#include "zor/base/value/valuetype.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

// This file tag is passed to every raise in this file.
constexpr const char* kFile = "base/reference";

// The array in which a path from `base` continues: the base itself, or the array held by the base's
// array value. `holder` keeps a nested array alive; a base array is used as it is, since it may not
// live in a counted body.
const Array* startArray(LinkParentBase* base, SmartPointer<Array>& holder) {
  // A base that is itself an Array is walked directly, with no holder.
  if (const auto* array = dynamic_cast<const Array*>(base)) return array;
  const auto* node = dynamic_cast<const ArrayElementNode*>(base);
  if (node == nullptr) return nullptr;
  const ValueType* value = node->getValue();
  // Only an element node whose value is of array type continues the path. toArray fills `holder`,
  // which keeps that nested array alive during the walk.
  if (value == nullptr || value->getType() != ValueEnum::Array) return nullptr;
  value->toArray(holder, false);
  return holder.getBody();
}

// The value of the element that `component` names in `array`: by identifier, else as "[n]"; null
// when there is none.
const ValueType* elementValue(const Array& array, const WString& component) {
  // An identifier match comes first, so a component is read as an index only if no element carries
  // it as an identifier. For example, "[3]" in an array of 3 elements with no such identifier
  // gives null.
  if (array.contains(component)) return array.getValue(component);
  const std::uint32_t index = StringConverter::wstringToIndex(component);
  return index < array.size() ? array.getValue(index) : nullptr;
}

}  // namespace

// --- ReferenceBase ------------------------------------------------------------------------------------

ReferenceBase::~ReferenceBase() = default;

// Only Exception is turned into null; any other exception propagates.
LinkParentBase* ReferenceBase::getLinkedItemOrNull() {
  try {
    return getLinkedItem();
  } catch (const Exception&) {
    return nullptr;
  }
}

// --- Construction, copies and assignment ----------------------------------------------------------

Reference::Reference(LinkParentBase* base, std::uint8_t kind)
    : Reference(std::make_unique<LinkChild>(LinkUsage(kind, true)), std::make_unique<LinkChild>(LinkUsage(kind)),
                base, kind) {}

Reference::Reference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
                     LinkParentBase* base, std::uint8_t kind)
    : Reference(std::move(baseLink), std::move(targetLink), SharedWStringList(), base, kind) {}

Reference::Reference(std::unique_ptr<LinkChild> baseLink, std::unique_ptr<LinkChild> targetLink,
                     const SharedWStringList& path, LinkParentBase* base, std::uint8_t kind)
    : ReferenceBase(kind), targetLink_(std::move(targetLink)), storedPath_(path), baseLink_(std::move(baseLink)) {
  // adoptLinks runs first, so the base link has its owner, kind and flag before it is attached. A
  // null base equals the initial null base, so setBase then changes nothing.
  adoptLinks(kind);
  setBase(base);
}

namespace {

// What a copy of a reference is made of, built completely before anything is committed.
struct CopiedParts {
  SharedWStringList path;
  // The default is unresolved, which is what a copy that stores a computed path needs.
  bool unresolved = true;
  std::unique_ptr<LinkChild> baseLink;
  std::unique_ptr<LinkChild> targetLink;
};

}  // namespace

Reference::Reference(const Reference& other, std::uint8_t kind, bool withLinks)
    : ReferenceBase(other), PathNode(), BackwardPointer(nullptr) {
  // The new reference takes the kind from the argument, not from `other`.
  setKind(kind);
  CopiedParts parts;
  // With links, or when `other` is unlinked, the stored path and resolution state are copied. A
  // linked `other` copied without links stores its target's path relative to its base instead, and
  // stays unresolved.
  if (!other.isLinked() || withLinks) {
    parts.path = other.storedPath_;
    parts.unresolved = other.unresolved_;
  } else {
    parts.path = other.targetPath(other.getBase());
  }
  parts.baseLink = cloneAs<LinkChild>(*other.baseLink_);
  if (withLinks) {
    parts.targetLink = cloneAs<LinkChild>(*other.targetLink_);
  } else {
    // makeNew answers the base type. reset hands the object to parts.targetLink, and release then
    // drops the second owner. If downcast raises, `fresh` still owns the object and frees it.
    std::unique_ptr<LinkChildBase> fresh = other.targetLink_->makeNew();
    parts.targetLink.reset(downcast<LinkChild>(fresh.get()));
    fresh.release();
  }
  // The members are assigned only once every part has been built.
  storedPath_ = parts.path;
  unresolved_ = parts.unresolved;
  baseLink_ = std::move(parts.baseLink);
  targetLink_ = std::move(parts.targetLink);
  adoptLinks(kind);
}

Reference& Reference::operator=(const Reference& other) {
  if (this == &other) return *this;
  // Everything new is made first; the old link children leave only once nothing can fail.
  std::unique_ptr<LinkChild> baseLink = cloneAs<LinkChild>(*other.baseLink_);
  std::unique_ptr<LinkChild> targetLink = cloneAs<LinkChild>(*other.targetLink_);
  // This assigns only the LinkUsage part, which is the usage byte.
  static_cast<LinkUsage&>(*this) = other;
  storedPath_ = other.storedPath_;
  unresolved_ = other.unresolved_;
  // The swaps move the old link children into the locals, which destroy them at return.
  std::swap(baseLink_, baseLink);
  std::swap(targetLink_, targetLink);
  // adoptLinks uses other's kind, matching the usage byte taken over above.
  adoptLinks(other.getKind());
  return *this;
}

Reference::~Reference() {
  // Left to member order, the base link would be destroyed first; the explicit resets release the
  // target link before the base link.
  targetLink_.reset();
  baseLink_.reset();
}

std::unique_ptr<ReferenceBase> Reference::cloneUnlinked(std::uint8_t kind) const {
  return std::make_unique<Reference>(*this, kind, false);
}

void Reference::adoptLinks(std::uint8_t kind) {
  // The explicit conversion picks the PathNode base among Reference's several bases.
  PathNode* self = this;
  baseLink_->setKind(kind);
  baseLink_->setFlag(true);
  baseLink_->setOwner(self);
  targetLink_->setKind(kind);
  targetLink_->setFlag(false);
  targetLink_->setOwner(self);
}

// --- Path and base --------------------------------------------------------------------------------------

void Reference::setPath(const SharedWStringList& path) {
  // The paths are compared item by item. For example, ["a","b"] against a stored ["a","b"] returns
  // early and keeps any link.
  bool equal = path.size() == storedPath_.size();
  for (std::size_t i = 0; equal && i < path.size(); ++i) equal = path.item(i) == storedPath_.item(i);
  if (equal) return;
  targetLink_->detach(true);
  storedPath_ = path;
  unresolved_ = true;
}

SharedWStringList Reference::targetPath(PathNode* base) const {
  SharedWStringList path;
  // determineInternalPath fills `path` from the target up to `base`, or up to the root when `base`
  // is null.
  getLinkTarget()->determineInternalPath(path, base);
  return path;
}

SharedWStringList Reference::getPath() const {
  if (!isLinked()) return storedPath_;
  LinkParentBase* base = getBase();
  // raiseInvalidBase never returns; its message shows the target's path from the root.
  if (base == nullptr) raiseInvalidBase(targetPath(nullptr), FNC_getPath, 169);
  return targetPath(base);
}

DisplayPath Reference::getDisplayPath() const {
  if (!isLinked()) raise(MSG_DisplayPathNotAvailable, FNC_getDisplayPath, CLS_Reference, kFile, 178);
  LinkParentBase* base = getBase();
  if (base == nullptr) raiseInvalidBase(targetPath(nullptr), FNC_getDisplayPath, 183);
  DisplayPath displayPath;
  getLinkTarget()->determineDisplayPath(displayPath, base);
  return displayPath;
}

void Reference::setBase(LinkParentBase* base) {
  // An unchanged base keeps the link. For a changed base, the target is detached before the base
  // link moves.
  if (base == getBase()) return;
  targetLink_->detach(true);
  baseLink_->setParent(base, true);
}

void Reference::moveBase(LinkParentBase* base) {
  // The target link is left alone, so getPath afterwards measures from the new base.
  if (!isLinked() || base == getBase()) return;
  baseLink_->setParent(base, true);
}

void Reference::unlinkToPath() {
  if (!isLinked()) return;
  // The path must be computed before detaching, because targetPath needs the link target.
  SharedWStringList path = targetPath(getBase());
  storedPath_ = path;
  unresolved_ = true;
  targetLink_->detach(true);
}

void Reference::raiseInvalidBase(const SharedWStringList& path, const FunctionRecord& function,
                                 std::int32_t line) const {
  // An empty path is named by the translated word "Empty"; any other path is joined.
  const WString text = path.isEmpty() ? translate(u"Empty") : path.join();
  raise(MSG_InvalidBase, function, CLS_Reference, kFile, line, makeArguments(untranslatedMark() + text));
}

// --- Resolution -------------------------------------------------------------------------------------------

LinkParentBase* Reference::findItem(LinkParentBase* base, const SharedWStringList& path, std::uint32_t start) const {
  // A resolved reference is either linked or was cleared when its target was destroyed; in both
  // cases there is no stored path to follow.
  if (!unresolved_) raise(MSG_ResolvePathNotAllowed, FNC_resolveItemPath, CLS_Reference, kFile, 213);
  if (base == nullptr) raiseInvalidBase(path, FNC_resolveItemPath, 223);
  PathNode* found = base->resolvePathFrom(path, start);
  // The found node is checked both by class id and by dynamic_cast before it is returned.
  if (found != nullptr && found->isKindOf(classid::LinkParentBase)) {
    if (auto* item = dynamic_cast<LinkParentBase*>(found)) return item;
  }
  raise(MSG_UnableToResolvePath, FNC_resolveItemPath, CLS_Reference, kFile, 228);
}

void Reference::linkTo(LinkParentBase* item) {
  targetLink_->setParent(item, true);
  // The path is cleared only after setParent succeeds, so a failed attach leaves the path and the
  // unresolved flag in place.
  storedPath_ = SharedWStringList();
  unresolved_ = false;
}

LinkParentBase* Reference::advancedLinkItem(LinkParentBase* base, const SharedWStringList& path,
                                            std::uint32_t start) {
  LinkParentBase* item = findItem(base, path, start);
  linkTo(item);
  return item;
}

LinkParentBase* Reference::getLinkedItem() {
  if (LinkParentBase* target = getLinkTarget()) return target;
  // Resolution always starts at position 0 of the stored path.
  return advancedLinkItem(getBase(), storedPath_, 0);
}

Reference::Lookup Reference::lookUpTarget() const {
  // These checks match findItem's, so a lookup raises the same messages that linking would.
  if (!unresolved_) raise(MSG_ResolvePathNotAllowed, FNC_resolveItemPath, CLS_Reference, kFile, 213);
  LinkParentBase* base = getBase();
  if (base == nullptr) raiseInvalidBase(storedPath_, FNC_resolveItemPath, 223);
  Lookup found;
  SmartPointer<Array> holder;
  const Array* array = startArray(base, holder);
  if (array == nullptr) {
    // A link parent that is no array: what linking would find.
    found.node = dynamic_cast<LinkParentBase*>(base->resolvePathFrom(storedPath_, 0));
  } else if (storedPath_.isEmpty()) {
    // An empty path designates the start array itself.
    found.node = const_cast<Array*>(array);
  } else {
    // The walk of Array::resolvePathFrom, reading only.
    try {
      // The path is non-empty here, so `last` cannot wrap around.
      const std::size_t last = storedPath_.size() - 1;
      // For the path ["a","[0]"], "a" must hold an array, which becomes the next array to search,
      // and the value at "[0]" is taken as elementValue. A missing component or a non-array
      // between components stops the walk with nothing found.
      for (std::size_t i = 0; array != nullptr; ++i) {
        const ValueType* value = elementValue(*array, storedPath_.item(i));
        if (value == nullptr) break;
        if (i == last) {
          found.elementValue = value;
          break;
        }
        if (value->getType() != ValueEnum::Array) break;
        SmartPointer<Array> nested;
        value->toArray(nested, false);
        // Copying into `holder` keeps the nested array alive after `nested` goes out of scope.
        holder = nested;
        array = holder.getBody();
      }
    } catch (const Exception&) {
      // An Exception during the walk clears any partial result, which ends in "Unable to resolve
      // path.".
      found = Lookup();
    }
  }
  if (found.node == nullptr && found.elementValue == nullptr) {
    raise(MSG_UnableToResolvePath, FNC_resolveItemPath, CLS_Reference, kFile, 228);
  }
  return found;
}

bool Reference::targetIsElementNode() const {
  if (const LinkParentBase* target = getLinkTarget()) return target->isElementNode();
  try {
    const Lookup found = lookUpTarget();
    // A plain element value counts as an element node. Otherwise lookUpTarget guarantees a
    // non-null node.
    return found.elementValue != nullptr || found.node->isElementNode();
  } catch (const Exception&) {
    return false;
  }
}

TypeInfo Reference::getTypeInfo() const {
  Lookup found;
  found.node = getLinkTarget();
  if (found.node == nullptr) {
    try {
      found = lookUpTarget();
    } catch (const Exception& cause) {
      // The original failure is kept as the cause of the new exception.
      raiseWithContext(cause, MSG_TypeInformationUnavailable, FNC_getTypeInfo, CLS_Reference, kFile, 281);
    }
  }
  // A plain element answers with its value's type information.
  if (found.elementValue != nullptr) return found.elementValue->getTypeInfo();
  if (!found.node->isElementNode()) {
    raise(MSG_TypeInformationNotSupported, FNC_getTypeInfo, CLS_Reference, kFile, 285);
  }
  return found.node->getTypeInfo();
}

// --- Path node ------------------------------------------------------------------------------------------

PathNode* Reference::resolvePathFrom(const SharedWStringList&, std::uint32_t) { return nullptr; }

PathNode* Reference::determineInternalPath(SharedWStringList& path, PathNode* base) {
  // The walk stops at the reference itself when it is the base.
  if (base == static_cast<PathNode*>(this)) return base;
  if (PathNode* owner = getOwner()) return owner->determineInternalPath(path, base);
  if (base != nullptr) raise(MSG_SpecifiedBaseNotFound, FNC_determineInternalPath, CLS_Reference, kFile, 300);
  return nullptr;
}

PathNode* Reference::determineDisplayPath(DisplayPath& displayPath, PathNode* base) {
  if (base == static_cast<PathNode*>(this)) return base;
  if (PathNode* owner = getOwner()) return owner->determineDisplayPath(displayPath, base);
  if (base != nullptr) raise(MSG_SpecifiedBaseNotFound, FNC_determineDisplayPath, CLS_Reference, kFile, 310);
  return nullptr;
}

void Reference::onNotifyBack(Notification& event) {
  // Without an owner the notification is dropped.
  if (PathNode* owner = getOwner()) owner->onNotifyBack(event);
}

}  // namespace zor::base
