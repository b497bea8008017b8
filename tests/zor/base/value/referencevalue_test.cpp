/*
 * Checks ReferenceValue, a value type that wraps a Reference and forwards reads and writes to
 * whatever that reference resolves to in an Array tree. The fixture builds a root Array. Its
 * helpers make either an ArrayElementReference that expects a given TypeInfo or a plain Reference
 * that carries only a path, and both use root as their base. Plain references show their path as
 * text and refuse every basic conversion, while element references convert through the element
 * they reach. Further tests cover copies, comparison, quantities, ownership and strict-mode reads
 * by the Array.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/link/linkfakes.h"
#include "zor/base/link/pathlists.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::itemsOf;
using test::narrowText;
using test::pathOf;
using test::wideText;
using zor::test::raised;

// root: "e" Int 5, "q" Int 12 with quantity 7, "d" Double 2.5.
class ReferenceValueTest : public ::testing::Test {
 protected:
  // Appending in this order gives e index 0, q index 1 and d index 2, which
  // StrictReadsReadThroughTheReferencesType relies on when it reads by index.
  ReferenceValueTest() {
    root->appendValue(u"e", std::make_unique<Int>(5));
    root->appendValue(u"q", std::make_unique<Int>(12, QuantityId{7}));
    root->appendValue(u"d", std::make_unique<Double>(2.5));
  }

  // A value holding a reference to the element `id` of root that expects `type`.
  std::unique_ptr<ReferenceValue> elementValue(const WString& id, const TypeInfo& type) const {
    // The reference's base is root's body, so the one-item path names a direct element of root.
    return std::make_unique<ReferenceValue>(ArrayElementReference(type, pathOf({id}), root.getBody(), 1));
  }

  // Unlike elementValue, the reference built here has no expected type, so it only records a path
  // under root.
  std::unique_ptr<ReferenceValue> plainValue(std::initializer_list<WString> path) const {
    Reference reference(root.getBody());
    reference.setPath(pathOf(path));
    return std::make_unique<ReferenceValue>(reference);
  }

  // Every test gets a fresh root, so writes made through a reference in one test never reach
  // another.
  SmartPointer<Array> root{new Array()};
};

// A default value has no base, so nothing can resolve and its text is empty rather than a path; it
// still reports needsNode.
TEST(ReferenceValue, DefaultHoldsAPlainReferenceWithoutBase) {
  ReferenceValue value;
  EXPECT_EQ(value.getType(), ValueEnum::Reference);
  EXPECT_EQ(WString(value.getTypeName()), u"Reference");
  EXPECT_EQ(value.getFlags(), ValueType::usedFlag);
  EXPECT_TRUE(value.needsNode());
  ASSERT_NE(value.getReference(), nullptr);
  EXPECT_EQ(value.getReference()->getClassId(), classid::Reference);
  EXPECT_EQ(value.getReference()->getKind(), 1);
  EXPECT_EQ(value.getReference()->getBase(), nullptr);
  EXPECT_EQ(wideText(value), u"");
  EXPECT_FALSE(value.isQuantifiable());
  EXPECT_EQ(value.getQuantityId(), 0);

  // The derived value gets its own Reference object instead of sharing this one.
  std::unique_ptr<ValueType> fresh = value.newDerivedValueType();
  EXPECT_EQ(fresh->getType(), ValueEnum::Reference);
  EXPECT_NE(fresh->getReference(), value.getReference());
}

TEST_F(ReferenceValueTest, APlainReferenceIsItsPathAsText) {
  std::unique_ptr<ReferenceValue> valueHolder = plainValue({u"a", u"b"});
  ReferenceValue& value = *valueHolder;
  EXPECT_EQ(wideText(value), u"a.b");
  EXPECT_EQ(narrowText(value), "a.b");

  // Parsing text replaces the path, split on dots: "p.q.[2]" gives three items with the bracket
  // kept whole, and no resolution is attempted.
  value.fromWString(u"x.y", false);
  EXPECT_EQ(itemsOf(value.getReference()->getPath()), (std::vector<WString>{u"x", u"y"}));
  value.fromString("p.q.[2]", false);
  EXPECT_EQ(itemsOf(value.getReference()->getPath()), (std::vector<WString>{u"p", u"q", u"[2]"}));
  EXPECT_TRUE(value.getReference()->isUnresolved());

  // A linked reference tells its target's path.
  value.fromWString(u"q", false);
  // Forcing the link resolves against root; the text then comes from the target's path, which for
  // q is the same single item.
  value.getReference()->getLinkedItem();
  EXPECT_EQ(wideText(value), u"q");
}

TEST_F(ReferenceValueTest, APlainReferenceRefusesConversions) {
  std::unique_ptr<ReferenceValue> valueHolder = plainValue({u"e"});
  ReferenceValue& value = *valueHolder;
  SmartPointer<Array> array(new Array());
  // Each entry pairs a call with the function record its exception must name; toInt is called with
  // false to show the flag does not change the refusal.
  const struct {
    const FunctionRecord* function;
    std::function<void()> call;
  } cases[] = {
      {&FNC_toBool, [&] { value.toBool(true); }},
      {&FNC_toChar, [&] { value.toChar(true); }},
      {&FNC_toUChar, [&] { value.toUChar(true); }},
      {&FNC_toWChar, [&] { value.toWChar(true); }},
      {&FNC_toShort, [&] { value.toShort(true); }},
      {&FNC_toULong, [&] { value.toULong(true); }},
      {&FNC_toInt, [&] { value.toInt(false); }},
      {&FNC_toUInt, [&] { value.toUInt(true); }},
      {&FNC_toLong, [&] { value.toLong(true); }},
      {&FNC_toDouble, [&] { value.toDouble(true); }},
      {&FNC_toFloat, [&] { value.toFloat(true); }},
      {&FNC_toArray, [&] { value.toArray(array, true); }},
      {&FNC_fromBool, [&] { value.fromBool(true, true); }},
      {&FNC_fromChar, [&] { value.fromChar('c', true); }},
      {&FNC_fromShort, [&] { value.fromShort(1, true); }},
      {&FNC_fromULong, [&] { value.fromULong(1, true); }},
      {&FNC_fromInt, [&] { value.fromInt(1, true); }},
      {&FNC_fromLong, [&] { value.fromLong(1, true); }},
      {&FNC_fromDouble, [&] { value.fromDouble(1, true); }},
      {&FNC_fromFloat, [&] { value.fromFloat(1, true); }},
      {&FNC_fromUChar, [&] { value.fromUChar(1, true); }},
      {&FNC_fromUInt, [&] { value.fromUInt(1, true); }},
      {&FNC_fromWChar, [&] { value.fromWChar(u'w', true); }},
      {&FNC_fromArray, [&] { value.fromArray(array, true); }},
  };
  // SCOPED_TRACE labels a failing case by its function name; every entry must raise
  // MSG_InvalidReferenceType from CLS_ReferenceValue.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function->name);
    std::optional<Exception> failure = raised(c.call);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidReferenceType);
    EXPECT_EQ(failure->getReasonText(), u"Invalid reference type.");
    EXPECT_EQ(failure->getFunction(), c.function);
    EXPECT_EQ(failure->getClass(), &CLS_ReferenceValue);
    EXPECT_STREQ(failure->getFile(), "base/referencevalue");
  }
  // Nothing was resolved or changed on the way.
  EXPECT_FALSE(value.getReference()->isLinked());
  EXPECT_EQ(root->getInt(u"e"), 5);
}

TEST_F(ReferenceValueTest, AnElementReferenceStandsForTheElementsValue) {
  std::unique_ptr<ReferenceValue> valueHolder = elementValue(u"e", TypeInfo::forType(ValueEnum::Int));
  ReferenceValue& value = *valueHolder;
  // Reading resolves the reference to element e and converts its Int value.
  EXPECT_EQ(value.toInt(false), 5);
  EXPECT_TRUE(value.getReference()->isLinked());
  EXPECT_EQ(value.toDouble(false), 5.0);
  EXPECT_EQ(wideText(value), u"5");

  // Writes change the target element, not the path: after "10" the path is still the single item
  // e, unlike the plain reference, whose text input replaced its path.
  value.fromInt(8, false);
  EXPECT_EQ(root->getInt(u"e"), 8);
  value.fromWString(u"9", false);
  EXPECT_EQ(root->getInt(u"e"), 9);
  value.fromString("10", false);
  EXPECT_EQ(narrowText(value), "10");
  EXPECT_EQ(itemsOf(value.getReference()->getPath()), std::vector<WString>{u"e"});

  // The element's own refusal passes unchanged.
  std::optional<Exception> failure = raised([&] { value.fromWString(u"x", false); });
  ASSERT_TRUE(failure.has_value());
  // Int rejects "x", so the exception names CLS_Int, and e keeps the 10 written just before.
  EXPECT_EQ(failure->getClass(), &CLS_Int);
  EXPECT_EQ(root->getInt(u"e"), 10);

  // A reference that does not resolve raises its own error.
  std::unique_ptr<ReferenceValue> missingHolder = elementValue(u"zz", TypeInfo::forType(ValueEnum::Int));
  ReferenceValue& missing = *missingHolder;
  failure = raised([&] { missing.toInt(true); });
  ASSERT_TRUE(failure.has_value());
  // Resolution failure comes from the strict reference class, not from ReferenceValue.
  EXPECT_EQ(failure->getReason(), &MSG_UnableToResolvePath);
  EXPECT_EQ(failure->getClass(), &CLS_StrictReference);
}

TEST_F(ReferenceValueTest, CopiesAreLinkedOrCarryThePath) {
  std::unique_ptr<ReferenceValue> valueHolder = elementValue(u"d", TypeInfo::forType(ValueEnum::Double));
  ReferenceValue& value = *valueHolder;
  // Clearing the flags shows that copies keep the source's flags rather than taking defaults.
  value.setFlags(0);
  // Linking first lets each copy be checked against the same resolved target.
  LinkParentBase* target = value.getReference()->getLinkedItem();

  // All four copy routes yield a new ArrayElementReference object that is already linked to the
  // same target.
  for (const std::unique_ptr<ValueType>& copy : {value.copy(), value.shallowClone(), value.deepClone(true, false),
                                                 value.clone(true, false, false)}) {
    ASSERT_EQ(copy->getType(), ValueEnum::Reference);
    EXPECT_EQ(copy->getFlags(), 0);
    EXPECT_NE(copy->getReference(), value.getReference());
    EXPECT_EQ(copy->getReference()->getClassId(), classid::ArrayElementReference);
    EXPECT_EQ(copy->getReference()->getLinkTarget(), target);
  }

  // With false the copy keeps only the path d; it starts unlinked and resolves again on its first
  // read, giving 2.5.
  ReferenceValue unlinked(value, false);
  EXPECT_EQ(unlinked.getFlags(), 0);
  EXPECT_EQ(unlinked.getReference()->getClassId(), classid::ArrayElementReference);
  EXPECT_FALSE(unlinked.getReference()->isLinked());
  EXPECT_EQ(itemsOf(unlinked.getReference()->getPath()), std::vector<WString>{u"d"});
  EXPECT_EQ(unlinked.toDouble(false), 2.5);

  LinkChild notAReference;
  // A LinkChild that is not a reference cannot back a ReferenceValue; construction raises
  // FatalException.
  EXPECT_THROW(ReferenceValue{notAReference}, FatalException);
}

TEST_F(ReferenceValueTest, CompareIsNotSupported) {
  std::unique_ptr<ReferenceValue> aHolder = plainValue({u"e"});
  ReferenceValue& a = *aHolder;
  std::unique_ptr<ReferenceValue> bHolder = plainValue({u"e"});
  ReferenceValue& b = *bHolder;
  // Comparing two references to the same path still raises MSG_FunctionNotImplemented attributed
  // to FNC_compare.
  std::optional<Exception> failure = raised([&] { a.compare(b); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FunctionNotImplemented);
  EXPECT_EQ(failure->getReasonText(), u"\uE000Function not implemented.");
  EXPECT_EQ(failure->getFunction(), &FNC_compare);
  EXPECT_EQ(failure->getClass(), &CLS_ReferenceValue);
  EXPECT_THROW(a.compareWith(b), Exception);
}

TEST_F(ReferenceValueTest, TheQuantityIsTheTargets) {
  // The quantity 7 comes from the expected TypeInfo, so the strict reference answers without
  // resolving and stays unlinked.
  std::unique_ptr<ReferenceValue> strictHolder = elementValue(u"q", TypeInfo::forType(ValueEnum::Int, 7));
  ReferenceValue& strict = *strictHolder;
  EXPECT_TRUE(strict.isQuantifiable());
  EXPECT_EQ(strict.getQuantityId(), 7);
  EXPECT_FALSE(strict.getReference()->isLinked());

  std::unique_ptr<ReferenceValue> plainHolder = plainValue({u"q"});
  ReferenceValue& plain = *plainHolder;
  // A plain reference reports q's quantity 7 and a Reference TypeInfo carrying it, yet its lookup
  // does not leave it linked.
  EXPECT_TRUE(plain.isQuantifiable());
  EXPECT_EQ(plain.getQuantityId(), 7);
  EXPECT_EQ(plain.getTypeInfo(), TypeInfo::forType(ValueEnum::Reference, 7));
  EXPECT_FALSE(plain.getReference()->isLinked());

  std::unique_ptr<ReferenceValue> missingHolder = plainValue({u"zz"});
  ReferenceValue& missing = *missingHolder;
  // With no target there is no quantity, and setting one is refused.
  EXPECT_FALSE(missing.isQuantifiable());
  EXPECT_EQ(missing.getQuantityId(), 0);
  std::optional<Exception> failure = raised([&] { missing.setQuantityId(3); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ValueIsNotQuantifiable);
}

TEST_F(ReferenceValueTest, LinkedValueOrNull) {
  std::unique_ptr<ReferenceValue> plainHolder = plainValue({u"d"});
  ReferenceValue& plain = *plainHolder;
  // Unlike the quantity queries, this lookup leaves the reference linked; a path that does not
  // resolve gives nullptr instead of raising.
  EXPECT_EQ(plain.getLinkedValueOrNull(), root->getValue(u"d"));
  EXPECT_TRUE(plain.getReference()->isLinked());
  EXPECT_EQ(plainValue({u"zz"})->getLinkedValueOrNull(), nullptr);
}

TEST_F(ReferenceValueTest, TheOwnerIsTheReferencesBackPointer) {
  ReferenceValue value;
  test::RecordingNode node;
  // The first argument is the new owner and the result tells whether the owner changed: null to
  // null is false, null to node true, node to node false, node to null true.
  EXPECT_FALSE(value.changeOwner(nullptr, nullptr));
  EXPECT_TRUE(value.changeOwner(&node, nullptr));
  EXPECT_EQ(value.getReference()->getOwner(), &node);
  EXPECT_FALSE(value.changeOwner(&node, nullptr));
  EXPECT_TRUE(value.changeOwner(nullptr, &node));
  EXPECT_EQ(value.getReference()->getOwner(), nullptr);
  EXPECT_TRUE(value.setOwner(&node));
  EXPECT_FALSE(value.setOwner(&node));

  // Held by an array, the element becomes a node that owns the reference.
  root->appendValue(u"r", std::make_unique<ReferenceValue>());
  // Appending to an Array makes the element's node the reference's owner, so the internal path is
  // the element name r.
  EXPECT_EQ(root->getValue(u"r")->getReference()->getOwner(), static_cast<PathNode*>(root->getLink(u"r")));
  SharedWStringList path;
  root->getValue(u"r")->getReference()->determineInternalPath(path, nullptr);
  EXPECT_EQ(itemsOf(path), std::vector<WString>{u"r"});
}

TEST_F(ReferenceValueTest, StrictReadsReadThroughTheReferencesType) {
  root->appendValue(u"r", elementValue(u"e", TypeInfo::forType(ValueEnum::Int)));
  root->appendValue(u"p", plainValue({u"d"}));
  root->appendValue(u"z", plainValue({u"zz"}));
  // Strict mode makes the Array check the stored type before it converts a value.
  root->setTypeConversionMode(Array::Strict, noNotification);

  EXPECT_EQ(root->getInt(u"r"), 5);
  // Index 3 is r (e, q and d fill 0 to 2); its expected Int type does not match Double, so the
  // Array refuses.
  std::optional<Exception> failure = raised([&] { root->getDouble(3u); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_IncompatibleTypes);

  // A plain reference reads as its target's type, but refuses the conversion itself.
  failure = raised([&] { root->getDouble(4u); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_InvalidReferenceType);

  // A target that cannot be found gives no type.
  failure = raised([&] { root->getInt(u"z"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_TypeInformationUnavailable);
  EXPECT_EQ(failure->getClass(), &CLS_Array);
}

}  // namespace
}  // namespace zor::base
