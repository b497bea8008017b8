/*
 * Checks ValueTypeFactory::make, which builds a value of a given type id, either with its default
 * or converted from a source value. The one-argument form is tested for every type it makes and
 * for the types it refuses. The two-argument form is driven by a table of Conversion rows through
 * the target's conversion functions under the force flag, and then through array targets, array
 * sources and sources the factory does not read. Each result must carry exactly the used flag and,
 * where the target is quantifiable, the source's quantity id.
 */
#include "zor/base/value/valuetypefactory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/array/arraychanges.h"
#include "zor/base/storage/storablefakes.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::arrayOf;
using test::describe;
using test::narrowText;
using zor::test::raised;

// The same refusal, reason 88, is raised for an unsupported target and for an unsupported source.
const std::string kTypeNotSupported = "88 FNC_make CLS_ValueTypeFactory base/valuetypefactory";

// A value of a type the factory does not take, whose conversions would all succeed.
class ForeignValue final : public ValueType {
 public:
  explicit ForeignValue(std::int32_t type) : type_(type) {}
  ZOR_VALUE_TEXT_READERS
  void fromString(const char*, bool) override {}
  void fromWString(const char16_t*, bool) override {}
  std::int32_t getType() const override { return type_; }
  // toInt and both texts answer 5, so a refusal of this value cannot be blamed on a failed reading
  // of its content.
  std::int32_t toInt(bool) const override { return 5; }
  std::string& toString(std::string& out) const override { return out = "5"; }
  WString& toWString(WString& out) const override { return out = u"5"; }
  std::unique_ptr<ValueType> copy() const override { return std::make_unique<ForeignValue>(type_); }
  std::unique_ptr<ValueType> newDerivedValueType() const override { return copy(); }
  std::int32_t compare(const ValueType&) const override { return 0; }

 private:
  std::int32_t type_;
};

// Each type the factory makes, with the text of its default: the float types print "0.", Char and
// WChar a space, Nil "nil". Every default carries just the used flag and quantity id 0.
TEST(ValueTypeFactoryTest, MakesEveryValueTypeWithItsDefault) {
  struct Row {
    std::int32_t type;
    const char* text;
  };
  const Row rows[] = {
      {ValueEnum::Nil, "nil"},  {ValueEnum::Bool, "false"}, {ValueEnum::Char, " "},      {ValueEnum::UChar, "0"},
      {ValueEnum::WChar, " "},  {ValueEnum::Short, "0"},    {ValueEnum::Long, "0"},      {ValueEnum::ULong, "0"},
      {ValueEnum::Float, "0."},  {ValueEnum::Int, "0"},      {ValueEnum::UInt, "0"},      {ValueEnum::Double, "0."},
      {ValueEnum::String, ""},  {ValueEnum::WString, ""},   {ValueEnum::Array, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    std::unique_ptr<ValueType> value = ValueTypeFactory::make(row.type);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getType(), row.type);
    EXPECT_EQ(narrowText(*value), row.text);
    EXPECT_EQ(value->getFlags(), ValueType::usedFlag);
    EXPECT_EQ(value->getQuantityId(), 0);
  }
  // toArray fills the empty pointer with the array held by the default Array value, and that array
  // has no elements.
  SmartPointer<Array> array;
  ValueTypeFactory::make(ValueEnum::Array)->toArray(array, false);
  EXPECT_EQ(array->size(), 0u);
}

TEST(ValueTypeFactoryTest, RefusesTypesWithoutAValueClassOrThatItCannotMake) {
  // None, Storable and Reference are known ids that the factory makes no value for, while 61, 152
  // and -1 are not among the listed ids. All of them raise reason 88, with or without a source.
  for (std::int32_t type : {ValueEnum::None, 61, ValueEnum::Storable, ValueEnum::Reference, -1, 152}) {
    SCOPED_TRACE(type);
    auto e = raised([&] { ValueTypeFactory::make(type); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), kTypeNotSupported);
    EXPECT_EQ(e->getReason()->text, std::u16string(u"\uE000Type not supported."));
    EXPECT_EQ(e->getType(), logtype::Error);
    // The target is refused before the source is looked at.
    auto withSource = raised([&] { ValueTypeFactory::make(type, Int(5), true); });
    ASSERT_TRUE(withSource);
    EXPECT_EQ(describe(*withSource), kTypeNotSupported);
  }
}

// One conversion: target type, source, force, then either the result (type of the target, its text
// and quantity id) or the refusal ("number function class file").
struct Conversion {
  std::int32_t target;
  // Called once per row, so each row works on a fresh source.
  std::function<std::unique_ptr<ValueType>()> source;
  bool force;
  const char* text;
  QuantityId quantityId = 0;
  // An empty refusal marks a row that must succeed. Otherwise the row must be refused with this
  // text, and its text and quantityId are not checked.
  const char* refusal = "";
};

template <class V, class... A>
std::function<std::unique_ptr<ValueType>()> source(A... args) {
  return [=] { return std::make_unique<V>(args...); };
}

TEST(ValueTypeFactoryTest, ConvertsFromEverySourceTypeUnderTheForceFlag) {
  // Worked cases: forced, Double 2.5 becomes Int "2" and keeps quantity 4, while unforced the
  // Int's fromDouble refuses. Forced, Int -1 becomes UInt 4294967295, which is 2^32 - 1.
  const Conversion rows[] = {
      // Numbers keep the source's quantity id when the target is quantifiable.
      {ValueEnum::Int, source<Double>(2.5, QuantityId{4}), false, "", 0, "6 FNC_fromDouble CLS_Int base/int"},
      {ValueEnum::Int, source<Double>(2.5, QuantityId{4}), true, "2", 4},
      {ValueEnum::Double, source<Int>(7, QuantityId{3}), false, "7.", 3},
      {ValueEnum::Float, source<Short>(std::int16_t{-2}, QuantityId{9}), false, "-2.", 9},
      {ValueEnum::UInt, source<Int>(-1), false, "", 0, "6 FNC_fromInt CLS_UInt base/uint"},
      {ValueEnum::UInt, source<Int>(-1), true, "4294967295"},
      {ValueEnum::Char, source<Int>(300), false, "", 0, "6 FNC_fromInt CLS_Char base/char"},
      // A target that is not quantifiable drops the quantity.
      {ValueEnum::String, source<Int>(42, QuantityId{5}), false, "42"},
      {ValueEnum::Bool, source<Int>(1, QuantityId{5}), false, "true"},
      // Text sources go through the text readers of the target.
      {ValueEnum::Int, source<StringValue>(std::string("42")), false, "42"},
      {ValueEnum::Int, source<StringValue>(std::string("4x")), false, "", 0, "6 FNC_fromString CLS_Int base/int"},
      {ValueEnum::WChar, source<WStringValue>(WString(u"x")), false, "x"},
      {ValueEnum::WString, source<StringValue>(std::string("abc")), false, "abc"},
      {ValueEnum::String, source<Double>(2.5), false, "2.5"},
      // Characters and truth values.
      {ValueEnum::Int, source<Bool>(true), false, "1"},
      {ValueEnum::UChar, source<Char>('A'), false, "65"},
      {ValueEnum::String, source<WChar>(u'z'), false, "z"},
      // Nil leaves the default; only zero goes into Nil without force.
      {ValueEnum::Bool, source<Nil>(), false, "false"},
      {ValueEnum::WString, source<Nil>(), false, ""},
      {ValueEnum::Nil, source<Int>(0), false, "nil"},
      {ValueEnum::Nil, source<Int>(5), false, "", 0, "6 FNC_fromInt CLS_Nil base/nil"},
      {ValueEnum::Nil, source<Int>(5), true, "nil"},
  };
  for (const Conversion& row : rows) {
    std::unique_ptr<ValueType> from = row.source();
    // The trace shows the target id, the source's text and the force, since a failing row would
    // otherwise not say which one it was.
    SCOPED_TRACE(std::to_string(row.target) + " from " + narrowText(*from) + (row.force ? " forced" : ""));
    // A refused row must raise exactly its description, and nothing else about it is checked.
    if (*row.refusal != '\0') {
      auto e = raised([&] { ValueTypeFactory::make(row.target, *from, row.force); });
      ASSERT_TRUE(e);
      EXPECT_EQ(describe(*e), row.refusal);
      continue;
    }
    // A converted value must carry the target's type, the expected text and quantity id, and
    // exactly the used flag.
    std::unique_ptr<ValueType> value = ValueTypeFactory::make(row.target, *from, row.force);
    EXPECT_EQ(value->getType(), row.target);
    EXPECT_EQ(narrowText(*value), row.text);
    EXPECT_EQ(value->getQuantityId(), row.quantityId);
    EXPECT_EQ(value->getFlags(), ValueType::usedFlag);
  }
}

// Storable and Reference sources are refused with reason 88, forced or not, even though
// ForeignValue's conversions would answer.
TEST(ValueTypeFactoryTest, RefusesSourcesItCannotRead) {
  // Even a source whose conversions would succeed.
  for (std::int32_t type : {ValueEnum::Storable, ValueEnum::Reference}) {
    ForeignValue foreign(type);
    for (bool force : {false, true}) {
      auto e = raised([&] { ValueTypeFactory::make(ValueEnum::Int, foreign, force); });
      ASSERT_TRUE(e);
      EXPECT_EQ(describe(*e), kTypeNotSupported);
    }
  }
}

// make leaves the source as it was, and the result keeps its own quantity id: changing it to 8
// leaves the source at 4.
TEST(ValueTypeFactoryTest, LeavesTheSourceUnchanged) {
  Double from(2.5, 4);
  std::unique_ptr<ValueType> value = ValueTypeFactory::make(ValueEnum::Int, from, true);
  EXPECT_EQ(narrowText(from), "2.5");
  EXPECT_EQ(from.getQuantityId(), 4);
  value->setQuantityId(8);
  EXPECT_EQ(from.getQuantityId(), 4);
}

// Hands out, through toArray, the array held by an array value; the pointer stays empty until
// toArray fills it.
SmartPointer<Array> arrayIn(const ValueType& value) {
  SmartPointer<Array> array;
  value.toArray(array, false);
  return array;
}

// A scalar source becomes the single element of a new array. Its quantity id 3 goes to that
// element, while the array value itself keeps quantity id 0.
TEST(ValueTypeFactoryTest, MakesArrayValuesWithTheQuantityOnTheirElement) {
  std::unique_ptr<ValueType> value = ValueTypeFactory::make(ValueEnum::Array, Int(5, 3), false);
  ASSERT_EQ(value->getType(), ValueEnum::Array);
  SmartPointer<Array> array = arrayIn(*value);
  ASSERT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getType(0), ValueEnum::Int);
  EXPECT_EQ(array->getInt(0), 5);
  EXPECT_EQ(array->getQuantityId(0), 3);
  EXPECT_EQ(value->getQuantityId(), 0);

  // An element that is not quantifiable takes no quantity.
  array = arrayIn(*ValueTypeFactory::make(ValueEnum::Array, StringValue(std::string("abc")), true));
  ASSERT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getString(0), "abc");
  EXPECT_EQ(array->getQuantityId(0), 0);
}

// Nil gives an empty array with or without force, just as it gives the default for the other
// targets.
TEST(ValueTypeFactoryTest, MakesAnEmptyArrayFromNil) {
  for (bool force : {false, true}) {
    std::unique_ptr<ValueType> value = ValueTypeFactory::make(ValueEnum::Array, Nil(), force);
    ASSERT_EQ(value->getType(), ValueEnum::Array);
    EXPECT_EQ(arrayIn(*value)->size(), 0u);
  }
}

// An ArrayValue source is not copied: the result's array has the same body, and its elements keep
// quantity ids 4 and 7.
TEST(ValueTypeFactoryTest, ArrayFromArrayValueSharesTheSourceArrayAndLeavesItsQuantities) {
  ArrayValue from(arrayOf(Int(5, 4), Double(1.5, 7)));
  // The source's listeners hear nothing (a quantity set to its own value would still be announced).
  test::Recorder recorder(*from.getArray());
  std::unique_ptr<ValueType> value = ValueTypeFactory::make(ValueEnum::Array, from, false);
  SmartPointer<Array> array = arrayIn(*value);
  EXPECT_EQ(array.getBody(), from.getArray().getBody());
  EXPECT_EQ(array->size(), 2u);
  EXPECT_EQ(array->getQuantityId(0), 4);
  EXPECT_EQ(array->getQuantityId(1), 7);
  // No notification reached the recorder, so make did not write to the quantities of the shared
  // array.
  EXPECT_TRUE(recorder.texts.empty());

  // An empty ArrayValue gives an empty array.
  ArrayValue empty;
  EXPECT_EQ(arrayIn(*ValueTypeFactory::make(ValueEnum::Array, empty, false))->size(), 0u);
}

TEST(ValueTypeFactoryTest, ReadsArrayValuesThroughTheTargetsArrayConversion) {
  // The array value itself carries no quantity: the result has quantity id 0.
  std::unique_ptr<ValueType> value = ValueTypeFactory::make(ValueEnum::Int, ArrayValue(arrayOf(Int(5, 4))), false);
  EXPECT_EQ(narrowText(*value), "5");
  EXPECT_EQ(value->getQuantityId(), 0);

  // Int's fromArray refuses an array of Long without force; with force the 5 inside is read.
  ArrayValue longs(arrayOf(Long(5)));
  auto e = raised([&] { ValueTypeFactory::make(ValueEnum::Int, longs, false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromArray CLS_Int base/int");
  EXPECT_EQ(narrowText(*ValueTypeFactory::make(ValueEnum::Int, longs, true)), "5");

  // Forced, an empty array value gives the Double default "0.", and a one-element WString array
  // gives its text.
  EXPECT_EQ(narrowText(*ValueTypeFactory::make(ValueEnum::Double, ArrayValue(), true)), "0.");
  EXPECT_EQ(narrowText(*ValueTypeFactory::make(ValueEnum::WString, ArrayValue(arrayOf(WStringValue(u"w"))), false)),
            "w");
}

// A StorableValue holding a test::Sample is refused for scalar, array and text targets alike, even
// with force.
TEST(ValueTypeFactoryTest, RefusesStorableValues) {
  StorableValue from(SmartPointer<Storable>(new test::Sample(u"a", 1)));
  for (std::int32_t target : {ValueEnum::Int, ValueEnum::Array, ValueEnum::WString}) {
    auto e = raised([&] { ValueTypeFactory::make(target, from, true); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), kTypeNotSupported);
  }
}

}  // namespace
}  // namespace zor::base
