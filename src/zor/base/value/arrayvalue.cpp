/*
 * Implements ArrayValue, a value that holds a shared, possibly null Array through a SmartPointer.
 * Reads check the array's shape and take element 0. Writes empty the held array in place and add
 * one element, while fromArray and the constructors change which array is shared. Ownership and
 * path calls go to the held array's back pointer. The copy operations differ in whether they share
 * the array, clone it within a clone context, or deep-copy it with links.
 */
#include "zor/base/value/arrayvalue.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/cloneable.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/arrayvalue";

// Without force exactly one element of type `typeId`; an empty array gives `defaultValue`, any other
// its element 0 read by `read`.
template <class T, class Read>
T readSingle(const Array& array, bool force, std::int32_t typeId, const FunctionRecord& function,
             std::int32_t line, T defaultValue, Read read) {
  // Without force, anything but exactly one element of the requested type is refused. With force
  // the checks are skipped: an empty array falls through to the default, and a longer or
  // differently typed one is read at element 0.
  if (!force && (array.size() != 1 || array.getType(0) != typeId)) {
    raise(MSG_CanNotConvert, function, CLS_ArrayValue, kFile, line);
  }
  // Without force this is reached only when the size is 1, so the default can only come back under
  // force.
  if (array.size() == 0) return defaultValue;
  return read(array);
}

}  // namespace

ArrayValue::ArrayValue() : array_(new Array()) {}

ArrayValue::ArrayValue(SmartPointer<Array> array) : array_(std::move(array)) {}

ArrayValue::ArrayValue(const ArrayValue& other) : ValueType(other), array_(other.array_) {}

ArrayValue::~ArrayValue() = default;

std::int32_t ArrayValue::getType() const { return ValueEnum::Array; }

// --- Conversions out ----------------------------------------------------------------------------------

#define ZOR_ARRAYVALUE_TO(Name, Type, Default, Line)                                                \
  Type ArrayValue::to##Name(bool force) const {                                                     \
    return readSingle<Type>(*array_, force, ValueEnum::Name, FNC_to##Name, Line, Default,           \
                            [](const Array& array) { return array.get##Name(0); });                 \
  }
ZOR_ARRAYVALUE_TO(Bool, bool, false, 61)
ZOR_ARRAYVALUE_TO(Char, char, ' ', 62)
ZOR_ARRAYVALUE_TO(UChar, std::uint8_t, 0, 63)
ZOR_ARRAYVALUE_TO(WChar, char16_t, u' ', 64)
ZOR_ARRAYVALUE_TO(Short, std::int16_t, 0, 65)
ZOR_ARRAYVALUE_TO(ULong, std::uint32_t, 0, 66)
ZOR_ARRAYVALUE_TO(Int, std::int32_t, 0, 67)
ZOR_ARRAYVALUE_TO(UInt, std::uint32_t, 0, 68)
ZOR_ARRAYVALUE_TO(Long, std::int32_t, 0, 69)
ZOR_ARRAYVALUE_TO(Double, double, 0.0, 70)
ZOR_ARRAYVALUE_TO(Float, float, 0.0f, 71)
#undef ZOR_ARRAYVALUE_TO

std::string& ArrayValue::toString(std::string& out) const {
  const Array& array = *array_;
  // No type or size check: an empty array gives the empty text, otherwise element 0 is read
  // through the array's getString.
  out = array.size() == 0 ? std::string() : array.getString(0);
  return out;
}

WString& ArrayValue::toWString(WString& out) const {
  const Array& array = *array_;
  out = array.size() == 0 ? WString() : array.getWString(0);
  return out;
}

SmartPointer<Array>& ArrayValue::toArray(SmartPointer<Array>& out, bool) const {
  out = array_;
  return out;
}

// --- Conversions in -------------------------------------------------------------------------------------

Array& ArrayValue::emptied() {
  // The array is cleared in place, not replaced, so every other holder of the same array sees the
  // new single element.
  Array& array = *array_;
  array.clear(undefinedIid);
  array.allowDuplicateIds();
  return array;
}

void ArrayValue::fromString(const char* text, bool) {
  // A null text is stored as an empty string element instead of being dereferenced.
  emptied().addString(text == nullptr ? std::string() : std::string(text), undefinedIid);
}

void ArrayValue::fromWString(const char16_t* text, bool) {
  emptied().addWString(text == nullptr ? WString() : WString(text), undefinedIid);
}

void ArrayValue::fromBool(bool value, bool) { emptied().addBool(value, undefinedIid); }
void ArrayValue::fromChar(char value, bool) { emptied().addChar(value, undefinedIid); }
void ArrayValue::fromShort(std::int16_t value, bool) { emptied().addShort(value, undefinedIid); }
void ArrayValue::fromULong(std::uint32_t value, bool) { emptied().addULong(value, undefinedIid); }
void ArrayValue::fromInt(std::int32_t value, bool) { emptied().addInt(value, undefinedIid); }
void ArrayValue::fromLong(std::int32_t value, bool) { emptied().addLong(value, undefinedIid); }
void ArrayValue::fromDouble(double value, bool) { emptied().addDouble(value, undefinedIid); }
void ArrayValue::fromFloat(float value, bool) { emptied().addFloat(value, undefinedIid); }
void ArrayValue::fromUChar(std::uint8_t value, bool) { emptied().addUChar(value, undefinedIid); }
void ArrayValue::fromUInt(std::uint32_t value, bool) { emptied().addUInt(value, undefinedIid); }
void ArrayValue::fromWChar(char16_t value, bool) { emptied().addWChar(value, undefinedIid); }

// Unlike the other from-conversions, this replaces the pointer, so the previously held array is
// left as it was for its other holders.
void ArrayValue::fromArray(const SmartPointer<Array>& array, bool) { array_ = array; }

// --- Identity and tree ------------------------------------------------------------------------------------

Uid ArrayValue::getClassUid() const { return array_.isValid() ? array_->getIdentity() : 0; }

bool ArrayValue::changeOwner(PathNode* newOwner, PathNode* expectedOwner) {
  // Passes the raw body, which may be null; the header states the answer is false without an
  // array.
  return changeOwnerOf(array_.getBody(), newOwner, expectedOwner);
}

bool ArrayValue::setOwner(PathNode* newOwner) { return setOwnerOf(array_.getBody(), newOwner); }

PathNode* ArrayValue::resolvePathFrom(const SharedWStringList& path, std::uint32_t position) {
  return array_.isValid() ? array_->resolvePathFrom(path, position) : nullptr;
}

// --- Copies and comparison ----------------------------------------------------------------------------------

std::unique_ptr<ValueType> ArrayValue::copy() const { return deepClone(true, false); }

std::unique_ptr<ValueType> ArrayValue::shallowClone() const { return std::make_unique<ArrayValue>(*this); }

std::unique_ptr<ArrayValue> ArrayValue::cloneWithContext(CloneContext* cloneContext) const {
  // The copy constructor shares array_ first and the clone then replaces it; a null array stays
  // shared as null.
  auto result = std::make_unique<ArrayValue>(*this);
  if (array_.isValid()) {
    SmartPointer<Array> copy;
    array_->clone(copy, cloneContext);
    result->array_ = copy;
  }
  return result;
}

std::unique_ptr<ValueType> ArrayValue::deepClone(bool relinkExternal, bool allowOutsideBase) const {
  auto result = std::make_unique<ArrayValue>(*this);
  if (array_.isValid()) {
    SmartPointer<Array> copy;
    result->array_ = array_->cloneWithLinks(copy, relinkExternal, allowOutsideBase);
  }
  return result;
}

std::unique_ptr<ValueType> ArrayValue::newDerivedValueType() const { return std::make_unique<ArrayValue>(); }

std::int32_t ArrayValue::compare(const ValueType& other) const {
  const auto& that = *downcast<const ArrayValue>(&other);
  // Holders of the same array compare equal at once, without walking the elements.
  if (array_.getBody() == that.array_.getBody()) return 0;
  return array_->compare(*that.array_, false, true, 3);
}

// Dereferences array_ without a check, so a held array is required.
bool ArrayValue::isArrayOfKind(Uid uid) const { return array_->isKindOf(uid); }

}  // namespace zor::base
