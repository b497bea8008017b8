// The one-element array forms of the basic and text values, and the stored form of TypeInfo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/typeinfo.h"
#include "zor/iid.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::arrayOf;
using test::describe;
using test::narrowText;
using zor::test::raised;
using test::wideText;

// A fresh Array with no elements, for the cases that need an empty source.
SmartPointer<Array> emptyArray() { return SmartPointer<Array>(new Array()); }

TEST(ValueArrayForms, ToArrayGivesOneElementWithoutIdentifier) {
  // One of each basic and text value, most with a distinct quantity id, so a lost id shows up in
  // the comparison below.
  const std::vector<std::shared_ptr<ValueType>> values = {
      std::make_shared<Nil>(),          std::make_shared<Bool>(true),     std::make_shared<Char>('c'),
      std::make_shared<UChar>(7, 1),    std::make_shared<WChar>(u'w'),    std::make_shared<Short>(-2, 2),
      std::make_shared<Int>(7, 3),      std::make_shared<Long>(-9, 4),    std::make_shared<UInt>(9, 5),
      std::make_shared<ULong>(10, 6),   std::make_shared<Float>(1.5f, 7), std::make_shared<Double>(-0.5, 8),
      std::make_shared<StringValue>("s"), std::make_shared<WStringValue>(u"w")};
  for (const auto& value : values) {
    // The 0x80 flag set here does not carry over; the element is expected to carry flags 4
    // instead.
    value->setFlags(0x80);
    SmartPointer<Array> array;
    // With false the array gets one element with no identifier, and unique identifiers are
    // required. That element equals the value in type, content and quantity id.
    value->toArray(array, false);
    ASSERT_TRUE(array.isValid());
    ASSERT_EQ(array->size(), 1u);
    EXPECT_FALSE(array->hasId(0));
    EXPECT_TRUE(array->requiresUniqueIds());
    const ValueType& element = *array->getValue(0);
    EXPECT_EQ(element.getType(), value->getType());
    EXPECT_EQ(element.compareWith(*value), 0) << narrowText(*value);
    EXPECT_EQ(element.getQuantityId(), value->getQuantityId());
    EXPECT_EQ(element.getFlags(), 4);
  }
  SmartPointer<Array> array;
  // With true the single element still reads back by index as 7 with quantity id 3.
  Int(7, 3).toArray(array, true);
  EXPECT_EQ(array->getInt(0), 7);
  EXPECT_EQ(array->getQuantityId(0), 3);
}

TEST(ValueArrayForms, FromArrayWithoutForceNeedsOneElementOfTheClass) {
  Int number(2, 9);
  // Without force each of these is refused: no element, an element of another class even when it
  // would convert (Long into Int), two elements, or text.
  const std::vector<SmartPointer<Array>> refused = {emptyArray(), arrayOf(Long(5)), arrayOf(Int(1), Int(2)),
                                                    arrayOf(StringValue("5"))};
  for (const auto& array : refused) {
    auto e = raised([&] { number.fromArray(array, false); });
    ASSERT_TRUE(e);
    // Each refusal leaves the number and its quantity id untouched and has no cause.
    EXPECT_EQ(describe(*e), "6 FNC_fromArray CLS_Int base/int");
    EXPECT_EQ(e->getCause(), nullptr);
    EXPECT_EQ(number.toInt(false), 2);
    EXPECT_EQ(number.getQuantityId(), 9);
  }
  // An accepted element replaces both the number and the quantity id.
  number.fromArray(arrayOf(Int(5, 4)), false);
  EXPECT_EQ(number.toInt(false), 5);
  EXPECT_EQ(number.getQuantityId(), 4);

  StringValue text("old");
  // A wide string is a different class from a narrow one, so it is refused without force.
  auto e = raised([&] { text.fromArray(arrayOf(WStringValue(u"w")), false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromArray CLS_String base/string");
  text.fromArray(arrayOf(StringValue("new")), false);
  EXPECT_EQ(narrowText(text), "new");

  Nil nil;
  e = raised([&] { nil.fromArray(arrayOf(Int(0)), false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromArray CLS_Nil base/nil");
  nil.fromArray(arrayOf(Nil()), false);
  // With force, Nil does not raise even on two Int elements.
  nil.fromArray(arrayOf(Int(3), Int(4)), true);
}

TEST(ValueArrayForms, FromArrayWithForceReadsElementZeroOrTheDefault) {
  Int number(2, 9);
  // With force only element 0 is read. It is converted from Long and its quantity id 3 is taken,
  // while element 1 is ignored.
  number.fromArray(arrayOf(Long(5, 3), Int(6)), true);
  EXPECT_EQ(number.toInt(false), 5);
  EXPECT_EQ(number.getQuantityId(), 3);

  const std::vector<std::shared_ptr<ValueType>> values = {
      std::make_shared<Bool>(true), std::make_shared<Char>('x'), std::make_shared<WChar>(u'x'),
      std::make_shared<Int>(7, 3),  std::make_shared<Double>(2.5, 1), std::make_shared<UChar>(1, 1),
      std::make_shared<StringValue>("s"), std::make_shared<WStringValue>(u"w")};
  for (const auto& value : values) {
    // An empty array with force resets each value to what newDerivedValueType gives and sets the
    // quantity id to 0.
    value->fromArray(emptyArray(), true);
    EXPECT_EQ(value->compareWith(*value->newDerivedValueType()), 0) << narrowText(*value);
    EXPECT_EQ(value->getQuantityId(), 0);
  }
  Char letter;
  letter.fromArray(emptyArray(), true);
  // For Char that default is a space.
  EXPECT_EQ(letter.toChar(false), ' ');

  WStringValue wide;
  // Forced reading converts across classes, so the Int 42 becomes the text 42.
  wide.fromArray(arrayOf(Int(42)), true);
  EXPECT_EQ(wideText(wide), u"42");
}

TEST(ValueArrayForms, ReadsFollowTheArrayConversionMode) {
  // Default mode converts exactly: 2.5 is no int.
  Int number(1);
  EXPECT_THROW(number.fromArray(arrayOf(Double(2.5)), true), ArrayException);
  EXPECT_EQ(number.toInt(false), 1);

  SmartPointer<Array> strict = arrayOf(Long(5, 2));
  // Strict mode refuses Long into Int even though 5 fits. The refusal carries
  // MSG_IncompatibleTypes and leaves value and quantity id as they were.
  strict->setTypeConversionMode(Array::Strict, undefinedIid);
  try {
    number.fromArray(strict, true);
    FAIL() << "not refused";
  } catch (const ArrayException& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_IncompatibleTypes);
  }
  EXPECT_EQ(number.toInt(false), 1);
  EXPECT_EQ(number.getQuantityId(), 0);

  SmartPointer<Array> forced = arrayOf(Double(2.5, 2));
  // Force mode truncates 2.5 to 2 and still takes the element's quantity id.
  forced->setTypeConversionMode(Array::Force, undefinedIid);
  number.fromArray(forced, true);
  EXPECT_EQ(number.toInt(false), 2);
  EXPECT_EQ(number.getQuantityId(), 2);
}

TEST(TypeInfo, StoredFormRoundTrip) {
  SmartPointer<Array> array(new Array());
  // writeTo appends three named elements in the order type, quantityId, uid, typed Int, Short and
  // Int. A plain type stores uid 0.
  TypeInfo::forType(ValueEnum::Int, 3).writeTo(*array);
  ASSERT_EQ(array->size(), 3u);
  EXPECT_EQ(array->getId(0), u"type");
  EXPECT_EQ(array->getId(1), u"quantityId");
  EXPECT_EQ(array->getId(2), u"uid");
  EXPECT_EQ(array->getType(0), ValueEnum::Int);
  EXPECT_EQ(array->getType(1), ValueEnum::Short);
  EXPECT_EQ(array->getType(2), ValueEnum::Int);
  EXPECT_EQ(array->getInt(0), 101);
  EXPECT_EQ(array->getShort(1), 3);
  EXPECT_EQ(array->getInt(2), 0);
  // Building a TypeInfo from the array reads the three fields back.
  EXPECT_EQ(TypeInfo(*array), TypeInfo::forType(ValueEnum::Int, 3));

  // Unsigned fields go through their signed stored forms.
  SmartPointer<Array> storable(new Array());
  const TypeInfo wide = TypeInfo::forClass(0xFFFF0013u, ValueEnum::Storable);
  wide.writeTo(*storable);
  // A uid above the int range is stored as the int with the same bit pattern and comes back
  // unchanged. Likewise quantity id 0xFFFE is stored as short -2 and read back as 0xFFFE.
  EXPECT_EQ(storable->getInt(2), static_cast<std::int32_t>(0xFFFF0013u));
  EXPECT_EQ(TypeInfo(*storable), wide);
  SmartPointer<Array> quantity(new Array());
  TypeInfo::forType(ValueEnum::Double, 0xFFFE).writeTo(*quantity);
  EXPECT_EQ(quantity->getShort(1), -2);
  EXPECT_EQ(TypeInfo(*quantity).getQuantityId(), 0xFFFE);
}

TEST(TypeInfo, StoredFormReadsMissingFieldsAsZero) {
  // An array with no fields gives type, quantity id and uid 0.
  const TypeInfo empty{Array()};
  EXPECT_EQ(empty.getType(), 0);
  EXPECT_EQ(empty.getQuantityId(), 0);
  EXPECT_EQ(empty.getUid(), 0u);

  Array partial;
  partial.appendValue(u"quantityId", std::make_unique<Short>(4));
  // With only quantityId present, the other two fields default to 0.
  EXPECT_EQ(TypeInfo(partial), TypeInfo::forType(0, 4));

  // A present field that does not convert raises.
  Array wrong;
  wrong.appendValue(u"type", std::make_unique<StringValue>("Int"));
  // A type field holding text does not convert to int, so construction raises.
  EXPECT_THROW(TypeInfo{wrong}, ArrayException);
}

TEST(TypeInfo, WritingTwiceIsRefusedWhileIdentifiersAreUnique) {
  Array array;
  TypeInfo::forType(ValueEnum::Bool).writeTo(array);
  try {
    // A second write into the same array is refused. The ElementAlreadyExists refusal is wrapped
    // as the cause of UnableToAdd.
    TypeInfo::forType(ValueEnum::Bool).writeTo(array);
    FAIL() << "not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason(), &MSG_UnableToAdd);
    ASSERT_NE(e.getCause(), nullptr);
    EXPECT_EQ(e.getCause()->getReason(), &MSG_ElementAlreadyExists);
  }
  // After the refused write the array holds just the three elements of the first write.
  EXPECT_EQ(array.size(), 3u);
  array.allowDuplicateIds();
  TypeInfo::forType(ValueEnum::Char).writeTo(array);
  // Once duplicates are allowed, the Char entry adds three more elements, yet reading by name
  // still finds the Bool fields.
  EXPECT_EQ(array.size(), 6u);
  // The earliest of equal identifiers answers.
  EXPECT_EQ(TypeInfo(array).getType(), ValueEnum::Bool);
}

}  // namespace
}  // namespace zor::base
