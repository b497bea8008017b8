// The descriptor of the kind of value that arrays, references and parameters expect.
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor::base {

class Array;

// The id of the physical quantity a number measures; 0 for none. Ordered as a signed 16-bit number.
using QuantityId = std::uint16_t;

// Copied by value. Equality compares all three fields. Stored in an array as the Int "type", the
// Short "quantityId" and the Int "uid".
class TypeInfo {
 public:
  // A value of the type, uid 0.
  static TypeInfo forType(std::int32_t typeId, QuantityId quantityId = 0) { return TypeInfo(typeId, quantityId, 0); }
  // A value that stands for the storable class `uid`; quantity id 0.
  static TypeInfo forClass(Uid uid, std::int32_t typeId) { return TypeInfo(typeId, 0, uid); }
  // Read from the stored form; a missing field is 0, a present one that does not convert raises.
  explicit TypeInfo(const Array& array);
  TypeInfo(const TypeInfo& other) = default;
  TypeInfo& operator=(const TypeInfo& other) = default;
  virtual ~TypeInfo();

  std::int32_t getType() const { return type_; }
  QuantityId getQuantityId() const { return quantityId_; }
  Uid getUid() const { return uid_; }

  bool operator==(const TypeInfo& other) const {
    return type_ == other.type_ && quantityId_ == other.quantityId_ && uid_ == other.uid_;
  }
  bool operator!=(const TypeInfo& other) const { return !(*this == other); }

  // Appends "type", "quantityId" and "uid" with the originator noNotification.
  void writeTo(Array& array) const;

 private:
  TypeInfo(std::int32_t type, QuantityId quantityId, Uid uid) : type_(type), quantityId_(quantityId), uid_(uid) {}

  std::int32_t type_;
  QuantityId quantityId_;
  Uid uid_;
};

}  // namespace zor::base
