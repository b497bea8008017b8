// The typed forms of adding and setting, and type changes, all made from one rule each.
#include <memory>

#include "zor/base/array.h"
#include "zor/base/arrayexception.h"
#include "zor/base/arrayvalue.h"
#include "zor/base/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/textvalues.h"

namespace zor::base {

namespace {

// The value class of each typed form.
template <class Value, class Parameter>
std::unique_ptr<ValueType> build(Parameter value) {
  return std::make_unique<Value>(value);
}

#define ZOR_ARRAY_VALUE_CLASS_Bool Bool
#define ZOR_ARRAY_VALUE_CLASS_Char Char
#define ZOR_ARRAY_VALUE_CLASS_UChar UChar
#define ZOR_ARRAY_VALUE_CLASS_WChar WChar
#define ZOR_ARRAY_VALUE_CLASS_Short Short
#define ZOR_ARRAY_VALUE_CLASS_ULong ULong
#define ZOR_ARRAY_VALUE_CLASS_Int Int
#define ZOR_ARRAY_VALUE_CLASS_UInt UInt
#define ZOR_ARRAY_VALUE_CLASS_Long Long
#define ZOR_ARRAY_VALUE_CLASS_Float Float
#define ZOR_ARRAY_VALUE_CLASS_Double Double
#define ZOR_ARRAY_VALUE_CLASS_String StringValue
#define ZOR_ARRAY_VALUE_CLASS_WString WStringValue
#define ZOR_ARRAY_BUILD(Name, value) build<ZOR_ARRAY_VALUE_CLASS_##Name>(value)

// A new value of the type with its default contents; "Type not supported." for the types that cannot
// be made from a type id alone (storables, references, unknown ids).
std::unique_ptr<ValueType> newValue(std::int32_t typeId) {
  switch (typeId) {
    case ValueEnum::Nil: return std::make_unique<Nil>();
    case ValueEnum::Bool: return std::make_unique<Bool>();
    case ValueEnum::Char: return std::make_unique<Char>();
    case ValueEnum::UChar: return std::make_unique<UChar>();
    case ValueEnum::WChar: return std::make_unique<WChar>();
    case ValueEnum::Short: return std::make_unique<Short>();
    case ValueEnum::Long: return std::make_unique<Long>();
    case ValueEnum::ULong: return std::make_unique<ULong>();
    case ValueEnum::Float: return std::make_unique<Float>();
    case ValueEnum::Int: return std::make_unique<Int>();
    case ValueEnum::UInt: return std::make_unique<UInt>();
    case ValueEnum::Double: return std::make_unique<Double>();
    case ValueEnum::String: return std::make_unique<StringValue>();
    case ValueEnum::WString: return std::make_unique<WStringValue>();
    case ValueEnum::Array: return std::make_unique<ArrayValue>();
    default: break;
  }
  raiseArrayException(MSG_TypeNotSupported, FNC_setType);
}

// The source's contents in a new value of the type: the source is read in its own type without force
// and the new value takes that with the given force; the quantity id goes along where both carry one.
std::unique_ptr<ValueType> convertValue(std::int32_t typeId, const ValueType& source, bool force) {
  std::unique_ptr<ValueType> value = newValue(typeId);
  switch (source.getType()) {
    case ValueEnum::Nil: break;
    case ValueEnum::Bool: value->fromBool(source.toBool(false), force); break;
    case ValueEnum::Char: value->fromChar(source.toChar(false), force); break;
    case ValueEnum::UChar: value->fromUChar(source.toUChar(false), force); break;
    case ValueEnum::WChar: value->fromWChar(source.toWChar(false), force); break;
    case ValueEnum::Short: value->fromShort(source.toShort(false), force); break;
    case ValueEnum::Long: value->fromLong(source.toLong(false), force); break;
    case ValueEnum::ULong: value->fromULong(source.toULong(false), force); break;
    case ValueEnum::Float: value->fromFloat(source.toFloat(false), force); break;
    case ValueEnum::Int: value->fromInt(source.toInt(false), force); break;
    case ValueEnum::UInt: value->fromUInt(source.toUInt(false), force); break;
    case ValueEnum::Double: value->fromDouble(source.toDouble(false), force); break;
    case ValueEnum::String: {
      std::string text;
      value->fromString(source.toString(text), force);
      break;
    }
    case ValueEnum::WString: {
      WString text;
      value->fromWString(source.toWString(text), force);
      break;
    }
    case ValueEnum::Array: {
      SmartPointer<Array> array;
      value->fromArray(source.toArray(array, false), force);
      break;
    }
    default: raiseArrayException(MSG_TypeNotSupported, FNC_setType);
  }
  // An array value carries the quantity on its first element, when it has one that can.
  if (value->getType() == ValueEnum::Array) {
    SmartPointer<Array> array;
    value->toArray(array, false);
    if (array.isValid() && array->size() != 0 && array->isQuantifiable(0)) {
      array->setQuantityId(0, source.getQuantityId(), undefinedIid);
    }
  } else if (value->isQuantifiable()) {
    value->setQuantityId(source.getQuantityId());
  }
  return value;
}

}  // namespace

// --- Adding ---------------------------------------------------------------------------------------------

std::int32_t Array::addNil(const Iid& originator) { return addElement(std::make_unique<Nil>(), nullptr, originator); }

std::int32_t Array::addNil(const WString& id, const Iid& originator) {
  return addElement(std::make_unique<Nil>(), &id, originator);
}

#define ZOR_ARRAY_DEFINE_ADD(Name, Parameter)                                  \
  std::int32_t Array::add##Name(Parameter value, const Iid& originator) {      \
    return addElement(ZOR_ARRAY_BUILD(Name, value), nullptr, originator);      \
  }
#define ZOR_ARRAY_DEFINE_ADD_ID(Name, Parameter)                                                  \
  std::int32_t Array::add##Name(const WString& id, Parameter value, const Iid& originator) {      \
    return addElement(ZOR_ARRAY_BUILD(Name, value), &id, originator);                             \
  }
ZOR_ARRAY_ADDS(ZOR_ARRAY_DEFINE_ADD)
ZOR_ARRAY_ADDS_WITH_ID(ZOR_ARRAY_DEFINE_ADD_ID)
#undef ZOR_ARRAY_DEFINE_ADD
#undef ZOR_ARRAY_DEFINE_ADD_ID

// --- Setting --------------------------------------------------------------------------------------------

#define ZOR_ARRAY_DEFINE_SET(Name, Parameter)                                          \
  void Array::set##Name(std::uint32_t index, Parameter value, const Iid& originator) { \
    setValue(index, ZOR_ARRAY_BUILD(Name, value), nullptr, originator);                \
  }
#define ZOR_ARRAY_DEFINE_SET_ID(Name, Parameter)                                        \
  void Array::set##Name(const WString& id, Parameter value, const Iid& originator) {    \
    setValue(id, ZOR_ARRAY_BUILD(Name, value), originator);                             \
  }
ZOR_ARRAY_SETS(ZOR_ARRAY_DEFINE_SET)
ZOR_ARRAY_SETS_BY_ID(ZOR_ARRAY_DEFINE_SET_ID)
#undef ZOR_ARRAY_DEFINE_SET
#undef ZOR_ARRAY_DEFINE_SET_ID

// --- Type changes ---------------------------------------------------------------------------------------

std::int32_t Array::setType(std::uint32_t index, std::int32_t typeId, const Iid& originator) {
  ArrayElement* element = elementAt(index, FNC_setType);
  const std::int32_t old = element->getValue()->getType();
  if (old == typeId) return old;
  std::unique_ptr<ValueType> value = convertValue(typeId, *element->getValue(), typeConversionMode_ == Force);
  // An array value needs a node, so that the nested array has its place in the tree.
  if (!element->isNode() && value->needsNode()) element = makeNode(*element);
  element->setValue(std::move(value));
  notifyElementAndLinks(ArrayChange::Type, *element, originator);
  return old;
}

}  // namespace zor::base
