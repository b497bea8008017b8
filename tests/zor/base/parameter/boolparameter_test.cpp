/*
 * Tests BoolParameter, which turns a Bool value into text through a value list of two Bool
 * entries, false first, whose identifiers are the texts. A parameter built with one of the two
 * named kinds shares one list for that kind. The constructor with its own texts, a read or a clone
 * gives a parameter a list of its own. Every edit-text operation raises, and each shared list must
 * be built once even when many threads ask for it first.
 */
#include "zor/base/parameter/boolparameter.h"

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/records.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// Parameter of the given list kind, identified as "flag" so that the arrays from flag() match it.
SmartPointer<BoolParameter> kindParameter(std::int32_t kind, bool defaultValue = false) {
  return SmartPointer<BoolParameter>(
      new BoolParameter(kind, defaultValue, u"flag", u"Flag", true, true, u"", u"", u""));
}

// One Bool member under "flag", the shape valueToWString reads.
SmartPointer<Array> flag(bool value) {
  SmartPointer<Array> values = newArray();
  values->addBool(u"flag", value, noNotification);
  return values;
}

TEST(BoolParameterTest, SharedListsNameFalseThenTrue) {
  struct Case {
    std::int32_t kind;
    WString no;
    WString yes;
  };
  for (const Case& c : {Case{BoolParameter::noYes, u"No", u"Yes"}, Case{BoolParameter::falseTrue, u"False", u"True"}}) {
    SmartPointer<BoolParameter> parameter = kindParameter(c.kind, true);
    EXPECT_EQ(parameter->valueToWString(*flag(false)), c.no);
    EXPECT_EQ(parameter->valueToWString(*flag(true)), c.yes);
    // Only the list's identifiers are valid texts; anything else is NotInValueList.
    EXPECT_EQ(parameter->validate(c.yes), Parameter::Valid);
    EXPECT_EQ(parameter->validate(u"Maybe"), Parameter::NotInValueList);
    EXPECT_TRUE(parameter->getDefaultValue()->toBool(false));
    const SmartPointer<Array> list = parameter->getValueList();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->getType(0), ValueEnum::Bool);
    EXPECT_FALSE(list->getBool(0));
    EXPECT_TRUE(list->getBool(1));
    // Every parameter of the kind holds the very same list.
    EXPECT_EQ(list.getBody(), kindParameter(c.kind)->getValueList().getBody());
    EXPECT_EQ(list.getBody(), BoolParameter::sharedValueList(c.kind).getBody());
  }
  // Kinds outside the two named ones get no list at all, and sharedValueList gives an invalid
  // pointer rather than an empty list.
  EXPECT_NE(kindParameter(0)->getValueList().getBody(), kindParameter(1)->getValueList().getBody());
  EXPECT_FALSE(kindParameter(2)->hasValueList());
  EXPECT_FALSE(kindParameter(-1)->hasValueList());
  EXPECT_FALSE(BoolParameter::sharedValueList(2).isValid());
}

TEST(BoolParameterTest, PrivateList) {
  // Given its own texts, here "off" and "on", the parameter builds a private list and leaves the
  // shared ones alone.
  BoolParameter parameter(u"flag", u"Flag", true, true, u"", u"", u"", u"off", u"on", false);
  EXPECT_EQ(parameter.valueToWString(*flag(false)), u"off");
  EXPECT_EQ(parameter.valueToWString(*flag(true)), u"on");
  EXPECT_NE(parameter.getValueList().getBody(), BoolParameter::sharedValueList(0).getBody());
  EXPECT_EQ(parameter.getClassName(), u"BoolParameter");
  EXPECT_TRUE(parameter.isKindOf(classid::Parameter));
}

TEST(BoolParameterTest, EditTextOperationsRaise) {
  SmartPointer<BoolParameter> parameter = kindParameter(0);
  SmartPointer<Array> values = flag(true);
  WString text;
  ValidationMessageRecord record{};
  // The parameter has a list, yet each of the four operations raises reason 330 with its own
  // function record and the BoolParameter class.
  const std::vector<std::pair<const FunctionRecord*, std::function<void()>>> operations = {
      {&FNC_editValueToWString, [&] { parameter->editValueToWString(*values, 0); }},
      {&FNC_validateEditValue, [&] { parameter->validateEditValue(u"Yes"); }},
      {&FNC_getEditValueValidationMessage, [&] { parameter->getEditValueValidationMessage(5, text, record); }},
      {&FNC_wstringToEditValue, [&] { parameter->wstringToEditValue(u"No", *values, 0, true, caller); }},
  };
  for (const auto& [function, operation] : operations) {
    const std::optional<Exception> failure = raised(operation);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReasonText(), u"ValueList not present.");
    EXPECT_EQ(failure->getReason()->number, 330);
    EXPECT_EQ(failure->getFunction(), function);
    EXPECT_EQ(failure->getClass(), &CLS_BoolParameter);
  }
  // The failed wstringToEditValue leaves the member true.
  EXPECT_TRUE(values->getBool(0));
}

TEST(BoolParameterTest, StoredFormHoldsACopyOfTheSharedList) {
  SmartPointer<BoolParameter> parameter = kindParameter(0, true);
  const SmartPointer<Array> stored = parameter->toArray();
  EXPECT_EQ(stored->getIdentity(), classid::BoolParameter);
  // toArray writes 11 members, among them the default as Bool and a "valuelist" copy.
  EXPECT_EQ(stored->size(), 11u);
  EXPECT_EQ(stored->getType(u"default"), ValueEnum::Bool);
  const SmartPointer<Array> storedList = stored->getArray(u"valuelist");
  EXPECT_NE(storedList.getBody(), BoolParameter::sharedValueList(0).getBody());
  // Renaming an entry of the stored copy shows that it is not the shared list, whose entry 1 stays
  // "Yes".
  storedList->setId(u"Yes", u"Ja", noNotification);
  EXPECT_EQ(BoolParameter::sharedValueList(0)->getId(1), u"Yes");

  // A read replaces the list set by the constructor with the stored one.
  SmartPointer<BoolParameter> read(new BoolParameter(u"", u"", true, true, u"", u"", u"", u"false", u"true", false));
  // read replaces the constructor's "false"/"true" list with a fresh copy of the stored one, so
  // true now reads as the renamed "Ja".
  read->read(*stored, false);
  EXPECT_EQ(read->getIdentifier(), u"flag");
  EXPECT_TRUE(read->getDefaultValue()->toBool(false));
  EXPECT_EQ(read->valueToWString(*flag(true)), u"Ja");
  EXPECT_NE(read->getValueList().getBody(), storedList.getBody());

  // Without "valuelist" there is none.
  stored->remove(u"valuelist", noNotification);
  // A second read without the key drops the list instead of keeping the one from the first read.
  read->read(*stored, false);
  EXPECT_FALSE(read->hasValueList());

  // A copy owns its own list.
  const SmartPointer<Storable> copied = parameter->clone();
  auto* copy = dynamic_cast<BoolParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->getValueList().getBody(), parameter->getValueList().getBody());
  EXPECT_EQ(copy->valueToWString(*flag(false)), u"No");
}

// Eight threads meet at a barrier, then each asks for both shared lists, one through a parameter
// and the other through the static accessor. Even threads ask for kind 0 through the parameter and
// odd ones for kind 1, so both paths race to build each list.
void sharedListsUnderConcurrentFirstUse() {
  constexpr int threads = 8;
  std::barrier start(threads);
  std::vector<const void*> noYes(threads);
  std::vector<const void*> falseTrue(threads);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      start.arrive_and_wait();
      noYes[i] = kindParameter(i % 2 == 0 ? 0 : 1)->getValueList().getBody();
      falseTrue[i] = BoolParameter::sharedValueList(i % 2 == 0 ? 1 : 0).getBody();
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int i = 0; i < threads; ++i) {
    // An odd thread's noYes slot holds the kind-1 list, so its slots are compared crosswise.
    EXPECT_EQ(noYes[i], i % 2 == 0 ? noYes[0] : falseTrue[0]);
    EXPECT_EQ(falseTrue[i], i % 2 == 0 ? falseTrue[0] : noYes[0]);
  }
  EXPECT_NE(noYes[0], falseTrue[0]);
  // The list built once holds exactly two entries, not entries added by several builders.
  EXPECT_EQ(BoolParameter::sharedValueList(0)->size(), 2u);
}

TEST(BoolParameterTest, SharedListsAreBuiltOnceUnderConcurrentFirstUse) {
  // Run through inFreshProcess so that the lists the earlier tests built do not exist yet and
  // first use really races.
  zor::test::inFreshProcess(sharedListsUnderConcurrentFirstUse);
}

}  // namespace
}  // namespace zor::base
