/*
 * Checks Structured, a record that, once tracked, refuses a set that would change a member's value
 * type or quantity. Class mismatches of array, reference and storable members are passed to
 * overridable hooks instead of being refused. classifyAssignment is checked alone over a table of
 * current and replacement values, while HookedRecord notes which hook each set reaches. The last
 * test checks that a reader holding a read lock can take it again while a writer waits.
 */
#include "zor/base/settings/structured.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/link/pathlists.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/record/reference.h"
#include "zor/base/storage/storablewindowspath.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

using test::pathOf;
using zor::test::raised;

// A second record class, and one that notes which hook a set reached.
class OtherRecord : public Structured {
 public:
  // Structured with its own class id; the copy constructor and the clone macro let clones keep
  // this class.
  OtherRecord() = default;
  OtherRecord(const OtherRecord& source, bool copyElements, CloneContext* cloneContext)
      : Structured(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(OtherRecord)
  Uid getClassId() const override { return 0x2FFF0; }
};

// Each hook override appends "<hook> <index>", plus " id" when the set was made by id rather than
// by index.
class HookedRecord : public Structured {
 public:
  std::vector<std::string> calls;
  void onArrayClassMismatch(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    note("array", index, id);
  }
  void onReferenceClassMismatch(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    note("reference", index, id);
  }
  void onStorableClassMismatch(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    note("storable", index, id);
  }
  void onArrayReplacedByReference(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    note("array by reference", index, id);
  }
  void onReferenceReplacedByArray(std::uint32_t index, const ValueType&, const WString* id, const Iid&) override {
    note("reference by array", index, id);
  }

 private:
  void note(const std::string& hook, std::uint32_t index, const WString* id) {
    calls.push_back(hook + " " + std::to_string(index) + (id != nullptr ? " id" : ""));
  }
};

using Make = std::function<std::unique_ptr<ValueType>()>;

// Each factory call makes a new ValueType, but array() and storable() share one object through the
// captured SmartPointer. So "plain array by plain array" compares an Array with itself.
Make array(Array* record) {
  SmartPointer<Array> shared(record);
  return [shared] { return std::make_unique<ArrayValue>(shared); };
}
Make storable(Storable* object) {
  SmartPointer<Storable> shared(object);
  return [shared] { return std::make_unique<StorableValue>(shared); };
}
template <class Value, class... Arguments>
Make value(Arguments... arguments) {
  return [=] { return std::make_unique<Value>(arguments...); };
}

struct Classification {
  const char* what;
  Make current;
  Make replacement;
  std::int32_t expected;
};

// Nil on either side gives WithNil, and Int against UInt is a TypeMismatch. A quantified value may
// be replaced by an unquantified one, but not the reverse. Char, WChar, Short, ULong and Float are
// Unchecked, and a plain Array mismatches even itself while two Structured records match.
TEST(Structured, ClassifiesEveryKindOfReplacement) {
  const Make record = array(new Structured());
  const Make sameClass = array(new Structured());
  const Make otherClass = array(new OtherRecord());
  const Make plain = array(new Array());
  const Make path = storable(new StorableWindowsPath());
  const Make set = storable(new ParameterSet());
  const std::vector<Classification> cases{
      {"Nil by Int", value<Nil>(), value<Int>(1), Structured::WithNil},
      {"Int by Nil", value<Int>(1), value<Nil>(), Structured::WithNil},
      {"Int by Int", value<Int>(1), value<Int>(2), Structured::Same},
      {"Int by WString", value<Int>(1), value<WStringValue>(WString(u"x")), Structured::TypeMismatch},
      {"Int by UInt", value<Int>(1), value<UInt>(1u), Structured::TypeMismatch},
      {"Length by Angle", value<Double>(1.0, QuantityId{1}), value<Double>(1.0, QuantityId{9}),
       Structured::QuantityMismatch},
      {"Length by Length", value<Double>(1.0, QuantityId{1}), value<Double>(2.0, QuantityId{1}), Structured::Same},
      // A value without quantity may replace a quantified one.
      {"Length by plain", value<Double>(1.0, QuantityId{1}), value<Double>(2.0), Structured::Same},
      {"plain by Length", value<UInt>(1u), value<UInt>(2u, QuantityId{1}), Structured::QuantityMismatch},
      {"Bool", value<Bool>(true), value<Bool>(false), Structured::Same},
      {"UChar", value<UChar>(std::uint8_t{1}), value<UChar>(std::uint8_t{2}), Structured::Same},
      {"Long", value<Long>(1), value<Long>(2), Structured::Same},
      {"WString", value<WStringValue>(WString(u"a")), value<WStringValue>(WString(u"b")), Structured::Same},
      {"String", value<StringValue>(std::string("a")), value<StringValue>(std::string("b")), Structured::Same},
      {"Char", value<Char>('a'), value<Char>('b'), Structured::Unchecked},
      {"WChar", value<WChar>(u'a'), value<WChar>(u'b'), Structured::Unchecked},
      {"Short", value<Short>(std::int16_t{1}), value<Short>(std::int16_t{2}), Structured::Unchecked},
      {"ULong", value<ULong>(1u), value<ULong>(2u), Structured::Unchecked},
      {"Float", value<Float>(1.0f), value<Float>(2.0f), Structured::Unchecked},
      {"record by record", record, sameClass, Structured::Same},
      {"record by other record", record, otherClass, Structured::ArrayClassMismatch},
      {"record by plain array", record, plain, Structured::ArrayClassMismatch},
      {"plain array by plain array", plain, plain, Structured::ArrayClassMismatch},
      {"storable by same class", path, storable(new StorableWindowsPath()), Structured::Same},
      {"storable by other class", path, set, Structured::StorableClassMismatch},
      {"array by storable", record, path, Structured::TypeMismatch},
  };
  for (const Classification& entry : cases) {
    // Calling current() and replacement() builds fresh values for every case.
    EXPECT_EQ(Structured::classifyAssignment(*entry.current(), *entry.replacement()), entry.expected) << entry.what;
  }
}

// A tracked record with an Int "count", a Double "length" of quantity Length, a Char "mark", a Nil
// "empty" and a record "inner".
SmartPointer<HookedRecord> trackedRecord() {
  // The members sit at indices 0 to 4, so "inner" is index 4 in the hook notes. setDefaults()
  // leaves the record modified, which counts as tracked.
  SmartPointer<HookedRecord> record(new HookedRecord());
  record->addInt(u"count", 5, noNotification);
  record->add(u"length", std::make_unique<Double>(2.5, QuantityId{1}), noNotification);
  record->add(u"mark", std::make_unique<Char>('m'), noNotification);
  record->addNil(u"empty", noNotification);
  record->addArray(u"inner", SmartPointer<Array>(new Structured()), noNotification);
  record->setDefaults();
  return record;
}

TEST(Structured, RefusesAnotherTypeOrQuantityWhileTracked) {
  SmartPointer<HookedRecord> record = trackedRecord();
  ASSERT_TRUE(record->isModified());

  // A WString for the Int "count" is refused from beforeSet, and "count" keeps 5.
  std::optional<Exception> failure =
      raised([&] { record->setValue(u"count", std::make_unique<WStringValue>(WString(u"five")), undefinedIid); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReasonText(), u"Types do not match.");
  EXPECT_EQ(failure->getReason()->number, 306);
  EXPECT_EQ(failure->getFunction(), &FNC_beforeSet);
  EXPECT_EQ(failure->getClass(), &CLS_Structured);
  EXPECT_EQ(record->getInt(u"count"), 5);

  // A Double of another quantity is refused as well, and "length" keeps both 2.5 and quantity 1.
  failure = raised(
      [&] { record->setValue(u"length", std::make_unique<Double>(1.0, QuantityId{9}), undefinedIid); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->getReasonText(), u"Quantities do not match.");
  EXPECT_EQ(failure->getReason()->number, 360);
  EXPECT_EQ(record->getDouble(u"length", 0.0), 2.5);
  EXPECT_EQ(record->getQuantityId(record->getIndex(u"length")), 1);

  // What passes: the same type, Nil either way, a Char by a Char.
  record->setInt(u"count", 6, undefinedIid);
  record->setValue(u"empty", std::make_unique<Int>(1), undefinedIid);
  record->setValue(u"count", std::make_unique<Nil>(), undefinedIid);
  record->setValue(u"mark", std::make_unique<Char>('n'), undefinedIid);
  EXPECT_EQ(record->getInt(u"empty"), 1);
  EXPECT_EQ(record->getType(u"count"), ValueEnum::Nil);
  EXPECT_TRUE(record->calls.empty());
}

TEST(Structured, ChecksNothingWhileReadOrUpdated) {
  // Not tracked yet, as a record that is being read.
  SmartPointer<Structured> reading(new Structured());
  reading->addInt(u"count", 5, noNotification);
  reading->setValue(u"count", std::make_unique<WStringValue>(WString(u"five")), undefinedIid);
  EXPECT_EQ(reading->getWString(u"count"), u"five");

  SmartPointer<HookedRecord> record = trackedRecord();
  {
    // While the guard lives, a tracked record accepts the type change too; the braces end the
    // guard before the check.
    Customizable::UpdateGuard update(*record);
    record->setValue(u"count", std::make_unique<WStringValue>(WString(u"five")), undefinedIid);
  }
  EXPECT_EQ(record->getWString(u"count"), u"five");
}

TEST(Structured, ClassMismatchesReachTheirHooks) {
  SmartPointer<HookedRecord> record = trackedRecord();
  // A set by id passes an id to the hook, and a set by index 4 passes none.
  record->setArray(u"inner", SmartPointer<Array>(new OtherRecord()), undefinedIid);
  record->setArray(4, SmartPointer<Array>(new Array()), undefinedIid);
  EXPECT_EQ(record->calls, (std::vector<std::string>{"array 4 id", "array 4"}));

  // A reference to a record of the class the member holds replaces it without a hook; one to
  // another class reaches its hook.
  SmartPointer<Array> root(new Array());
  root->addArray(u"same", SmartPointer<Array>(new Structured()), noNotification);
  root->addArray(u"other", SmartPointer<Array>(new OtherRecord()), noNotification);
  root->addArray(u"record", record, noNotification);
  // Puts a Structured record back into "inner" and clears the notes before the reference cases.
  record->setArray(u"inner", SmartPointer<Array>(new Structured()), undefinedIid);
  record->calls.clear();
  const auto referenceTo = [&](const WString& target, Uid uid) {
    return std::make_unique<ReferenceValue>(
        ArrayElementReference(TypeInfo::forClass(uid, ValueEnum::Array), pathOf({target}), root.getBody(), 1));
  };
  // An array replaced by a reference to a record of the same class reaches no hook.
  record->setValue(u"inner", referenceTo(u"same", classid::Structured), undefinedIid);
  EXPECT_TRUE(record->calls.empty());
  // A reference replaced by a reference to another class reaches the reference hook.
  record->setValue(u"inner", referenceTo(u"other", 0x2FFF0), undefinedIid);
  EXPECT_EQ(record->calls, std::vector<std::string>{"reference 4 id"});
  // A reference replaced by an array reaches its own hook.
  record->setArray(u"inner", SmartPointer<Array>(new Structured()), undefinedIid);
  EXPECT_EQ(record->calls, (std::vector<std::string>{"reference 4 id", "reference by array 4 id"}));
  // An array replaced by a reference to another class reaches the "array by reference" hook rather
  // than the array hook.
  record->setValue(u"inner", referenceTo(u"other", 0x2FFF0), undefinedIid);
  EXPECT_EQ(record->calls.back(), "array by reference 4 id");
}

TEST(Structured, IsARecordOfItsOwnClass) {
  SmartPointer<Structured> record(new Structured());
  // A new record is a Customizable and not modified, and its clone keeps both the class and the
  // member.
  EXPECT_EQ(record->getClassId(), 0x20035);
  EXPECT_EQ(record->getClassName(), u"Structured");
  EXPECT_TRUE(record->isKindOf(classid::Customizable));
  EXPECT_FALSE(record->isModified());
  record->addInt(u"count", 1, noNotification);
  SmartPointer<Array> copy;
  record->clone(copy, nullptr);
  EXPECT_EQ(copy->getClassId(), classid::Structured);
  EXPECT_EQ(copy->getInt(u"count"), 1);
}

// A reader that takes the record's read lock again while a writer waits (as the records' getters do
// when one calls another) goes on; the writer follows once every read lock is released.
TEST(Structured, AReaderMayReadAgainWhileAWriterWaits) {
  // The state is held in shared pointers because the writer thread is detached and may outlive
  // this test's locals.
  SmartPointer<Structured> record(new Structured());
  auto readerDone = std::make_shared<std::promise<void>>();
  auto written = std::make_shared<std::atomic<bool>>(false);
  auto writtenWhileRead = std::make_shared<std::atomic<bool>>(false);
  std::thread reader([record, readerDone, written, writtenWhileRead] {
    // The outer read lock stays held until the reader finishes, so the writer cannot finish before
    // then.
    Modifiable::ReadLock outer(*record);
    std::thread([record, written] {
      Modifiable::WriteLock lock(*record);
      *written = true;
    }).detach();
    // Gives the writer the time to come to wait; the outcome never depends on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
      // If a waiting writer blocked new read locks, this line would never return; the ten-second
      // wait below catches that.
      Modifiable::ReadLock inner(*record);
      if (*written) *writtenWhileRead = true;
    }
    // Checked again after the inner lock is released, while the outer lock still keeps the writer
    // out.
    if (*written) *writtenWhileRead = true;
    readerDone->set_value();
  });
  const bool finished = readerDone->get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(finished) << "the second read lock waits for the writer";
  // On a timeout the reader is detached rather than joined, because a join would hang forever.
  if (!finished) {
    reader.detach();
    return;
  }
  reader.join();
  EXPECT_FALSE(*writtenWhileRead);
  // Polls for up to about ten seconds for the writer, which can only run once the reader has
  // released every lock.
  for (int i = 0; i < 10000 && !*written; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(*written);
}

}  // namespace
}  // namespace zor::base
