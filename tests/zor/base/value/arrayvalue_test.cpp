/*
 * Tests ArrayValue, a value type that holds a shared Array pointer. They cover its type data,
 * conversions to basic types that read the first element, conversions from basic types that
 * replace the contents, sharing against copying, ordering by compare, and the owner links that tie
 * a nested array to the element holding it. They also cover what happens when no array is held.
 * test::Recorder, attached to an array, captures its change notifications as text, and describe
 * formats a raised exception.
 */
#include "zor/base/value/arrayvalue.h"

#include <gtest/gtest.h>

#include <memory>

#include "zor/base/array/arraychanges.h"
#include "zor/base/value/valuetesthelpers.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/textvalues.h"

namespace zor::base {
namespace {

using test::describe;
using zor::test::raised;

// Builds a new array whose only element is the given value.
SmartPointer<Array> arrayOf(std::unique_ptr<ValueType> value) {
  SmartPointer<Array> array(new Array());
  array->appendValue(std::move(value));
  return array;
}

// Splits dotted text, for example "in.x", into a path list.
SharedWStringList path(const WString& text) { return SharedWStringList(text, u"."); }

TEST(ArrayValue, TypeAndDefaults) {
  ArrayValue value;
  EXPECT_EQ(value.getType(), 151);
  EXPECT_EQ(WString(value.getTypeName()), u"Array");
  // A default-constructed value holds a new empty array, not a null pointer.
  EXPECT_EQ(value.getFlags(), 4);
  EXPECT_TRUE(value.needsNode());
  EXPECT_FALSE(value.isQuantifiable());
  ASSERT_TRUE(value.getArray().isValid());
  EXPECT_EQ(value.getArray()->size(), 0u);
  EXPECT_EQ(value.getTypeInfo(), TypeInfo::forType(151));
  EXPECT_TRUE(value.isArrayOfKind(0x20018));
  EXPECT_FALSE(value.isArrayOfKind(0x20013));

  // After the array gets an identity, the class uid and type info follow it.
  value.getArray()->setIdentity(0x20012);
  EXPECT_EQ(value.getClassUid(), 0x20012u);
  EXPECT_EQ(value.getTypeInfo(), TypeInfo::forClass(0x20012, 151));

  // The derived value gets its own empty array and does not share the original one.
  std::unique_ptr<ValueType> fresh = value.newDerivedValueType();
  SmartPointer<Array> freshArray;
  fresh->toArray(freshArray, false);
  EXPECT_EQ(freshArray->size(), 0u);
  EXPECT_NE(freshArray.getBody(), value.getArray().getBody());
}

TEST(ArrayValue, ConversionsToBasicTypesReadTheOneElement) {
  // With one Int element, every forced conversion reads that element.
  ArrayValue five(arrayOf(std::make_unique<Int>(5)));
  EXPECT_EQ(five.toInt(false), 5);
  EXPECT_EQ(five.toDouble(true), 5.0);
  EXPECT_EQ(five.toLong(true), 5);
  EXPECT_EQ(test::narrowText(five), "5");
  EXPECT_EQ(test::wideText(five), u"5");
  // Without force the element must be of the requested type.
  std::optional<Exception> failure = raised([&] { five.toDouble(false); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(describe(*failure), "6 FNC_toDouble CLS_ArrayValue base/arrayvalue");
  EXPECT_EQ(failure->getReasonText(), u"Can not convert.");

  // The element is read under the array's conversion mode.
  five.getArray()->setTypeConversionMode(Array::Strict, noNotification);
  EXPECT_EQ(five.toInt(false), 5);
  // Under Strict mode, a matching type still converts, but force no longer rescues a mismatch.
  EXPECT_THROW(five.toDouble(true), Exception);
}

TEST(ArrayValue, EmptyAndLongerArrays) {
  ArrayValue empty;
  // An empty array gives the defaults when forced: a space character, false, zero and empty text.
  EXPECT_EQ(empty.toChar(true), ' ');
  EXPECT_EQ(empty.toWChar(true), u' ');
  EXPECT_FALSE(empty.toBool(true));
  EXPECT_EQ(empty.toInt(true), 0);
  EXPECT_EQ(empty.toFloat(true), 0.0f);
  EXPECT_EQ(test::narrowText(empty), "");
  EXPECT_EQ(test::wideText(empty), u"");
  // Without force, the empty array raises.
  EXPECT_EQ(describe(*raised([&] { empty.toBool(false); })), "6 FNC_toBool CLS_ArrayValue base/arrayvalue");

  SmartPointer<Array> two = arrayOf(std::make_unique<WStringValue>(u"12"));
  two->appendValue(std::make_unique<Int>(3));
  ArrayValue value(two);
  // Two elements make the unforced conversion fail. The forced one reads only the first element,
  // the text "12".
  EXPECT_EQ(describe(*raised([&] { value.toInt(false); })), "6 FNC_toInt CLS_ArrayValue base/arrayvalue");
  EXPECT_EQ(value.toInt(true), 12);
  EXPECT_EQ(test::wideText(value), u"12");
}

TEST(ArrayValue, ConversionsFromBasicTypesReplaceTheContents) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"a", 1, noNotification);
  array->addInt(u"b", 2, noNotification);
  array->addInt(3, noNotification);
  ArrayValue value(array);
  test::Recorder recorder(*array);
  // fromInt clears the array and adds one unnamed Int with its flags and quantity reset. The
  // recorder sees a Clear, a Size, an Add at index 0, then another Size, each with undefinedIid as
  // originator.
  value.fromInt(7, false);
  ASSERT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getType(0), ValueEnum::Int);
  EXPECT_EQ(array->getInt(0), 7);
  EXPECT_FALSE(array->hasId(0));
  EXPECT_EQ(array->getFlags(0), 4);
  EXPECT_EQ(array->getQuantityId(0), 0);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Clear", "Size", "Add 0 @[0]", "Size"}));
  for (const SmartPointer<ArrayChange>& change : recorder.changes) EXPECT_EQ(change->getOriginator(), undefinedIid);
  // Duplicate identifiers are allowed from now on.
  EXPECT_FALSE(array->requiresUniqueIds());
  array->addInt(u"x", 1, noNotification);
  // A repeated id is accepted and returns a non-negative index.
  EXPECT_GE(array->addInt(u"x", 2, noNotification), 0);

  struct Case {
    std::function<void(ArrayValue&)> from;
    std::int32_t type;
    WString text;
  };
  // Each fromX leaves exactly one element of the matching type, and the value's text shows it.
  const Case cases[] = {
      {[](ArrayValue& v) { v.fromBool(true, false); }, ValueEnum::Bool, u"true"},
      {[](ArrayValue& v) { v.fromChar('c', false); }, ValueEnum::Char, u"c"},
      {[](ArrayValue& v) { v.fromUChar(200, false); }, ValueEnum::UChar, u"200"},
      {[](ArrayValue& v) { v.fromWChar(u'w', false); }, ValueEnum::WChar, u"w"},
      {[](ArrayValue& v) { v.fromShort(-3, false); }, ValueEnum::Short, u"-3"},
      {[](ArrayValue& v) { v.fromULong(4, false); }, ValueEnum::ULong, u"4"},
      {[](ArrayValue& v) { v.fromUInt(5, false); }, ValueEnum::UInt, u"5"},
      {[](ArrayValue& v) { v.fromLong(-6, false); }, ValueEnum::Long, u"-6"},
      {[](ArrayValue& v) { v.fromFloat(0.5f, false); }, ValueEnum::Float, u"0.5"},
      {[](ArrayValue& v) { v.fromDouble(0.25, false); }, ValueEnum::Double, u"0.25"},
      {[](ArrayValue& v) { v.fromString("narrow", false); }, ValueEnum::String, u"narrow"},
      {[](ArrayValue& v) { v.fromWString(u"wide", false); }, ValueEnum::WString, u"wide"},
  };
  for (const Case& c : cases) {
    c.from(value);
    ASSERT_EQ(array->size(), 1u);
    EXPECT_EQ(array->getType(0), c.type);
    EXPECT_EQ(test::wideText(value), c.text);
  }
  // Writing through a null array is a fatal error, not an ordinary exception.
  EXPECT_THROW(ArrayValue(SmartPointer<Array>()).fromInt(1, false), FatalException);
}

TEST(ArrayValue, ChangesOfTheNestedArrayReachTheOuterOne) {
  SmartPointer<Array> outer(new Array());
  SmartPointer<Array> inner(new Array());
  outer->addArray(u"in", inner, noNotification);
  test::Recorder recorder(*outer);
  inner->addInt(u"x", 1, undefinedIid);
  // An Add inside the nested array reaches the outer recorder with its path prefixed by the
  // element id "in", followed by a Size event for "in".
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Add 0 x @in.x", "Size @in"}));
}

TEST(ArrayValue, ToAndFromArrayShare) {
  SmartPointer<Array> first(new Array());
  ArrayValue value(first);
  SmartPointer<Array> out;
  // toArray hands out the held array itself and not a copy.
  value.toArray(out, false);
  EXPECT_EQ(out.getBody(), first.getBody());

  SmartPointer<Array> second(new Array());
  const std::uint32_t firstCount = first->getReferenceCount();
  value.fromArray(second, false);
  EXPECT_EQ(value.getArray().getBody(), second.getBody());
  // fromArray swaps in the new array and gives up one reference to the old one.
  EXPECT_EQ(first->getReferenceCount(), firstCount - 1);
}

TEST(ArrayValue, ShallowCloneSharesCopyDoesNot) {
  SmartPointer<Array> inner = arrayOf(std::make_unique<Int>(1));
  SmartPointer<Array> array(new Array());
  array->allowDuplicateIds();
  array->appendValue(u"a", std::make_unique<Short>(2, 4, 0));
  array->appendValue(u"a", std::make_unique<ArrayValue>(inner));
  array->setIdentity(0x20012);
  array->setTypeConversionMode(Array::Force, noNotification);
  ArrayValue value(array);
  // Cleared so the test can show that flags carry over into clones and copies.
  value.setFlags(0);

  // A shallow clone shares the array.
  std::unique_ptr<ValueType> shallow = value.shallowClone();
  EXPECT_EQ(shallow->getFlags(), 0);
  SmartPointer<Array> shared;
  shallow->toArray(shared, false);
  EXPECT_EQ(shared.getBody(), array.getBody());

  // Both copy paths build a new array that keeps identity, conversion mode, the duplicate-id
  // allowance, and element quantities and flags.
  for (const std::unique_ptr<ValueType>& copy : {value.copy(), value.deepClone(false, true)}) {
    EXPECT_EQ(copy->getFlags(), 0);
    SmartPointer<Array> copied;
    copy->toArray(copied, false);
    ASSERT_NE(copied.getBody(), array.getBody());
    EXPECT_EQ(copy->compareWith(value), 0);
    EXPECT_EQ(copied->getIdentity(), 0x20012u);
    EXPECT_EQ(copied->getTypeConversionMode(), Array::Force);
    EXPECT_FALSE(copied->requiresUniqueIds());
    EXPECT_EQ(copied->getQuantityId(0), 4);
    EXPECT_EQ(copied->getFlags(0), 0);
    // Nested arrays are copied too, and hang in the copy.
    SmartPointer<Array> nested = copied->getArray(1);
    EXPECT_NE(nested.getBody(), inner.getBody());
    EXPECT_EQ(nested->getParentArray().getBody(), copied.getBody());
    nested->appendValue(std::make_unique<Int>(2));
    EXPECT_EQ(inner->size(), 1u);
    // The copied top-level array is not attached to any owner.
    EXPECT_EQ(copied->getOwner(), nullptr);
  }
}

TEST(ArrayValue, CompareByPositionWithIdentifiers) {
  // Builds an array of Ints, with an id where one is given and unnamed otherwise.
  auto make = [](std::initializer_list<std::pair<const char16_t*, std::int32_t>> elements) {
    SmartPointer<Array> array(new Array());
    for (const auto& [id, number] : elements) {
      if (id != nullptr) {
        array->appendValue(id, std::make_unique<Int>(number));
      } else {
        array->appendValue(std::make_unique<Int>(number));
      }
    }
    return ArrayValue(array);
  };
  struct Case {
    ArrayValue a;
    ArrayValue b;
    std::int32_t expected;
  };
  // The codes asserted: a shorter left array gives -21 and a longer one 21. An id on the left
  // only, or a greater left id, gives 11, and the reverse gives -11. A smaller left value of equal
  // type gives -2.
  const Case cases[] = {
      {make({{u"a", 1}, {nullptr, 2}}), make({{u"a", 1}, {nullptr, 2}}), 0},
      {make({{u"a", 1}}), make({{u"a", 1}, {u"b", 2}}), -21},
      {make({{u"a", 1}, {u"b", 2}}), make({{u"a", 1}}), 21},
      {make({{u"a", 1}}), make({{nullptr, 1}}), 11},
      {make({{nullptr, 1}}), make({{u"a", 1}}), -11},
      {make({{u"a", 1}}), make({{u"b", 1}}), -11},
      {make({{u"b", 1}}), make({{u"a", 1}}), 11},
      {make({{u"a", 1}}), make({{u"a", 2}}), -2},
      {make({}), make({}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.compare(c.b), c.expected);

  // Values of other types order by type id; nested arrays compare by content.
  ArrayValue number(arrayOf(std::make_unique<Int>(1)));
  ArrayValue text(arrayOf(std::make_unique<WStringValue>(u"1")));
  // An Int element orders before a WStringValue element, with -1.
  EXPECT_EQ(number.compare(text), -1);
  ArrayValue outer1(arrayOf(std::make_unique<ArrayValue>(arrayOf(std::make_unique<Int>(1)))));
  ArrayValue outer2(arrayOf(std::make_unique<ArrayValue>(arrayOf(std::make_unique<Int>(1)))));
  EXPECT_EQ(outer1.compare(outer2), 0);
  outer2.getArray()->getArray(0)->appendValue(std::make_unique<Int>(2));
  // A difference deep inside gives the same code as at top level.
  EXPECT_EQ(outer1.compare(outer2), -21);
}

TEST(ArrayValue, ANestedArrayHangsOnItsNode) {
  SmartPointer<Array> outer(new Array());
  SmartPointer<Array> inner(new Array());
  inner->appendValue(u"x", std::make_unique<Int>(7));
  outer->appendValue(u"first", std::make_unique<Int>(0));
  outer->appendValue(u"in", std::make_unique<ArrayValue>(inner));

  // Adding an array-holding element makes that element's node the nested array's owner and records
  // its index 1 and id "in".
  ArrayElementNode* node = outer->getLink(u"in");
  EXPECT_EQ(inner->getOwner(), static_cast<PathNode*>(node));
  EXPECT_EQ(inner->getParentArray().getBody(), outer.getBody());
  EXPECT_EQ(inner->getOwnIndex(), 1u);
  EXPECT_EQ(inner->getOwnId(), u"in");

  // resolvePath walks from the outer array into the nested one. determineInternalPath fills in the
  // path from the root and returns that root.
  auto* x = dynamic_cast<ArrayElementNode*>(outer->resolvePath(path(u"in.x")));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->getArray(), inner.getBody());
  SharedWStringList internal;
  EXPECT_EQ(x->determineInternalPath(internal, nullptr), static_cast<PathNode*>(outer.getBody()));
  EXPECT_EQ(internal.join(), u"in.x");

  // A second holder of the same array does not take its back pointer.
  SmartPointer<Array> other(new Array());
  other->appendValue(u"again", std::make_unique<ArrayValue>(inner));
  EXPECT_EQ(inner->getOwner(), static_cast<PathNode*>(node));

  // Letting the value go, and destroying the tree, leave the nested array without owner.
  outer.release();
  EXPECT_EQ(inner->getOwner(), nullptr);
  EXPECT_EQ(inner->size(), 1u);
}

// changeOwner(new, expected) succeeds only when the current owner equals expected and differs from
// new.
TEST(ArrayValue, TreeOperations) {
  SmartPointer<Array> inner(new Array());
  ArrayValue value(inner);
  SmartPointer<Array> a(new Array());
  SmartPointer<Array> b(new Array());
  EXPECT_TRUE(value.changeOwner(a.getBody(), nullptr));
  EXPECT_EQ(inner->getOwner(), static_cast<PathNode*>(a.getBody()));
  // Only from the expected owner, and only to another one.
  EXPECT_FALSE(value.changeOwner(b.getBody(), nullptr));
  EXPECT_FALSE(value.changeOwner(a.getBody(), a.getBody()));
  EXPECT_TRUE(value.changeOwner(nullptr, a.getBody()));
  EXPECT_EQ(inner->getOwner(), nullptr);
  EXPECT_TRUE(value.setOwner(b.getBody()));
  // Setting the owner it already has returns false.
  EXPECT_FALSE(value.setOwner(b.getBody()));
  EXPECT_TRUE(value.setOwner(nullptr));
  // An empty path resolves to the held array itself.
  EXPECT_EQ(value.resolvePathFrom(SharedWStringList(), 0), static_cast<PathNode*>(inner.getBody()));
}

TEST(ArrayValue, WithoutArray) {
  ArrayValue value{SmartPointer<Array>()};
  // With no array held, owner and path queries report failure or null, and toArray overwrites the
  // out pointer with null.
  EXPECT_EQ(value.getClassUid(), 0u);
  EXPECT_EQ(value.getTypeInfo(), TypeInfo::forType(151));
  EXPECT_FALSE(value.changeOwner(nullptr, nullptr));
  EXPECT_FALSE(value.setOwner(nullptr));
  EXPECT_EQ(value.resolvePathFrom(SharedWStringList(), 0), nullptr);
  SmartPointer<Array> out(new Array());
  value.toArray(out, false);
  EXPECT_FALSE(out.isValid());
  // The copies keep the missing array.
  for (const std::unique_ptr<ValueType>& copy : {value.copy(), value.shallowClone()}) {
    SmartPointer<Array> copied;
    copy->toArray(copied, false);
    EXPECT_FALSE(copied.isValid());
  }
  // Two values without arrays compare equal, but comparing against a real array is fatal.
  EXPECT_EQ(value.compare(ArrayValue(SmartPointer<Array>())), 0);
  // What must reach the array is a fatal error.
  EXPECT_THROW(value.toInt(true), FatalException);
  EXPECT_THROW(test::wideText(value), FatalException);
  EXPECT_THROW(value.isArrayOfKind(0x20018), FatalException);
  EXPECT_THROW(value.compare(ArrayValue()), FatalException);

  // An element holding it is a node all the same.
  SmartPointer<Array> array(new Array());
  array->appendValue(u"none", std::make_unique<ArrayValue>(SmartPointer<Array>()));
  EXPECT_TRUE(array->getLink(u"none")->isNode());
}

}  // namespace
}  // namespace zor::base
