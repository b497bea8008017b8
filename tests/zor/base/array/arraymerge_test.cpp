/*
 * Tests Array::update, which merges another array into this one by identifier. Matching values are
 * replaced in place, missing elements are added, skipped or refused, extra elements are removed,
 * and conversions follow the target's type conversion mode. Each case checks the returned count,
 * the resulting contents and the ArrayChange texts that test::Recorder records. Further tests
 * cover the originators of the changes, silent merges, recursive merging of nested arrays into the
 * same nested array object, storables read from their stored form or from a storable of their
 * class, and arrays that hold themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/array/arraytrees.h"
#include "zor/base/storage/storablefakes.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"

namespace zor::base {
namespace {

using test::contents;
using test::newArray;
using test::Sample;
using zor::test::raised;

// {a=Int:1 b=Int:2 c=WString:x}
SmartPointer<Array> threeElements() {
  // The elements are added with noNotification, and the recorder is attached only after this
  // setup.
  SmartPointer<Array> array = newArray();
  array->addInt(u"a", 1, noNotification);
  array->addInt(u"b", 2, noNotification);
  array->addWString(u"c", WString(u"x"), noNotification);
  return array;
}

// An update built from (identifier or null, value) pairs.
struct Item {
  // A null identifier makes updateOf add the value without identifier, so it is named by position,
  // as in [3].
  const char16_t* id;
  // A factory, so that updateOf can hand a freshly built unique_ptr to add each time.
  std::function<std::unique_ptr<ValueType>()> value;
};

std::function<std::unique_ptr<ValueType>()> intValue(std::int32_t value) {
  return [value] { return std::make_unique<Int>(value); };
}
std::function<std::unique_ptr<ValueType>()> doubleValue(double value) {
  return [value] { return std::make_unique<Double>(value); };
}
std::function<std::unique_ptr<ValueType>()> textValue(const char16_t* value) {
  return [value] { return std::make_unique<WStringValue>(WString(value)); };
}

SmartPointer<Array> updateOf(const std::vector<Item>& items) {
  SmartPointer<Array> array = newArray();
  for (const Item& item : items) {
    if (item.id != nullptr) {
      array->add(item.id, item.value(), noNotification);
    } else {
      array->add(item.value(), noNotification);
    }
  }
  return array;
}

struct Failure {
  // When reason is 0 the merge must succeed; otherwise the raised error must have this reason
  // number and function record.
  std::int32_t reason;  // 0: none
  const FunctionRecord* function;
};

struct MergeCase {
  const char* name;
  std::vector<Item> update;
  bool addMissing, removeExtra, ignoreMissing;
  std::int32_t mode;
  Failure failure;
  // The expected return of update; failure cases expect 0, because count then keeps its starting
  // value.
  std::uint32_t count;
  const char* result;
  std::vector<std::string> changes;
};

TEST(ArrayMergeTest, OptionsAndModes) {
  const Failure none{0, nullptr};
  // The count adds up updated, added and removed elements: one update plus removal of b and c
  // gives 3. After b is removed, c moves to index 1, hence "Remove 1 c". A single "Update" ends
  // every merge that changed something, even one that later failed. Refusals of the update's own
  // shape come before any change. Default converts exact values; a value refuses 4.5 as an Int,
  // Force truncates it to 4, and Strict refuses any other type.
  const std::vector<MergeCase> cases = {
      {"same identifiers replaced in place",
       {{u"a", intValue(10)}, {u"b", intValue(20)}, {u"c", textValue(u"y")}},
       false, false, false, Array::Default, none, 3,
       "{a=Int:10 b=Int:20 c=WString:y}", {"Update"}},
      {"order of the update does not matter",
       {{u"c", textValue(u"z")}, {u"a", intValue(5)}},
       false, false, false, Array::Default, none, 2,
       "{a=Int:5 b=Int:2 c=WString:z}", {"Update"}},
      {"extras removed, also one after the other",
       {{u"a", intValue(1)}},
       false, true, false, Array::Default, none, 3,
       "{a=Int:1}", {"Remove 1 b @b", "Size", "Remove 1 c @c", "Size", "Update"}},
      {"missing element added",
       {{u"a", intValue(1)}, {u"d", intValue(9)}},
       true, false, false, Array::Default, none, 2,
       "{a=Int:1 b=Int:2 c=WString:x d=Int:9}", {"Add 3 d @d", "Size", "Update"}},
      {"element without identifier added",
       {{nullptr, intValue(9)}},
       true, false, false, Array::Default, none, 1,
       "{a=Int:1 b=Int:2 c=WString:x [3]=Int:9}", {"Add 3 @[3]", "Size", "Update"}},
      {"missing elements skipped",
       {{u"d", intValue(9)}, {nullptr, intValue(8)}, {u"a", intValue(4)}},
       false, false, true, Array::Default, none, 1,
       "{a=Int:4 b=Int:2 c=WString:x}", {"Update"}},
      {"missing identifier refused before any change",
       {{u"a", intValue(5)}, {u"d", intValue(9)}},
       false, true, false, Array::Default, {79, &FNC_update}, 0,
       "{a=Int:1 b=Int:2 c=WString:x}", {}},
      {"element without identifier refused",
       {{nullptr, intValue(9)}},
       false, false, false, Array::Default, {100, &FNC_update}, 0,
       "{a=Int:1 b=Int:2 c=WString:x}", {}},
      {"exact conversion",
       {{u"a", doubleValue(4.0)}, {u"c", intValue(7)}},
       false, false, false, Array::Default, none, 2,
       "{a=Int:4 b=Int:2 c=WString:7}", {"Update"}},
      {"text converted to a number",
       {{u"b", textValue(u"12")}},
       false, false, false, Array::Default, none, 1,
       "{a=Int:1 b=Int:12 c=WString:x}", {"Update"}},
      {"inexact conversion refused by the value",
       {{u"a", doubleValue(4.5)}},
       false, false, false, Array::Default, {6, &FNC_fromDouble}, 0,
       "{a=Int:1 b=Int:2 c=WString:x}", {}},
      {"forced conversion",
       {{u"a", doubleValue(4.5)}},
       false, false, false, Array::Force, none, 1,
       "{a=Int:4 b=Int:2 c=WString:x}", {"Update"}},
      {"strict takes the same type",
       {{u"a", intValue(7)}},
       false, false, false, Array::Strict, none, 1,
       "{a=Int:7 b=Int:2 c=WString:x}", {"Update"}},
      {"strict refuses another type",
       {{u"a", doubleValue(4.0)}},
       false, false, false, Array::Strict, {6, &FNC_updateElement}, 0,
       "{a=Int:1 b=Int:2 c=WString:x}", {}},
      {"failure part way keeps the earlier changes and announces them",
       {{u"a", intValue(5)}, {u"b", doubleValue(1.5)}},
       false, false, false, Array::Strict, {6, &FNC_updateElement}, 0,
       "{a=Int:5 b=Int:2 c=WString:x}", {"Update"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Array> mine = threeElements();
    // The mode is set silently, before the recorder exists, so it never appears among the recorded
    // changes.
    mine->setTypeConversionMode(c.mode, noNotification);
    SmartPointer<Array> update = updateOf(c.update);
    // Attached after setup, so the recorder holds only what the merge itself announces.
    test::Recorder recorder(*mine);
    std::uint32_t count = 0;
    if (c.failure.reason == 0) {
      // Only the success path stores the result; failure rows expect the untouched 0.
      count = mine->update(*update, c.addMissing, c.removeExtra, c.ignoreMissing, undefinedIid);
    } else {
      const std::optional<Exception> failure =
          raised([&] { mine->update(*update, c.addMissing, c.removeExtra, c.ignoreMissing, undefinedIid); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason()->number, c.failure.reason) << StringConverter::toString(failure->getReasonText());
      EXPECT_EQ(failure->getFunction(), c.failure.function) << failure->getFunction()->name;
    }
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(contents(*mine), c.result);
    EXPECT_EQ(recorder.texts, c.changes);
  }
}

TEST(ArrayMergeTest, OriginatorsOfTheChanges) {
  SmartPointer<Array> mine = threeElements();
  SmartPointer<Array> update = updateOf({{u"a", intValue(1)}, {u"d", intValue(4)}});
  test::Recorder recorder(*mine);
  const Iid origin;
  mine->update(*update, true, true, false, origin);
  // Removals come first, so d is added at index 1 behind the only remaining a.
  ASSERT_EQ(recorder.texts,
            (std::vector<std::string>{"Remove 1 b @b", "Size", "Remove 1 c @c", "Size", "Add 1 d @d", "Size", "Update"}));
  // Removals name no originator; what is added and the Update carry the merge's.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(recorder.changes[i]->getOriginator() == undefinedIid) << i;
  for (std::size_t i = 4; i < 7; ++i) EXPECT_TRUE(recorder.changes[i]->getOriginator() == origin) << i;
}

TEST(ArrayMergeTest, MergeWithoutNotificationAnnouncesNothing) {
  SmartPointer<Array> mine = threeElements();
  SmartPointer<Array> update = updateOf({{u"a", intValue(7)}, {u"d", intValue(4)}});
  test::Recorder recorder(*mine);
  // Four elements counted: a updated, b and c removed, d added.
  EXPECT_EQ(mine->update(*update, true, true, false, noNotification), 4u);
  EXPECT_EQ(contents(*mine), "{a=Int:7 d=Int:4}");
  EXPECT_TRUE(recorder.texts.empty());
}

TEST(ArrayMergeTest, ElementWithoutIdentifierIsRefusedBeforeAnyRemoval) {
  SmartPointer<Array> mine = threeElements();
  mine->addInt(5, noNotification);
  SmartPointer<Array> update = updateOf({{u"a", intValue(1)}});
  // The target itself holds an element without identifier. Its refusal comes before any removal,
  // so b and c are still there afterwards.
  const std::optional<Exception> failure = raised([&] { mine->update(*update, false, true, false, undefinedIid); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ElementHasNoIdentifier);
  EXPECT_EQ(contents(*mine), "{a=Int:1 b=Int:2 c=WString:x [3]=Int:5}");
}

// --- Nested arrays ------------------------------------------------------------------------------------------

// {n={p=Int:1}}
SmartPointer<Array> withNested(std::int32_t mode) {
  // The mode is set before the nested array is added, so every case starts from the same contents.
  SmartPointer<Array> mine = newArray();
  mine->setTypeConversionMode(mode, noNotification);
  SmartPointer<Array> nested = newArray();
  nested->addInt(u"p", 1, noNotification);
  mine->addArray(u"n", nested, noNotification);
  return mine;
}

TEST(ArrayMergeTest, NestedArrayIsMergedRecursivelyAndAnnouncesItsUpdateFirst) {
  SmartPointer<Array> mine = withNested(Array::Default);
  SmartPointer<Array> nested = mine->getArray(u"n");
  SmartPointer<Array> update = newArray();
  SmartPointer<Array> nestedUpdate = updateOf({{u"p", intValue(2)}, {u"q", intValue(3)}});
  update->addArray(u"n", nestedUpdate, noNotification);
  test::Recorder recorder(*mine);

  // The count is that of the nested merge, p updated and q added, rather than 1 for "n".
  EXPECT_EQ(mine->update(*update, true, false, false, undefinedIid), 2u);
  EXPECT_EQ(contents(*mine), "{n=Array:{p=Int:2 q=Int:3}}");
  EXPECT_EQ(mine->getArray(u"n").getBody(), nested.getBody());
  // The nested array's changes, paths prefixed with "n", come before the outer Update.
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Add 1 q @n.q", "Size @n", "Update @n", "Update"}));
}

TEST(ArrayMergeTest, NestedArrayFromOtherValuesByMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool addMissing;
    std::int32_t reason;  // 0: none
    const FunctionRecord* function;
    std::int32_t causeReason;  // 0: no cause
    const char* result;
  };
  // Only Force turns the Int 5 into something the nested array can merge; it is added there as
  // [1]. Without addMissing, the cause carries the same reason number as the top-level refusal of
  // an element without identifier. An unknown mode value is refused with a reason of its own.
  const std::vector<Case> cases = {
      {"strict", Array::Strict, true, 6, &FNC_updateArrayValue, 0, "{n=Array:{p=Int:1}}"},
      {"default takes no number", Array::Default, true, 6, &FNC_updateArrayValue, 0, "{n=Array:{p=Int:1}}"},
      {"forced, added", Array::Force, true, 0, nullptr, 0, "{n=Array:{p=Int:1 [1]=Int:5}}"},
      {"forced, refused inside", Array::Force, false, 6, &FNC_updateArrayValue, 100, "{n=Array:{p=Int:1}}"},
      {"unknown mode", 5, true, 102, &FNC_updateArrayValue, 0, "{n=Array:{p=Int:1}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Array> mine = withNested(c.mode);
    SmartPointer<Array> update = updateOf({{u"n", intValue(5)}});
    if (c.reason == 0) {
      EXPECT_EQ(mine->update(*update, c.addMissing, false, false, undefinedIid), 1u);
    } else {
      const std::optional<Exception> failure =
          raised([&] { mine->update(*update, c.addMissing, false, false, undefinedIid); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason()->number, c.reason);
      EXPECT_EQ(failure->getFunction(), c.function);
      EXPECT_EQ(failure->getClass(), &CLS_Array);
      // The cause must be a LogItemBase, or null when the case expects no cause.
      const auto* cause = dynamic_cast<const LogItemBase*>(failure->getCause());
      if (c.causeReason == 0) {
        EXPECT_EQ(cause, nullptr);
      } else {
        ASSERT_NE(cause, nullptr);
        EXPECT_EQ(cause->getReason()->number, c.causeReason);
      }
    }
    EXPECT_EQ(contents(*mine), c.result);
  }
}

TEST(ArrayMergeTest, NestedStoredFormTakesAStorableOfItsClass) {
  SmartPointer<Array> mine = newArray();
  SmartPointer<Array> stored = Sample(u"a", 1).toArray();
  mine->addArray(u"n", stored, noNotification);
  SmartPointer<Array> update = newArray();
  update->addStorable(u"n", SmartPointer<Storable>(new Sample(u"z", 7)), noNotification);
  // The count is 3, one for each field of the Sample's stored form: name, count and enabled.
  EXPECT_EQ(mine->update(*update, false, false, false, undefinedIid), 3u);
  EXPECT_EQ(contents(*mine), "{n=Array:{name=WString:z count=Int:7 enabled=Bool:false}}");

  // A storable of another class does not fit; nor does a storable in Strict mode.
  SmartPointer<Array> other = newArray();
  other->addStorable(u"n", SmartPointer<Storable>(new test::ExtendedSample(u"e", 2)), noNotification);
  const std::optional<Exception> failure = raised([&] { mine->update(*other, false, false, false, undefinedIid); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(failure->getFunction(), &FNC_updateArrayValue);
  mine->setTypeConversionMode(Array::Strict, noNotification);
  // In Strict mode the storable is still refused, but without a cause.
  EXPECT_FALSE(raised([&] { mine->update(*update, false, false, false, undefinedIid); })->getCause());
}

TEST(ArrayMergeTest, StorableReadsItselfFromItsStoredFormOrFromAStorableOfItsClass) {
  // Reads the element's stored Sample directly, so each check looks at the object the array keeps.
  auto sampleIn = [](const Array& array) { return static_cast<Sample*>(array.getStorable(u"s").getBody()); };
  SmartPointer<Array> mine = newArray();
  mine->addStorable(u"s", SmartPointer<Storable>(new Sample(u"a", 1)), noNotification);

  SmartPointer<Array> fromArray = newArray();
  fromArray->addArray(u"s", Sample(u"b", 2).toArray(), noNotification);
  EXPECT_EQ(mine->update(*fromArray, false, false, false, undefinedIid), 1u);
  EXPECT_EQ(sampleIn(*mine)->name, u"b");
  EXPECT_EQ(sampleIn(*mine)->count, 2);
  // The storable is told of its change while it reads itself from the stored form.
  EXPECT_TRUE(sampleIn(*mine)->lastNotify);

  SmartPointer<Array> fromStorable = newArray();
  fromStorable->addStorable(u"s", SmartPointer<Storable>(new Sample(u"c", 3)), noNotification);
  EXPECT_EQ(mine->update(*fromStorable, false, false, false, undefinedIid), 1u);
  EXPECT_EQ(sampleIn(*mine)->name, u"c");

  struct Refused {
    const char* name;
    std::int32_t mode;
    SmartPointer<Array> update;
  };
  SmartPointer<Array> number = updateOf({{u"s", intValue(1)}});
  SmartPointer<Array> foreignArray = newArray();
  foreignArray->addArray(u"s", test::ExtendedSample(u"e", 2).toArray(), noNotification);
  // The loop leaves the array in Strict mode. Every refusal leaves the Sample as it was after the
  // last successful merge, name "c".
  for (const Refused& c : {Refused{"number", Array::Default, number},
                           Refused{"stored form of another class", Array::Default, foreignArray},
                           Refused{"stored form in strict mode", Array::Strict, fromArray}}) {
    SCOPED_TRACE(c.name);
    mine->setTypeConversionMode(c.mode, noNotification);
    const std::optional<Exception> failure = raised([&] { mine->update(*c.update, false, false, false, undefinedIid); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
    EXPECT_EQ(failure->getFunction(), &FNC_updateStorableValue);
    EXPECT_EQ(sampleIn(*mine)->name, u"c");
  }
}

TEST(ArrayMergeTest, ArraysThatContainThemselvesMergeWithoutEnd) {
  SmartPointer<Array> mine = updateOf({{u"a", intValue(1)}});
  SmartPointer<Array> update = updateOf({{u"a", intValue(2)}});
  // Each array holds itself for the whole test; the merge still returns, with count 1 and a set to
  // 2.
  test::SelfHolding holdingMine(mine);
  test::SelfHolding holdingUpdate(update);
  EXPECT_EQ(mine->update(*update, false, false, false, noNotification), 1u);
  EXPECT_EQ(mine->getInt(u"a"), 2);
}

}  // namespace
}  // namespace zor::base
