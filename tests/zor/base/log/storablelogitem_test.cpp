/*
 * Tests how a log item is written to an array and read back. The writer puts keys in a fixed
 * order, leaves out records, data, arguments and cause when the item has none, nests the cause
 * under previous, and stores wide text data as a LogDataArray. Reading rebuilds records into
 * storage the item owns, throws and leaves the item unchanged when a needed key is missing or has
 * the wrong type, drops unreadable data with a developer log item, and refuses causes nested
 * beyond maximumCauseDepth. The fixture registers the class factory and resets the language, which
 * one test sets.
 */
#include "zor/base/log/storablelogitem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "support/timezone.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/event/event.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/log/storablelogarguments.h"
#include "zor/base/records.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/vrmbc.h"

namespace zor::base {
namespace {

using zor::test::LogCapture;
using zor::test::raised;
using zor::test::TimeZone;
using Ids = std::vector<WString>;

// Sample records in namespace 77, so the stored ids and names can be checked against known values.
constexpr NamespaceRecord NS_sample{77, "NS_zor_sample"};
constexpr MessageRecord MSG_sampleMissing{12, u"File [%1|Name] is missing.", &NS_sample};
constexpr FunctionRecord FNC_sampleOpen{"FNC_open", &NS_sample};
constexpr ClassRecord CLS_sampleOpener{"CLS_Opener", &NS_sample};

// Data of a kind that has no stored form.
class PlainData : public LogDataBase {
  // Its id lies in namespace 77, where one test registers a factory that could build it.
  ZOR_IDENTITY(makeUid(77, 1), u"PlainData", LogDataBase)
 public:
  WString getText() const override { return u"plain"; }
  PlainData* deepCopy() const override { return new PlainData(*this); }
};

// A warning with every part set and a count of 2 after incrementCount; the data defaults to a wide
// text.
LogItem fullItem(std::unique_ptr<LogDataBase> data = std::make_unique<LogDataWString>(u"details")) {
  LogItem item(&MSG_sampleMissing, &FNC_sampleOpen, &CLS_sampleOpener, company::Torvel, logtype::Warning,
               makeArguments(u"C:\\a.txt"), std::move(data), "sample/opener", 42, true, u"comment");
  item.incrementCount();
  return item;
}

LogItem bareItem(const WString& comment) {
  // Without records, arguments, data or file, the item writes only the keys every item has.
  return LogItem(nullptr, nullptr, nullptr, company::Torvel, logtype::Info, nullptr, nullptr, nullptr, 0, false, comment);
}

Ids idsOf(const Array& array) {
  Ids ids;
  for (std::uint32_t i = 0; i < array.size(); ++i) ids.push_back(array.getId(i));
  return ids;
}

// Gives the array the item writes as its stored form.
SmartPointer<Array> stored(const LogItemBase& item) { return StorableLogItem::storedFormOf(item); }

// Reads into a default item without change notifications.
StorableLogItem readBack(Array& array) {
  StorableLogItem item;
  item.read(array, false);
  return item;
}

// How many causes hang below the item.
std::size_t causeCount(const LogItemBase& item) {
  std::size_t count = 0;
  // Follows getCause until it is null, so an item without cause counts 0.
  for (const LogItemBase* cause = item.getCause(); cause != nullptr; cause = cause->getCause()) ++count;
  return count;
}

// A chain of `causes` causes below a bare item, the deepest first made.
LogItem chain(std::size_t causes) {
  // Each pass wraps the item so far as the cause of a new one commented with i: chain(2) gives 2
  // above 1 above 0, and the top comment always equals causes.
  LogItem item = bareItem(u"0");
  for (std::size_t i = 1; i <= causes; ++i) {
    item = LogItem(item, nullptr, nullptr, nullptr, company::Torvel, logtype::Error, nullptr, nullptr, nullptr, 0,
                   false, StringConverter::toWString(static_cast<std::int32_t>(i)));
  }
  return item;
}

class StoredLogItem : public ::testing::Test {
 protected:
  void SetUp() override { registerClassFactory(); }
  // Undoes setLanguage so a translation added by one test cannot reach the next.
  void TearDown() override { resetLanguage(); }
};

TEST_F(StoredLogItem, WritesItsKeysInOrder) {
  LogItem cause = bareItem(u"cause");
  LogItem item(cause, &MSG_sampleMissing, &FNC_sampleOpen, &CLS_sampleOpener, company::Torvel, logtype::Warning,
               makeArguments(u"x"), std::make_unique<LogDataWString>(u"d"), "sample/opener", 42, false, u"c");
  SmartPointer<Array> array = stored(item);
  // A plain item carries identity 0; only the time, arguments and data arrays carry class ids of
  // their own.
  EXPECT_EQ(array->getIdentity(), 0u);
  // The full id list is compared, so order matters: reason id and text, function and class names,
  // namespace id and text, the fixed fields, then data and arguments, the file and line, and last
  // the cause.
  EXPECT_EQ(idsOf(*array), (Ids{u"reasonId", u"reasonText", u"function", u"class", u"namespaceId", u"namespaceText",
                                u"company", u"type", u"time", u"count", u"important", u"description", u"data",
                                u"arguments", u"file", u"line", u"previous"}));
  EXPECT_EQ(array->getType(u"reasonId"), ValueEnum::UInt);
  EXPECT_EQ(array->getUInt(u"reasonId"), 12u);
  EXPECT_EQ(array->getWString(u"reasonText"), u"File [%1|Name] is missing.");
  EXPECT_EQ(array->getType(u"function"), ValueEnum::String);
  EXPECT_EQ(array->getString(u"function"), "FNC_open");
  EXPECT_EQ(array->getString(u"class"), "CLS_Opener");
  EXPECT_EQ(array->getUInt(u"namespaceId"), 77u);
  EXPECT_EQ(array->getString(u"namespaceText"), "NS_zor_sample");
  EXPECT_EQ(array->getType(u"company"), ValueEnum::Int);
  EXPECT_EQ(array->getInt(u"type"), logtype::Warning);
  EXPECT_EQ(array->getArray(u"time")->getIdentity(), 0x2005Cu);
  // The time sits in a record of its own, as an unsigned 32-bit value of the item's time.
  EXPECT_EQ(array->getArray(u"time")->getUInt(u"Time"), static_cast<std::uint32_t>(item.getTime().toInt64()));
  EXPECT_EQ(array->getType(u"count"), ValueEnum::UInt);
  EXPECT_EQ(array->getType(u"important"), ValueEnum::Bool);
  EXPECT_EQ(array->getWString(u"description"), u"c");
  EXPECT_EQ(array->getArray(u"arguments")->getIdentity(), 0x2005Bu);
  EXPECT_EQ(array->getString(u"file"), "sample/opener");
  EXPECT_EQ(array->getInt(u"line"), 42);
  EXPECT_EQ(array->getArray(u"previous")->getIdentity(), 0u);
  // The cause is written as a nested stored item of the same shape, with its own description.
  EXPECT_EQ(array->getArray(u"previous")->getWString(u"description"), u"cause");

  // An item without records, data, arguments and cause writes only what every item has.
  EXPECT_EQ(idsOf(*stored(bareItem(u"bare"))), (Ids{u"company", u"type", u"time", u"count", u"important",
                                                     u"description", u"file", u"line"}));
}

TEST_F(StoredLogItem, RoundTripKeepsEverything) {
  LogItem deepest(nullptr, nullptr, &CLS_sampleOpener, company::Torvel, logtype::Error, nullptr,
                  std::make_unique<LogDataWString>(u"\uE000marked"), "deep", 1, false, u"deepest");
  LogItem middle(deepest, &MSG_Unknown, &FNC_read, nullptr, company::Torvel, logtype::Failure,
                 makeArguments(u"m", 3), nullptr, "middle", 2, false, u"middle");
  LogItem item(middle, &MSG_sampleMissing, &FNC_sampleOpen, &CLS_sampleOpener, company::Torvel, logtype::Warning,
               makeArguments(u"C:\\a.txt", u"same", u"same"), std::make_unique<LogDataWString>(u"details"),
               "sample/opener", 42, true, u"comment");
  item.incrementCount();

  SmartPointer<Array> array = stored(item);
  StorableLogItem read = readBack(*array);
  // Two causes come back: the middle item and the deepest.
  ASSERT_EQ(causeCount(read), 2u);
  EXPECT_EQ(read.getNumberText(), item.getNumberText());
  // The reason is formatted with its first argument on reading, giving the same text as the
  // original.
  EXPECT_EQ(read.getReasonText(), u"\uE000File C:\\a.txt is missing.");
  EXPECT_EQ(read.getFunctionText(false), u"FNC_open");
  EXPECT_EQ(read.getClassText(true), u"Opener");
  EXPECT_EQ(read.getNamespaceText(false), u"NS_zor_sample");
  EXPECT_STREQ(read.getFile(), "sample/opener");
  EXPECT_EQ(read.getCount(), 2u);
  EXPECT_TRUE(read.isImportant());
  EXPECT_EQ(read.getTime().toInt64(), item.getTime().toInt64());
  EXPECT_EQ(test::argumentsOf(read), test::argumentsOf(item));
  // Matching holds in both directions between the original and the read item.
  EXPECT_TRUE(read.matchesItem(item));
  EXPECT_TRUE(item.matchesItem(read));

  const LogItemBase& readMiddle = *read.getCause();
  EXPECT_EQ(readMiddle.getReason()->number, MSG_Unknown.number);
  // Each namespace comes back from its stored id: 2 for the middle item, 77 for the deepest, which
  // had only a class record.
  EXPECT_EQ(readMiddle.getNamespace()->number, 2);
  EXPECT_EQ(readMiddle.getClass(), nullptr);
  EXPECT_EQ(test::argumentsOf(readMiddle), test::argumentsOf(middle));
  // A class or data that was null stays null after reading.
  EXPECT_EQ(readMiddle.getData(), nullptr);
  const LogItemBase& readDeepest = *readMiddle.getCause();
  EXPECT_EQ(readDeepest.getReason(), nullptr);
  EXPECT_EQ(readDeepest.getComment(), u"deepest");
  EXPECT_EQ(readDeepest.getNamespace()->number, 77);

  // Written again, the item gives the same array.
  EXPECT_TRUE(*stored(read) == *array);
}

TEST_F(StoredLogItem, WideTextDataTakesOneOfTwoForms) {
  // One translation is known, so the second case has a translation and the third has none.
  setLanguage(u"Deutsch", u"de", FinalizedVrmbc());
  addTranslation(u"Disk full", u"Platte voll");
  struct Case {
    const char16_t* text;
    std::vector<std::pair<WString, WString>> stored;
  };
  // A text with a leading U+E000 is stored once under Text without that character; any other text
  // is stored as Original Text and Translated Text, the second equal to the first when no
  // translation exists.
  const Case cases[] = {
      {u"\uE000C:\\temp", {{u"Text", u"C:\\temp"}}},
      {u"Disk full", {{u"Original Text", u"Disk full"}, {u"Translated Text", u"Platte voll"}}},
      {u"untranslated", {{u"Original Text", u"untranslated"}, {u"Translated Text", u"untranslated"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(StringConverter::toString(c.text)));
    SmartPointer<Array> array = stored(fullItem(std::make_unique<LogDataWString>(c.text)));
    SmartPointer<Array> data = array->getArray(u"data");
    EXPECT_EQ(data->getIdentity(), 0x20053u);
    const Array& texts = *data->getArray(u"Array");
    ASSERT_EQ(texts.size(), c.stored.size());
    for (std::uint32_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts.getId(i), c.stored[i].first);
      EXPECT_EQ(texts.getWString(i), c.stored[i].second);
    }
    StorableLogItem read = readBack(*array);
    ASSERT_NE(read.getData(), nullptr);
    // Every form reads back as a LogDataArray.
    EXPECT_EQ(read.getData()->getClassId(), 0x20053u);
  }

  // Stored log data is written as it is; data of another kind is not written.
  auto held = std::make_unique<LogDataArray>();
  held->getArray()->addInt(u"n", 5, noNotification);
  SmartPointer<Array> array = stored(fullItem(std::move(held)));
  // LogDataArray data is written with its own array under Array, keeping its element n.
  EXPECT_EQ(array->getArray(u"data")->getArray(u"Array")->getInt(u"n"), 5);
  SmartPointer<Array> plain = stored(fullItem(std::make_unique<PlainData>()));
  // PlainData has no stored form, so no data key is written and the read item has no data.
  EXPECT_FALSE(plain->contains(u"data"));
  EXPECT_EQ(readBack(*plain).getData(), nullptr);
}

TEST_F(StoredLogItem, TimeOfOlderFilesAndNilCause) {
  SmartPointer<Array> array = stored(bareItem(u"x"));
  // Replaces the time record with a bare unsigned 0 and the cause with nil; reading accepts both.
  array->remove(u"time", noNotification);
  array->addUInt(u"time", 0u, noNotification);
  array->addNil(u"previous", noNotification);
  StorableLogItem read = readBack(*array);
  // Here 0 reads as time 0, and a nil previous gives no cause.
  EXPECT_EQ(read.getTime().toInt64(), 0);
  EXPECT_EQ(read.getCause(), nullptr);

  // East of Greenwich that time lies before the epoch: the item reads with an invalid time.
  TimeZone east("UTC-2");
  // The same array read while the UTC-2 zone is set: the rest of the item still reads even though
  // the time is invalid.
  StorableLogItem eastern = readBack(*array);
  EXPECT_FALSE(eastern.getTime().isValid());
  EXPECT_EQ(eastern.getComment(), u"x");
}

TEST_F(StoredLogItem, CopiesOwnTheirRecords) {
  auto original = std::make_unique<StorableLogItem>(fullItem());
  // Copy construction, assignment and clone must each hold records of their own, since the
  // original is destroyed before they are checked.
  StorableLogItem copy(*original);
  StorableLogItem assigned;
  assigned = *original;
  std::unique_ptr<StorableLogItem> clone = cloneAs<StorableLogItem>(*original);
  const WString expected = original->toString();
  original.reset();
  for (const StorableLogItem* item : {&copy, &assigned, clone.get()}) {
    EXPECT_EQ(item->toString(), expected);
    // The copy's reason and function records point to the copy's own namespace record.
    EXPECT_EQ(item->getReason()->nameSpace, item->getNamespace());
    EXPECT_EQ(item->getFunction()->nameSpace, item->getNamespace());
  }
  // Set from itself, an item stays as it was.
  copy.setFrom(copy);
  EXPECT_EQ(copy.toString(), expected);

  // A default item has type Error, no file and the reason text N/A.
  StorableLogItem empty;
  EXPECT_EQ(empty.getCompany(), company::Torvel);
  EXPECT_EQ(empty.getType(), logtype::Error);
  EXPECT_EQ(empty.getFile(), nullptr);
  EXPECT_EQ(empty.getReasonText(), u"N/A");
  EXPECT_EQ(empty.getClassId(), 0x20019u);
  EXPECT_TRUE(empty.isKindOf(zor::classid::LogItemBase));
}

// --- Stored items from outside ----------------------------------------------------------------------

TEST_F(StoredLogItem, AReadThatFailsLeavesTheItemAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Array&)> spoil;
    const MessageRecord* reason;
  };
  // Each case spoils one key of a valid stored item; reading it into an item that already holds
  // fullItem must throw and leave that item's text as before. A count stored as text gives no
  // fixed reason, so its reason is not compared.
  const Case cases[] = {
      {"no count", [](Array& a) { a.remove(u"count", noNotification); }, &MSG_ItemNotFound},
      {"no description", [](Array& a) { a.remove(u"description", noNotification); }, &MSG_ItemNotFound},
      {"no file", [](Array& a) { a.remove(u"file", noNotification); }, &MSG_ItemNotFound},
      {"no reason text", [](Array& a) { a.remove(u"reasonText", noNotification); }, &MSG_ItemNotFound},
      {"no time in the time record",
       [](Array& a) { a.getArray(u"time")->remove(u"Time", noNotification); }, &MSG_ItemNotFound},
      {"a count that is no number", [](Array& a) {
         a.remove(u"count", noNotification);
         a.addWString(u"count", u"many", noNotification);
       }, nullptr},
      {"an empty previous", [](Array& a) { a.setArray(u"previous", SmartPointer<Array>(), noNotification); },
       &MSG_IncompatibleTypes},
      {"a cause without count",
       [](Array& a) { a.getArray(u"previous")->remove(u"count", noNotification); }, &MSG_ItemNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogItem source(bareItem(u"cause"), &MSG_sampleMissing, &FNC_sampleOpen, &CLS_sampleOpener, company::Torvel,
                   logtype::Warning, makeArguments(u"x"), nullptr, "sample/opener", 42, false, u"new");
    SmartPointer<Array> array = stored(source);
    c.spoil(*array);

    StorableLogItem item(fullItem());
    const WString before = item.toString();
    std::optional<Exception> failure = raised([&] { item.read(*array, false); });
    ASSERT_TRUE(failure.has_value());
    if (c.reason != nullptr) {
      EXPECT_EQ(failure->getReason()->number, c.reason->number);
    }
    // toString must equal the text from before the failed read.
    EXPECT_EQ(item.toString(), before);
  }
}

// Data that is not stored log data, or that does not read, is dropped: the item keeps everything
// else, and a developer item tells why. No object of another class is made for it.
TEST_F(StoredLogItem, DataThatIsNotStoredLogDataIsDropped) {
  // Counts every call of the namespace 77 factory; the test ends by checking it was never called.
  static std::atomic<int> made{0};
  GlobalObjectFactory::registerPredefinedFactory(
      [](Uid uid) -> Identifiable* {
        ++made;
        return uid == makeUid(77, 1) ? new PlainData() : nullptr;
      },
      77);
  struct Case {
    const char* name;
    std::function<void(Array&)> spoil;
    const MessageRecord* cause;
  };
  // Builds a spoiler that sets the class id of the stored data to uid.
  auto identity = [](Uid uid) { return [uid](Array& a) { a.getArray(u"data")->setIdentity(uid); }; };
  // Wrong class ids are refused with MSG_NotLogDataClass and null arrays with
  // MSG_IncompatibleTypes; either failure becomes the cause of the logged developer item.
  const Case cases[] = {
      {"data of another class", identity(makeUid(77, 1)), &MSG_NotLogDataClass},
      {"a log history", identity(classid::LogHistory), &MSG_NotLogDataClass},
      {"log arguments", identity(classid::StorableLogArguments), &MSG_NotLogDataClass},
      {"no class", identity(0), &MSG_NotLogDataClass},
      {"an empty array of log data", [](Array& a) {
         SmartPointer<Array> data = a.getArray(u"data");
         data->remove(u"Array", noNotification);
         data->add(u"Array", std::make_unique<ArrayValue>(SmartPointer<Array>()), noNotification);
       }, &MSG_IncompatibleTypes},
      {"no array at all", [](Array& a) { a.setArray(u"data", SmartPointer<Array>(), noNotification); },
       &MSG_IncompatibleTypes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<Array> array = stored(fullItem());
    c.spoil(*array);
    // Captures what the read logs, so the single item about the dropped data can be checked.
    LogCapture log;
    StorableLogItem item = readBack(*array);
    EXPECT_EQ(item.getData(), nullptr);
    // Everything except the data is still read: reason, comment and count.
    EXPECT_EQ(item.getReasonText(), u"\uE000File C:\\a.txt is missing.");
    EXPECT_EQ(item.getComment(), u"comment");
    EXPECT_EQ(item.getCount(), 2u);
    ASSERT_EQ(log.items().size(), 1u);
    const LogItemBase& told = *log.items()[0];
    EXPECT_EQ(told.getReason(), &MSG_LogItemDataDropped);
    EXPECT_EQ(told.getType(), logtype::DeveloperOnly);
    ASSERT_NE(told.getCause(), nullptr);
    EXPECT_EQ(told.getCause()->getReason()->number, c.cause->number);
  }
  EXPECT_EQ(made, 0);
  // Unregisters the factory so later tests find none for namespace 77.
  GlobalObjectFactory::registerPredefinedFactory(nullptr, 77);
}

// One item with odd data does not cost the sequence its other items.
TEST_F(StoredLogItem, ASequenceKeepsAnItemWhoseDataIsDropped) {
  SmartPointer<LogHistory> history(new LogHistory(10));
  history->add(fullItem(), noNotification);
  history->add(bareItem(u"after"), noNotification);
  SmartPointer<Array> array(new Array());
  history->write(*array);
  // Sets the class id of the first item's data to 0, so only that data fails to read.
  array->getArray(u"LogItems")->getArray(0)->getArray(u"data")->setIdentity(0);

  SmartPointer<LogHistory> read(new LogHistory(10));
  read->read(*array, false);
  std::vector<WString> comments;
  std::unique_ptr<LogSequenceIterator> items = read->createIterator(false, nullptr);
  // With false the walk yields the items in the order they were added, and the item whose data was
  // dropped is still there.
  for (; !items->isAtEnd(); items->step()) comments.push_back(items->current()->getComment());
  EXPECT_EQ(comments, (std::vector<WString>{u"comment", u"after"}));
}

TEST_F(StoredLogItem, CausesNestToABoundedDepth) {
  // A chain exactly maximumCauseDepth causes deep is read back whole.
  const std::size_t limit = StorableLogItem::maximumCauseDepth;
  SmartPointer<Array> deepest = stored(chain(limit));
  EXPECT_EQ(causeCount(readBack(*deepest)), limit);

  // One level more is refused, whether the array nests or contains itself.
  SmartPointer<Array> tooDeep(new Array());
  // Copies the elements of a stored top item, then hangs the full-depth chain under it, one level
  // more than the limit.
  tooDeep->append(*stored(bareItem(u"top")), true, noNotification);
  tooDeep->addArray(u"previous", deepest, noNotification);
  std::optional<Exception> refused = raised([&] { readBack(*tooDeep); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &MSG_LogItemCausesTooDeep);
  EXPECT_EQ(test::argumentsOf(*refused), std::vector<WString>{u"\uE00064"});

  SmartPointer<Array> looped = stored(bareItem(u"loop"));
  // An array holding itself as previous would nest without end; the depth limit stops it with the
  // same refusal.
  looped->addArray(u"previous", looped, noNotification);
  refused = raised([&] { readBack(*looped); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &MSG_LogItemCausesTooDeep);
  looped->remove(u"previous", noNotification);

  // Writing leaves out what could not be read back: the causes below the limit.
  StorableLogItem longer = readBack(*stored(chain(limit + 5)));
  // A chain five levels longer reads back with limit causes while the top keeps its comment, limit
  // + 5.
  EXPECT_EQ(causeCount(longer), limit);
  EXPECT_EQ(longer.getComment(), StringConverter::toWString(static_cast<std::int32_t>(limit + 5)));
}

}  // namespace
}  // namespace zor::base
