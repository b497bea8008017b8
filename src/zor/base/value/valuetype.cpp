/*
 * Gives ValueType the defaults of a value that holds nothing special. Every to- and
 * from-conversion raises, and so do the storable and reference accessors and setQuantityId; the
 * quantity id and class uid read 0, and the owner hooks answer false. Cloning falls back to copy()
 * and is checked by clone. Comparison orders by type id first. QuantifiedValue keeps its own
 * quantity id, with a setter and a signed ordering.
 */
#include "zor/base/value/valuetype.h"

#include "zor/base/link/pathnode.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/valuetype";

[[noreturn]] void refuse(const FunctionRecord& function, std::int32_t line) {
  raise(MSG_CanNotConvert, function, CLS_ValueType, kFile, line);
}

}  // namespace

ValueType::~ValueType() = default;

const char16_t* ValueType::getTypeName() const { return ValueEnum::getTypeName(getType()); }

void ValueType::fromWholeWString(const WString& text, bool force) {
  // Text with an embedded NUL refuses, because only the c_str() pointer is passed on and a pointer
  // carries no length.
  if (text.find(u'\0') != WString::npos) refuse(FNC_fromWholeWString, 26);
  fromWString(text.c_str(), force);
}

// Each default raises "Can not convert." with its own function record and raise line; a subclass
// overrides only the conversions it supports.
bool ValueType::toBool(bool) const { refuse(FNC_toBool, 30); }
char ValueType::toChar(bool) const { refuse(FNC_toChar, 31); }
std::uint8_t ValueType::toUChar(bool) const { refuse(FNC_toUChar, 32); }
char16_t ValueType::toWChar(bool) const { refuse(FNC_toWChar, 33); }
std::int16_t ValueType::toShort(bool) const { refuse(FNC_toShort, 34); }
std::uint32_t ValueType::toULong(bool) const { refuse(FNC_toULong, 35); }
std::int32_t ValueType::toInt(bool) const { refuse(FNC_toInt, 36); }
std::uint32_t ValueType::toUInt(bool) const { refuse(FNC_toUInt, 37); }
std::int32_t ValueType::toLong(bool) const { refuse(FNC_toLong, 38); }
double ValueType::toDouble(bool) const { refuse(FNC_toDouble, 39); }
float ValueType::toFloat(bool) const { refuse(FNC_toFloat, 40); }
SmartPointer<Array>& ValueType::toArray(SmartPointer<Array>&, bool) const { refuse(FNC_toArray, 41); }

void ValueType::fromBool(bool, bool) { refuse(FNC_fromBool, 43); }
void ValueType::fromChar(char, bool) { refuse(FNC_fromChar, 44); }
void ValueType::fromShort(std::int16_t, bool) { refuse(FNC_fromShort, 45); }
void ValueType::fromULong(std::uint32_t, bool) { refuse(FNC_fromULong, 46); }
void ValueType::fromInt(std::int32_t, bool) { refuse(FNC_fromInt, 47); }
void ValueType::fromLong(std::int32_t, bool) { refuse(FNC_fromLong, 48); }
void ValueType::fromDouble(double, bool) { refuse(FNC_fromDouble, 49); }
void ValueType::fromFloat(float, bool) { refuse(FNC_fromFloat, 50); }
void ValueType::fromUChar(std::uint8_t, bool) { refuse(FNC_fromUChar, 51); }
void ValueType::fromUInt(std::uint32_t, bool) { refuse(FNC_fromUInt, 52); }
void ValueType::fromWChar(char16_t, bool) { refuse(FNC_fromWChar, 53); }
void ValueType::fromArray(const SmartPointer<Array>&, bool) { refuse(FNC_fromArray, 54); }

SmartPointer<Storable>& ValueType::getStorable(SmartPointer<Storable>&) const {
  raise(MSG_ValueDoesNotContainStorable, FNC_getStorable, CLS_ValueType, kFile, 57);
}

void ValueType::setStorable(const SmartPointer<Storable>&) {
  raise(MSG_ValueCanNotHoldStorables, FNC_setStorable, CLS_ValueType, kFile, 61);
}

Reference* ValueType::getReference() const {
  raise(MSG_ValueDoesNotContainReference, FNC_getReference, CLS_ValueType, kFile, 65);
}

QuantityId ValueType::getQuantityId() const { return 0; }

Uid ValueType::getClassUid() const { return 0; }

QuantityId ValueType::setQuantityId(QuantityId) {
  raise(MSG_ValueIsNotQuantifiable, FNC_setQuantityId, CLS_ValueType, kFile, 73);
}

bool ValueType::isQuantifiable() const { return false; }

bool ValueType::needsNode() const { return false; }

bool ValueType::changeOwner(PathNode*, PathNode*) { return false; }

bool ValueType::setOwner(PathNode*) { return false; }

// Moves held to newOwner only when its current owner is expectedOwner. It returns false without
// any change for a null held, for newOwner equal to expectedOwner, or for another current owner.
bool ValueType::changeOwnerOf(BackwardPointerBase* held, PathNode* newOwner, PathNode* expectedOwner) {
  if (held == nullptr || newOwner == expectedOwner || held->getOwner() != expectedOwner) return false;
  held->setOwner(newOwner);
  return true;
}

bool ValueType::setOwnerOf(BackwardPointerBase* held, PathNode* newOwner) {
  // Returns false when held is null or already owned by newOwner, so true means the owner was
  // actually changed.
  if (held == nullptr || held->getOwner() == newOwner) return false;
  held->setOwner(newOwner);
  return true;
}

PathNode* ValueType::resolvePathFrom(const SharedWStringList&, std::uint32_t) { return nullptr; }

// Both clone forms default to copy(), so a deep clone is only as deep as copy() unless a subclass
// overrides deepClone.
std::unique_ptr<ValueType> ValueType::shallowClone() const { return copy(); }

std::unique_ptr<ValueType> ValueType::deepClone(bool, bool) const { return copy(); }

std::unique_ptr<ValueType> ValueType::clone(bool deep, bool relinkExternal, bool allowOutsideBase) const {
  std::unique_ptr<ValueType> result = deep ? deepClone(relinkExternal, allowOutsideBase) : shallowClone();
  // A result of the wrong class is deleted with the unique pointer.
  if (result == nullptr || result->getType() != getType()) {
    // Only the type id is checked, so a clone of another class with the same id passes.
    raise(MSG_CloneNotImplementedCorrectly, FNC_clone, CLS_ValueType, kFile, 97);
  }
  return result;
}

std::int32_t ValueType::compareWith(const ValueType& other) const {
  const std::int32_t type = getType();
  const std::int32_t otherType = other.getType();
  // Values of different types order by id alone: a Bool (11) sorts before any Double (121),
  // whatever their contents.
  if (type == otherType) return compare(other);
  return type < otherType ? -1 : 1;
}

TypeInfo ValueType::getTypeInfo() const {
  const Uid uid = getClassUid();
  // A class uid takes precedence: a non-zero uid gives forClass, which sets quantity id 0; only
  // uid 0 keeps getQuantityId.
  if (uid == 0) return TypeInfo::forType(getType(), getQuantityId());
  return TypeInfo::forClass(uid, getType());
}

bool ValueType::setUsed(bool used) {
  // Sets or clears only usedFlag and keeps the other bits; the result is true only when flags_
  // changed.
  return setFlags(used ? static_cast<std::uint8_t>(flags_ | usedFlag) : static_cast<std::uint8_t>(flags_ & ~usedFlag));
}

bool ValueType::setFlags(std::uint8_t flags) {
  if (flags == flags_) return false;
  flags_ = flags;
  return true;
}

QuantityId QuantifiedValue::setQuantityId(QuantityId id) {
  const QuantityId old = quantityId_;
  quantityId_ = id;
  return old;
}

std::int32_t QuantifiedValue::compareQuantity(const QuantifiedValue& other) const {
  // Ids compare as signed 16-bit numbers, so 65535 (read as -1) sorts before 1; unequal ids give
  // -3 or 3.
  const auto own = static_cast<std::int16_t>(quantityId_);
  const auto others = static_cast<std::int16_t>(other.quantityId_);
  if (own == others) return 0;
  return own < others ? -3 : 3;
}

}  // namespace zor::base
