// Root of the framework's polymorphic objects: class id, kind test and class name.
#pragma once

#include "zor/types.h"

namespace zor {

class Identifiable {
 public:
  virtual ~Identifiable() = default;
  virtual Uid getClassId() const = 0;
  virtual bool isKindOf(Uid uid) const = 0;
  // Default: "Identifiable (Uid=%1)" with the signed decimal class id.
  virtual WString getClassName() const;
};

}  // namespace zor

// The identity of a class: its uid, a kind test that also asks the direct base, and its name.
#define ZOR_IDENTITY(uid, name, Base)                                                        \
 public:                                                                                     \
  static constexpr ::zor::Uid classUid = (uid);                                              \
  ::zor::Uid getClassId() const override { return classUid; }                                \
  bool isKindOf(::zor::Uid other) const override { return other == classUid || Base::isKindOf(other); } \
  ::zor::WString getClassName() const override { return name; }

// The identity of a class whose kind test answers only for its own uid.
#define ZOR_IDENTITY_ONLY(uid, name)                                 \
 public:                                                             \
  static constexpr ::zor::Uid classUid = (uid);                      \
  ::zor::Uid getClassId() const override { return classUid; }        \
  bool isKindOf(::zor::Uid other) const override { return other == classUid; } \
  ::zor::WString getClassName() const override { return name; }
