/*
 * Tests log data backed by an array and the reading of stored log data by class id. LogDataArray
 * keeps the array it is given, shared with clones, and writes it under the key Array of an array
 * tagged with its class id. On reading it takes the sub-array only when Array is the sole element;
 * any other layout is copied into the array it already holds. StorableLogData::make rebuilds an
 * object from a stored array's identity and refuses ids that are not log data classes, without
 * asking a registered factory for them.
 */
#include "zor/base/log/storablelogdata.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arraychange.h"
#include "zor/base/event/event.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/records.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/storage/classfactory.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {
namespace {

using zor::test::raised;

// Allows duplicate ids so a test can store two elements under the same key.
SmartPointer<Array> texts(std::initializer_list<std::pair<const char16_t*, const char16_t*>> elements) {
  SmartPointer<Array> array(new Array());
  array->allowDuplicateIds();
  for (const auto& [id, text] : elements) array->addWString(id, text, noNotification);
  return array;
}

TEST(LogDataArray, Identity) {
  LogDataArray data;
  EXPECT_EQ(data.getClassId(), 0x20053u);
  EXPECT_EQ(data.getClassName(), u"LogDataArray");
  EXPECT_TRUE(data.isKindOf(0x2005Au));
  EXPECT_TRUE(data.isKindOf(zor::classid::LogDataBase));
  EXPECT_FALSE(data.isKindOf(classid::Storable));
  // A new object starts with an empty array that does not require unique ids.
  EXPECT_FALSE(data.getArray()->requiresUniqueIds());
  EXPECT_EQ(data.getArray()->size(), 0u);
}

TEST(LogDataArray, CopiesShareTheArray) {
  SmartPointer<Array> held = texts({{u"a", u"1"}});
  LogDataArray data(held);
  // The constructor keeps the given array body rather than copying it, and the clone shares the
  // same body.
  EXPECT_EQ(data.getArray().getBody(), held.getBody());
  std::unique_ptr<LogDataArray> copy = cloneAs<LogDataArray>(data);
  EXPECT_EQ(copy->getArray().getBody(), held.getBody());
  // Given a null array, the object makes a valid one instead.
  EXPECT_TRUE(LogDataArray(SmartPointer<Array>()).getArray().isValid());
}

TEST(LogDataArray, StoredFormCarriesTheClassAndTheArray) {
  LogDataArray data(texts({{u"x", u"1"}, {u"x", u"2"}}));
  SmartPointer<Array> stored = data.toArray();
  EXPECT_EQ(stored->getIdentity(), 0x20053u);
  EXPECT_FALSE(stored->requiresUniqueIds());
  // The stored form has exactly one element, the held array itself under Array, not a copy of it.
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ(stored->getId(0), u"Array");
  EXPECT_EQ(stored->getArray(u"Array").getBody(), data.getArray().getBody());

  // Written twice, the held array is still whole.
  SmartPointer<Array> again = data.toArray();
  // Writing leaves the held array intact: a second write still finds both elements with the
  // duplicate id.
  EXPECT_EQ(again->getArray(u"Array")->size(), 2u);
}

TEST(LogDataArray, ReadsTheStoredFormAndTheOlderOne) {
  struct Case {
    const char* name;
    SmartPointer<Array> stored;
    std::uint32_t expectedSize;
    bool takesSubArray;
  };
  SmartPointer<Array> inner = texts({{u"a", u"1"}, {u"b", u"2"}});
  SmartPointer<Array> current(new Array());
  current->addArray(u"Array", inner, noNotification);
  SmartPointer<Array> olderMany = texts({{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
  SmartPointer<Array> olderOne = texts({{u"Text", u"x"}});
  SmartPointer<Array> arrayAndMore = texts({{u"z", u"0"}});
  arrayAndMore->addArray(u"Array", texts({{u"q", u"9"}}), noNotification);
  // Only the current form, a single element named Array, swaps in the sub-array; every other
  // layout is copied element by element into the array the object already had, so arrayAndMore
  // gives two elements, z and Array.
  const Case cases[] = {
      {"the current form", current, 2, true},
      {"several elements", olderMany, 3, false},
      {"one element that is not \"Array\"", olderOne, 1, false},
      {"\"Array\" among others", arrayAndMore, 2, false},
      {"nothing", SmartPointer<Array>(new Array()), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogDataArray data;
    SmartPointer<Array> before = data.getArray();
    data.read(*c.stored, false);
    EXPECT_EQ(data.getArray()->size(), c.expectedSize);
    if (c.takesSubArray) {
      EXPECT_EQ(data.getArray().getBody(), inner.getBody());
    } else {
      EXPECT_EQ(data.getArray().getBody(), before.getBody());
      // Copied elements keep their ids in their stored order.
      for (std::uint32_t i = 0; i < c.stored->size(); ++i) EXPECT_EQ(data.getArray()->getId(i), c.stored->getId(i));
    }
  }
}

TEST(LogDataArray, TheOlderFormIsAnnouncedOnlyWhenAsked) {
  for (bool notify : {false, true}) {
    SCOPED_TRACE(notify);
    LogDataArray data;
    std::atomic<int> changes{0};
    struct Listener {
      std::atomic<int>* count;
      bool onChange(ArrayChange&) {
        ++*count;
        return true;
      }
    } listener{&changes};
    // The listener sits on the array the object already holds, which is where an older form is
    // copied to.
    data.getArray()->addListener(&listener, &Listener::onChange);
    SmartPointer<Array> older = texts({{u"a", u"1"}, {u"b", u"2"}});
    data.read(*older, notify);
    data.getArray()->removeListener(&listener, &Listener::onChange);
    // Copying an older form raises change events on that array only when read is called with
    // notify true.
    EXPECT_EQ(changes > 0, notify);
  }
}

TEST(LogDataArray, TextIsTheMarkedDumpOfTheStoredForm) {
  LogDataArray data(texts({{u"Text", u"hello"}}));
  const WString text = data.getText();
  ASSERT_FALSE(text.empty());
  // The text starts with untranslatedMarkChar and holds both the element text and the Array key of
  // the stored form.
  EXPECT_EQ(text.front(), untranslatedMarkChar);
  EXPECT_NE(text.find(u"hello"), WString::npos);
  EXPECT_NE(text.find(u"Array"), WString::npos);
}

// --- Reading stored log data from outside ----------------------------------------------------------

constexpr std::int32_t countingNamespace = 97;
// Counts the objects the test factory makes, so the tests can show refused ids never reach it.
std::atomic<int> made{0};

// Derives from LogDataBase, yet make refuses its id as not a log data class, as the test below
// shows.
class Counted : public LogDataBase {
  ZOR_IDENTITY(makeUid(countingNamespace, 1), u"Counted", LogDataBase)
 public:
  WString getText() const override { return {}; }
  Counted* deepCopy() const override { return new Counted(*this); }
};

// Answers only id 1 of the test namespace and counts each object it makes; any other id gives
// null.
Identifiable* makeCounted(Uid uid) {
  if (uid != makeUid(countingNamespace, 1)) return nullptr;
  ++made;
  return new Counted();
}

class StoredLogData : public ::testing::Test {
 protected:
  // Registers the class factory and the counting factory and clears the count; TearDown
  // unregisters by passing a null factory.
  void SetUp() override {
    registerClassFactory();
    GlobalObjectFactory::registerPredefinedFactory(&makeCounted, countingNamespace);
    made = 0;
  }
  void TearDown() override { GlobalObjectFactory::registerPredefinedFactory(nullptr, countingNamespace); }
};

TEST_F(StoredLogData, RoundTrip) {
  LogDataArray data(texts({{u"Original Text", u"a"}, {u"Translated Text", u"b"}}));
  SmartPointer<Array> stored = data.toArray();
  // make picks the class from the stored identity and reads the rest, giving an array equal to the
  // written one.
  std::unique_ptr<StorableLogData> read = StorableLogData::make(*stored);
  auto* array = dynamic_cast<LogDataArray*>(read.get());
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(*array->getArray() == *data.getArray());
}

TEST_F(StoredLogData, OnlyLogDataClassesAreMade) {
  // A non-log-data class, a history, the base and argument classes, 0 and all bits set are each
  // refused with MSG_NotLogDataClass from CLS_StorableLogData, and the counting factory is never
  // called.
  for (Uid uid : {makeUid(countingNamespace, 1), Uid{classid::LogHistory}, Uid{0x2005A}, Uid{0x2005B}, Uid{0},
                  Uid{0xFFFFFFFF}}) {
    SCOPED_TRACE(uid);
    SmartPointer<Array> stored(new Array());
    stored->setIdentity(uid);
    std::optional<Exception> refused = raised([&] { StorableLogData::make(*stored); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->getReason(), &MSG_NotLogDataClass);
    EXPECT_EQ(refused->getClass(), &CLS_StorableLogData);
  }
  EXPECT_EQ(made, 0);
}

TEST_F(StoredLogData, AnArrayKeyWithoutArrayFailsCleanly) {
  SmartPointer<Array> empty(new Array());
  empty->setIdentity(classid::LogDataArray);
  // An Array key holding a null array makes reading fail with MSG_IncompatibleTypes instead of
  // yielding an object.
  empty->add(u"Array", std::make_unique<ArrayValue>(SmartPointer<Array>()), noNotification);
  std::optional<Exception> refused = raised([&] { StorableLogData::make(*empty); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &MSG_IncompatibleTypes);

  // A text where the array belongs converts to an array that holds it.
  SmartPointer<Array> text(new Array());
  text->setIdentity(classid::LogDataArray);
  text->addWString(u"Array", u"words", noNotification);
  // A text under Array reads as a one-element array holding that text.
  std::unique_ptr<StorableLogData> read = StorableLogData::make(*text);
  auto* array = dynamic_cast<LogDataArray*>(read.get());
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(array->getArray()->size(), 1u);
  EXPECT_EQ(array->getArray()->getWString(0u), u"words");
}

TEST(ClassFactory, MakesTheLogDataArray) {
  std::unique_ptr<Identifiable> object(createObject(0x20053));
  ASSERT_NE(object, nullptr);
  auto* data = dynamic_cast<LogDataArray*>(object.get());
  ASSERT_NE(data, nullptr);
  // The Identifiable part is the object's first base.
  EXPECT_EQ(static_cast<void*>(object.get()), static_cast<void*>(data));
  // Other ids make no object.
  for (Uid uid : {Uid{0x20013}, Uid{0x2005A}, Uid{0x2005B}, Uid{0x2007A}, Uid{0x30053}})
    EXPECT_EQ(createObject(uid), nullptr) << uid;

  // Registering twice is accepted, and the global factory still makes a LogDataArray by id.
  registerClassFactory();
  registerClassFactory();
  std::unique_ptr<Identifiable> made = GlobalObjectFactory::make(0x20053, true);
  EXPECT_NE(dynamic_cast<LogDataArray*>(made.get()), nullptr);
}

}  // namespace
}  // namespace zor::base
