/*
 * Implements a value that owns a Reference and stands in for whatever that reference designates.
 * When the reference is an ArrayElementReference, referencedValue finds the linked element's value
 * and every conversion, texts included, is forwarded to it, leaving the reference untouched. For
 * any other reference, target raises an invalid-reference-type error naming the calling
 * conversion, while the text readers and writers set or read the reference's path instead. Copies
 * clone the reference either linked or unlinked, and tree ownership changes act on the reference's
 * back pointer.
 */
#include "zor/base/value/referencevalue.h"

#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/records.h"
#include "zor/base/record/strictreference.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/referencevalue";

std::unique_ptr<Reference> referenceClone(const Cloneable& reference) { return cloneAs<Reference>(reference); }

// The clone is held as ReferenceBase and released only after the downcast, so if the downcast
// raises, copy still frees the clone. After release the new unique_ptr is its only owner.
std::unique_ptr<Reference> unlinkedClone(const Reference& reference) {
  std::unique_ptr<ReferenceBase> copy = reference.cloneUnlinked();
  Reference* result = downcast<Reference>(copy.get());
  copy.release();
  return std::unique_ptr<Reference>(result);
}

}  // namespace

ReferenceValue::ReferenceValue() : reference_(std::make_unique<Reference>(nullptr, linkkind::Plain)) {}

ReferenceValue::ReferenceValue(const Cloneable& reference) : reference_(referenceClone(reference)) {}

// When full is set, other's reference is cloned with its link; otherwise the unlinked clone is
// used.
ReferenceValue::ReferenceValue(const ReferenceValue& other, bool full)
    : ValueType(other), reference_(full ? referenceClone(*other.reference_) : unlinkedClone(*other.reference_)) {}

ReferenceValue::~ReferenceValue() = default;

ValueType* ReferenceValue::referencedValue() const {
  // The kind check is what makes the following static_cast valid. Other reference kinds yield null
  // here, as does an element reference whose getLinkedValue returns null.
  if (!reference_->isKindOf(classid::ArrayElementReference)) return nullptr;
  return static_cast<ArrayElementReference&>(*reference_).getLinkedValue();
}

ValueType& ReferenceValue::target(const FunctionRecord& function, std::int32_t line) const {
  ValueType* value = referencedValue();
  // Passing the caller's function record makes the error name the conversion that was asked for,
  // for example toInt rather than target.
  if (value == nullptr) raise(MSG_InvalidReferenceType, function, CLS_ReferenceValue, kFile, line);
  return *value;
}

// --- Texts --------------------------------------------------------------------------------------------

void ReferenceValue::fromString(const char* text, bool force) {
  if (ValueType* value = referencedValue()) return value->fromString(text, force);
  // Narrow text is widened and routed through fromWString, so the path parsing exists in one
  // place.
  fromWString(StringConverter::mbsToWcs(text).c_str(), force);
}

void ReferenceValue::fromWString(const char16_t* text, bool force) {
  if (ValueType* value = referencedValue()) return value->fromWString(text, force);
  // A null text becomes an empty path; "a.b.c" becomes the three parts a, b and c.
  reference_->setPath(SharedWStringList(text == nullptr ? WString() : WString(text), u"."));
}

std::string& ReferenceValue::toString(std::string& out) const {
  if (const ValueType* value = referencedValue()) return value->toString(out);
  // The inverse of fromWString: a path with the parts a and b is written as "a.b".
  return out = StringConverter::wcsToMbs(reference_->getPath().join().c_str());
}

WString& ReferenceValue::toWString(WString& out) const {
  if (const ValueType* value = referencedValue()) return value->toWString(out);
  return out = reference_->getPath().join();
}

// --- Conversions, forwarded to the element's value -------------------------------------------------------

bool ReferenceValue::toBool(bool force) const { return target(FNC_toBool, 60).toBool(force); }
// Every conversion resolves the target anew on each call and lets the element's value apply force.
// A reference that is not an element reference therefore raises even with force.
char ReferenceValue::toChar(bool force) const { return target(FNC_toChar, 61).toChar(force); }
std::uint8_t ReferenceValue::toUChar(bool force) const { return target(FNC_toUChar, 62).toUChar(force); }
char16_t ReferenceValue::toWChar(bool force) const { return target(FNC_toWChar, 63).toWChar(force); }
std::int16_t ReferenceValue::toShort(bool force) const { return target(FNC_toShort, 64).toShort(force); }
std::uint32_t ReferenceValue::toULong(bool force) const { return target(FNC_toULong, 65).toULong(force); }
std::int32_t ReferenceValue::toInt(bool force) const { return target(FNC_toInt, 66).toInt(force); }
std::uint32_t ReferenceValue::toUInt(bool force) const { return target(FNC_toUInt, 67).toUInt(force); }
std::int32_t ReferenceValue::toLong(bool force) const { return target(FNC_toLong, 68).toLong(force); }
double ReferenceValue::toDouble(bool force) const { return target(FNC_toDouble, 69).toDouble(force); }
float ReferenceValue::toFloat(bool force) const { return target(FNC_toFloat, 70).toFloat(force); }

SmartPointer<Array>& ReferenceValue::toArray(SmartPointer<Array>& out, bool force) const {
  return target(FNC_toArray, 72).toArray(out, force);
}

// Writes land in the element's value; the reference keeps pointing where it did.
void ReferenceValue::fromBool(bool value, bool force) { target(FNC_fromBool, 75).fromBool(value, force); }
void ReferenceValue::fromChar(char value, bool force) { target(FNC_fromChar, 76).fromChar(value, force); }
void ReferenceValue::fromShort(std::int16_t value, bool force) { target(FNC_fromShort, 77).fromShort(value, force); }
void ReferenceValue::fromULong(std::uint32_t value, bool force) { target(FNC_fromULong, 78).fromULong(value, force); }
void ReferenceValue::fromInt(std::int32_t value, bool force) { target(FNC_fromInt, 79).fromInt(value, force); }
void ReferenceValue::fromLong(std::int32_t value, bool force) { target(FNC_fromLong, 80).fromLong(value, force); }
void ReferenceValue::fromDouble(double value, bool force) { target(FNC_fromDouble, 81).fromDouble(value, force); }
void ReferenceValue::fromFloat(float value, bool force) { target(FNC_fromFloat, 82).fromFloat(value, force); }
void ReferenceValue::fromUChar(std::uint8_t value, bool force) { target(FNC_fromUChar, 83).fromUChar(value, force); }
void ReferenceValue::fromUInt(std::uint32_t value, bool force) { target(FNC_fromUInt, 84).fromUInt(value, force); }
void ReferenceValue::fromWChar(char16_t value, bool force) { target(FNC_fromWChar, 85).fromWChar(value, force); }

void ReferenceValue::fromArray(const SmartPointer<Array>& array, bool force) {
  target(FNC_fromArray, 88).fromArray(array, force);
}

// --- Quantity, tree and copies ----------------------------------------------------------------------

bool ReferenceValue::isQuantifiable() const { return reference_->targetIsElementNode(); }

QuantityId ReferenceValue::getQuantityId() const {
  // getTypeInfo is consulted only for element-node targets; anything else reports quantity id 0.
  return isQuantifiable() ? reference_->getTypeInfo().getQuantityId() : 0;
}

bool ReferenceValue::changeOwner(PathNode* newOwner, PathNode* expectedOwner) {
  return changeOwnerOf(reference_.get(), newOwner, expectedOwner);
}

bool ReferenceValue::setOwner(PathNode* newOwner) { return setOwnerOf(reference_.get(), newOwner); }

// full is true here, so the copy's reference stays linked like this one's.
std::unique_ptr<ValueType> ReferenceValue::copy() const { return std::make_unique<ReferenceValue>(*this, true); }

std::unique_ptr<ValueType> ReferenceValue::newDerivedValueType() const { return std::make_unique<ReferenceValue>(); }

std::int32_t ReferenceValue::compare(const ValueType&) const {
  // Reached for any argument, so reference values cannot be ordered or sorted through compare.
  raise(MSG_FunctionNotImplemented, FNC_compare, CLS_ReferenceValue, kFile, 150);
}

ValueType* ReferenceValue::getLinkedValueOrNull() const {
  // Unlike referencedValue, this does not check the reference's kind. A non-null linked item is
  // downcast to ArrayElementNode and its value returned.
  LinkParentBase* item = reference_->getLinkedItemOrNull();
  return item == nullptr ? nullptr : downcast<ArrayElementNode>(item)->getValue();
}

}  // namespace zor::base
