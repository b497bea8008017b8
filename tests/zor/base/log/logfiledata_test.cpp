/*
 * Tests the default log handler with its three sequences, the saved-log data that stores a list of
 * sequences and optionally a handler, and the class factory that makes the log classes by id.
 * Stored forms are produced with toArray and fed back with read. The tests check that a read
 * either replaces everything or, when it fails, changes nothing. Some tests install a global log
 * handler through Log::setHandler and reset it to null afterwards, so they touch state shared with
 * the rest of the program.
 */
#include "zor/base/log/logfiledata.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "logsequencetest.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/defaultloghandler.h"
#include "zor/base/records.h"
#include "zor/base/storage/classfactory.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/log.h"

namespace zor::base {
namespace {

using zor::test::raised;
using logtest::ChangeListener;
using logtest::Comments;
using logtest::item;
using logtest::newestFirst;

// Capacity 10 is more than any test here adds, so no item is dropped by the limit.
SmartPointer<LogHistory> history(const WString& name) {
  SmartPointer<LogHistory> sequence(new LogHistory(10));
  sequence->setName(name);
  return sequence;
}

// Reads ids in index order, keeping duplicates, so both order and repeats in a stored array show
// in the comparison.
std::vector<WString> idsOf(const Array& array) {
  std::vector<WString> ids;
  for (std::uint32_t i = 0; i < array.size(); ++i) ids.push_back(array.getId(i));
  return ids;
}

// --- The default log handler -----------------------------------------------------------------------

TEST(DefaultLogHandler, FeedsItsHistoryAndSummaryAndTheNoticesItsConditionAdmits) {
  // The class id checked here is the one the stored array carries and the factory test makes.
  SmartPointer<DefaultLogHandler> handler(new DefaultLogHandler());
  EXPECT_EQ(handler->getClassId(), 0x2003Du);
  EXPECT_TRUE(handler->isKindOf(classid::Storable));
  EXPECT_EQ(handler->getHistory()->getName(), u"History");
  EXPECT_EQ(handler->getSummary()->getName(), u"Summary");
  EXPECT_EQ(handler->getNotices()->getName(), u"Notices");
  // Summary and notices are held as their own classes, so they are cast to LogHistory to check all
  // three capacities in one loop.
  for (LogHistory* sequence : {handler->getHistory().getBody(), static_cast<LogHistory*>(handler->getSummary().getBody()),
                               static_cast<LogHistory*>(handler->getNotices().getBody())}) {
    EXPECT_EQ(sequence->getCapacity(), 2000);
  }
  EXPECT_EQ(handler->getSummary()->getClassId(), classid::LogSummary);
  EXPECT_EQ(handler->getNotices()->getClassId(), classid::LogInteractive);

  // The two errors go in while the notices have no condition yet, so the notices end up with the
  // warning only.
  handler->handle(item(u"error"));
  handler->handle(item(u"error again"));
  // A condition of kind Any with one warning item admits warnings and nothing else.
  auto warnings = std::make_unique<LogCondition>(LogCondition::Any);
  warnings->addItem(item(u"", logtype::Warning));
  handler->getNotices()->setCondition(std::move(warnings));
  handler->handle(item(u"warning", logtype::Warning));
  EXPECT_EQ(newestFirst(*handler->getHistory()), (Comments{u"warning", u"error again", u"error"}));
  // The summary folds "error again" into "error" because both share reason and type, leaving two
  // entries.
  EXPECT_EQ(newestFirst(*handler->getSummary()), (Comments{u"warning", u"error"}));
  EXPECT_EQ(newestFirst(*handler->getNotices()), Comments{u"warning"});
}

TEST(DefaultLogHandler, StoresHistoryAndSummaryOnly) {
  SmartPointer<DefaultLogHandler> handler(new DefaultLogHandler());
  // The notices get a condition, yet the stored form below still leaves them out.
  handler->getNotices()->setCondition(std::make_unique<LogCondition>(LogCondition::Any));
  handler->handle(item(u"a"));
  handler->handle(item(u"b"));
  SmartPointer<Array> stored = handler->toArray();
  EXPECT_EQ(stored->getIdentity(), 0x2003Du);
  // History and summary are stored in that order, each as an array tagged with its sequence's
  // class id.
  EXPECT_EQ(idsOf(*stored), (std::vector<WString>{u"History", u"Summary"}));
  EXPECT_EQ(stored->getType(u"History"), ValueEnum::Array);
  EXPECT_EQ(stored->getArray(u"History")->getIdentity(), 0x20040u);
  EXPECT_EQ(stored->getArray(u"Summary")->getIdentity(), 0x20042u);

  // Reading keeps the sequences and replaces their items; the notices are emptied.
  SmartPointer<DefaultLogHandler> read(new DefaultLogHandler());
  // Keeps the body pointer to show that reading refills the existing history instead of replacing
  // the object.
  const LogHistory* keptHistory = read->getHistory().getBody();
  auto everything = std::make_unique<LogCondition>(LogCondition::Any);
  everything->addItem(item(u"", 0));
  read->getNotices()->setCondition(std::move(everything));
  // "old" is added before the read so that its removal shows the items are replaced. The notices,
  // which admitted it, must end up empty.
  read->handle(item(u"old"));
  ChangeListener historyEvents(*read->getHistory());
  ChangeListener noticeEvents(*read->getNotices());
  // With false the read replaces items silently; the read with true below makes each sequence
  // announce exactly once.
  read->read(*stored, false);
  EXPECT_EQ(read->getHistory().getBody(), keptHistory);
  EXPECT_EQ(newestFirst(*read->getHistory()), (Comments{u"b", u"a"}));
  EXPECT_EQ(newestFirst(*read->getSummary()), Comments{u"a"});
  // The stored summary had already folded "b" into "a" with a count of two, and that count
  // survives the round trip.
  EXPECT_EQ(read->getSummary()->createIterator(true, nullptr)->current()->getCount(), 2u);
  EXPECT_EQ(read->getNotices()->size(), 0u);
  EXPECT_EQ(historyEvents.events.size(), 0u);
  EXPECT_EQ(noticeEvents.events.size(), 0u);

  read->read(*stored, true);
  EXPECT_EQ(historyEvents.events.size(), 1u);
  EXPECT_EQ(noticeEvents.events.size(), 1u);

  // Without "Summary" nothing changes.
  stored->remove(u"Summary", noNotification);
  read->handle(item(u"new"));
  std::optional<Exception> failure = raised([&] { read->read(*stored, false); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ItemNotFound);
  EXPECT_EQ(newestFirst(*read->getHistory()), (Comments{u"new", u"b", u"a"}));

  // Cloning a handler is refused with a raise rather than producing a copy.
  std::optional<Exception> cloned = raised([&] { handler->clone(); });
  ASSERT_TRUE(cloned.has_value());
  EXPECT_EQ(cloned->getReason(), &MSG_CloneNotImplementedCorrectly);
}

// --- Saved-log content ---------------------------------------------------------------------------------

// The sequences of the data, in order.
std::vector<LogSequence*> sequencesOf(const LogFileData& data) {
  // getSequence gives smart pointers; their bodies are compared so identity, not content, is what
  // the tests check.
  std::vector<LogSequence*> sequences;
  for (std::uint32_t i = 0; i < data.getSequenceCount(); ++i) sequences.push_back(data.getSequence(i).getBody());
  return sequences;
}

TEST(LogFileData, StoresItsSequencesUnderTheirNames) {
  // A fresh data object holds no sequences and no handler.
  SmartPointer<LogFileData> data(new LogFileData());
  EXPECT_EQ(data->getClassId(), 0x2006Fu);
  EXPECT_EQ(data->getSequenceCount(), 0u);
  EXPECT_FALSE(data->getHandler().isValid());
  SmartPointer<LogHistory> first = history(u"Log");
  SmartPointer<LogHistory> second = history(u"Log");
  SmartPointer<LogHistory> other = history(u"Other");
  // Two sequences with the same name are both kept. Sequences are held by pointer, so the rename
  // after adding shows up in the stored ids.
  data->addEntry(first);
  data->addEntry(second);
  data->addEntry(other);
  other->setName(u"Renamed");
  EXPECT_EQ(sequencesOf(*data), (std::vector<LogSequence*>{first.getBody(), second.getBody(), other.getBody()}));

  SmartPointer<Array> stored = data->toArray();
  EXPECT_EQ(stored->getIdentity(), 0x2006Fu);
  EXPECT_EQ(idsOf(*stored), std::vector<WString>{u"Sequences"});
  const Array& sequences = *stored->getArray(u"Sequences");
  // Because names may repeat, the stored Sequences array does not require unique ids.
  EXPECT_FALSE(sequences.requiresUniqueIds());
  EXPECT_EQ(idsOf(sequences), (std::vector<WString>{u"Log", u"Log", u"Renamed"}));
  EXPECT_EQ(sequences.getType(0u), ValueEnum::Storable);

  SmartPointer<LogFileData> read(new LogFileData());
  read->read(*stored, false);
  // The read data holds the very sequence objects that were stored, not copies.
  EXPECT_EQ(sequencesOf(*read), sequencesOf(*data));
  EXPECT_FALSE(read->getHandler().isValid());
  // Index 3 is one past the three sequences and throws.
  EXPECT_THROW(read->getSequence(3), Exception);
}

TEST(LogFileData, StoresTheHandlerItWasReadWithOrTheGlobalOne) {
  SmartPointer<DefaultLogHandler> handler(new DefaultLogHandler());

  // A handler read with the data is written again.
  SmartPointer<Array> withHandler(new Array());
  // A minimal stored form: an empty Sequences array plus a handler under "LogHandler".
  withHandler->addArray(u"Sequences", SmartPointer<Array>(new Array()), noNotification);
  withHandler->addStorable(u"LogHandler", SmartPointer<Storable>(handler), noNotification);
  SmartPointer<LogFileData> data(new LogFileData());
  data->read(*withHandler, false);
  EXPECT_EQ(data->getHandler().getBody(), handler.getBody());
  // A handler taken in by read is written out again as the same object.
  EXPECT_EQ(data->toArray()->getStorable(u"LogHandler").getBody(), handler.getBody());

  // Otherwise the default log handler of the global log handler is, unless the data holds exactly
  // its history and summary.
  SmartPointer<DefaultLogHandler> global(new DefaultLogHandler());
  // Installs a wrapper around global as the global handler. toArray looks through the wrapper to
  // reach the default handler inside.
  Log::setHandler(std::make_unique<DefaultLogHandlerWrapper>(global));
  struct Case {
    const char* name;
    std::vector<SmartPointer<LogSequence>> sequences;
    bool storesHandler;
  };
  // The handler is stored unless the data holds exactly the global history and summary, in either
  // order. Duplicates, an extra sequence, or other objects with the same names all cause it to be
  // stored.
  const Case cases[] = {
      {"no sequences", {}, true},
      {"its history and summary", {global->getHistory(), global->getSummary()}, false},
      {"its summary and history", {global->getSummary(), global->getHistory()}, false},
      {"its history twice", {global->getHistory(), global->getHistory()}, true},
      {"another sequence as well", {global->getHistory(), global->getSummary(), history(u"x")}, true},
      {"other sequences", {history(u"History"), history(u"Summary")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<LogFileData> content(new LogFileData());
    for (const auto& sequence : c.sequences) content->addEntry(sequence);
    SmartPointer<Array> stored = content->toArray();
    EXPECT_EQ(stored->contains(u"LogHandler"), c.storesHandler);
    if (c.storesHandler) {
      // The stored handler is the global default handler itself, not a copy.
      EXPECT_EQ(stored->getStorable(u"LogHandler").getBody(), global.getBody());
    }
  }

  // Any other global handler is not looked into.
  class Plain : public LogHandler {
    void handle(const LogItemBase&) override {}
  };
  Log::setHandler(std::make_unique<Plain>());
  EXPECT_FALSE(SmartPointer<LogFileData>(new LogFileData())->toArray()->contains(u"LogHandler"));
  // Resets the global handler so later tests do not see this one.
  Log::setHandler(nullptr);
  EXPECT_FALSE(SmartPointer<LogFileData>(new LogFileData())->toArray()->contains(u"LogHandler"));
}

TEST(LogFileData, StoredDataOfTheWrongKindFailsTheReadAndChangesNothing) {
  // valid is read first in every case, giving a known sequence and handler that a failed read must
  // leave in place.
  SmartPointer<LogHistory> kept = history(u"kept");
  SmartPointer<DefaultLogHandler> keptHandler(new DefaultLogHandler());
  SmartPointer<Array> valid(new Array());
  SmartPointer<Array> keptSequences(new Array());
  keptSequences->addStorable(u"kept", SmartPointer<Storable>(kept), noNotification);
  valid->addArray(u"Sequences", keptSequences, noNotification);
  valid->addStorable(u"LogHandler", SmartPointer<Storable>(keptHandler), noNotification);

  // Builds stored data whose Sequences start with a good history followed by whatever fill adds.
  // Duplicate ids are allowed so fill may reuse names.
  auto withSequences = [](std::function<void(Array&)> fill) {
    SmartPointer<Array> stored(new Array());
    SmartPointer<Array> sequences(new Array());
    sequences->allowDuplicateIds();
    sequences->addStorable(u"good", SmartPointer<Storable>(history(u"good")), noNotification);
    fill(*sequences);
    stored->addArray(u"Sequences", sequences, noNotification);
    return stored;
  };
  struct Case {
    const char* name;
    SmartPointer<Array> stored;
    const MessageRecord* reason;
  };
  // A history placed under "LogHandler" where a handler belongs.
  SmartPointer<Array> wrongHandler = withSequences([](Array&) {});
  wrongHandler->addStorable(u"LogHandler", SmartPointer<Storable>(history(u"h")), noNotification);
  // Wrong classes and an empty storable fail a downcast. A plain array entry must raise, but its
  // reason is not checked. Missing "Sequences" is item not found.
  const Case cases[] = {
      {"a handler as sequence",
       withSequences([](Array& a) { a.addStorable(u"bad", SmartPointer<Storable>(new DefaultLogHandler()), noNotification); }),
       &MSG_SmartPointerDowncastFails},
      {"a saved log as sequence",
       withSequences([](Array& a) { a.addStorable(u"bad", SmartPointer<Storable>(new LogFileData()), noNotification); }),
       &MSG_SmartPointerDowncastFails},
      {"an empty storable", withSequences([](Array& a) { a.addStorable(u"bad", SmartPointer<Storable>(), noNotification); }),
       &MSG_SmartPointerDowncastFails},
      {"a plain array as sequence",
       withSequences([](Array& a) { a.addArray(u"bad", SmartPointer<Array>(new Array()), noNotification); }), nullptr},
      {"a sequence as handler", wrongHandler, &MSG_SmartPointerDowncastFails},
      {"no sequences", SmartPointer<Array>(new Array()), &MSG_ItemNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmartPointer<LogFileData> data(new LogFileData());
    data->read(*valid, false);
    // Each bad entry follows the good history, so a read that applied entries one at a time would
    // already have changed the data.
    std::optional<Exception> failure = raised([&] { data->read(*c.stored, false); });
    ASSERT_TRUE(failure.has_value());
    if (c.reason != nullptr) {
      EXPECT_EQ(failure->getReason(), c.reason);
    }
    // The kept sequence and handler show the read changed nothing despite the failure.
    EXPECT_EQ(sequencesOf(*data), std::vector<LogSequence*>{kept.getBody()});
    EXPECT_EQ(data->getHandler().getBody(), keptHandler.getBody());
  }
}

// --- The class factory ---------------------------------------------------------------------------------

TEST(ClassFactory, MakesTheLogClasses) {
  // A zero capacity marks classes that are not histories, whose capacity is not checked.
  struct Case {
    Uid uid;
    std::int32_t capacity;  // 0 for classes that are no history
  };
  // The ids are those checked elsewhere for the handler, history, summary, saved-log data and
  // notices classes; the three histories are made with capacity 2000.
  const Case cases[] = {{0x2003D, 0}, {0x20040, 2000}, {0x20042, 2000}, {0x2006F, 0}, {0x20073, 2000}};
  // Registration must come before Storable::make can build any of these ids.
  registerClassFactory();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uid);
    SmartPointer<Storable> made = Storable::make(c.uid);
    ASSERT_TRUE(made.isValid());
    EXPECT_EQ(made->getClassId(), c.uid);
    if (c.capacity != 0) {
      EXPECT_EQ(dynamic_cast<LogHistory&>(*made).getCapacity(), c.capacity);
    }
  }
  // Abstract bases, the stored log item and the wrapper are not made.
  for (Uid uid : {Uid{0x2003F}, Uid{0x20019}, Uid{0x20043}}) EXPECT_EQ(createObject(uid), nullptr) << uid;
}

}  // namespace
}  // namespace zor::base
