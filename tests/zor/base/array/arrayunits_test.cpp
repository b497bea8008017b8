/*
 * Checks the Array setters that take a Unit. The given number is converted into the element's
 * stored unit, and the unit's quantity id is kept with it. A table of Setter entries runs the same
 * checks over the six integer setters, each writing its own element of a fresh numbers() array. A
 * result the element type cannot hold raises ArrayException and leaves value, quantity and
 * listeners untouched. The double setter is tested on its own since it takes fractions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arraychanges.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/unit/unit.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

using zor::test::raised;
using test::Recorder;

// A default Iid, read back as the originator of the Value change.
const Iid caller;

SmartPointer<Unit> unit(UnitId id, QuantityId quantity) { return getUnitDefinition(id, quantity, 2, Unit::none); }

// One element per setter type, each 0 without quantity.
SmartPointer<Array> numbers() {
  // Element indexes follow the add order, 0 to 6; the Setter entries and the double tests address
  // elements by these positions.
  SmartPointer<Array> array(new Array());
  array->addUChar(u"uchar", 0, noNotification);
  array->addShort(u"short", 0, noNotification);
  array->addULong(u"ulong", 0, noNotification);
  array->addInt(u"int", 0, noNotification);
  array->addUInt(u"uint", 0, noNotification);
  array->addLong(u"long", 0, noNotification);
  array->addDouble(u"double", 0, noNotification);
  return array;
}

// index is the element the setter writes, type the type that element must keep, and function the
// record a failure must name.
struct Setter {
  const char* name;
  std::uint32_t index;
  std::int32_t type;
  const FunctionRecord* function;
  std::function<void(Array&, std::uint32_t value, const SmartPointer<Unit>&)> set;
};

const std::vector<Setter>& setters() {
  // Each lambda casts the 32-bit argument to its setter's own type; the function-local static
  // builds the table once.
  static const std::vector<Setter> all = {
      {"UChar", 0, ValueEnum::UChar, &FNC_setUChar,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setUChar(0, static_cast<std::uint8_t>(v), u, caller); }},
      {"Short", 1, ValueEnum::Short, &FNC_setShort,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setShort(1, static_cast<std::int16_t>(v), u, caller); }},
      {"ULong", 2, ValueEnum::ULong, &FNC_setULong,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setULong(2, v, u, caller); }},
      {"Int", 3, ValueEnum::Int, &FNC_setInt,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setInt(3, static_cast<std::int32_t>(v), u, caller); }},
      {"UInt", 4, ValueEnum::UInt, &FNC_setUInt,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setUInt(4, v, u, caller); }},
      {"Long", 5, ValueEnum::Long, &FNC_setLong,
       [](Array& a, std::uint32_t v, const SmartPointer<Unit>& u) { a.setLong(5, static_cast<std::int32_t>(v), u, caller); }},
  };
  return all;
}

TEST(ArrayUnitSetterTest, ValueIsStoredInTheDefaultUnitWithItsQuantity) {
  const SmartPointer<Unit> centimeter = unit(12, 1);
  for (const Setter& setter : setters()) {
    SCOPED_TRACE(setter.name);
    SmartPointer<Array> array = numbers();
    Recorder recorder(*array);
    // 7 given in unit(12, 1) is stored as 70 with quantity 1, only usedFlag set, and one Value
    // change naming caller.
    setter.set(*array, 7, centimeter);
    EXPECT_EQ(array->getType(setter.index), setter.type);
    EXPECT_EQ(array->getDouble(setter.index), 70);
    EXPECT_EQ(array->getQuantityId(setter.index), 1);
    EXPECT_EQ(array->getFlags(setter.index), ValueType::usedFlag);
    ASSERT_EQ(recorder.changes.size(), 1u);
    const std::string id = StringConverter::toString(array->getId(setter.index));
    EXPECT_EQ(recorder.texts[0], "Value " + std::to_string(setter.index) + " " + id + " @" + id);
    EXPECT_EQ(recorder.changes[0]->getOriginator(), caller);
  }
}

TEST(ArrayUnitSetterTest, QuantityZeroLeavesTheValue) {
  for (const Setter& setter : setters()) {
    SCOPED_TRACE(setter.name);
    SmartPointer<Array> array = numbers();
    // A unit with quantity 0 converts nothing: 200 is stored as it is and the quantity stays 0.
    setter.set(*array, 200, unit(0, 0));
    EXPECT_EQ(array->getDouble(setter.index), 200);
    EXPECT_EQ(array->getQuantityId(setter.index), 0);
  }
}

TEST(ArrayUnitSetterTest, ResultTheTypeCannotHoldRaises) {
  // 1 inch is 25.4 mm: a fraction for every integer type. 1 m is 1000 mm: too big for UChar.
  struct Case {
    std::uint32_t value;
    SmartPointer<Unit> unit;
    bool onlyUChar;
  };
  // Each case is a value, a unit, and whether only UChar is tried; the larger result would fit
  // every wider integer type.
  for (const Case& c : {Case{1, unit(21, 1), false}, Case{1, unit(0, 1), true}}) {
    for (const Setter& setter : setters()) {
      if (c.onlyUChar && setter.type != ValueEnum::UChar) continue;
      SCOPED_TRACE(setter.name);
      SmartPointer<Array> array = numbers();
      Recorder recorder(*array);
      const std::optional<ArrayException> failure =
          raised<ArrayException>([&] { setter.set(*array, c.value, c.unit); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason()->number, 28);
      EXPECT_EQ(failure->getReasonText(), u"Incompatible conversion result.");
      EXPECT_EQ(failure->getFunction(), setter.function);
      ASSERT_NE(failure->getCause(), nullptr);
      EXPECT_EQ(failure->getCause()->getReason(), &MSG_CanNotConvert);
      // The failed set is all or nothing: value and quantity are still 0 and no change was sent.
      EXPECT_EQ(array->getDouble(setter.index), 0);
      EXPECT_EQ(array->getQuantityId(setter.index), 0);
      EXPECT_TRUE(recorder.changes.empty());
    }
  }
}

TEST(ArrayUnitSetterTest, DoubleTakesFractionsAndOffsets) {
  SmartPointer<Array> array = numbers();
  array->setDouble(6, 1, unit(21, 1), caller);
  EXPECT_NEAR(array->getDouble(6), 25.4, 1e-12);
  EXPECT_EQ(array->getQuantityId(6), 1);
  // The offset is added even to 0, giving 273.15 with quantity 5.
  array->setDouble(6, 0, unit(21, 5), caller);
  EXPECT_NEAR(array->getDouble(6), 273.15, 1e-12);
  EXPECT_EQ(array->getQuantityId(6), 5);
  // 90 in unit(1, 9) becomes 2·atan(1), that is π/2.
  array->setDouble(6, 90, unit(1, 9), caller);
  EXPECT_NEAR(array->getDouble(6), 2 * std::atan(1.0), 1e-15);
  EXPECT_EQ(array->getQuantityId(6), 9);
}

}  // namespace
}  // namespace zor::base
