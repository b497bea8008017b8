/*
 * Tests how an Array changes: adding, inserting, setting, renaming, removing, clearing, taking and
 * adopting elements, and a value's type, quantity id, flags and the current element. HookedArray
 * writes its before- and after-hooks into a Journal, and Recorder writes the ArrayChange texts
 * there too, so one vector shows the order: before-hook, store, after-hook, then changes.
 * noNotification silences only the changes. Failures are checked for how they are wrapped or
 * logged, and whether the refused value is destroyed. A nested array becomes the owner of an
 * ArrayElementNode, and through it the inner array's changes reach the outer one with a path
 * prefix.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/array/arrayfakes.h"
#include "zor/base/link/linkfakes.h"
#include "support/raised.h"
#include "support/timebound.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/memory/weakpointer.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using test::HookedArray;
using test::LogCapture;
using test::NestedArray;
using test::Recorder;
using zor::test::argumentsOf;
using zor::test::raised;
using Journal = std::vector<std::string>;

// The prefix expected before each error argument returned by argumentsOf, and before a reason text
// further down.
const WString mark = u"\uE000";
// The originator passed to the changes, so tests can check that it reaches every change.
const Iid caller(7, 70);

// An array value that lets the test see when it (and the array it holds) dies.
std::unique_ptr<NestedArray> nested(WeakPointer<Array>* watch = nullptr) {
  auto value = std::make_unique<NestedArray>();
  // The optional watch points weakly at the value's array, so a test can see through lock whether
  // a refused or removed value was destroyed.
  if (watch != nullptr) *watch = &value->array();
  return value;
}

// --- Adding -------------------------------------------------------------------------------------------

TEST(ArrayMutation, AddRunsTheHooksThenAnnouncesElementAndSize) {
  // Recorder writes into the same journal as the hooks, which shows both hooks running before the
  // changes.
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  Recorder recorder(*array, &journal);
  // Each add returns the new element's index: 0 for the first, 1 for the second.
  EXPECT_EQ(array->addInt(u"a", 1, caller), 0);
  EXPECT_EQ(array->addDouble(2.5, caller), 1);
  EXPECT_EQ(journal, (Journal{"beforeAdd 0 a", "afterAdd 0", "Add 0 a @a", "Size", "beforeAdd 1", "afterAdd 1",
                              "Add 1 @[1]", "Size"}));
  for (const SmartPointer<ArrayChange>& change : recorder.changes) {
    EXPECT_EQ(change->getSender(), array->getIid());
    EXPECT_EQ(change->getOriginator(), caller);
  }
  EXPECT_EQ(array->getInt(u"a"), 1);
  EXPECT_EQ(array->getDouble(1), 2.5);

  // noNotification silences the changes, not the hooks.
  journal.clear();
  EXPECT_EQ(array->addInt(u"b", 2, noNotification), 2);
  EXPECT_EQ(journal, (Journal{"beforeAdd 2 b", "afterAdd 2"}));
}

TEST(ArrayMutation, TypedAddsBuildTheirValueClasses) {
  Array array;
  const Iid& o = undefinedIid;
  struct Row {
    std::function<std::int32_t()> add;
    std::int32_t type;
    const char16_t* text;
  };
  // Every row appends, so each returned index must be the last position. Each value starts with
  // quantity id 0 and only usedFlag set. Overloads resolve by argument type: 42 gives Int, 42u
  // gives UInt, a char16_t pointer gives WString.
  const Row rows[] = {
      {[&] { return array.addNil(o); }, ValueEnum::Nil, u"nil"},
      {[&] { return array.addBool(true, o); }, ValueEnum::Bool, u"true"},
      {[&] { return array.addChar('c', o); }, ValueEnum::Char, u"c"},
      {[&] { return array.addUChar(200, o); }, ValueEnum::UChar, u"200"},
      {[&] { return array.addWChar(u'w', o); }, ValueEnum::WChar, u"w"},
      {[&] { return array.addShort(-3, o); }, ValueEnum::Short, u"-3"},
      {[&] { return array.addULong(4000000000u, o); }, ValueEnum::ULong, u"4000000000"},
      {[&] { return array.addInt(-7, o); }, ValueEnum::Int, u"-7"},
      {[&] { return array.addUInt(8, o); }, ValueEnum::UInt, u"8"},
      {[&] { return array.addLong(9, o); }, ValueEnum::Long, u"9"},
      {[&] { return array.addFloat(0.5f, o); }, ValueEnum::Float, u"0.5"},
      {[&] { return array.addDouble(1.25, o); }, ValueEnum::Double, u"1.25"},
      {[&] { return array.addString("narrow", o); }, ValueEnum::String, u"narrow"},
      {[&] { return array.addWString(u"wide", o); }, ValueEnum::WString, u"wide"},
      {[&] { return array.addNil(u"n", o); }, ValueEnum::Nil, u"nil"},
      {[&] { return array.addULong(u"ul", 5, o); }, ValueEnum::ULong, u"5"},
      {[&] { return array.addLong(u"l", -5, o); }, ValueEnum::Long, u"-5"},
      {[&] { return array.addDouble(u"d", 0.25, o); }, ValueEnum::Double, u"0.25"},
      // The overloaded forms: 32-bit ints as Int and UInt, character pointers as texts.
      {[&] { return array.add(true, o); }, ValueEnum::Bool, u"true"},
      {[&] { return array.add('x', o); }, ValueEnum::Char, u"x"},
      {[&] { return array.add(std::uint8_t{7}, o); }, ValueEnum::UChar, u"7"},
      {[&] { return array.add(u'y', o); }, ValueEnum::WChar, u"y"},
      {[&] { return array.add(std::int16_t{-2}, o); }, ValueEnum::Short, u"-2"},
      {[&] { return array.add(42, o); }, ValueEnum::Int, u"42"},
      {[&] { return array.add(42u, o); }, ValueEnum::UInt, u"42"},
      {[&] { return array.add(1.5f, o); }, ValueEnum::Float, u"1.5"},
      {[&] { return array.add(2.5, o); }, ValueEnum::Double, u"2.5"},
      {[&] { return array.add("text", o); }, ValueEnum::String, u"text"},
      {[&] { return array.add(u"wide text", o); }, ValueEnum::WString, u"wide text"},
      {[&] { return array.add(u"b1", false, o); }, ValueEnum::Bool, u"false"},
      {[&] { return array.add(u"i1", 3, o); }, ValueEnum::Int, u"3"},
      {[&] { return array.add(u"s1", "x", o); }, ValueEnum::String, u"x"},
      {[&] { return array.add(u"w1", u"y", o); }, ValueEnum::WString, u"y"},
  };
  for (const Row& row : rows) {
    const std::int32_t index = row.add();
    ASSERT_EQ(index, static_cast<std::int32_t>(array.size()) - 1);
    const ValueType* value = array.getValue(static_cast<std::uint32_t>(index));
    EXPECT_EQ(value->getType(), row.type) << index;
    WString text;
    EXPECT_EQ(value->toWString(text), row.text) << index;
    EXPECT_EQ(value->getQuantityId(), 0);
    EXPECT_EQ(value->getFlags(), ValueType::usedFlag);
  }
}

TEST(ArrayMutation, DuplicateIdentifiersAreRefusedUntilAllowed) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"a", 1, caller);
  Recorder recorder(*array);
  journal.clear();
  // The duplicate raises MSG_UnableToAdd from addElement, with MSG_ElementAlreadyExists naming the
  // identifier as its cause.
  std::optional<Exception> failure = raised([&] { array->addInt(u"a", 2, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getClassId(), Exception::classUid);  // a plain zor::Exception, not an ArrayException
  EXPECT_EQ(failure->getReason(), &MSG_UnableToAdd);
  EXPECT_EQ(failure->getReasonText(), u"Unable to add.");
  EXPECT_EQ(failure->getFunction(), &FNC_addElement);
  EXPECT_EQ(failure->getClass(), &CLS_Array);
  EXPECT_STREQ(failure->getFile(), "base/array");
  EXPECT_EQ(failure->getLine(), 713);
  EXPECT_EQ(failure->getType(), logtype::Error);
  const LogItemBase* cause = failure->getCause();
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->getReason(), &MSG_ElementAlreadyExists);
  EXPECT_EQ(argumentsOf(*cause), std::vector<WString>{mark + u"a"});
  // The before-hook runs before the check; nothing else happens.
  EXPECT_EQ(journal, Journal{"beforeAdd 1 a"});
  EXPECT_TRUE(recorder.texts.empty());
  EXPECT_EQ(array->size(), 1u);

  // After duplicates are allowed, the second "a" goes to index 1, while lookup by identifier still
  // finds index 0.
  array->allowDuplicateIds();
  EXPECT_EQ(array->addInt(u"a", 2, caller), 1);
  EXPECT_EQ(array->getIndex(u"a"), 0u);
  EXPECT_EQ(array->getId(1), u"a");
}

TEST(ArrayMutation, VetoInABeforeHookCancelsQuietlyAndDeletesTheValue) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"a", 1, caller);
  Recorder recorder(*array);
  // A veto raised by any before-hook cancels the call without an error.
  array->refuse = [](const std::string& hook) {
    if (hook.rfind("before", 0) == 0) test::raiseVeto();
  };
  WeakPointer<Array> value;
  // A cancelled add returns -1; insert and both setValue forms just return. In every case the
  // NestedArray is destroyed and the array stays unchanged.
  EXPECT_EQ(array->add(u"n", nested(&value), caller), -1);
  EXPECT_FALSE(value.lock().isValid());
  array->insert(0, nested(&value), caller);
  EXPECT_FALSE(value.lock().isValid());
  array->setValue(0, nested(&value), nullptr, caller);
  EXPECT_FALSE(value.lock().isValid());
  array->setValue(u"a", nested(&value), caller);
  EXPECT_FALSE(value.lock().isValid());
  EXPECT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getInt(u"a"), 1);
  EXPECT_TRUE(recorder.texts.empty());
}

TEST(ArrayMutation, FailuresBeforeStoringDeleteTheValue) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->refuse = [](const std::string& hook) {
    if (hook == "beforeAdd" || hook == "beforeInsert" || hook == "beforeSet") {
      // A non-veto error from a before-hook, unlike a veto, reaches the caller.
      raise(MSG_CanNotConvert, FNC_fromArray, CLS_Array, "test", 3);
    }
  };
  WeakPointer<Array> value;
  std::optional<Exception> failure = raised([&] { array->add(nested(&value), caller); });
  ASSERT_TRUE(failure.has_value());
  // add wraps the hook's error as the cause of MSG_UnableToAdd, and the value is destroyed.
  EXPECT_EQ(failure->getReason(), &MSG_UnableToAdd);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_CanNotConvert);
  EXPECT_FALSE(value.lock().isValid());
  // The hooks are cleared for one add, so index 0 exists for the insert and set below.
  array->refuse = nullptr;
  array->addInt(1, caller);
  array->refuse = [](const std::string& hook) {
    if (hook == "beforeInsert" || hook == "beforeSet") raise(MSG_CanNotConvert, FNC_fromArray, CLS_Array, "test", 3);
  };
  failure = raised([&] { array->insert(0, nested(&value), caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToInsert);
  EXPECT_FALSE(value.lock().isValid());
  // Setting passes the failure on unchanged.
  failure = raised([&] { array->setValue(0, nested(&value), nullptr, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_FALSE(value.lock().isValid());
  EXPECT_EQ(array->size(), 1u);
}

// What an after-hook raises arrives after the change: the element stays, the changes still to be sent
// are not sent. A veto there is no quiet cancellation.
TEST(ArrayMutation, AfterHookFailuresReachTheCallerWithTheChangeInPlace) {
  // One element to start with; every round adds two elements and overwrites index 0.
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"z", 0, caller);
  Recorder recorder(*array);
  for (const bool veto : {true, false}) {
    array->refuse = [veto](const std::string& hook) {
      if (hook.rfind("after", 0) != 0) return;
      if (veto) test::raiseVeto();
      raise(MSG_CanNotConvert, FNC_fromArray, CLS_Array, "test", 4);
    };
    const std::uint32_t before = array->size();
    std::optional<Exception> failure = raised([&] { array->addInt(1, caller); });
    ASSERT_TRUE(failure.has_value());
    // A veto from an after-hook comes out as MSG_VetoArrayChange, and other errors come out as
    // they were raised.
    EXPECT_EQ(failure->getReason(), veto ? &MSG_VetoArrayChange : &MSG_CanNotConvert);
    failure = raised([&] { array->insert(0, std::make_unique<Int>(2), caller); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), veto ? &MSG_VetoArrayChange : &MSG_CanNotConvert);
    failure = raised([&] { array->setValue(0, std::make_unique<Int>(3), nullptr, caller); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), veto ? &MSG_VetoArrayChange : &MSG_CanNotConvert);
    EXPECT_EQ(array->size(), before + 2);
    EXPECT_EQ(array->getInt(0), 3);
    // In the first round, z is followed by the appended 1 at index 1; the insert at 0 then moves
    // it to index 2, which is before + 1.
    EXPECT_EQ(array->getInt(before + 1), 1);
  }
  // Neither round sends any change, because every after-hook raised before announcing.
  EXPECT_TRUE(recorder.texts.empty());
}

TEST(ArrayMutation, OtherFailuresAreLoggedAndPassOnUnchanged) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"a", 1, caller);
  array->refuse = [](const std::string& hook) {
    // A foreign exception type, not a zor error.
    if (hook.rfind("before", 0) == 0) throw std::range_error("hook");
  };
  LogCapture log;
  // The std::range_error reaches the caller as itself, while the array logs an error item of its
  // own.
  EXPECT_THROW(array->addInt(2, caller), std::range_error);
  EXPECT_THROW(array->insert(0, std::make_unique<Int>(2), caller), std::range_error);
  EXPECT_THROW(array->setValue(0, std::make_unique<Int>(2), nullptr, caller), std::range_error);
  EXPECT_THROW(array->setValue(u"a", std::make_unique<Int>(2), caller), std::range_error);
  struct Expected {
    const MessageRecord* reason;
    const FunctionRecord* function;
    std::int32_t line;
  };
  // One log item per call, in call order. Setting by index and by identifier both log under
  // FNC_setValue, at different lines.
  const Expected expected[] = {{&MSG_UnableToAdd, &FNC_addElement, 720},
                               {&MSG_UnableToInsert, &FNC_insertValue, 1282},
                               {&MSG_UnableToSet, &FNC_setValue, 2011},
                               {&MSG_UnableToSet, &FNC_setValue, 2056}};
  ASSERT_EQ(log.items().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const LogItemBase& item = *log.items()[i];
    EXPECT_EQ(item.getReason(), expected[i].reason);
    EXPECT_EQ(item.getFunction(), expected[i].function);
    EXPECT_EQ(item.getClass(), &CLS_Array);
    EXPECT_STREQ(item.getFile(), "base/array");
    EXPECT_EQ(item.getLine(), expected[i].line);
    EXPECT_EQ(item.getType(), logtype::Error);
  }
  EXPECT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getInt(0), 1);
}

TEST(ArrayMutation, AppendAddsClonesWithTheirIdentifiers) {
  Array source;
  source.addInt(u"a", 1, undefinedIid);
  // With a single text argument this adds the value "w" without identifier, as the record "Add 2
  // @[2]" shows.
  source.addWString(u"w", undefinedIid);
  Array target;
  target.addInt(u"t", 0, undefinedIid);
  Recorder recorder(target);
  // append returns the index of the last element added (1 and 2 here), and -1 when the source is
  // empty.
  EXPECT_EQ(target.append(source, true, caller), 2);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Add 1 a @a", "Size", "Add 2 @[2]", "Size"}));
  EXPECT_EQ(target.getInt(u"a"), 1);
  EXPECT_EQ(target.getWString(2), u"w");
  // The target holds a clone, not the source's value pointer.
  EXPECT_NE(target.getValue(1), source.getValue(0));
  // An array appended to itself adds each element once.
  source.allowDuplicateIds();
  // Only the two elements present at the start are added, and the array itself is returned. The
  // repeated "a" is why duplicates had to be allowed.
  EXPECT_EQ(&source.appendAll(source), &source);
  ASSERT_EQ(source.size(), 4u);
  EXPECT_EQ(source.getId(2), u"a");
  EXPECT_EQ(source.getInt(2), 1);
  EXPECT_EQ(target.append(Array(), false, caller), -1);
}

// --- Inserting ----------------------------------------------------------------------------------------

TEST(ArrayMutation, InsertShiftsTheElementsAndAnnouncesTheTruePosition) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  // Added silently, before the recorder attaches, so only the inserts are recorded.
  for (std::int32_t i = 0; i < 4; ++i) array->addInt(i, noNotification);
  Recorder recorder(*array, &journal);
  journal.clear();
  // Inserting "x" at 1 and then 8 at 0 leaves x at 2, which gives 8, 0, 9, 1, 2, 3.
  array->insert(1, u"x", std::make_unique<Int>(9), caller);
  array->insert(0, std::make_unique<Int>(8), caller);
  EXPECT_EQ(journal, (Journal{"beforeInsert 1 x", "afterInsert 1", "Insert 1 x @x", "Size", "beforeInsert 0",
                              "afterInsert 0", "Insert 0 @[0]", "Size"}));
  EXPECT_EQ(array->getIndex(u"x"), 2u);
  std::vector<std::int32_t> values;
  for (std::uint32_t i = 0; i < array->size(); ++i) values.push_back(array->getInt(i));
  EXPECT_EQ(values, (std::vector<std::int32_t>{8, 0, 9, 1, 2, 3}));
  // The last element is announced with its true position after the shifts.
  recorder.texts.clear();
  array->setQuantityId(5, 2, caller);
  EXPECT_EQ(recorder.texts, std::vector<std::string>{"Quantity 5 @[5]"});
}

TEST(ArrayMutation, InsertRefusesTheEndAndTakenIdentifiers) {
  Array array;
  array.addInt(u"a", 1, caller);
  Recorder recorder(array);
  struct Row {
    std::function<void()> call;
    const MessageRecord* cause;
  };
  // Insert accepts only existing positions: with one element, index 1 is refused like index 7.
  // Every refusal is MSG_UnableToInsert, with the specific reason as its cause.
  const Row rows[] = {
      {[&] { array.insert(1, std::make_unique<Int>(2), caller); }, &MSG_IndexOutOfRange},
      {[&] { array.insert(0, u"a", std::make_unique<Int>(2), caller); }, &MSG_ElementAlreadyExists},
      {[&] { array.insert(7, u"b", std::make_unique<Int>(2), caller); }, &MSG_IndexOutOfRange},
  };
  for (const Row& row : rows) {
    std::optional<Exception> failure = raised(row.call);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_UnableToInsert);
    EXPECT_EQ(failure->getFunction(), &FNC_insertValue);
    EXPECT_EQ(failure->getClass(), &CLS_Array);
    EXPECT_EQ(failure->getLine(), 0);
    ASSERT_NE(failure->getCause(), nullptr);
    EXPECT_EQ(failure->getCause()->getReason(), row.cause);
  }
  EXPECT_EQ(array.size(), 1u);
  EXPECT_TRUE(recorder.texts.empty());
}

// --- Setting ------------------------------------------------------------------------------------------

TEST(ArrayMutation, SetReplacesTheValueThenRenames) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"a", 1, noNotification);
  array->addInt(2, noNotification);
  Recorder recorder(*array, &journal);
  journal.clear();
  const WString b = u"b";
  // Passing an identifier renames the element after its value is set. Both changes use the old
  // path, "Value 0 a @a" then "Id 0 a>b @a"; setting by identifier hands the hook that identifier.
  array->setValue(0, std::make_unique<Int>(10), &b, caller);
  array->setInt(1, 20, caller);
  array->setInt(u"b", 11, caller);
  EXPECT_EQ(journal, (Journal{"beforeSet 0 b", "afterSet 0", "Value 0 a @a", "Id 0 a>b @a", "beforeSet 1",
                              "afterSet 1", "Value 1 @[1]", "beforeSet 0 b", "afterSet 0", "Value 0 b @b"}));
  EXPECT_EQ(array->getInt(u"b"), 11);
  EXPECT_EQ(array->getInt(1), 20);
  EXPECT_FALSE(array->contains(u"a"));

  // An identifier of another element is refused before anything changes.
  const WString c = u"c";
  array->setValue(1, std::make_unique<Int>(20), &c, noNotification);
  journal.clear();
  std::optional<Exception> failure = raised([&] { array->setValue(0, std::make_unique<Int>(0), &c, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToSet);
  EXPECT_EQ(failure->getFunction(), &FNC_setValue);
  // The before-hook runs before the conflict is found, and the value at 0 stays 11.
  EXPECT_EQ(journal, Journal{"beforeSet 0 c"});
  EXPECT_EQ(array->getInt(0), 11);
  // Its own identifier is no conflict.
  array->setValue(0, std::make_unique<Int>(12), &b, caller);
  EXPECT_EQ(array->getInt(u"b"), 12);
}

TEST(ArrayMutation, TypedSettersBuildTheirValueClasses) {
  Array array;
  // Eleven Nil placeholders, each replaced by one setter below.
  for (int i = 0; i < 11; ++i) array.addNil(undefinedIid);
  array.setChar(0, 'c', caller);
  array.setUChar(1, 7, caller);
  array.setWChar(2, u'w', caller);
  array.setShort(3, -1, caller);
  array.setULong(4, 5, caller);
  array.setInt(5, 6, caller);
  array.setUInt(6, 7, caller);
  array.setLong(7, 8, caller);
  array.setDouble(8, 0.5, caller);
  array.setString(9, "s", caller);
  array.setWString(10, u"w", caller);
  const std::int32_t types[] = {ValueEnum::Char,  ValueEnum::UChar, ValueEnum::WChar,  ValueEnum::Short,
                                ValueEnum::ULong, ValueEnum::Int,   ValueEnum::UInt,   ValueEnum::Long,
                                ValueEnum::Double, ValueEnum::String, ValueEnum::WString};
  for (std::uint32_t i = 0; i < 11; ++i) EXPECT_EQ(array.getType(i), types[i]) << i;
}

TEST(ArrayMutation, SetIntoAValueContainerHandsTheValueOver) {
  class Container : public Array {
   public:
    bool isValueContainer() const override { return true; }
    // The nested array acts as a value container: setValue gives it the new value instead of
    // replacing the element.
    ValueType* getContainerValue() const override { return value.get(); }
    void setContainerValue(std::unique_ptr<ValueType> newValue, const Iid& originator) override {
      value = std::move(newValue);
      originators.push_back(originator);
    }
    std::unique_ptr<ValueType> value;
    std::vector<Iid> originators;
  };
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  auto* container = new Container();
  // The NestedArray's SmartPointer owns the container; the raw pointer is kept only to read it
  // back.
  array->add(u"c", std::make_unique<NestedArray>(SmartPointer<Array>(container)), noNotification);
  Recorder recorder(*array);
  journal.clear();
  const WString renamed = u"d";
  array->setValue(0, std::make_unique<Int>(5), &renamed, noNotification);
  array->setValue(u"d", std::make_unique<Int>(6), caller);
  EXPECT_EQ(container->getContainerValue()->toInt(false), 6);
  // Both originators reach the container unchanged. No hook runs and no change is sent, yet the
  // rename to "d" takes effect.
  EXPECT_EQ(container->originators, (std::vector<Iid>{noNotification, caller}));
  EXPECT_TRUE(journal.empty()) << "no hooks";
  EXPECT_TRUE(recorder.texts.empty());
  EXPECT_EQ(array->getId(0), u"d");
}

// --- Nodes ----------------------------------------------------------------------------------------------

TEST(ArrayMutation, SettingANestedArrayMakesANodeThroughWhichChangesComeUp) {
  SmartPointer<Array> outer(new Array());
  outer->addInt(u"a", 1, undefinedIid);
  outer->addInt(u"b", 2, undefinedIid);
  auto value = std::make_unique<NestedArray>();
  Array& inner = value->array();
  // Kept beyond the value, and beyond the recorders.
  SmartPointer<Array> kept(&inner);
  inner.addInt(u"x", 1, undefinedIid);
  outer->setValue(1, std::move(value), nullptr, caller);
  ArrayElementNode* node = outer->getLink(u"b");
  // Setting a NestedArray makes element b a node, and that node owns inner.
  EXPECT_EQ(inner.getOwner(), static_cast<PathNode*>(node));
  Recorder outerRecorder(*outer);
  Recorder innerRecorder(inner);
  inner.setInt(u"x", 5, caller);
  inner.addInt(7, caller);
  EXPECT_EQ(innerRecorder.texts, (std::vector<std::string>{"Value 0 x @x", "Add 1 @[1]", "Size"}));
  // outer receives the same changes as inner, with "b." in front of each path.
  EXPECT_EQ(outerRecorder.texts, (std::vector<std::string>{"Value 0 x @b.x", "Add 1 @b.[1]", "Size @b"}));
  // The sender stays the array that changed; the listeners of both levels see the same change.
  EXPECT_EQ(outerRecorder.changes[0]->getSender(), inner.getIid());
  EXPECT_EQ(outerRecorder.changes[0].getBody(), innerRecorder.changes[0].getBody());

  // Replaced by an Int, the nested array has no owner and its changes stay with it.
  outer->setInt(1, 3, caller);
  EXPECT_EQ(kept->getOwner(), nullptr);
  outerRecorder.texts.clear();
  kept->addInt(8, caller);
  // Without an owner, inner's changes no longer reach outer.
  EXPECT_TRUE(outerRecorder.texts.empty());
}

TEST(ArrayMutation, ANodeOfAnotherOwnerRefusesToPassChanges) {
  test::RecordingNode stranger;
  ArrayElementNode node(nullptr, std::make_unique<Int>(1), 0);
  // The node's owner is a RecordingNode, not an array.
  node.setOwner(&stranger);
  SmartPointer<Notification> change(new ArrayChange(ArrayChange::Value, Iid(1, 1), undefinedIid));
  std::optional<Exception> failure = raised([&] { node.onNotifyBack(*change); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ArrayElementNodeMustPointBack);
  EXPECT_EQ(failure->getReasonText(), u"\uE000An array element node must point back to an array.");
  EXPECT_EQ(failure->getClass(), &CLS_ArrayElementNode);
  EXPECT_EQ(failure->getFunction(), &FNC_onNotifyBack);
  EXPECT_STREQ(failure->getFile(), "base/arrayelementnode");
  EXPECT_EQ(failure->getLine(), 35);
  // The refusal passes nothing to that owner.
  EXPECT_TRUE(stranger.received.empty());
}

TEST(ArrayMutation, APostedChangeIsForwardedAsACopy) {
  SmartPointer<Array> outer(new Array());
  auto value = std::make_unique<NestedArray>();
  Array& inner = value->array();
  outer->add(u"in", std::move(value), undefinedIid);
  Recorder recorder(*outer);
  SmartPointer<ArrayChange> posted(new ArrayChange(ArrayChange::Add, inner.getIid(), 0, nullptr, caller));
  posted->addPathComponent(u"[0]");
  // Marked as posted before it is passed back through the node.
  posted->setFlags(Event::postedFlag);
  outer->getLink(u"in")->onNotifyBack(*posted);
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_NE(recorder.changes[0].getBody(), posted.getBody());
  EXPECT_EQ(recorder.texts[0], "Add 0 @in.[0]");
  EXPECT_FALSE(recorder.changes[0]->isPosted());
  // outer gets a new object carrying the longer path, which is not marked posted; the posted
  // original keeps its own path.
  EXPECT_EQ(posted->getPath()->join(), u"[0]");
}

TEST(ArrayMutation, AChangeStopsAtTheArrayThatSentIt) {
  SmartPointer<Array> array(new Array());
  array->add(u"n", std::make_unique<NestedArray>(), undefinedIid);
  test::RecordingNode above;
  array->setOwner(&above);
  Recorder recorder(*array);
  SmartPointer<ArrayChange> own(new ArrayChange(ArrayChange::General, array->getIid(), undefinedIid));
  // The array is itself the sender, so the change is neither announced again nor passed to its
  // owner.
  array->getLink(u"n")->onNotifyBack(*own);
  EXPECT_TRUE(recorder.texts.empty());
  EXPECT_TRUE(above.received.empty());
  // above is declared after array and so is destroyed first; the owner link is cleared before
  // then.
  array->setOwner(nullptr);
}

// --- Identifiers ------------------------------------------------------------------------------------------

TEST(ArrayMutation, SetIdRenamesAndRefusesTakenIdentifiers) {
  Array array;
  array.addInt(u"a", 1, undefinedIid);
  array.addInt(2, undefinedIid);
  array.addInt(u"c", 3, undefinedIid);
  Recorder recorder(array);
  // Renaming to the same identifier announces nothing.
  array.setId(u"a", u"a", caller);
  EXPECT_TRUE(recorder.texts.empty());
  array.setId(u"a", u"b", caller);
  array.setId(*array.findElement(u"c"), u"d", caller);
  // After an insertion the element without identifier sits at 2; naming it shows its true position.
  array.insert(0, std::make_unique<Int>(0), noNotification);
  const WString named = u"n";
  array.setValue(2, std::make_unique<Int>(2), &named, noNotification);
  array.setId(u"n", u"e", caller);
  // A silent rename: b becomes f without any record.
  array.setId(u"b", u"f", noNotification);
  // Each rename record uses the path of the old identifier.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Id 0 a>b @a", "Id 2 c>d @c", "Id 2 n>e @n"}));
  EXPECT_EQ(recorder.changes[0]->getOriginator(), caller);
  EXPECT_EQ(array.getIndex(u"e"), 2u);
  EXPECT_EQ(array.getIndex(u"d"), 3u);
  EXPECT_EQ(array.getIndex(u"f"), 1u);
  EXPECT_FALSE(array.contains(u"b"));
  EXPECT_FALSE(array.contains(u"n"));

  // An element without identifier is named in the path by its position.
  array.insert(0, std::make_unique<Int>(-1), noNotification);
  recorder.texts.clear();
  array.setValue(1, std::make_unique<Int>(0), &named, caller);
  // An element without identifier is named by position both in the record, "Id 1>n", and in the
  // path "[1]".
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Value 1 @[1]", "Id 1>n @[1]"}));

  // A taken identifier fails with MSG_UnableToSet and an unknown one with MSG_ItemNotFound, both
  // from setId, and "e" stays at 3.
  std::optional<Exception> failure = raised([&] { array.setId(u"e", u"d", caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToSet);
  EXPECT_EQ(failure->getFunction(), &FNC_setId);
  failure = raised([&] { array.setId(u"missing", u"x", caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ItemNotFound);
  EXPECT_EQ(failure->getFunction(), &FNC_setId);
  EXPECT_EQ(array.getIndex(u"e"), 3u);

  // With duplicates allowed a taken identifier is accepted.
  array.allowDuplicateIds();
  array.setId(u"e", u"d", caller);
  // Both elements now carry "d". Lookup finds the one that held the identifier first, at 4, not
  // the lower position 3.
  EXPECT_EQ(array.getIndex(u"d"), 4u) << "the one entered first";
}

// --- Removing -------------------------------------------------------------------------------------------

TEST(ArrayMutation, RemoveAnnouncesCurrentThenRemoveThenSize) {
  Array array;
  array.addInt(u"a", 1, undefinedIid);
  array.addInt(u"b", 2, undefinedIid);
  array.addInt(3, undefinedIid);
  array.setCurrent(u"b", undefinedIid);
  Recorder recorder(array);
  array.remove(u"b", caller);
  // Removing the current element first announces that the current element changed, then the
  // removal, then the size.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Current", "Remove 1 b @b", "Size"}));
  EXPECT_FALSE(array.hasCurrent());
  EXPECT_FALSE(array.contains(u"b"));
  recorder.texts.clear();
  array.remove(1, caller);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Remove 1 @[1]", "Size"}));
  EXPECT_EQ(array.size(), 1u);
  array.remove(0, noNotification);
  // The silent removal adds nothing to the two texts recorded before it.
  EXPECT_EQ(recorder.texts.size(), 2u);
  EXPECT_EQ(array.size(), 0u);
}

TEST(ArrayMutation, RemoveChecksFirstAndNamesTheTruePosition) {
  Array array;
  for (std::int32_t i = 0; i < 5; ++i) array.addInt(i, undefinedIid);
  // The cached positions behind 0 are stale now.
  array.insert(0, std::make_unique<Int>(-1), undefinedIid);
  // The values now run -2, -1, 0, 1, 2, 3, 4, and both inserts are announced before the recorder
  // attaches.
  array.insert(0, std::make_unique<Int>(-2), undefinedIid);
  Recorder recorder(array);
  array.remove(6, caller);
  array.remove(3, caller);
  // Removing index 6 (value 4) and then index 3 (value 1) leaves -2, -1, 0, 2, 3.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Remove 6 @[6]", "Size", "Remove 3 @[3]", "Size"}));
  std::vector<std::int32_t> values;
  for (std::uint32_t i = 0; i < array.size(); ++i) values.push_back(array.getInt(i));
  EXPECT_EQ(values, (std::vector<std::int32_t>{-2, -1, 0, 2, 3}));

  recorder.texts.clear();
  struct Row {
    std::function<void()> call;
    const MessageRecord* reason;
    std::vector<WString> arguments;
  };
  // The range arguments are the index and the bounds 0 and size minus one, so 5 against 0 to 4.
  // takeElement reports the same error under FNC_remove.
  const Row rows[] = {
      {[&] { array.remove(5, caller); }, &MSG_IndexOutOfRange, {mark + u"5", mark + u"0", mark + u"4"}},
      {[&] { array.remove(u"x", caller); }, &MSG_ItemNotFound, {mark + u"x"}},
      {[&] { array.takeElement(9); }, &MSG_IndexOutOfRange, {mark + u"9", mark + u"0", mark + u"4"}},
  };
  for (const Row& row : rows) {
    std::optional<Exception> failure = raised(row.call);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), row.reason);
    EXPECT_EQ(failure->getFunction(), &FNC_remove);
    EXPECT_EQ(argumentsOf(*failure), row.arguments);
  }
  EXPECT_TRUE(recorder.texts.empty());
  EXPECT_EQ(array.size(), 5u);
}

TEST(ArrayMutation, RemoveDeletesTheValue) {
  Array array;
  WeakPointer<Array> value;
  array.add(u"n", nested(&value), undefinedIid);
  ASSERT_TRUE(value.lock().isValid());
  // Removal destroys the value together with the array it holds.
  array.remove(u"n", undefinedIid);
  EXPECT_FALSE(value.lock().isValid());
}

TEST(ArrayMutation, ClearAnnouncesCurrentClearAndSizeOnly) {
  Array array;
  array.addInt(u"a", 1, undefinedIid);
  array.add(u"n", std::make_unique<NestedArray>(), undefinedIid);
  Recorder recorder(array);
  array.clear(caller);
  // Clearing announces no single removals, even for the nested array, only Clear and Size.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Clear", "Size"}));
  array.addInt(u"a", 1, undefinedIid);
  array.setCurrent(0u, undefinedIid);
  recorder.texts.clear();
  array.clear(caller);
  // With a current element set, its reset is announced before Clear.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Current", "Clear", "Size"}));
  EXPECT_EQ(recorder.changes.back()->getOriginator(), caller);
  EXPECT_EQ(array.size(), 0u);
  EXPECT_FALSE(array.contains(u"a"));
  EXPECT_FALSE(array.hasCurrent());
  array.clear(noNotification);
  // The silent clear adds nothing to the three texts.
  EXPECT_EQ(recorder.texts.size(), 3u);
  // The array works as new afterwards.
  array.addInt(u"a", 2, undefinedIid);
  array.insert(0, std::make_unique<Int>(1), undefinedIid);
  EXPECT_EQ(array.getIndex(u"a"), 1u);
}

TEST(ArrayMutation, TakenElementsMoveWithoutAnnouncementAndKeepTheIdentifierRules) {
  SmartPointer<Array> source(new Array());
  source->addInt(u"a", 1, undefinedIid);
  source->add(u"n", std::make_unique<NestedArray>(), undefinedIid);
  source->addInt(u"z", 2, undefinedIid);
  source->setCurrent(u"n", undefinedIid);
  SmartPointer<Array> target(new Array());
  target->addInt(u"n", 0, undefinedIid);
  Recorder sourceRecorder(*source);
  Recorder targetRecorder(*target);

  // takeElement moves ownership of the element out without announcing anything. The node loses its
  // owner, the current element is reset, and z moves to index 1.
  std::unique_ptr<ArrayElement> node = source->takeElement(1);
  EXPECT_EQ(static_cast<ArrayElementNode&>(*node).getOwner(), nullptr);
  EXPECT_FALSE(source->hasCurrent());
  EXPECT_FALSE(source->contains(u"n"));
  EXPECT_EQ(source->getIndex(u"z"), 1u);

  // A unique array refuses a second "n"; the element is deleted.
  std::optional<Exception> failure = raised([&] { target->adoptElement(std::move(node)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ElementAlreadyExists);
  EXPECT_EQ(failure->getFunction(), &FNC_adoptElement);
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{mark + u"n"});
  EXPECT_EQ(target->size(), 1u);

  std::unique_ptr<ArrayElement> other = source->takeElement(0);
  // adoptElement returns the new index, here 1, behind the target's own "n".
  EXPECT_EQ(target->adoptElement(std::move(other)), 1u);
  EXPECT_EQ(target->getIndex(u"a"), 1u);
  EXPECT_EQ(target->getInt(u"a"), 1);

  source->add(u"m", std::make_unique<NestedArray>(), undefinedIid);
  Array& moved = static_cast<NestedArray*>(source->getValue(u"m"))->array();
  sourceRecorder.texts.clear();
  EXPECT_EQ(target->adoptElement(source->takeElement(1)), 2u);
  ArrayElementNode* adopted = target->getLink(u"m");
  EXPECT_EQ(adopted->getArray(), target.getBody());
  // The adopted node belongs to the target and owns the moved array, so that array's changes now
  // come up in the target.
  EXPECT_EQ(moved.getOwner(), static_cast<PathNode*>(adopted));
  // Changes of the moved array now come up in the target.
  moved.addInt(1, caller);
  EXPECT_EQ(targetRecorder.texts, (std::vector<std::string>{"Add 0 @m.[0]", "Size @m"}));
  EXPECT_TRUE(sourceRecorder.texts.empty());
}

// Elements among many equal identifiers are found by their place in the identifier index, not by a
// walk over the others: nodes made, elements renamed and taken from the back cost no more than others.
TEST(ArrayMutation, ManyEqualIdentifiersKeepTheirOrderAtNoExtraCost) {
  constexpr std::uint32_t count = 20000;
  SmartPointer<Array> array(new Array());
  array->allowDuplicateIds();
  for (std::uint32_t i = 0; i < count; ++i) array->addUInt(u"same", i, undefinedIid);
  const auto start = std::chrono::steady_clock::now();
  // Every second element becomes a NestedArray, which makes it a node.
  for (std::uint32_t i = 0; i < count; i += 2) array->setValue(i, std::make_unique<NestedArray>(), nullptr, undefinedIid);
  array->setId(*array->findElement(u"same"), u"renamed", undefinedIid);
  SmartPointer<Array> target(new Array());
  target->allowDuplicateIds();
  // Taken from the back, count - 1 down to 1, so target index k holds what was at count - 1 - k.
  // Index count - 3 is then the former index 2, one of the NestedArrays.
  for (std::uint32_t i = count - 1; i >= 1; --i) target->adoptElement(array->takeElement(i));
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(3)));
  ASSERT_EQ(array->size(), 1u);
  EXPECT_EQ(array->getId(0), u"renamed");
  // The first one entered is found first.
  EXPECT_EQ(target->getIndex(u"same"), 0u);
  EXPECT_EQ(target->getUInt(0u), count - 1);
  EXPECT_EQ(target->getType(count - 3), ValueEnum::Array);
}

// --- Attributes of a value ------------------------------------------------------------------------------

TEST(ArrayMutation, SetTypeConvertsUnderTheConversionMode) {
  Array array;
  array.addDouble(u"d", 2.0, undefinedIid);
  array.addDouble(u"h", 2.5, undefinedIid);
  array.setQuantityId(0, 4, undefinedIid);
  Recorder recorder(array);
  // setType returns the previous type and keeps the quantity id.
  EXPECT_EQ(array.setType(0, ValueEnum::Int, caller), ValueEnum::Double);
  EXPECT_EQ(array.getType(0), ValueEnum::Int);
  EXPECT_EQ(array.getInt(0), 2);
  EXPECT_EQ(array.getQuantityId(0), 4) << "the quantity goes along";
  EXPECT_EQ(array.setType(0, ValueEnum::Int, caller), ValueEnum::Int);
  // Setting the type the element already has announces nothing, so only one Type record appears.
  EXPECT_EQ(recorder.texts, std::vector<std::string>{"Type 0 d @d"});

  // 2.5 is no Int without force; the element keeps its value.
  std::optional<Exception> failure = raised([&] { array.setType(1, ValueEnum::Int, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(array.getType(1), ValueEnum::Double);
  // Under Force, 2.5 becomes the Int 2 and then the text "2"; the silent change to Nil adds no
  // record.
  array.setTypeConversionMode(Array::Force, noNotification);
  array.setType(1, ValueEnum::Int, caller);
  EXPECT_EQ(array.getInt(1), 2);
  array.setType(1, ValueEnum::WString, caller);
  EXPECT_EQ(array.getWString(1), u"2");
  array.setType(1, ValueEnum::Nil, noNotification);
  EXPECT_EQ(array.getType(1), ValueEnum::Nil);
  EXPECT_EQ(recorder.texts.size(), 3u);

  // Storable is no target type for setType, and index 5 is out of range.
  failure = raised([&] { array.setType(0, ValueEnum::Storable, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_TypeNotSupported);
  failure = raised([&] { array.setType(5, ValueEnum::Int, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_IndexOutOfRange);
  EXPECT_EQ(failure->getFunction(), &FNC_setType);
}

TEST(ArrayMutation, QuantityIdsAlwaysAndFlagsOnlyWhenChangedAreAnnounced) {
  Array array;
  array.addInt(u"a", 1, undefinedIid);
  array.addBool(u"b", true, undefinedIid);
  Recorder recorder(array);
  // setQuantityId returns the previous quantity id and announces even an unchanged one.
  EXPECT_EQ(array.setQuantityId(0, 5, caller), 0);
  EXPECT_EQ(array.setQuantityId(0, 5, caller), 5);
  array.setFlags(0, ValueType::usedFlag, caller);
  // setFlags replaces the flags: usedFlag is already set, so the first call sends nothing. Setting
  // 1 clears usedFlag and announces. setUsed(false) changes nothing, the first setUsed(true)
  // announces, and the second does not, which leaves 1 | usedFlag.
  array.setFlags(0, 1, caller);
  array.setUsed(u"a", false, caller);
  array.setUsed(u"a", true, caller);
  array.setUsed(u"a", true, caller);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Quantity 0 a @a", "Quantity 0 a @a", "Flags 0 a @a",
                                                      "Flags 0 a @a"}));
  EXPECT_EQ(array.getFlags(0), 1 | ValueType::usedFlag);
  // Not quantifiable: the value's refusal passes on and nothing is announced.
  std::optional<Exception> failure = raised([&] { array.setQuantityId(1, 2, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ValueIsNotQuantifiable);
  EXPECT_EQ(recorder.texts.size(), 4u);
  failure = raised([&] { array.setUsed(u"x", true, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getFunction(), &FNC_setUsed);
  failure = raised([&] { array.setFlags(2, 0, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getFunction(), &FNC_setFlags);
}

TEST(ArrayMutation, CurrentElementAndConversionModeAreAnnouncedWhenTheyChange) {
  Array array;
  array.addInt(u"a", 1, undefinedIid);
  array.addInt(u"b", 2, undefinedIid);
  Recorder recorder(array);
  // Selecting a by identifier and then index 0 is one change. Index 1 and the first reset make
  // three Current records, and the repeated reset adds none.
  array.setCurrent(u"a", caller);
  array.setCurrent(0u, caller);
  array.setCurrent(1u, caller);
  array.resetCurrent(caller);
  array.resetCurrent(caller);
  // setTypeConversionMode returns the previous mode and announces only a real change.
  EXPECT_EQ(array.setTypeConversionMode(Array::Strict, caller), Array::Default);
  EXPECT_EQ(array.setTypeConversionMode(Array::Strict, caller), Array::Strict);
  array.setCurrent(u"b", noNotification);
  EXPECT_EQ(recorder.texts,
            (std::vector<std::string>{"Current", "Current", "Current", "TypeConversionMode"}));
  EXPECT_EQ(array.getCurrentId(), u"b");
}

}  // namespace
}  // namespace zor::base
