/*
 * Exercises Parameter through TextParameter and the fakes from parameterfakes.h. The tests cover
 * members and clones, change events from the setters, the stored Array form and reading it back,
 * creating and checking a parameter's member in a value Array, and converting between texts and
 * values with and without a value list. ChangeLog records each announcement as a text with its
 * sender and originator, so the tests compare the exact events raised. Tests that set a language
 * reset it before their expectations, so the language never outlives that test.
 */
#include "zor/base/parameter/parameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::argumentsOf;
using zor::test::raised;

// "Small" 1, "Large" 2.
SmartPointer<Array> sizes() {
  // Builds a new Array on each call, so a test that changes one list never affects another. The
  // entries are Ints, which is why defaults and types taken from this list come out as Int.
  SmartPointer<Array> list = newArray();
  list->addInt(u"Small", 1, noNotification);
  list->addInt(u"Large", 2, noNotification);
  return list;
}

SmartPointer<TextParameter> listParameter(const WString& identifier) {
  // No default value is passed, so the parameter has to take its default and its type from the
  // list.
  return SmartPointer<TextParameter>(new TextParameter(identifier, nullptr, sizes()));
}

// --- Members and copies ----------------------------------------------------------------------------------

TEST(ParameterTest, NewParameter) {
  // The third argument reappears as the quantity in the type info, 13 below.
  const SmartPointer<TextParameter> parameter = intParameter(u"count", 3, 13);
  EXPECT_EQ(parameter->Parameter::getClassName(), u"Parameter");
  EXPECT_TRUE(parameter->isKindOf(0x20021));
  EXPECT_TRUE(parameter->isKindOf(0x20013));
  EXPECT_EQ(parameter->getIdentifier(), u"count");
  // The fake derives the name from the identifier plus " name". Description, help and owner are
  // fixed texts that later tests expect after a read.
  EXPECT_EQ(parameter->getName(), u"count name");
  EXPECT_TRUE(parameter->isEditable());
  EXPECT_TRUE(parameter->isVisible());
  EXPECT_EQ(parameter->getDescription(), u"description");
  EXPECT_EQ(parameter->getHelp(), u"help");
  EXPECT_EQ(parameter->getOwner(), u"owner");
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 1);
  EXPECT_EQ(parameter->getDetailOption(), 0);
  EXPECT_FALSE(parameter->hasValueList());
  EXPECT_FALSE(parameter->providesParameterSet());
  EXPECT_FALSE(parameter->getParameterSet().isValid());
  EXPECT_FALSE(parameter->hasVisibleParameters());
  EXPECT_FALSE(parameter->isSeparator());
  // Each construction draws a new instance id, even for the same identifier.
  EXPECT_NE(parameter->getInstanceId(), intParameter(u"count", 3)->getInstanceId());
  const TypeInfoList types = parameter->getTypeInfo();
  ASSERT_EQ(types.size(), 1u);
  // With a default and no list there is one TypeInfo, built from the default's type and the
  // quantity passed to intParameter.
  EXPECT_EQ(types.at(0), TypeInfo::forType(ValueEnum::Int, 13));
}

TEST(ParameterTest, CopyHasItsOwnIdDefaultAndList) {
  SmartPointer<TextParameter> original(new TextParameter(u"size", std::make_unique<Int>(2), sizes()));
  original->setDetailOption(4, noNotification);
  // clone copies deeply: a new instance id, its own default object and its own list with equal
  // content.
  const SmartPointer<Storable> copied = original->clone();
  auto* copy = dynamic_cast<TextParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getInstanceId(), original->getInstanceId());
  EXPECT_EQ(copy->getIdentifier(), u"size");
  EXPECT_EQ(copy->getDetailOption(), 4);
  // The pointers differ, so the default was copied, not shared.
  EXPECT_NE(copy->getDefaultValue(), original->getDefaultValue());
  EXPECT_EQ(copy->getDefaultValue()->toInt(false), 2);
  ASSERT_TRUE(copy->hasValueList());
  EXPECT_NE(copy->getValueList().getBody(), original->getValueList().getBody());
  EXPECT_TRUE(*copy->getValueList() == *original->getValueList());
  // Growing the copy's list must leave the original at two entries.
  copy->getValueList()->addInt(u"Huge", 3, noNotification);
  EXPECT_EQ(original->getValueList()->size(), 2u);
}

TEST(ParameterTest, DefaultValueAndTypeComeFromTheListWithoutDefault) {
  const SmartPointer<TextParameter> listed = listParameter(u"size");
  // With no default given, the first list entry, "Small" 1, supplies it, and the type has no
  // quantity.
  EXPECT_EQ(listed->getDefaultValue()->toInt(false), 1);
  EXPECT_EQ(listed->getTypeInfo().at(0), TypeInfo::forType(ValueEnum::Int));

  const SmartPointer<TextParameter> none(new TextParameter(u"none", nullptr));
  // With neither a default nor a list, getDefaultValue raises FunctionNotImplemented, attributed
  // to Parameter.
  const std::optional<Exception> noDefault = raised([&] { none->getDefaultValue(); });
  ASSERT_TRUE(noDefault.has_value());
  EXPECT_EQ(noDefault->getReason(), &MSG_FunctionNotImplemented);
  EXPECT_EQ(noDefault->getFunction(), &FNC_getDefaultValue);
  EXPECT_EQ(noDefault->getClass(), &CLS_Parameter);
  const std::optional<Exception> noType = raised([&] { none->getTypeInfo(); });
  ASSERT_TRUE(noType.has_value());
  // getTypeInfo fails with its own reason text.
  EXPECT_EQ(noType->getReasonText(), u"Type information unavailable.");
  // An empty list offers no value either.
  const SmartPointer<TextParameter> empty(new TextParameter(u"empty", nullptr, newArray()));
  EXPECT_TRUE(raised([&] { empty->getDefaultValue(); }).has_value());
  EXPECT_TRUE(raised([&] { empty->getTypeInfo(); }).has_value());
}

// --- Change events ------------------------------------------------------------------------------------

TEST(ParameterTest, SettersAnnounceChangedMembers) {
  SmartPointer<TextParameter> parameter = intParameter(u"p", 1);
  // ChangeLog listens to the parameter and records each event as a pipe-separated text naming the
  // identifier and the changed member.
  ChangeLog log(*parameter);

  // A new parameter already holds behavior 1 and detail option 0, so setting those values raises
  // no event, even with a caller.
  parameter->setTransferableDataBehavior(1, false, caller);
  parameter->setDetailOption(0, caller);
  EXPECT_TRUE(log.texts.empty());

  // Both values differ, so each call announces once. The following noNotification call stores 2
  // without an event.
  parameter->setTransferableDataBehavior(6, true, caller);
  parameter->setDetailOption(1, caller);
  parameter->setDetailOption(2, noNotification);
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 6);
  EXPECT_EQ(parameter->getDetailOption(), 2);
  ASSERT_EQ(log.texts, (std::vector<std::string>{"-1|p|transferableDataBehavior|||", "-1|p|detailOption|||"}));
  // The sender is the parameter's own instance id; the originator is whatever was passed as the
  // caller.
  EXPECT_EQ(log.senders[0], parameter->getInstanceId());
  EXPECT_EQ(log.originators[1], caller);
}

TEST(ParameterTest, SetDefaultValue) {
  SmartPointer<TextParameter> parameter = intParameter(u"p", 1);
  ChangeLog log(*parameter);
  // The current default again: nothing at all.
  parameter->setDefaultValue(std::unique_ptr<ValueType>(parameter->getDefaultValue()), caller);
  EXPECT_EQ(parameter->getDefaultValue()->toInt(false), 1);
  // noNotification still stores the value and only suppresses the event.
  parameter->setDefaultValue(std::make_unique<Int>(2), noNotification);
  EXPECT_EQ(parameter->getDefaultValue()->toInt(false), 2);
  EXPECT_TRUE(log.texts.empty());
  // Only a real change with a caller announces, under the member name "default".
  parameter->setDefaultValue(std::make_unique<Int>(3), caller);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|p|default|||"});
}

TEST(ParameterTest, SetValueList) {
  SmartPointer<TextParameter> parameter = intParameter(u"p", 1);
  ChangeLog log(*parameter);
  const SmartPointer<Array> list = sizes();
  // A list that belongs to no tree is taken as it is, so the parameter holds the same body.
  parameter->setValueList(list, caller);
  EXPECT_EQ(parameter->getValueList().getBody(), list.getBody());
  // Setting the same list again raises no second event.
  parameter->setValueList(list, caller);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|p|valuelist|||"});

  // A list held in a tree stays there; the parameter takes a copy.
  SmartPointer<Array> tree = newArray();
  const SmartPointer<Array> held = sizes();
  tree->addArray(u"choices", held, noNotification);
  // held already has a parent array, so the parameter keeps an unowned copy and held stays in the
  // tree.
  parameter->setValueList(held, caller);
  EXPECT_NE(parameter->getValueList().getBody(), held.getBody());
  EXPECT_TRUE(*parameter->getValueList() == *held);
  EXPECT_EQ(held->getParentArray().getBody(), tree.getBody());
  EXPECT_EQ(parameter->getValueList()->getOwner(), nullptr);

  // An empty pointer clears the list and announces: three events in all.
  parameter->setValueList(SmartPointer<Array>(), caller);
  EXPECT_FALSE(parameter->hasValueList());
  EXPECT_EQ(log.texts.size(), 3u);
}

// --- Stored form -------------------------------------------------------------------------------------

TEST(ParameterTest, StoredFormWithoutDefaultAndList) {
  SmartPointer<TextParameter> parameter(new TextParameter(u"plain", nullptr));
  // With neither a default nor a list, only these nine keys are stored. The round trip's eleven
  // keys show that "default" and "valuelist" are added only when they are set.
  const SmartPointer<Array> stored = parameter->toArray();
  EXPECT_EQ(stored->getIdentity(), test::textParameterUid);
  EXPECT_EQ(keysOf(*stored), (std::vector<std::string>{"identifier", "name", "editable", "visible", "description",
                                                        "help", "owner", "transferableDataBehavior", "detailOption"}));
  EXPECT_EQ(stored->getType(u"editable"), ValueEnum::Bool);
  EXPECT_EQ(stored->getType(u"transferableDataBehavior"), ValueEnum::Int);

  // Reading into a parameter that had a list shows that read replaces its state: the list is
  // dropped and no default remains, because the stored form held none.
  SmartPointer<TextParameter> read = listParameter(u"other");
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"plain");
  EXPECT_EQ(read->getName(), u"plain name");
  EXPECT_FALSE(read->hasValueList());
  EXPECT_TRUE(raised([&] { read->getDefaultValue(); }).has_value());
}

TEST(ParameterTest, StoredFormRoundTrip) {
  // The final false comes back as isVisible false. The Double's quantity 1 is carried into the
  // stored "default" entry.
  SmartPointer<TextParameter> parameter(new TextParameter(u"size", std::make_unique<Double>(2.5, 1), sizes(), false));
  parameter->setTransferableDataBehavior(6, false, noNotification);
  parameter->setDetailOption(3, noNotification);
  const SmartPointer<Array> stored = parameter->toArray();
  EXPECT_EQ(keysOf(*stored).size(), 11u);
  EXPECT_EQ(stored->getType(u"default"), ValueEnum::Double);
  EXPECT_EQ(stored->getQuantityId(stored->getIndex(u"default")), 1);

  // An empty parameter to read into, so each member checked below can only come from the stored
  // array.
  SmartPointer<TextParameter> read(new TextParameter(u"", nullptr));
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"size");
  EXPECT_EQ(read->getName(), u"size name");
  EXPECT_TRUE(read->isEditable());
  EXPECT_FALSE(read->isVisible());
  EXPECT_EQ(read->getDescription(), u"description");
  EXPECT_EQ(read->getHelp(), u"help");
  EXPECT_EQ(read->getOwner(), u"owner");
  EXPECT_EQ(read->getTransferableDataBehavior(), 6);
  EXPECT_EQ(read->getDetailOption(), 3);
  EXPECT_EQ(read->getDefaultValue()->compareWith(*parameter->getDefaultValue()), 0);
  ASSERT_TRUE(read->hasValueList());
  EXPECT_TRUE(*read->getValueList() == *parameter->getValueList());
  // Storing the read parameter again must reproduce the array exactly, so the round trip neither
  // loses nor adds anything.
  EXPECT_TRUE(*read->toArray() == *stored);
}

TEST(ParameterTest, StoredListIsNeverTheParametersOwn) {
  // The list that colour and yes/no parameters share must not change through a stored copy, nor a
  // list read from a stored tree belong to both.
  const SmartPointer<Array> shared = sizes();
  // Both parameters hold the same list body. toArray must store copies, so neither stored tree
  // takes ownership of it.
  SmartPointer<TextParameter> first(new TextParameter(u"first", nullptr, shared));
  SmartPointer<TextParameter> second(new TextParameter(u"second", nullptr, shared));
  SmartPointer<Array> tree = newArray();
  tree->addArray(u"first", first->toArray(), noNotification);
  tree->addArray(u"second", second->toArray(), noNotification);
  EXPECT_EQ(shared->getOwner(), nullptr);
  const SmartPointer<Array> storedList = tree->getArray(u"first")->getArray(u"valuelist");
  EXPECT_NE(storedList.getBody(), shared.getBody());
  // Changing the stored copy must not reach the shared list, which stays at two entries.
  storedList->addInt(u"Huge", 3, noNotification);
  EXPECT_EQ(shared->size(), 2u);

  SmartPointer<TextParameter> read(new TextParameter(u"", nullptr));
  // read copies the stored list rather than adopting it. The new list is unowned, and the stored
  // one keeps three entries after the read list loses one.
  read->read(*tree->getArray(u"first"), false);
  EXPECT_NE(read->getValueList().getBody(), storedList.getBody());
  EXPECT_EQ(read->getValueList()->getOwner(), nullptr);
  EXPECT_EQ(read->getValueList()->size(), 3u);
  read->getValueList()->remove(0, noNotification);
  EXPECT_EQ(storedList->size(), 3u);
}

TEST(ParameterTest, ReadTakesDefaultsForMissingKeys) {
  SmartPointer<Array> stored = newArray();
  stored->addWString(u"identifier", u"id", noNotification);
  // The reader starts with a default, a list, visibility off and behavior 6, so each missing key
  // visibly resets a member.
  SmartPointer<TextParameter> read(new TextParameter(u"x", std::make_unique<Int>(1), sizes(), false));
  read->setTransferableDataBehavior(6, false, noNotification);
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"id");
  // A missing name falls back to the identifier.
  EXPECT_EQ(read->getName(), u"id");
  EXPECT_TRUE(read->isEditable());
  EXPECT_TRUE(read->isVisible());
  EXPECT_EQ(read->getDescription(), u"");
  EXPECT_EQ(read->getOwner(), u"");
  // Missing keys give behavior 1 and detail option 0, the same values a new parameter has.
  EXPECT_EQ(read->getTransferableDataBehavior(), 1);
  EXPECT_EQ(read->getDetailOption(), 0);
  EXPECT_FALSE(read->hasValueList());
  EXPECT_TRUE(raised([&] { read->getDefaultValue(); }).has_value());

  // An empty array resets even the identifier, to the empty text, and the name follows it.
  read->read(*newArray(), false);
  EXPECT_EQ(read->getIdentifier(), u"");
  EXPECT_EQ(read->getName(), u"");
}

TEST(ParameterTest, ReadAnnouncesOnceWhenAsked) {
  SmartPointer<TextParameter> parameter = intParameter(u"p", 1);
  const SmartPointer<Array> stored = parameter->toArray();
  ChangeLog log(*parameter);
  // read with false stays silent. With true it raises one event whose member field is empty and
  // whose originator is undefinedIid.
  parameter->read(*stored, false);
  EXPECT_TRUE(log.texts.empty());
  parameter->read(*stored, true);
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|p||||"});
  EXPECT_EQ(log.originators[0], undefinedIid);
}

TEST(ParameterTest, FailedReadLeavesTheParameter) {
  SmartPointer<TextParameter> parameter = intParameter(u"p", 1);
  SmartPointer<Array> stored = parameter->toArray();
  stored->setWString(stored->getIndex(u"identifier"), u"changed", noNotification);
  // detailOption now holds a text that cannot be read as a number. read fails, and the changed
  // identifier must not have been applied, so a failed read leaves the parameter as it was.
  stored->setWString(stored->getIndex(u"detailOption"), u"many", noNotification);
  EXPECT_TRUE(raised([&] { parameter->read(*stored, true); }).has_value());
  EXPECT_EQ(parameter->getIdentifier(), u"p");
  EXPECT_EQ(parameter->getDefaultValue()->toInt(false), 1);
}

// --- Values ----------------------------------------------------------------------------------------------

TEST(ParameterTest, GetIndexFindsTheMemberByIdentifier) {
  SmartPointer<Array> values = newArray();
  values->addInt(u"a", 1, noNotification);
  values->addInt(u"b", 2, noNotification);
  // getIndex searches by the parameter's identifier and returns -1 when it is absent.
  EXPECT_EQ(intParameter(u"b", 0)->getIndex(*values), 1);
  EXPECT_EQ(intParameter(u"c", 0)->getIndex(*values), -1);
}

TEST(ParameterTest, CreateValuesAddsAMissingMember) {
  SmartPointer<Array> values = newArray();
  values->addInt(u"other", 9, noNotification);
  SmartPointer<TextParameter> parameter = intParameter(u"length", 5, 1);
  // createValues appends the member with the default value and the parameter's quantity.
  parameter->createValues(*values, caller);
  ASSERT_EQ(values->size(), 2u);
  EXPECT_EQ(values->getInt(u"length"), 5);
  EXPECT_EQ(values->getQuantityId(1), 1);
  // The stored value is a copy, not the parameter's own default object.
  EXPECT_NE(values->getValue(1), parameter->getDefaultValue());
  // A second call finds the member and only checks it.
  values->setInt(1, 7, noNotification);
  parameter->createValues(*values, caller);
  EXPECT_EQ(values->size(), 2u);
  EXPECT_EQ(values->getInt(u"length"), 7);
}

TEST(ParameterTest, CheckValuesBringsTheMemberIntoShape) {
  // Each case adds the member "m" and gives the type and value that checkValues must leave there.
  struct Case {
    const char* name;
    std::function<void(Array&)> member;  // adds "m"
    std::int32_t type;
    std::int32_t value;
  };
  // A text that converts to Int is converted, and one that does not is replaced by the default 5.
  // An Int lacking the parameter's quantity keeps 8, and a Double 3 becomes Int 3. In every case
  // the quantity becomes 9.
  const std::vector<Case> cases = {
      {"convertible", [](Array& a) { a.addWString(u"m", u"42", noNotification); }, ValueEnum::Int, 42},
      {"unconvertible", [](Array& a) { a.addWString(u"m", u"forty-two", noNotification); }, ValueEnum::Int, 5},
      {"other quantity", [](Array& a) { a.addInt(u"m", 8, noNotification); }, ValueEnum::Int, 8},
      {"double", [](Array& a) { a.addDouble(u"m", 3, noNotification); }, ValueEnum::Int, 3},
  };
  for (const Case& c : cases) {
    // Each case runs with "m" first and then last, to check that a replaced member keeps its
    // position instead of moving to the end.
    for (bool last : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (last ? " last" : " first"));
      SmartPointer<Array> values = newArray();
      if (last) values->addInt(u"before", 0, noNotification);
      c.member(*values);
      if (!last) values->addInt(u"after", 0, noNotification);
      const std::uint32_t at = last ? 1 : 0;
      intParameter(u"m", 5, 9)->checkValues(*values, caller);
      ASSERT_EQ(values->size(), 2u);
      EXPECT_EQ(values->getId(at), u"m");
      EXPECT_EQ(values->getType(at), c.type);
      EXPECT_EQ(values->getInt(at), c.value);
      EXPECT_EQ(values->getQuantityId(at), 9);
    }
  }
}

TEST(ParameterTest, CheckValuesLeavesAReference) {
  SmartPointer<Array> values = newArray();
  values->addReference(u"m", Reference(), noNotification);
  // A Reference is left alone, even though the parameter's type is Int.
  intParameter(u"m", 5, 9)->checkValues(*values, caller);
  EXPECT_EQ(values->getType(0), ValueEnum::Reference);
}

TEST(ParameterTest, CheckValuesFailures) {
  SmartPointer<Array> values = newArray();
  values->addInt(u"present", 1, noNotification);

  // getDefaultValue would fall back to the list here, yet both createValues and checkValues
  // require an explicit default and raise NoDefaultValueAvailable with the marked identifier.
  const SmartPointer<TextParameter> without(new TextParameter(u"present", nullptr, sizes()));
  for (bool create : {true, false}) {
    const std::optional<Exception> failure = raised([&] {
      if (create) {
        without->createValues(*values, caller);
      } else {
        without->checkValues(*values, caller);
      }
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_NoDefaultValueAvailable);
    EXPECT_EQ(failure->getFunction(), create ? &FNC_createValues : &FNC_checkValues);
    EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{mark + u"present"});
  }

  // checkValues does not add a missing member. It fails with IdentifierDoesNotExist.
  const std::optional<Exception> missing = raised([&] { intParameter(u"absent", 1)->checkValues(*values, caller); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason(), &MSG_IdentifierDoesNotExist);
  EXPECT_EQ(missing->getReasonText(), mark + u"Identifier 'absent' does not exist.");
  EXPECT_EQ(argumentsOf(*missing), std::vector<WString>{mark + u"absent"});
}

TEST(ParameterTest, CheckValuesRefusesAStorableOfAnotherClass) {
  // Wraps a new Storable in a StorableValue, the form a storable default or member takes here.
  const auto storable = [](Storable* object) { return std::make_unique<StorableValue>(SmartPointer<Storable>(object)); };
  SmartPointer<TextParameter> parameter(new TextParameter(u"m", storable(new TextParameter(u"d", nullptr))));
  SmartPointer<Array> values = newArray();
  values->add(u"m", storable(new TextParameter(u"same class", nullptr)), noNotification);
  // A storable of the same class as the default passes the check.
  parameter->checkValues(*values, caller);
  // A ParameterSet is of another class, so the next check fails with a type mismatch attributed to
  // Parameter.
  values->setStorable(0, SmartPointer<Storable>(new ParameterSet()), noNotification);
  const std::optional<Exception> failure = raised([&] { parameter->checkValues(*values, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReasonText(), u"Types do not match.");
  EXPECT_EQ(failure->getClass(), &CLS_Parameter);
}

// --- Texts -----------------------------------------------------------------------------------------------

TEST(ParameterTest, ValidateWithAValueListAcceptsTheTranslatedNames) {
  const SmartPointer<TextParameter> listed = listParameter(u"size");
  // Against a list, only the list's names are accepted. The empty text is not among them.
  EXPECT_EQ(listed->validate(u"Small"), Parameter::Valid);
  EXPECT_EQ(listed->validate(u"Medium"), Parameter::NotInValueList);
  EXPECT_EQ(listed->validate(u""), Parameter::NotInValueList);
  // With a language set, names are compared in translated form: "Small" now matches only as
  // "Klein", while "Large", which has no translation, still matches itself.
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc());
  addTranslation(u"Small", u"Klein");
  const std::int32_t translated = listed->validate(u"Klein");
  const std::int32_t untranslated = listed->validate(u"Small");
  const std::int32_t other = listed->validate(u"Large");
  resetLanguage();
  EXPECT_EQ(translated, Parameter::Valid);
  EXPECT_EQ(untranslated, Parameter::NotInValueList);
  EXPECT_EQ(other, Parameter::Valid);
  // Without a list the kind decides.
  EXPECT_EQ(intParameter(u"p", 1)->validate(u""), Parameter::WrongFormat);
  EXPECT_EQ(intParameter(u"p", 1)->validate(u"Klein"), Parameter::Valid);
}

TEST(ParameterTest, ValueToWString) {
  SmartPointer<Array> values = newArray();
  values->addInt(u"other", 2, noNotification);
  values->addInt(u"size", 2, noNotification);
  values->addInt(u"odd", 3, noNotification);
  // With no index, the value is found by identifier ("size" at index 1, not "other"). With an
  // index, that entry is shown whatever its name. The "edit:" prefix comes from the fake.
  EXPECT_EQ(intParameter(u"size", 0)->valueToWString(*values), u"edit:2");
  EXPECT_EQ(intParameter(u"size", 0)->valueToWString(*values, 2), u"edit:3");

  const SmartPointer<TextParameter> listed = listParameter(u"size");
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc());
  addTranslation(u"Large", u"Gross");
  // With a list, value 2 maps to the list name "Large", which is shown untranslated although a
  // translation exists.
  const WString shown = listed->valueToWString(*values);
  resetLanguage();
  EXPECT_EQ(shown, u"Large");
  // Value 3 has no list entry, so valueToWString raises rather than showing the number.
  const std::optional<Exception> failure = raised([&] { listed->valueToWString(*values, 2); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReasonText(), u"Value is not in list.");
  EXPECT_EQ(failure->getFunction(), &FNC_valueToWString);
}

}  // namespace
}  // namespace zor::base
