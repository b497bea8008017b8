/*
 * Exercises ParameterSet through adds and lookups by identifier and index, the change events a
 * ChangeLog hears, and the values array that setValues, createValues and checkValues shape. It
 * also covers cloning and the stored form written by toArray and read back by read. Most tests
 * start from abcSet and attach the ChangeLog only after that setup, so the log holds just the
 * events of the step under test. Failures are caught with raised, which returns the thrown
 * exception or nothing.
 */
#include "zor/base/parameter/parameterset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::argumentsOf;
using zor::test::raised;

SmartPointer<ParameterSet> newSet() { return SmartPointer<ParameterSet>(new ParameterSet()); }

// "a" Int 1, "b" Int 2 (invisible), "c" Int 3.
SmartPointer<ParameterSet> abcSet() {
  // The true flag also sets the name from the identifier, which is why clones and stored forms of
  // this set report the name "abc".
  SmartPointer<ParameterSet> set = newSet();
  set->setIdentifier(u"abc", true, noNotification);
  set->add(intParameter(u"a", 1), noNotification);
  // Built directly because intParameter has no visibility argument; the final false makes "b"
  // invisible, so countVisibleParameters yields 2 of 3.
  set->add(SmartPointer<Parameter>(new TextParameter(u"b", std::make_unique<Int>(2), SmartPointer<Array>(), false)),
           noNotification);
  set->add(intParameter(u"c", 3), noNotification);
  return set;
}

// Walks the set's iterator, which visits parameters in the order they were added, as the tests
// compare.
std::vector<std::string> identifiersOf(const ParameterSet& set) {
  std::vector<std::string> identifiers;
  for (ParameterIterator it = set.getIterator(); !it.isAtEnd(); it.next()) {
    identifiers.push_back(StringConverter::toString(it.get()->getIdentifier()));
  }
  return identifiers;
}

TEST(ParameterSetTest, NewSet) {
  const SmartPointer<ParameterSet> set = newSet();
  // Class and kind identifiers are compared as raw numbers.
  EXPECT_EQ(set->getClassId(), 0x20008u);
  EXPECT_EQ(set->getClassName(), u"ParameterSet");
  EXPECT_TRUE(set->isKindOf(0x20013));
  EXPECT_EQ(set->getIdentifier(), u"");
  // A new set's name is mark alone, with no text after it.
  EXPECT_EQ(set->getName(), mark);
  EXPECT_EQ(set->getParameterCount(), 0u);
  EXPECT_EQ(set->getValues()->size(), 0u);
  EXPECT_TRUE(set->getIterator().isAtEnd());
}

TEST(ParameterSetTest, AddAppendsUnderTheIdentifier) {
  SmartPointer<ParameterSet> set = newSet();
  set->setIdentifier(u"set", false, noNotification);
  // Attached after setIdentifier, so the log holds only the add events.
  ChangeLog log(*set);
  set->add(intParameter(u"a", 1), caller);
  set->add(intParameter(u"", 2), caller);
  set->add(intParameter(u"b", 3), noNotification);
  // Each notified add sends kind 4 with the set's identifier, "parameter" and the parameter's
  // identifier, which is empty for the second add; the third add, made with noNotification, sends
  // nothing.
  EXPECT_EQ(log.texts, (std::vector<std::string>{"4|set|parameter|a||", "4|set|parameter|||"}));
  EXPECT_EQ(log.senders[0], set->getInstanceId());
  EXPECT_EQ(log.originators[0], caller);
  ASSERT_EQ(set->getParameterCount(), 3u);
  EXPECT_EQ(set->getParameters()->getId(0), u"a");
  // The parameter added with an empty identifier sits at index 1 without an id, yet
  // getParameter(1) and the iterator still reach it.
  EXPECT_FALSE(set->getParameters()->hasId(1));
  EXPECT_EQ(set->getParameter(u"b")->getDefaultValue()->toInt(false), 3);
  EXPECT_EQ(set->getParameter(1)->getDefaultValue()->toInt(false), 2);
  EXPECT_EQ(identifiersOf(*set), (std::vector<std::string>{"a", "", "b"}));
}

TEST(ParameterSetTest, AddOfATakenIdentifierChangesNothing) {
  SmartPointer<ParameterSet> set = abcSet();
  ChangeLog log(*set);
  const SmartPointer<TextParameter> second = intParameter(u"b", 9);
  const std::optional<Exception> failure = raised([&] { set->add(second, caller); });
  ASSERT_TRUE(failure.has_value());
  // The set wraps the array's MSG_ElementAlreadyExists as the cause of MSG_UnableToAdd; the first
  // "b" with value 2 stays and no event is sent.
  EXPECT_EQ(failure->getReason(), &MSG_UnableToAdd);
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_ElementAlreadyExists);
  EXPECT_EQ(set->getParameterCount(), 3u);
  EXPECT_EQ(set->getParameter(u"b")->getDefaultValue()->toInt(false), 2);
  EXPECT_TRUE(log.texts.empty());
}

TEST(ParameterSetTest, MissingOrForeignParameters) {
  SmartPointer<ParameterSet> set = abcSet();
  const std::optional<Exception> missing = raised([&] { set->getParameter(u"z"); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason(), &MSG_ItemNotFound);
  // A storable of another class put into the parameters array directly is a broken invariant; a value
  // that is no storable is refused by the array.
  set->getParameters()->addStorable(u"set", SmartPointer<Storable>(new ParameterSet()), noNotification);
  set->getParameters()->addInt(u"number", 1, noNotification);
  // Index 3 holds the foreign ParameterSet, so a lookup there or under "set" raises
  // FatalException.
  EXPECT_TRUE(raised<FatalException>([&] { set->getParameter(3); }).has_value());
  EXPECT_TRUE(raised<FatalException>([&] { set->getParameter(u"set"); }).has_value());
  // The Int member raises too, but only a general Exception is expected here.
  EXPECT_TRUE(raised([&] { set->getParameter(u"number"); }).has_value());
}

TEST(ParameterSetTest, IdentifierAndNameEvents) {
  SmartPointer<ParameterSet> set = newSet();
  ChangeLog log(*set);
  // Traced: a new identifier sends kind 1 with "identifier" and no old text; repeating "one" with
  // true changes only the name, so only a kind 3 name event follows; "two" sends kind 1 with the
  // old identifier "one" as third text; the last setName, made with noNotification, is silent yet
  // still applied.
  set->setIdentifier(u"one", false, caller);
  set->setIdentifier(u"one", true, caller);
  set->setIdentifier(u"two", true, caller);
  set->setName(u"two", caller);
  set->setName(u"Named", noNotification);
  EXPECT_EQ(set->getIdentifier(), u"two");
  EXPECT_EQ(set->getName(), u"Named");
  EXPECT_EQ(log.texts, (std::vector<std::string>{"1|one|identifier|||", "3|one|name|||", "1|two|identifier|one||",
                                                 "3|two|name|||"}));
}

TEST(ParameterSetTest, SetValues) {
  SmartPointer<ParameterSet> set = abcSet();
  ChangeLog log(*set);
  SmartPointer<Array> values = newArray();
  values->addWString(u"a", u"10", noNotification);
  // Without check the set keeps the very array given and leaves its WString member as it is; the
  // repeat with noNotification adds no event, so one kind 2 event is logged.
  set->setValues(values, false, caller);
  EXPECT_EQ(set->getValues().getBody(), values.getBody());
  EXPECT_EQ(values->getType(0), ValueEnum::WString);
  set->setValues(values, false, noNotification);
  EXPECT_EQ(log.texts, std::vector<std::string>{"2|abc|values|||"});

  // With check, every parameter checks its member: here "b" is missing.
  const std::optional<Exception> failure = raised([&] { set->setValues(values, true, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_IdentifierDoesNotExist);
  // The failed check had already turned "a" from WString into Int before stopping at "b", so the
  // array is changed although no event was sent.
  EXPECT_EQ(values->getType(0), ValueEnum::Int);
  EXPECT_EQ(log.texts.size(), 1u);

  // createValues fills in the missing "b" and "c" from their defaults, so the next checked
  // setValues succeeds with three members and sends one more event.
  set->createValues(*values, caller);
  set->setValues(values, true, caller);
  EXPECT_EQ(values->size(), 3u);
  EXPECT_EQ(log.texts.size(), 2u);
}

TEST(ParameterSetTest, CreateValuesLeavesReferenceMembers) {
  SmartPointer<ParameterSet> set = abcSet();
  SmartPointer<Array> values = newArray();
  values->addReference(u"b", Reference(), noNotification);
  values->addWString(u"c", u"not a number", noNotification);
  // The Reference member "b" is kept, the unparsable WString "c" is replaced by its default 3, and
  // the missing "a" is appended, so at index 2 after the existing members.
  set->createValues(*values, caller);
  ASSERT_EQ(values->size(), 3u);
  EXPECT_EQ(values->getType(u"b"), ValueEnum::Reference);
  EXPECT_EQ(values->getInt(u"c"), 3);
  EXPECT_EQ(values->getInt(u"a"), 1);
  EXPECT_EQ(values->getId(2), u"a");
  // checkValues leaves the Reference member alone as well.
  set->checkValues(*values, caller);
  EXPECT_EQ(values->getType(u"b"), ValueEnum::Reference);
}

TEST(ParameterSetTest, CreateValuesStopsAtTheFirstFailure) {
  SmartPointer<ParameterSet> set = newSet();
  set->add(intParameter(u"a", 1), noNotification);
  set->add(SmartPointer<Parameter>(new TextParameter(u"b", nullptr)), noNotification);
  set->add(intParameter(u"c", 3), noNotification);
  SmartPointer<Array> values = newArray();
  // "b" has no default, so createValues stops there: only "a" has been added and "c" is never
  // reached.
  const std::optional<Exception> failure = raised([&] { set->createValues(*values, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_NoDefaultValueAvailable);
  // The argument is the failing parameter's identifier, prefixed by mark.
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{mark + u"b"});
  EXPECT_EQ(values->size(), 1u);
}

TEST(ParameterSetTest, VisibleCountAndTransferableDataBehavior) {
  SmartPointer<ParameterSet> set = abcSet();
  EXPECT_EQ(set->countVisibleParameters(), 2);
  // This log listens to parameter "c" itself, not to the set.
  ChangeLog log(*set->getParameter(u"c"));
  // The behavior reaches every parameter; "c" reports it as a kind -1 event with its identifier
  // and the property name.
  set->setTransferableDataBehavior(6, true, caller);
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(set->getParameter(i)->getTransferableDataBehavior(), 6);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|c|transferableDataBehavior|||"});
}

TEST(ParameterSetTest, CloneCopiesTheParametersButNotTheValues) {
  SmartPointer<ParameterSet> set = abcSet();
  // The value goes into the set's own values array; the clone starts with an empty one, a new
  // instance id, the same identifier and name, distinct parameter objects and the kept
  // invisibility of "b".
  set->getValues()->addInt(u"a", 5, noNotification);
  const SmartPointer<Storable> cloned = set->clone();
  auto* copy = dynamic_cast<ParameterSet*>(cloned.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getInstanceId(), set->getInstanceId());
  EXPECT_EQ(copy->getIdentifier(), u"abc");
  EXPECT_EQ(copy->getName(), u"abc");
  EXPECT_EQ(copy->getValues()->size(), 0u);
  EXPECT_EQ(identifiersOf(*copy), identifiersOf(*set));
  for (std::uint32_t i = 0; i < 3; ++i) EXPECT_NE(copy->getParameter(i).getBody(), set->getParameter(i).getBody());
  EXPECT_FALSE(copy->getParameter(u"b")->isVisible());
}

// --- Stored form -------------------------------------------------------------------------------------

TEST(ParameterSetTest, NewSetRoundTrip) {
  // The stored form carries the class id as its identity and the keys identifier, name and
  // parameters, the last an empty array here.
  const SmartPointer<Array> stored = newSet()->toArray();
  EXPECT_EQ(stored->getIdentity(), 0x20008u);
  EXPECT_EQ(stored->getWString(u"identifier"), u"");
  EXPECT_EQ(stored->getWString(u"name"), mark);
  EXPECT_EQ(stored->getArray(u"parameters")->size(), 0u);

  SmartPointer<ParameterSet> read = abcSet();
  const SmartPointer<Array> values = read->getValues();
  // Reading replaces identifier, name and the three parameters of abcSet, yet the set keeps the
  // same values array object.
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"");
  EXPECT_EQ(read->getName(), mark);
  EXPECT_EQ(read->getParameterCount(), 0u);
  EXPECT_EQ(read->getValues().getBody(), values.getBody());
}

TEST(ParameterSetTest, StoredFormRoundTrip) {
  SmartPointer<ParameterSet> set = abcSet();
  set->setName(u"Letters", noNotification);
  set->getValues()->addInt(u"a", 5, noNotification);
  const SmartPointer<Array> stored = set->toArray();
  // Three entries with parameters last, at index 2; each parameter sits in it as a Storable member
  // keyed by its identifier.
  ASSERT_EQ(stored->size(), 3u);
  EXPECT_EQ(stored->getId(2), u"parameters");
  const SmartPointer<Array> parameters = stored->getArray(u"parameters");
  ASSERT_EQ(parameters->size(), 3u);
  EXPECT_EQ(parameters->getType(0), ValueEnum::Storable);
  EXPECT_EQ(parameters->getId(1), u"b");

  SmartPointer<ParameterSet> read = newSet();
  ChangeLog log(*read);
  // A read with true sends one kind -1 event carrying only the identifier, with undefinedIid as
  // originator, and leaves the values empty.
  read->read(*stored, true);
  EXPECT_EQ(read->getIdentifier(), u"abc");
  EXPECT_EQ(read->getName(), u"Letters");
  EXPECT_EQ(identifiersOf(*read), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(read->getValues()->size(), 0u);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|abc||||"});
  EXPECT_EQ(log.originators[0], undefinedIid);

  // The parameter objects travel; the arrays that hold them stay apart.
  EXPECT_EQ(read->getParameter(0).getBody(), set->getParameter(0).getBody());
  // The read set builds a new parameters array, neither the stored one nor the source's, and no
  // array has an owner; so adding "d" changes neither the source set nor the stored array.
  EXPECT_NE(read->getParameters().getBody(), parameters.getBody());
  EXPECT_NE(set->getParameters().getBody(), parameters.getBody());
  EXPECT_EQ(set->getParameters()->getOwner(), nullptr);
  EXPECT_EQ(read->getParameters()->getOwner(), nullptr);
  read->add(intParameter(u"d", 4), noNotification);
  EXPECT_EQ(set->getParameterCount(), 3u);
  EXPECT_EQ(parameters->size(), 3u);

  // Written again, each parameter writes the same stored form.
  const SmartPointer<Array> again = read->toArray();
  // Each parameter's stored form is compared by value, not by object.
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(*read->getParameter(i)->toArray() == *set->getParameter(i)->toArray());
  }
  EXPECT_EQ(again->getWString(u"name"), u"Letters");
}

TEST(ParameterSetTest, ReadRefusesElementsThatAreNoParameters) {
  // Each intruder, an Int, an empty StorableValue and a foreign ParameterSet, is appended after
  // "a", "b" and "c", so at index 3.
  const std::vector<std::function<void(Array&)>> intruders = {
      [](Array& a) { a.addInt(u"number", 1, noNotification); },
      [](Array& a) { a.add(u"empty", std::make_unique<StorableValue>(), noNotification); },
      [](Array& a) { a.addStorable(u"set", SmartPointer<Storable>(new ParameterSet()), noNotification); },
  };
  for (std::size_t n = 0; n < intruders.size(); ++n) {
    SCOPED_TRACE(n);
    SmartPointer<Array> stored = abcSet()->toArray();
    SmartPointer<Array> parameters = stored->getArray(u"parameters");
    intruders[n](*parameters);
    // Changing the stored identifier lets the test see that a failed read applies none of it.
    stored->setWString(0, u"changed", noNotification);

    SmartPointer<ParameterSet> read = abcSet();
    read->setIdentifier(u"kept", false, noNotification);
    const std::optional<Exception> failure = raised([&] { read->read(*stored, true); });
    ASSERT_TRUE(failure.has_value());
    // The message names element 3 and carries "3", prefixed by mark, as argument; afterwards the
    // target keeps its identifier "kept" and its three parameters.
    EXPECT_EQ(failure->getReasonText(), mark + u"Element 3 is not a parameter.");
    EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{mark + u"3"});
    EXPECT_EQ(failure->getClass(), &CLS_ParameterSet);
    EXPECT_EQ(read->getIdentifier(), u"kept");
    EXPECT_EQ(read->getParameterCount(), 3u);
  }
}

TEST(ParameterSetTest, ReadWithoutKeys) {
  SmartPointer<Array> stored = newArray();
  stored->addWString(u"identifier", u"only", noNotification);
  SmartPointer<ParameterSet> read = abcSet();
  // With only the identifier key, the name takes the identifier and the parameters become empty.
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"only");
  EXPECT_EQ(read->getName(), u"only");
  EXPECT_EQ(read->getParameterCount(), 0u);
}

}  // namespace
}  // namespace zor::base
