/*
 * Checks the shared behaviour of values: the mapping between type names and type ids in ValueEnum,
 * the refusals that ValueType raises by default for conversions, references and quantities, the
 * used flag, cloning, ordering across classes and the TypeInfo descriptor. FakeValue supplies only
 * the pure members, so every other call reaches the ValueType defaults, while Int, Double, Bool
 * and Long show how real values behave. Each refusal is caught with raised and matched through
 * describe, which joins reason number, function, class and file into one text.
 */
#include "zor/base/value/valuetype.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::describe;
using zor::test::raised;

// Implements only what ValueType leaves pure; the type id, class uid and the class of the copies are
// set by the test.
class FakeValue final : public ValueType {
 public:
  // The defaults give a Storable value with uid 0, which is what most tests here use; the
  // class-uid test passes its own uid.
  explicit FakeValue(std::int32_t type = ValueEnum::Storable, Uid uid = 0) : type_(type), uid_(uid) {}

  void fromString(const char*, bool) override {}
  void fromWString(const char16_t*, bool) override {}
  std::int32_t getType() const override { return type_; }
  std::string& toString(std::string& out) const override { return out = "fake"; }
  WString& toWString(WString& out) const override { return out = u"fake"; }
  Uid getClassUid() const override { return uid_; }
  // The copy reports copyType_ as its type, so a test can make it disagree with the original's
  // type. With copyType_ 0 the answer is nullptr, which clone must also refuse.
  std::unique_ptr<ValueType> copy() const override {
    if (copyType_ == 0) return nullptr;
    auto result = std::make_unique<FakeValue>(copyType_, uid_);
    // The copy keeps copyType_, so copies of copies report the same type.
    result->copyType_ = copyType_;
    return result;
  }
  // This uses type_ rather than copyType_ and does not pass the uid on.
  std::unique_ptr<ValueType> newDerivedValueType() const override { return std::make_unique<FakeValue>(type_); }
  // The result is fixed, so compareWith between two FakeValues shows that the answer of compare is
  // passed through unchanged.
  std::int32_t compare(const ValueType&) const override { return 7; }

  // The type id of what copy() makes; 0 makes nothing.
  std::int32_t copyType_ = ValueEnum::Storable;

 private:
  std::int32_t type_;
  Uid uid_;
};

TEST(ValueEnum, NamesAndIdsRoundTrip) {
  // Each known name with its id. With true, getType must match the exact spelling, and getTypeName
  // must give back that same spelling.
  const std::vector<std::pair<std::u16string, std::int32_t>> rows = {
      {u"None", 0},     {u"Nil", 1},       {u"Bool", 11},     {u"Char", 21},      {u"UChar", 31},
      {u"WChar", 41},   {u"Short", 51},    {u"Long", 71},     {u"ULong", 81},     {u"Float", 91},
      {u"Int", 101},    {u"UInt", 111},    {u"Double", 121},  {u"String", 131},   {u"WString", 141},
      {u"Array", 151},  {u"Storable", 161}, {u"Reference", 171}};
  for (const auto& [name, id] : rows) {
    EXPECT_EQ(ValueEnum::getType(name.c_str(), true), id) << id;
    EXPECT_EQ(std::u16string(ValueEnum::getTypeName(id)), name);
  }
  // With false the name is matched without regard to case, so "bool" gives 11 and "wSTRING" gives
  // 141.
  EXPECT_EQ(ValueEnum::getType(u"bool", false), 11);
  EXPECT_EQ(ValueEnum::getType(u"wSTRING", false), 141);
}

TEST(ValueEnum, UnknownNamesAndIdsAreRefused) {
  // The exact-case lookup refuses, with reason 106, the lowercase "bool" that the case-free lookup
  // accepts, a name that is no type, the empty name and a null pointer.
  for (const char16_t* name : {u"bool", u"Integer", u"", static_cast<const char16_t*>(nullptr)}) {
    auto e = raised([&] { ValueEnum::getType(name, true); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "106 FNC_getType CLS_ValueEnum base/valueenum");
    EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000Unknown type name.");
  }
  // Ids that fall between the listed ones, such as 2, 61, 170 and 172, are refused with reason
  // 105, like the negative id and the largest int.
  for (std::int32_t id : {-1, 2, 61, 170, 172, 0x7FFFFFFF}) {
    auto e = raised([&] { ValueEnum::getTypeName(id); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "105 FNC_getTypeName CLS_ValueEnum base/valueenum") << id;
    EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000Unknown type.");
  }
}

// Every to- and from- conversion that FakeValue does not override falls to ValueType, which
// refuses with reason 6 and names the function that was called. The array only satisfies the array
// signatures.
TEST(ValueType, DefaultConversionsRefuse) {
  FakeValue value;
  SmartPointer<Array> array(new Array());
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"FNC_toBool", [&] { value.toBool(true); }},
      {"FNC_toChar", [&] { value.toChar(true); }},
      {"FNC_toUChar", [&] { value.toUChar(true); }},
      {"FNC_toWChar", [&] { value.toWChar(true); }},
      {"FNC_toShort", [&] { value.toShort(true); }},
      {"FNC_toULong", [&] { value.toULong(true); }},
      {"FNC_toInt", [&] { value.toInt(true); }},
      {"FNC_toUInt", [&] { value.toUInt(true); }},
      {"FNC_toLong", [&] { value.toLong(true); }},
      {"FNC_toDouble", [&] { value.toDouble(true); }},
      {"FNC_toFloat", [&] { value.toFloat(true); }},
      {"FNC_toArray", [&] { value.toArray(array, true); }},
      {"FNC_fromBool", [&] { value.fromBool(false, true); }},
      {"FNC_fromChar", [&] { value.fromChar(0, true); }},
      {"FNC_fromShort", [&] { value.fromShort(0, true); }},
      {"FNC_fromULong", [&] { value.fromULong(0, true); }},
      {"FNC_fromInt", [&] { value.fromInt(0, true); }},
      {"FNC_fromLong", [&] { value.fromLong(0, true); }},
      {"FNC_fromDouble", [&] { value.fromDouble(0, true); }},
      {"FNC_fromFloat", [&] { value.fromFloat(0, true); }},
      {"FNC_fromUChar", [&] { value.fromUChar(0, true); }},
      {"FNC_fromUInt", [&] { value.fromUInt(0, true); }},
      {"FNC_fromWChar", [&] { value.fromWChar(0, true); }},
      {"FNC_fromArray", [&] { value.fromArray(array, true); }},
  };
  // Each refusal stands on its own: it names the function in the row, is an error and has no
  // cause.
  for (const auto& [function, call] : calls) {
    auto e = raised(call);
    ASSERT_TRUE(e) << function;
    EXPECT_EQ(describe(*e), "6 " + function + " CLS_ValueType base/valuetype");
    EXPECT_EQ(e->getType(), logtype::Error);
    EXPECT_EQ(e->getCause(), nullptr);
  }
}

// Without overrides a value holds no reference (reason 111) and cannot take a quantity (reason
// 115). It reports quantity id 0, needs no tree node, accepts no owner, resolves no path, even
// "a.b", and takes its type name from getType.
TEST(ValueType, DefaultsOfReferencesQuantitiesAndTree) {
  FakeValue value;
  auto e = raised([&] { value.getReference(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "111 FNC_getReference CLS_ValueType base/valuetype");
  EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000Value does not contain a reference.");
  e = raised([&] { value.setQuantityId(3); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "115 FNC_setQuantityId CLS_ValueType base/valuetype");
  EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000Value is not quantifiable.");

  EXPECT_EQ(value.getQuantityId(), 0);
  EXPECT_FALSE(value.isQuantifiable());
  EXPECT_FALSE(value.needsNode());
  EXPECT_FALSE(value.changeOwner(nullptr, nullptr));
  EXPECT_FALSE(value.setOwner(nullptr));
  EXPECT_EQ(value.resolvePathFrom(SharedWStringList(u"a.b", u"."), 0), nullptr);
  EXPECT_EQ(std::u16string(value.getTypeName()), u"Storable");
}

// Both setters answer true only when the flags actually changed.
TEST(ValueType, FlagsAnswerWhetherTheyChanged) {
  Int value;
  // A new Int carries flag 4, the used flag, so clearing it with setUsed(false) leaves 0.
  EXPECT_EQ(value.getFlags(), 4);
  EXPECT_TRUE(value.isUsed());
  EXPECT_FALSE(value.setUsed(true));
  EXPECT_TRUE(value.setUsed(false));
  EXPECT_EQ(value.getFlags(), 0);
  EXPECT_FALSE(value.isUsed());
  // setFlags replaces all bits. Setting 0x83 changes a 0, so it answers true; setting the same
  // value again answers false.
  EXPECT_TRUE(value.setFlags(0x83));
  EXPECT_FALSE(value.setFlags(0x83));
  // setUsed(true) only adds bit 4: 0x83 | 0x04 gives 0x87.
  EXPECT_TRUE(value.setUsed(true));
  EXPECT_EQ(value.getFlags(), 0x87);
  // Flags given to the constructor replace the default, so Int(1, 0, 0x40) is not marked used.
  EXPECT_EQ(Int(1, 0, 0x40).getFlags(), 0x40);
}

// clone refuses with reason 10, for shallow and deep clones alike, when copy() answers a value
// whose type id differs from the original's.
TEST(ValueType, CloneRefusesACopyOfAnotherClass) {
  FakeValue value;
  value.copyType_ = ValueEnum::Int;
  for (bool deep : {false, true}) {
    auto e = raised([&] { value.clone(deep, true, false); });
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "10 FNC_clone CLS_ValueType base/valuetype");
    EXPECT_EQ(std::u16string(e->getReason()->text), u"\uE000Clone function is not implemented correctly.");
  }
  // When copy() answers nullptr, clone raises as well, here with the second argument false.
  value.copyType_ = 0;
  EXPECT_TRUE(raised([&] { value.clone(true, false, false); }));
  // Once the copy agrees with the original in type, clone hands it out.
  value.copyType_ = ValueEnum::Storable;
  EXPECT_EQ(value.clone(false, false, false)->getType(), ValueEnum::Storable);
}

// Double(2.5, 9, 0x15) sets the value, the quantity id and the flags. Shallow and deep clones keep
// all three and stay a Double.
TEST(ValueType, CloneKeepsValueQuantityAndFlags) {
  Double value(2.5, 9, 0x15);
  for (bool deep : {false, true}) {
    std::unique_ptr<ValueType> copy = value.clone(deep, true, true);
    EXPECT_NE(dynamic_cast<Double*>(copy.get()), nullptr);
    EXPECT_EQ(copy->toDouble(false), 2.5);
    EXPECT_EQ(copy->getQuantityId(), 9);
    EXPECT_EQ(copy->getFlags(), 0x15);
  }
}

// Values of different classes compare by type id alone, whatever they hold: Bool (11) comes before
// Int (101), even though true is compared with -5.
TEST(ValueType, CompareWithOrdersOtherClassesByTypeId) {
  Bool flag(true);
  Int number(-5);
  EXPECT_EQ(flag.compareWith(number), -1);
  EXPECT_EQ(number.compareWith(flag), 1);
  EXPECT_EQ(Long(1).compareWith(Int(1)), -1);  // 71 < 101
  // Within one class the answer of compare() is passed through, here FakeValue's fixed 7.
  EXPECT_EQ(FakeValue().compareWith(FakeValue()), 7);
  EXPECT_EQ(Int(3).compareWith(Int(3)), 0);
}

// For plain values getTypeInfo combines the type id with the quantity id. For a class value it
// carries the class uid and quantity id 0.
TEST(ValueType, TypeInfoOfPlainAndClassValues) {
  EXPECT_EQ(Int(7, 3).getTypeInfo(), TypeInfo::forType(ValueEnum::Int, 3));
  EXPECT_EQ(Bool().getTypeInfo(), TypeInfo::forType(ValueEnum::Bool));
  const TypeInfo ofClass = FakeValue(ValueEnum::Storable, 0x20013).getTypeInfo();
  EXPECT_EQ(ofClass.getType(), ValueEnum::Storable);
  EXPECT_EQ(ofClass.getUid(), 0x20013u);
  EXPECT_EQ(ofClass.getQuantityId(), 0);
}

// Two descriptors are equal only when type, quantity id and uid all agree; each inequality below
// changes just one of them.
TEST(TypeInfo, EqualityComparesAllFields) {
  const TypeInfo info = TypeInfo::forType(ValueEnum::Int, 3);
  EXPECT_EQ(info.getType(), 101);
  EXPECT_EQ(info.getQuantityId(), 3);
  EXPECT_EQ(info.getUid(), 0u);
  EXPECT_TRUE(info == TypeInfo(info));
  EXPECT_FALSE(info != TypeInfo(info));
  EXPECT_NE(info, TypeInfo::forType(ValueEnum::Long, 3));
  EXPECT_NE(info, TypeInfo::forType(ValueEnum::Int, 4));
  EXPECT_NE(TypeInfo::forClass(0x20013, ValueEnum::Storable), TypeInfo::forClass(0x20014, ValueEnum::Storable));
  EXPECT_EQ(TypeInfo::forClass(0x20013, ValueEnum::Storable), TypeInfo::forClass(0x20013, ValueEnum::Storable));

  // Assignment copies every field, and assigning a descriptor to itself through a reference leaves
  // it intact.
  TypeInfo assigned = TypeInfo::forType(ValueEnum::Nil);
  assigned = info;
  EXPECT_EQ(assigned, info);
  const TypeInfo& self = assigned;
  assigned = self;
  EXPECT_EQ(assigned, info);
}

// Equality is reflexive: a storable descriptor without class equals itself and its copies.
TEST(TypeInfo, StorableWithoutClassEqualsItself) {
  const TypeInfo info = TypeInfo::forType(ValueEnum::Storable, 0);
  EXPECT_TRUE(info == info);
  EXPECT_FALSE(info != info);
  EXPECT_EQ(info, TypeInfo(info));
  // A class uid on one side is enough to make the descriptors differ.
  EXPECT_NE(info, TypeInfo::forClass(0x20013, ValueEnum::Storable));
}

}  // namespace
}  // namespace zor::base
