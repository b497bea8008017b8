/*
 * Builds values from a type id, either with their default contents or filled from another value.
 * The one-argument make picks the class for the id. The converting make calls it, then convert
 * reads the source in its own type and hands the result to the new value's matching from-method,
 * and finally carries the source's quantity id over. Unsupported ids and source types raise "Type
 * not supported." through refuseType.
 */
#include "zor/base/value/valuetypefactory.h"

#include <string>

#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/valuetypefactory";

// Raises with a fixed message, function and class, and only the passed line differs between
// callers; it never returns, so the switches below need no trailing return.
[[noreturn]] void refuseType(std::int32_t line) { raise(MSG_TypeNotSupported, FNC_make, CLS_ValueTypeFactory, kFile, line); }

// The source's contents, read in its own type, written into the value under force.
void convert(ValueType& value, const ValueType& source, bool force) {
  // The case follows the source's type, not the target's: the source is read in the type it holds
  // with force false, and the caller's force applies only to the target's from-method.
  switch (source.getType()) {
    case ValueEnum::Nil:
      // A Nil source leaves the new value with its default contents.
      return;
    case ValueEnum::Bool:
      value.fromBool(source.toBool(false), force);
      return;
    case ValueEnum::Char:
      value.fromChar(source.toChar(false), force);
      return;
    case ValueEnum::UChar:
      value.fromUChar(source.toUChar(false), force);
      return;
    case ValueEnum::WChar:
      value.fromWChar(source.toWChar(false), force);
      return;
    case ValueEnum::Short:
      value.fromShort(source.toShort(false), force);
      return;
    case ValueEnum::Long:
      value.fromLong(source.toLong(false), force);
      return;
    case ValueEnum::ULong:
      value.fromULong(source.toULong(false), force);
      return;
    case ValueEnum::Float:
      value.fromFloat(source.toFloat(false), force);
      return;
    case ValueEnum::Int:
      value.fromInt(source.toInt(false), force);
      return;
    case ValueEnum::UInt:
      value.fromUInt(source.toUInt(false), force);
      return;
    case ValueEnum::Double:
      value.fromDouble(source.toDouble(false), force);
      return;
    case ValueEnum::String: {
      std::string text;
      // toString fills the local text and returns it; the string-object overload passes on only
      // its C string, so no length goes with it.
      value.fromString(source.toString(text), force);
      return;
    }
    case ValueEnum::WString: {
      WString text;
      // Likewise only the C string is passed, so the text ends at its first NUL unit, unlike
      // fromWholeWString.
      value.fromWString(source.toWString(text), force);
      return;
    }
    case ValueEnum::Array: {
      SmartPointer<Array> array;
      // The target receives the source's own array pointer, so an array-to-array make shares that
      // array rather than copying it.
      value.fromArray(source.toArray(array, false), force);
      return;
    }
    default:
      // Storable and reference sources, and any unknown type, end here.
      refuseType(78);
  }
}

}  // namespace

std::unique_ptr<ValueType> ValueTypeFactory::make(std::int32_t typeId) {
  switch (typeId) {
    case ValueEnum::Nil:
      return std::make_unique<Nil>();
    case ValueEnum::Bool:
      return std::make_unique<Bool>();
    case ValueEnum::Char:
      return std::make_unique<Char>();
    case ValueEnum::UChar:
      return std::make_unique<UChar>();
    case ValueEnum::WChar:
      return std::make_unique<WChar>();
    case ValueEnum::Short:
      return std::make_unique<Short>();
    case ValueEnum::Long:
      return std::make_unique<Long>();
    case ValueEnum::ULong:
      return std::make_unique<ULong>();
    case ValueEnum::Float:
      return std::make_unique<Float>();
    case ValueEnum::Int:
      return std::make_unique<Int>();
    case ValueEnum::UInt:
      return std::make_unique<UInt>();
    case ValueEnum::Double:
      return std::make_unique<Double>();
    case ValueEnum::String:
      return std::make_unique<StringValue>();
    case ValueEnum::WString:
      return std::make_unique<WStringValue>();
    case ValueEnum::Array:
      return std::make_unique<ArrayValue>();
    default:
      refuseType(44);
  }
}

std::unique_ptr<ValueType> ValueTypeFactory::make(std::int32_t typeId, const ValueType& source, bool force) {
  // An unsupported id raises here before anything is converted.
  std::unique_ptr<ValueType> value = make(typeId);
  convert(*value, source, force);
  if (value->getType() == ValueEnum::Array) {
    // An array source shares its own array, whose elements keep their quantities. Any other source
    // went into the new value's own array, which nobody else holds yet; Nil left it empty.
    if (source.getType() != ValueEnum::Array) {
      SmartPointer<Array> array;
      value->toArray(array, false);
      // Example: a Double source with quantity id 7 made into an array value puts the number in
      // element 0, which is quantifiable and so gets id 7; an empty array made from a Nil source
      // gets nothing.
      if (array->size() > 0 && array->isQuantifiable(0)) array->getValue(0)->setQuantityId(source.getQuantityId());
    }
  } else if (value->isQuantifiable()) {
    // A source that is not quantifiable answers 0 from the default getQuantityId, so the new value
    // keeps id 0.
    value->setQuantityId(source.getQuantityId());
  }
  return value;
}

}  // namespace zor::base
