/*
 * Tests Storable with the fakes from storablefakes.h. It checks class identity and kind, the round
 * trip through an Array with toArray and readFromArray, required and optional keys, and clone. It
 * also checks that assignment keeps the body, weak links, creation through GlobalObjectFactory,
 * and toAsciiBytes. Sample::live and NotStorable::live count the fakes alive, so comparing them
 * before and after a block shows that failing paths leak no objects.
 */
#include "zor/base/storage/storable.h"

#include <gtest/gtest.h>

#include <vector>

#include "zor/base/storage/storablefakes.h"
#include "zor/base/value/valuetesthelpers.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/records.h"

namespace zor::base {
namespace {

using test::ExtendedSample;
using test::ForgetfulSample;
using test::NotStorable;
using test::PlainStorable;
using test::Sample;
using test::UncopyableSample;

// Collects the keys in array order, so tests can check both the key order and the key set.
std::vector<WString> idsOf(const Array& array) {
  std::vector<WString> ids;
  for (std::uint32_t i = 0; i < array.size(); ++i) ids.push_back(array.getId(i));
  return ids;
}

TEST(Storable, Identity) {
  PlainStorable plain;
  EXPECT_EQ(plain.getClassId(), 0x20013u);
  EXPECT_EQ(plain.getClassName(), u"Storable");
  EXPECT_TRUE(plain.isKindOf(0x20013));
  EXPECT_FALSE(plain.isKindOf(0x20018));

  ExtendedSample extended;
  EXPECT_EQ(extended.getClassId(), test::extendedSampleUid);
  EXPECT_EQ(extended.getClassName(), u"ExtendedSample");
  for (Uid uid : {test::extendedSampleUid, test::sampleUid, classid::Storable}) EXPECT_TRUE(extended.isKindOf(uid));
  EXPECT_FALSE(extended.isKindOf(test::forgetfulSampleUid));
  // The body operation that copies a body is not a storable's copy.
  EXPECT_EQ(extended.cloneBody(), nullptr);
}

TEST(Storable, RoundTripsThroughItsArray) {
  ExtendedSample source(u"first", 7, true);
  source.extra = 2.5;
  SmartPointer<Array> array = source.toArray();
  EXPECT_EQ(array->getIdentity(), test::extendedSampleUid);
  EXPECT_EQ(array->getTypeInfo(), TypeInfo::forClass(test::extendedSampleUid, ValueEnum::Array));
  // The base's keys come first.
  EXPECT_EQ(idsOf(*array), (std::vector<WString>{u"name", u"count", u"enabled", u"extra"}));
  // A fresh array from toArray has no owner.
  EXPECT_EQ(array->getOwner(), nullptr);

  ExtendedSample target;
  // The second argument only decides whether the fake's lastNotify flag is set, as the two reads
  // show.
  target.readFromArray(*array, false);
  EXPECT_EQ(target.name, u"first");
  EXPECT_EQ(target.count, 7);
  EXPECT_TRUE(target.enabled);
  EXPECT_EQ(target.extra, 2.5);
  EXPECT_FALSE(target.lastNotify);
  target.readFromArray(*array, true);
  EXPECT_TRUE(target.lastNotify);
  // Reading leaves the array as it was.
  EXPECT_EQ(array->size(), 4u);
}

TEST(Storable, TheProtocolWithoutIdentity) {
  // ArraySupport's own toArray leaves the identity at 0.
  Sample sample(u"x", 1);
  // The qualified call skips Storable's override, so no identity is set; Sample's three keys are
  // still written.
  SmartPointer<Array> array = sample.ArraySupport::toArray();
  EXPECT_EQ(array->getIdentity(), 0u);
  EXPECT_EQ(array->size(), 3u);
}

TEST(Storable, ReadRaisesForAMissingRequiredKeyAndDefaultsOptionalOnes) {
  SmartPointer<Array> array(new Array());
  array->appendValue(u"name", std::make_unique<WStringValue>(u"n"));
  array->appendValue(u"count", std::make_unique<Int>(3));
  Sample sample(u"old", 1, true);
  // The missing optional key enabled resets the field to false, even though it was true before
  // reading.
  sample.readFromArray(*array, false);
  EXPECT_EQ(sample.count, 3);
  EXPECT_FALSE(sample.enabled);

  SmartPointer<Array> incomplete(new Array());
  incomplete->appendValue(u"name", std::make_unique<WStringValue>(u"m"));
  try {
    // The required key count is missing, so reading raises an ArrayException with MSG_ItemNotFound
    // that names the key.
    sample.readFromArray(*incomplete, false);
    ADD_FAILURE() << "nothing raised";
  } catch (const ArrayException& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_ItemNotFound);
    EXPECT_EQ(failure.getReasonText(), u"\uE000Item 'count' not found.");
  }
}

TEST(Storable, CloneCopiesTheObject) {
  const int before = Sample::live();
  {
    SmartPointer<Storable> original(new ExtendedSample(u"a", 2));
    SmartPointer<Storable> copy = original->clone();
    ASSERT_TRUE(copy.isValid());
    EXPECT_NE(copy.getBody(), original.getBody());
    EXPECT_EQ(copy->getClassId(), test::extendedSampleUid);
    // The copy is held only by the SmartPointer it returns.
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    auto* sample = dynamic_cast<ExtendedSample*>(copy.getBody());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->name, u"a");
    EXPECT_EQ(sample->count, 2);
  }
  EXPECT_EQ(Sample::live(), before);
}

TEST(Storable, CloneRefusesAWrongOrMissingCopyWithoutLeaking) {
  const int before = Sample::live();
  {
    SmartPointer<Storable> forgetful(new ForgetfulSample());
    SmartPointer<Storable> uncopyable(new UncopyableSample());
    // Both fakes make clone fail, and each must raise the same error.
    for (Storable* storable : {forgetful.getBody(), uncopyable.getBody()}) {
      std::optional<Exception> failure = zor::test::raised([&] { storable->clone(); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(test::describe(*failure), "10 FNC_clone CLS_Storable base/storable");
      EXPECT_EQ(failure->getLine(), 44);
      EXPECT_EQ(failure->getType(), logtype::Error);
      EXPECT_EQ(failure->getCompany(), 1);
      EXPECT_EQ(failure->getReasonText(), u"\uE000Clone function is not implemented correctly.");
      // A failed clone leaves the original's reference count at 1.
      EXPECT_EQ(storable->getReferenceCount(), 1u);
    }
    // Only the two originals are alive: the wrong copy was released.
    EXPECT_EQ(Sample::live(), before + 2);
  }
  EXPECT_EQ(Sample::live(), before);
}

TEST(Storable, AssignmentKeepsTheBody) {
  SmartPointer<Storable> shared(new Sample(u"a", 1));
  Sample other(u"b", 2);
  auto& target = dynamic_cast<Sample&>(*shared);
  // Assignment copies the fields but keeps the target's reference count and weak link.
  target = other;
  EXPECT_EQ(target.name, u"b");
  EXPECT_EQ(target.count, 2);
  EXPECT_EQ(shared->getReferenceCount(), 1u);
  // The stack object never got a strong reference, and the assignment gave it none.
  EXPECT_EQ(other.getReferenceCount(), 0u);
  EXPECT_NE(target.getLink(), other.getLink());
}

TEST(Storable, IsWatchedWeakly) {
  SmartPointer<Storable> storable(new Sample());
  WeakLink<Mutex>* link = storable->getLink();
  // The extra reference keeps the link alive after the body dies, so isBodyAlive can still be
  // asked.
  link->incrementReference();
  EXPECT_TRUE(link->isBodyAlive());
  storable.release();
  EXPECT_FALSE(link->isBodyAlive());
  // decrementReference returns true when the last reference to the link goes, and the caller then
  // deletes it.
  if (link->decrementReference()) delete link;
}

class StorableFactory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Runs once for the suite, so ids in the test namespace can be made by every test below.
    GlobalObjectFactory::registerPredefinedFactory(&test::makeTestObject, test::testNamespace);
  }
};

TEST_F(StorableFactory, MakesTheClassOfAnIdAndReadsItBack) {
  Sample source(u"made", 5, true);
  SmartPointer<Array> array = source.toArray();
  // make builds a default object for the id with one owner, and readFromArray then fills it.
  SmartPointer<Storable> made = Storable::make(array->getIdentity());
  ASSERT_TRUE(made.isValid());
  EXPECT_EQ(made->getClassId(), test::sampleUid);
  EXPECT_EQ(made->getReferenceCount(), 1u);
  made->readFromArray(*array, false);
  auto* sample = dynamic_cast<Sample*>(made.getBody());
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->name, u"made");
  EXPECT_EQ(sample->count, 5);
  EXPECT_TRUE(sample->enabled);
}

TEST_F(StorableFactory, RefusesUnknownIdsAndObjectsThatAreNoStorables) {
  // An id in the registered namespace that the test factory does not know raises
  // MSG_UnableToMakeObject.
  std::optional<Exception> failure = zor::test::raised([] { Storable::make(makeUid(test::testNamespace, 7)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToMakeObject);

  const int before = NotStorable::live();
  // An object that is no Storable raises FatalException, and the unchanged live count shows it was
  // destroyed.
  EXPECT_THROW(Storable::make(test::notStorableUid), FatalException);
  EXPECT_EQ(NotStorable::live(), before);
}

TEST(AsciiBytes, KeepsTheLowSevenBitsOfEachUnit) {
  // Each unit is masked with 0x7F. For example, U+00E9 gives 0x69, U+20AC gives 0x2C and U+FFFF
  // gives 0x7F.
  EXPECT_EQ(toAsciiBytes(u"A\u00E9"), (std::vector<std::uint8_t>{0x41, 0x69}));
  EXPECT_EQ(toAsciiBytes(u"0aF9\u20AC\uFFFF"), (std::vector<std::uint8_t>{'0', 'a', 'F', '9', 0x2C, 0x7F}));
  EXPECT_TRUE(toAsciiBytes(u"").empty());
  // One byte per unit, so the length is kept.
  EXPECT_EQ(toAsciiBytes(WString(32, u'7')).size(), 32u);
}

}  // namespace
}  // namespace zor::base
