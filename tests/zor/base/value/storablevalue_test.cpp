/*
 * Checks StorableValue, a value type that holds a SmartPointer<Storable> and presents it through
 * ValueType: texts, TypeInfo taken from the storable's class, array round trips, sharing through
 * setStorable and getStorable, copies and comparison by identity. NodeStorable is both a Storable
 * and a LinkParent and shows that only such a storable needs an owning node in an Array tree. The
 * last test covers Array's getStorable lookups and how their failures wrap the value's own.
 */
#include "zor/base/value/storablevalue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "zor/base/storage/storablefakes.h"
#include "zor/base/value/valuetesthelpers.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/event/event.h"
#include "zor/base/link/linkparent.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"

namespace zor::base {
namespace {

using test::describe;
using test::ForgetfulSample;
using test::PlainStorable;
using zor::test::raised;
using test::Sample;

// A storable that is itself a node of the tree.
class NodeStorable : public Storable, public LinkParent {
  // Only tree participation is tested, so write and read do nothing.
  ZOR_IDENTITY(0x20017, u"NodeStorable", Storable)
 public:
  void write(Array&) override {}
  void read(Array&, bool) override {}
  // Resolves to itself only when index has consumed the whole path; any remaining item gives
  // nullptr.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override {
    return index == path.size() ? static_cast<LinkParent*>(this) : nullptr;
  }

 protected:
  // A clone is a new empty NodeStorable of the same class.
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new NodeStorable()); }
};

// getStorable fills out and returns it; for a value without a storable it raises instead, as
// WithoutStorable shows.
SmartPointer<Storable> heldBy(const ValueType& value) {
  SmartPointer<Storable> out;
  return value.getStorable(out);
}

// Without a storable, text input is ignored rather than raised, the text is just the type name,
// and every copy route keeps that state.
TEST(StorableValue, WithoutStorable) {
  StorableValue value;
  EXPECT_EQ(value.getType(), 161);
  EXPECT_EQ(WString(value.getTypeName()), u"Storable");
  EXPECT_EQ(value.getFlags(), 4);
  EXPECT_EQ(test::wideText(value), u"Storable");
  EXPECT_EQ(test::narrowText(value), "Storable");
  value.fromString("anything", true);
  value.fromWString(u"anything", false);
  EXPECT_EQ(value.getClassUid(), 0u);
  EXPECT_EQ(value.getTypeInfo(), TypeInfo::forType(161));
  EXPECT_FALSE(value.needsNode());
  EXPECT_FALSE(value.changeOwner(nullptr, nullptr));
  EXPECT_EQ(value.resolvePathFrom(SharedWStringList(), 0), nullptr);
  EXPECT_FALSE(value.isQuantifiable());
  for (const std::unique_ptr<ValueType>& copy : {value.copy(), value.shallowClone(), value.newDerivedValueType()}) {
    EXPECT_EQ(copy->getType(), 161);
    EXPECT_EQ(test::wideText(*copy), u"Storable");
  }
  // Two empty values compare equal.
  EXPECT_EQ(value.compare(StorableValue()), 0);

  // Asking for the storable when none is held raises FatalException with MSG_SmartPointerNotValid.
  try {
    heldBy(value);
    ADD_FAILURE() << "nothing raised";
  } catch (const FatalException& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_SmartPointerNotValid);
  }
  SmartPointer<Array> array;
  EXPECT_THROW(value.toArray(array, false), FatalException);
  EXPECT_THROW(value.fromArray(SmartPointer<Array>(new Array()), false), FatalException);
}

// The basic conversions fall back to ValueType's refusal, so the exception names CLS_ValueType and
// base/valuetype rather than StorableValue.
TEST(StorableValue, TheBasicConversionsRefuse) {
  StorableValue value(SmartPointer<Storable>(new Sample()));
  EXPECT_EQ(describe(*raised([&] { value.toInt(true); })), "6 FNC_toInt CLS_ValueType base/valuetype");
  EXPECT_EQ(describe(*raised([&] { value.fromBool(true, true); })), "6 FNC_fromBool CLS_ValueType base/valuetype");
}

TEST(StorableValue, TextsAndIdentity) {
  StorableValue plain(SmartPointer<Storable>(new PlainStorable()));
  EXPECT_EQ(test::wideText(plain), u"Storable131091");
  EXPECT_EQ(test::narrowText(plain), "Storable131091");
  // The TypeInfo comes from the storable's class together with the Storable value type.
  EXPECT_EQ(plain.getTypeInfo(), TypeInfo::forClass(0x20013, 161));

  StorableValue sample(SmartPointer<Storable>(new Sample()));
  EXPECT_EQ(test::wideText(sample), u"Storable6488065");
  EXPECT_EQ(sample.getClassUid(), test::sampleUid);
}

TEST(StorableValue, ArrayFormsRoundTrip) {
  SmartPointer<Storable> stored(new Sample(u"n", 4, true));
  StorableValue value(stored);
  SmartPointer<Array> array;
  // toArray creates the array, which was invalid before, tagged with the storable's class id and
  // holding its fields.
  value.toArray(array, false);
  ASSERT_TRUE(array.isValid());
  EXPECT_EQ(array->getIdentity(), test::sampleUid);
  EXPECT_EQ(array->getInt(u"count"), 4);

  // Editing count in the array before fromArray shows that the target Sample reads the array, not
  // the first storable.
  array->getValue(u"count")->fromInt(9, false);
  SmartPointer<Storable> target(new Sample());
  StorableValue other(target);
  other.fromArray(array, false);
  auto* sample = dynamic_cast<Sample*>(target.getBody());
  EXPECT_EQ(sample->name, u"n");
  EXPECT_EQ(sample->count, 9);
  EXPECT_TRUE(sample->enabled);
  // The value asks the storable to announce its change.
  EXPECT_TRUE(sample->lastNotify);
}

TEST(StorableValue, GetAndSetShare) {
  SmartPointer<Storable> first(new Sample());
  SmartPointer<Storable> second(new Sample());
  StorableValue value(first);
  EXPECT_EQ(heldBy(value).getBody(), first.getBody());
  value.setStorable(second);
  EXPECT_EQ(heldBy(value).getBody(), second.getBody());
  // The first Sample is now held only by its local pointer; the second is held by both its local
  // pointer and the value.
  EXPECT_EQ(first->getReferenceCount(), 1u);
  EXPECT_EQ(second->getReferenceCount(), 2u);
}

TEST(StorableValue, Copies) {
  // Counting live Samples proves every clone made in the block is freed when the block ends.
  const int before = Sample::live();
  {
    SmartPointer<Storable> stored(new Sample(u"c", 1));
    StorableValue value(stored);
    value.setFlags(0);

    // A shallow clone shares the same storable, while copy and deepClone below clone it into a new
    // Sample with the same name.
    std::unique_ptr<ValueType> shallow = value.shallowClone();
    EXPECT_EQ(heldBy(*shallow).getBody(), stored.getBody());
    EXPECT_EQ(shallow->getFlags(), 0);

    for (const std::unique_ptr<ValueType>& copy : {value.copy(), value.deepClone(true, false)}) {
      SmartPointer<Storable> held = heldBy(*copy);
      EXPECT_NE(held.getBody(), stored.getBody());
      EXPECT_EQ(held->getClassId(), test::sampleUid);
      EXPECT_EQ(dynamic_cast<Sample*>(held.getBody())->name, u"c");
      EXPECT_EQ(copy->getFlags(), 0);
    }

    // A plain storable is shared, and its clone released.
    const int plainBefore = PlainStorable::live();
    SmartPointer<Storable> plain(new PlainStorable());
    std::unique_ptr<ValueType> plainCopy = StorableValue(plain).copy();
    EXPECT_EQ(heldBy(*plainCopy).getBody(), plain.getBody());
    // Only the one PlainStorable created here is alive, so no extra object outlives the copy.
    EXPECT_EQ(PlainStorable::live(), plainBefore + 1);

    // A clone of the wrong class is refused and released; the value keeps its storable.
    StorableValue forgetful(SmartPointer<Storable>(new ForgetfulSample()));
    const int alive = Sample::live();
    std::optional<Exception> failure = raised([&] { forgetful.copy(); });
    ASSERT_TRUE(failure.has_value());
    // The class check on the clone fails inside Storable's clone, and the live Sample count shows
    // the rejected clone was freed.
    EXPECT_EQ(describe(*failure), "10 FNC_clone CLS_Storable base/storable");
    EXPECT_EQ(Sample::live(), alive);
    EXPECT_EQ(heldBy(forgetful)->getClassId(), test::forgetfulSampleUid);
  }
  EXPECT_EQ(Sample::live(), before);
}

TEST(StorableValue, CompareByIdentity) {
  SmartPointer<Storable> a(new Sample());
  SmartPointer<Storable> b(new Sample());
  StorableValue first(a);
  StorableValue second(b);
  // The same storable compares equal; two distinct storables give plus or minus 2, and swapping
  // the operands negates the result, including against an empty value.
  EXPECT_EQ(first.compare(StorableValue(a)), 0);
  const std::int32_t order = first.compare(second);
  EXPECT_TRUE(order == -2 || order == 2);
  EXPECT_EQ(second.compare(first), -order);
  EXPECT_EQ(first.compare(StorableValue()), -StorableValue().compare(first));
  // Equal contents do not make equal values.
  EXPECT_NE(first.compareWith(second), 0);
}

TEST(StorableValue, OnlyANodeStorableTakesPartInTheTree) {
  StorableValue ordinary(SmartPointer<Storable>(new Sample()));
  // A Sample is not a LinkParent, so it needs no node and setOwner reports no change.
  EXPECT_FALSE(ordinary.needsNode());
  EXPECT_FALSE(ordinary.setOwner(nullptr));

  SmartPointer<NodeStorable> node(new NodeStorable());
  StorableValue value{SmartPointer<Storable>(node.getBody())};
  EXPECT_TRUE(value.needsNode());
  SmartPointer<Array> array(new Array());
  array->appendValue(u"s", std::make_unique<StorableValue>(value));
  ArrayElementNode* element = array->getLink(u"s");
  // Appending to the array makes the element node the NodeStorable's owner.
  EXPECT_EQ(node->getOwner(), static_cast<PathNode*>(element));
  EXPECT_EQ(array->resolvePath(SharedWStringList(u"s", u".")), static_cast<PathNode*>(element));
  // Index 1 equals the path length, so the NodeStorable returns itself.
  EXPECT_EQ(value.resolvePathFrom(SharedWStringList(u"s", u"."), 1), static_cast<PathNode*>(node.getBody()));
  // Releasing the array clears the owner again.
  array.release();
  EXPECT_EQ(node->getOwner(), nullptr);
}

TEST(StorableValue, ArrayReadsOfStorables) {
  SmartPointer<Storable> stored(new Sample());
  SmartPointer<Array> array(new Array());
  array->addStorable(u"s", stored, noNotification);
  array->addInt(u"i", 1, noNotification);
  EXPECT_EQ(array->getStorable(u"s").getBody(), stored.getBody());
  EXPECT_EQ(array->getStorable(0).getBody(), stored.getBody());

  // Every failure must be an ArrayException naming FNC_getStorable; the cause is checked only when
  // one is expected.
  auto expectFailure = [](const std::function<void()>& call, const MessageRecord& reason,
                          const MessageRecord* cause) {
    try {
      call();
      ADD_FAILURE() << "nothing raised";
    } catch (const ArrayException& failure) {
      EXPECT_EQ(failure.getReason(), &reason);
      EXPECT_EQ(failure.getFunction(), &FNC_getStorable);
      if (cause != nullptr) {
        ASSERT_NE(failure.getCause(), nullptr);
        EXPECT_EQ(failure.getCause()->getReason(), cause);
      }
    }
  };
  // A value without storable: the array's failure, caused by the value's.
  expectFailure([&] { array->getStorable(u"i"); }, MSG_ValueDoesNotContainStorable, &MSG_ValueDoesNotContainStorable);
  // A missing name and index 2, past the two elements, fail in the array itself with no cause
  // checked.
  expectFailure([&] { array->getStorable(u"x"); }, MSG_ItemNotFound, nullptr);
  expectFailure([&] { array->getStorable(2); }, MSG_IndexOutOfRange, nullptr);
  array->setTypeConversionMode(Array::Strict, noNotification);
  // In strict mode the Int at index 1 is rejected by type before the value is asked, while index 0
  // still works.
  expectFailure([&] { array->getStorable(1); }, MSG_IncompatibleTypes, nullptr);
  EXPECT_EQ(array->getStorable(0).getBody(), stored.getBody());
}

}  // namespace
}  // namespace zor::base
