/*
 * Tests PSetParameter, a container whose member is an array of values described by a nested
 * ParameterSet. It is never edited as text and has no value list. createValues fills the member
 * from the set's defaults. checkValues gives the set an array member, or the stored form of a
 * storable member, checks it there and puts the set's values in place of any other member. Changes
 * of set and format are announced, and a recursive transferable data behaviour reaches the set's
 * parameters. Clones copy the set but share the format, and the stored form writes a copy of the
 * set but not the format.
 */
#include "zor/base/parameter/containerparameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/records.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::argumentsOf;
using zor::test::raised;

// "a" Int 1 (visible), "b" Int 2 (invisible unless told).
SmartPointer<ParameterSet> abSet(bool bVisible = false) {
  SmartPointer<ParameterSet> set(new ParameterSet());
  set->setIdentifier(u"ab", true, noNotification);
  set->add(intParameter(u"a", 1), noNotification);
  set->add(SmartPointer<Parameter>(new TextParameter(u"b", std::make_unique<Int>(2), SmartPointer<Array>(), bVisible)),
           noNotification);
  return set;
}

// Two types, Array and Int with 3, so the size of the list can be checked after copies and reads.
TypeInfoList arrayTypes() {
  TypeInfoList types(TypeInfo::forType(ValueEnum::Array));
  types.insert(TypeInfo::forType(ValueEnum::Int, 3));
  return types;
}

// Container identified "nested" over the ab set; the summary format stays invalid unless one is
// given.
SmartPointer<PSetParameter> container(SmartPointer<ParameterSet> set = abSet(),
                                      SmartPointer<SummaryFormat> format = SmartPointer<SummaryFormat>()) {
  return SmartPointer<PSetParameter>(
      new PSetParameter(u"nested", u"Nested", true, true, u"d", u"h", u"o", std::move(set), arrayTypes(), format));
}

TEST(ContainerParameterTest, Construction) {
  const SmartPointer<PSetParameter> parameter = container();
  EXPECT_EQ(parameter->getClassId(), 0x20009u);
  EXPECT_EQ(parameter->getClassName(), u"PSetParameter");
  for (const Uid uid : {0x20009u, 0x20048u, 0x20021u, 0x20013u}) EXPECT_TRUE(parameter->isKindOf(uid));
  EXPECT_EQ(parameter->getPlaceholderText(), u"Please specify...");
  const ValueType& defaultValue = *parameter->getDefaultValue();
  ASSERT_EQ(defaultValue.getType(), ValueEnum::Array);
  // toArray fills the pointer passed in; the default holds an empty array.
  SmartPointer<Array> empty;
  EXPECT_EQ(defaultValue.toArray(empty, false)->size(), 0u);
  EXPECT_FALSE(parameter->hasValueList());
  const TypeInfoList types = parameter->getTypeInfo();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_TRUE(types.contains(TypeInfo::forType(ValueEnum::Int, 3)));
  EXPECT_TRUE(parameter->providesParameterSet());
  EXPECT_EQ(parameter->getParameterSet()->getIdentifier(), u"ab");

  // The default constructor, used for reading, has no set and no types but is editable and
  // visible.
  const PSetParameter forReading;
  EXPECT_TRUE(forReading.isEditable());
  EXPECT_TRUE(forReading.isVisible());
  EXPECT_FALSE(forReading.providesParameterSet());
  EXPECT_FALSE(forReading.getParameterSet().isValid());
  EXPECT_EQ(forReading.getTypeInfo().size(), 0u);
}

TEST(ContainerParameterTest, VisibleParametersOfTheSet) {
  // hasVisibleParameters is true only when some parameter of the set is visible; it is false for a
  // hidden-only, an empty or a missing set.
  EXPECT_TRUE(container(abSet(true))->hasVisibleParameters());
  SmartPointer<ParameterSet> hidden(new ParameterSet());
  hidden->add(SmartPointer<Parameter>(new TextParameter(u"b", std::make_unique<Int>(2), SmartPointer<Array>(), false)),
              noNotification);
  EXPECT_FALSE(container(hidden)->hasVisibleParameters());
  EXPECT_FALSE(container(SmartPointer<ParameterSet>(new ParameterSet()))->hasVisibleParameters());
  EXPECT_FALSE(container(SmartPointer<ParameterSet>())->hasVisibleParameters());
}

// Containers are not edited as text and have no value list.
TEST(ContainerParameterTest, NoEditTextAndNoValueList) {
  const SmartPointer<PSetParameter> parameter = container();
  Array values;
  values.addArray(u"nested", newArray(), noNotification);
  EXPECT_EQ(parameter->editValueToWString(values, 0), u"");
  for (const char16_t* text : {u"", u"x", u"1"}) {
    // Every text, empty included, is NotEditableAsText for both validate methods.
    EXPECT_EQ(parameter->validateEditValue(text), Parameter::NotEditableAsText);
    EXPECT_EQ(parameter->validate(text), Parameter::NotEditableAsText);
  }
  // wstringToEditValue reports Valid yet leaves the Array member in place.
  EXPECT_EQ(parameter->wstringToEditValue(u"x", values, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(values.getType(0), ValueEnum::Array);

  WString text = u"unchanged";
  ValidationMessageRecord record{};
  // Asking for any message raises InvalidArgument and leaves text untouched.
  for (const std::int32_t code : {0, 4}) {
    const std::optional<Exception> failure =
        raised([&] { parameter->getEditValueValidationMessage(code, text, record); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
    EXPECT_EQ(failure->getClass(), &CLS_ContainerParameter);
  }
  EXPECT_EQ(text, u"unchanged");
  // setValueList raises FunctionNotImplemented, so no list can be added.
  const std::optional<Exception> failure = raised([&] { parameter->setValueList(newArray(), caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FunctionNotImplemented);
  EXPECT_EQ(failure->getFunction(), &FNC_setValueList);
  EXPECT_FALSE(parameter->hasValueList());
}

TEST(ContainerParameterTest, CreateValues) {
  // Without a set: a Nil member.
  Array values;
  // Without a set there are no defaults, so the member is Nil.
  container(SmartPointer<ParameterSet>())->createValues(values, caller);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values.getId(0), u"nested");
  EXPECT_EQ(values.getType(0), ValueEnum::Nil);

  // With a set: an array of the set's defaults.
  const SmartPointer<PSetParameter> parameter = container();
  Array filled;
  parameter->createValues(filled, caller);
  const SmartPointer<Array> member = filled.getArray(u"nested");
  EXPECT_EQ(keysOf(*member), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(member->getInt(u"b"), 2);
  // The default stays empty.
  SmartPointer<Array> defaultArray;
  // Filling the member does not change the parameter's own default.
  EXPECT_EQ(parameter->getDefaultValue()->toArray(defaultArray, false)->size(), 0u);

  // A present member is left as it is, unchecked.
  Array present;
  // An existing member of any type is neither replaced nor checked.
  present.addWString(u"nested", u"text", noNotification);
  parameter->createValues(present, caller);
  EXPECT_EQ(present.getType(0), ValueEnum::WString);
}

TEST(ContainerParameterTest, CheckValuesGivesTheSetAnArrayMember) {
  const SmartPointer<PSetParameter> parameter = container();
  Array values;
  SmartPointer<Array> member = newArray();
  member->addWString(u"a", u"7", noNotification);
  member->addInt(u"b", 3, noNotification);
  values.addArray(u"nested", member, noNotification);
  // checkValues makes the member array the set's values and checks it, so "a" given as the text
  // "7" becomes Int 7 in that same array.
  parameter->checkValues(values, caller);
  // The member itself, checked: "a" converted.
  EXPECT_EQ(parameter->getParameterSet()->getValues().getBody(), member.getBody());
  EXPECT_EQ(member->getType(u"a"), ValueEnum::Int);
  EXPECT_EQ(member->getInt(u"a"), 7);
  EXPECT_EQ(values.getArray(u"nested").getBody(), member.getBody());

  // A storable member: the set describes its stored form.
  SmartPointer<ParameterSet> pathSet(new ParameterSet());
  // A set with a single WString "path", the key under which the storable path writes its text.
  pathSet->add(SmartPointer<Parameter>(new TextParameter(u"path", std::make_unique<WStringValue>(u""))), noNotification);
  const SmartPointer<PSetParameter> pathContainer = container(pathSet);
  Array withStorable;
  withStorable.addStorable(u"nested", SmartPointer<Storable>(new StorableWindowsPath(os::WindowsPath(u"C:\\x"))),
                           noNotification);
  // The set's values become the storable's stored form, with its class as identity; the member
  // itself stays Storable.
  pathContainer->checkValues(withStorable, caller);
  const SmartPointer<Array> stored = pathSet->getValues();
  EXPECT_EQ(stored->getIdentity(), classid::StorableWindowsPath);
  EXPECT_EQ(stored->getWString(u"path"), u"C:\\x");
  EXPECT_EQ(withStorable.getType(0), ValueEnum::Storable);
}

// Any other member gives way to the set's values, at its place and under its identifier.
TEST(ContainerParameterTest, CheckValuesReplacesAnyOtherMember) {
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "last" : "first");
    const SmartPointer<PSetParameter> parameter = container();
    const SmartPointer<ParameterSet> set = parameter->getParameterSet();
    // The set's values are filled with defaults first, because an unfilled set fails its own
    // check.
    set->createValues(*set->getValues(), noNotification);
    Array values;
    values.addNil(u"nested", noNotification);
    // In the first case a member after "nested" shows that the replacement keeps its position.
    if (!last) values.addInt(u"after", 5, noNotification);
    parameter->checkValues(values, caller);
    ASSERT_EQ(values.size(), last ? 1u : 2u);
    EXPECT_EQ(values.getId(0), u"nested");
    ASSERT_EQ(values.getType(0), ValueEnum::Array);
    // The member becomes the set's values array itself, not a copy.
    EXPECT_EQ(values.getArray(0).getBody(), set->getValues().getBody());
    EXPECT_EQ(keysOf(*values.getArray(0)), (std::vector<std::string>{"a", "b"}));
  }

  // Without a set nothing is checked, a missing member included.
  Array none;
  // Without a set, even the missing "nested" member is ignored.
  container(SmartPointer<ParameterSet>())->checkValues(none, caller);
  EXPECT_EQ(none.size(), 0u);
  // With a set, a missing member raises IdentifierDoesNotExist with "nested" among its arguments.
  const std::optional<Exception> missing = raised([&] { container()->checkValues(none, caller); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason(), &MSG_IdentifierDoesNotExist);
  EXPECT_EQ(missing->getClass(), &CLS_ContainerParameter);
  EXPECT_EQ(argumentsOf(*missing), std::vector<WString>{mark + u"nested"});
}

// The set's own check comes first: when it fails, the member is kept.
TEST(ContainerParameterTest, FailingCheckKeepsTheMember) {
  // The set's own values lack its members.
  const SmartPointer<PSetParameter> unfilled = container();
  Array kept;
  kept.addNil(u"nested", noNotification);
  // The unfilled set fails its own check before the member is touched, so Nil stays.
  const std::optional<Exception> missing = raised([&] { unfilled->checkValues(kept, caller); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason(), &MSG_IdentifierDoesNotExist);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept.getType(0), ValueEnum::Nil);

  SmartPointer<ParameterSet> set(new ParameterSet());
  set->add(SmartPointer<Parameter>(new TextParameter(u"path", std::make_unique<StorableValue>(SmartPointer<Storable>(
                                                                  new StorableWindowsPath())))),
           noNotification);
  // A storable of another class fails the check of "path".
  set->getValues()->addStorable(u"path", SmartPointer<Storable>(new ParameterSet()), noNotification);
  const SmartPointer<PSetParameter> parameter = container(set);
  Array values;
  values.addInt(u"before", 1, noNotification);
  values.addWString(u"nested", u"kept", noNotification);
  // The check raises TypesDoNotMatch, and the order and the WString member stay as they were.
  const std::optional<Exception> failure = raised([&] { parameter->checkValues(values, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_TypesDoNotMatch);
  EXPECT_EQ(keysOf(values), (std::vector<std::string>{"before", "nested"}));
  EXPECT_EQ(values.getWString(u"nested"), u"kept");
}

TEST(ContainerParameterTest, ChangesOfTheSetAndTheFormat) {
  const SmartPointer<PSetParameter> parameter = container();
  ChangeLog log(*parameter);
  const SmartPointer<ParameterSet> other = abSet();
  // Each call with a set announces it, the same set too.
  parameter->setParameterSet(other, caller);
  parameter->setParameterSet(other, caller);  // the same set is announced again
  EXPECT_EQ(parameter->getParameterSet().getBody(), other.getBody());
  // Clearing announces once; a second clear with no set announces nothing, and the final
  // noNotification call logs nothing.
  parameter->clearParameterSet(caller);
  parameter->clearParameterSet(caller);  // nothing to clear
  EXPECT_FALSE(parameter->providesParameterSet());
  parameter->setSummaryFormat(SmartPointer<SummaryFormat>(new SummaryFormat(u"x")), caller);
  parameter->setParameterSet(other, noNotification);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|nested|parameterSet|||", "-1|nested|parameterSet|||",
                                                 "-1|nested|parameterSet|||", "-1|nested|summaryFormat|||"}));
  EXPECT_EQ(log.originators[0], caller);
}

TEST(ContainerParameterTest, TransferableDataBehaviourReachesTheSetWhenRecursive) {
  const SmartPointer<PSetParameter> parameter = container();
  // Not recursive: only the container takes 6, and the set's parameters keep their behaviour 1.
  parameter->setTransferableDataBehavior(6, false, noNotification);
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 6);
  EXPECT_EQ(parameter->getParameterSet()->getParameter(0u)->getTransferableDataBehavior(), 1);
  // Recursive: every parameter of the set takes 4 as well.
  parameter->setTransferableDataBehavior(4, true, noNotification);
  EXPECT_EQ(parameter->getTransferableDataBehavior(), 4);
  EXPECT_EQ(parameter->getParameterSet()->getParameter(0u)->getTransferableDataBehavior(), 4);
  EXPECT_EQ(parameter->getParameterSet()->getParameter(1u)->getTransferableDataBehavior(), 4);
}

TEST(ContainerParameterTest, CopiesCloneTheSetAndShareTheFormat) {
  const SmartPointer<SummaryFormat> format(new SummaryFormat(u"%1"));
  const SmartPointer<PSetParameter> parameter = container(abSet(), format);
  // A value added to the original set's values does not reach the clone, whose set has none.
  parameter->getParameterSet()->getValues()->addInt(u"a", 9, noNotification);
  const SmartPointer<Storable> copy = parameter->clone();
  auto& cloned = static_cast<PSetParameter&>(*copy);
  const SmartPointer<ParameterSet> set = cloned.getParameterSet();
  EXPECT_NE(set.getBody(), parameter->getParameterSet().getBody());
  EXPECT_EQ(set->getParameterCount(), 2u);
  // The clone's set holds copies of the parameters, not the same objects.
  EXPECT_NE(set->getParameter(0u).getBody(), parameter->getParameterSet()->getParameter(0u).getBody());
  EXPECT_EQ(set->getValues()->size(), 0u);
  Array values;
  // The format is shared by body, not copied.
  EXPECT_EQ(cloned.getSummaryFormat(values).getBody(), format.getBody());
  EXPECT_EQ(cloned.getTypeInfo().size(), 2u);
  EXPECT_EQ(cloned.getPlaceholderText(), u"Please specify...");
}

// The default format has no arguments: every summary is empty; an own format shows the set's values.
TEST(ContainerParameterTest, SummaryText) {
  Array values;
  const SmartPointer<PSetParameter> plain = container();
  plain->getParameterSet()->getValues()->addInt(u"a", 1, noNotification);
  // Without its own format the container returns a shared default with empty text and no
  // arguments, the same body for every container.
  const SmartPointer<SummaryFormat> defaultFormat = plain->getSummaryFormat(values);
  ASSERT_TRUE(defaultFormat.isValid());
  EXPECT_EQ(defaultFormat->getText(), u"");
  EXPECT_EQ(defaultFormat->getArgumentCount(), 0u);
  EXPECT_EQ(container()->getSummaryFormat(values).getBody(), defaultFormat.getBody());
  EXPECT_EQ(plain->getSummaryText(values), u"");

  SmartPointer<SummaryFormat> own(new SummaryFormat(u"a=%1"));
  // The own format takes "a" from the set's values, here 1, and gives "a=edit:1".
  own->addParameter(u"a", 0);
  plain->setSummaryFormat(own, noNotification);
  EXPECT_EQ(plain->getSummaryText(values), u"a=edit:1");
  // Without a set there are no values, so the summary is empty even with a format.
  plain->clearParameterSet(noNotification);
  EXPECT_EQ(plain->getSummaryText(values), u"");
}

TEST(ContainerParameterTest, StoredForm) {
  SmartPointer<SummaryFormat> format(new SummaryFormat(u"%1"));
  const SmartPointer<PSetParameter> parameter = container(abSet(), format);
  const SmartPointer<Array> stored = parameter->toArray();
  EXPECT_EQ(stored->getIdentity(), classid::PSetParameter);
  EXPECT_EQ(keysOf(*stored),
            (std::vector<std::string>{"identifier", "name", "editable", "visible", "description", "help", "owner",
                                      "transferableDataBehavior", "detailOption", "default", "typeInfoList",
                                      "parameterSet"}));
  EXPECT_EQ(stored->getArray(u"typeInfoList")->size(), 2u);
  ASSERT_EQ(stored->getType(u"parameterSet"), ValueEnum::Storable);
  // A copy: the stored tree never holds the parameter's own set.
  EXPECT_NE(stored->getStorable(u"parameterSet").getBody(), parameter->getParameterSet().getBody());

  PSetParameter read;
  ChangeLog log(read);
  // A read with announcing makes its own copy of the stored set and logs one entry with the read
  // parameter's instance as originator.
  read.read(*stored, true);
  EXPECT_EQ(read.getIdentifier(), u"nested");
  EXPECT_EQ(read.getTypeInfo().size(), 2u);
  ASSERT_TRUE(read.providesParameterSet());
  EXPECT_NE(read.getParameterSet().getBody(), stored->getStorable(u"parameterSet").getBody());
  EXPECT_EQ(read.getParameterSet()->getIdentifier(), u"ab");
  EXPECT_EQ(read.getParameterSet()->getParameterCount(), 2u);
  Array values;
  // The format is not stored.
  EXPECT_NE(read.getSummaryFormat(values).getBody(), format.getBody());
  EXPECT_EQ(log.texts, std::vector<std::string>{"-1|nested||||"});
  EXPECT_EQ(log.originators[0], read.getInstanceId());
  // Writing the read parameter again gives the same keys in the same order.
  EXPECT_EQ(keysOf(*read.toArray()), keysOf(*stored));
}

TEST(ContainerParameterTest, StoredFormWithoutOrWithAWrongSet) {
  const SmartPointer<Array> stored = container(SmartPointer<ParameterSet>())->toArray();
  // No set is stored as Nil, and reading that clears the set the target already had.
  EXPECT_EQ(stored->getType(u"parameterSet"), ValueEnum::Nil);
  const SmartPointer<PSetParameter> read = container();
  read->read(*stored, false);
  EXPECT_FALSE(read->providesParameterSet());

  // Another storable, no storable at all or none is no set; a missing type list is an empty one.
  for (const int kind : {0, 1, 2}) {
    SmartPointer<Array> other = container()->toArray();
    other->remove(u"parameterSet", noNotification);
    other->remove(u"typeInfoList", noNotification);
    // Kind 0 stores a storable of another class, kind 1 an Int, and kind 2 nothing at all; none of
    // them yields a set.
    if (kind == 0) other->addStorable(u"parameterSet", SmartPointer<Storable>(new StorableWindowsPath()), noNotification);
    if (kind == 1) other->addInt(u"parameterSet", 8, noNotification);
    const SmartPointer<PSetParameter> target = container();
    target->read(*other, false);
    EXPECT_FALSE(target->providesParameterSet());
    EXPECT_EQ(target->getTypeInfo().size(), 0u);
  }
}

}  // namespace
}  // namespace zor::base
