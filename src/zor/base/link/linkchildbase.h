// The small objects through which a pointing party stays attached to a link parent, and their usage.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/records.h"
#include "zor/base/link/pathnode.h"
#include "zor/cloneable.h"

namespace zor::base {

class LinkParentBase;

// One byte: the link kind in the low 7 bits, a flag in bit 7.
class LinkUsage {
 public:
  static constexpr std::uint8_t kindMask = 0x7F;
  static constexpr std::uint8_t flagBit = 0x80;

  constexpr explicit LinkUsage(std::uint8_t kind, bool flag = false)
      : usage_(static_cast<std::uint8_t>((kind & kindMask) | (flag ? flagBit : 0))) {}
  LinkUsage(const LinkUsage&) = default;
  LinkUsage& operator=(const LinkUsage&) = default;

  std::uint8_t getKind() const { return usage_ & kindMask; }
  // Keeps the flag.
  void setKind(std::uint8_t kind) { usage_ = static_cast<std::uint8_t>((usage_ & flagBit) | (kind & kindMask)); }
  bool isFlagSet() const { return (usage_ & flagBit) != 0; }
  void setFlag(bool flag) { usage_ = static_cast<std::uint8_t>(flag ? usage_ | flagBit : usage_ & kindMask); }
  std::uint8_t getUsage() const { return usage_; }

 private:
  std::uint8_t usage_;
};

// The usage that link children carry.
class ExtendedLinkUsage : public LinkUsage {
 public:
  using LinkUsage::LinkUsage;
  ExtendedLinkUsage(const LinkUsage& usage) : LinkUsage(usage) {}
};

namespace linkkind {
inline constexpr std::uint8_t Plain = 1;  // link children, array element children, references
inline constexpr std::uint8_t DynamicDependency = 3;
}  // namespace linkkind

class LinkChildBase : public Cloneable, public PathNode, public ExtendedLinkUsage {
  ZOR_IDENTITY_ONLY(classid::LinkChildBase, u"LinkChildBase")
 public:
  explicit LinkChildBase(const LinkUsage& usage) : ExtendedLinkUsage(usage) {}
  LinkChildBase(const LinkChildBase&) = default;
  LinkChildBase& operator=(const LinkChildBase&) = default;
  ~LinkChildBase() override;

  LinkChildBase* deepCopy() const override = 0;
  // Attaches to `parent`, leaving the current one; false for null or the current parent.
  virtual bool setParent(LinkParentBase* parent, bool notifyParent) = 0;
  // Leaves the parent; false without one.
  virtual bool detach(bool notifyParent) = 0;
  virtual LinkParentBase* getParent() const = 0;
  // A change the parent passes to its children. Does nothing here.
  virtual void onParentNotification(Notification& event);
  // A new, unattached link child of the same class, owned by the caller.
  virtual LinkChildBase* makeNewDerived() const = 0;

  // makeNewDerived, checked: a null result or one of another class raises
  // "Internal Error: makeNewDerived() was not implemented correctly.".
  std::unique_ptr<LinkChildBase> makeNew() const;
};

}  // namespace zor::base
