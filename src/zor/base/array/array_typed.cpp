// The typed forms of adding and setting, and type changes, all made from one rule each.
#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueconverter.h"
#include "zor/base/value/valuetypefactory.h"
#include "zor/base/unit/unitmanager.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

// The value class of each typed form.
template <class Value, class Parameter>
std::unique_ptr<ValueType> build(Parameter value) {
  // Makes the value object of class Value from the setter's parameter; the caller hands it to
  // addElement or setValue, which take ownership.
  return std::make_unique<Value>(value);
}

// Maps each form's name to its value class: numbers keep their name, String and WString map to
// StringValue and WStringValue.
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
// ZOR_ARRAY_BUILD(String, text) expands to build<StringValue>(text); a name without an entry above
// expands to an undeclared identifier and does not compile.
#define ZOR_ARRAY_BUILD(Name, value) build<ZOR_ARRAY_VALUE_CLASS_##Name>(value)


}  // namespace

// --- Adding ---------------------------------------------------------------------------------------------

std::int32_t Array::addNil(const Iid& originator) { return addElement(std::make_unique<Nil>(), nullptr, originator); }

// The identifier's address goes to addElement; the form without identifier passes nullptr for
// none. Both return what addElement returns.
std::int32_t Array::addNil(const WString& id, const Iid& originator) {
  return addElement(std::make_unique<Nil>(), &id, originator);
}

// ZOR_ARRAY_ADDS supplies the (Name, Parameter) pairs; each pair yields one add form that builds
// its value and adds it without identifier.
#define ZOR_ARRAY_DEFINE_ADD(Name, Parameter)                                  \
  std::int32_t Array::add##Name(Parameter value, const Iid& originator) {      \
    return addElement(ZOR_ARRAY_BUILD(Name, value), nullptr, originator);      \
  }
// The identifier is passed by address and lives for the whole call.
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

// The unit forms: the value in the default unit of the unit's quantity, back in the setter's type
// exactly (no force), stored with the quantity id.
#define ZOR_ARRAY_DEFINE_UNIT_SET(Name, Parameter)                                                         \
  void Array::set##Name(std::uint32_t index, Parameter value, const SmartPointer<Unit>& unit,              \
                        const Iid& originator) {                                                           \
    const QuantityId quantity = unit->getQuantityId();                                                     \
    Parameter converted{};                                                                                 \
    try {                                                                                                  \
      converted = ValueConverter::doubleTo##Name(                                                          \
          UnitManager::convertToDefault(static_cast<double>(value), *unit), false);                        \
    } catch (const Exception& failure) {                                                                   \
      raiseArrayException(failure, &MSG_IncompatibleConversionResult, FNC_set##Name);                      \
    }                                                                                                      \
    setValue(index, std::make_unique<ZOR_ARRAY_VALUE_CLASS_##Name>(converted, quantity), nullptr, originator); \
  }
ZOR_ARRAY_UNIT_SETS(ZOR_ARRAY_DEFINE_UNIT_SET)
#undef ZOR_ARRAY_DEFINE_UNIT_SET

void Array::setDouble(std::uint32_t index, double value, const SmartPointer<Unit>& unit, const Iid& originator) {
  // Unlike the macro forms, no conversion back to a narrower type runs here, so there is no
  // wrapping in an ArrayException: a failure of convertToDefault leaves the method as it was
  // raised.
  const double converted = UnitManager::convertToDefault(value, *unit);
  // The stored value is the one in the default unit, together with the quantity of the given unit.
  setValue(index, std::make_unique<Double>(converted, unit->getQuantityId()), nullptr, originator);
}

// --- Type changes ---------------------------------------------------------------------------------------

std::int32_t Array::setType(std::uint32_t index, std::int32_t typeId, const Iid& originator) {
  // The returned id is always the type before the call, whether or not anything changed.
  ArrayElement* element = elementAt(index, FNC_setType);
  const std::int32_t old = element->getValue()->getType();
  // Same type: nothing is built and no notification goes out; setType on an Int element with the
  // Int id returns that id.
  if (old == typeId) return old;
  // The factory converts the current value to the new type, with force only in Force mode; Strict
  // and Default both pass false.
  std::unique_ptr<ValueType> value =
      ValueTypeFactory::make(typeId, *element->getValue(), typeConversionMode_ == Force);
  // An array value needs a node, so that the nested array has its place in the tree.
  if (!element->isNode() && value->needsNode()) element = makeNode(*element);
  // The value is stored only after conversion and node creation, so a failure in either leaves the
  // element unchanged.
  element->setValue(std::move(value));
  // The notification follows the store, so its receivers read the new type.
  notifyElementAndLinks(ArrayChange::Type, *element, originator);
  return old;
}

}  // namespace zor::base
