/*
 * Tests the bounded log sequences. LogHistory keeps the newest items up to its capacity, stores
 * copies, filters by a condition when adding and when iterating, announces changes, copies and
 * moves items, and converts to and from a stored array. LogSummary folds repeated items, and
 * LogInteractive accepts only what its condition admits. Contents are read back as comment lists
 * with newestFirst or walk, and ChangeListener records one sequence's change events. Several tests
 * run threads to show that additions are not lost and that mutual copies finish.
 */
#include "zor/base/log/loghistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "logsequencetest.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/loginteractive.h"
#include "zor/base/log/logsummary.h"
#include "zor/base/log/storablelogitem.h"
#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/records.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

using zor::test::raised;
using logtest::ChangeListener;
using logtest::Comments;
using logtest::item;
using logtest::newestFirst;
using logtest::walk;

// The default capacity of 10 exceeds every fill in this file unless a size is passed.
SmartPointer<LogHistory> history(std::int32_t capacity = 10) { return SmartPointer<LogHistory>(new LogHistory(capacity)); }

// Adds the comments in order without an originator and returns the contents newest first. When
// nothing is dropped, this is the input reversed.
Comments filledWith(LogHistory& history, const Comments& comments) {
  for (const WString& comment : comments) history.add(item(comment), undefinedIid);
  return newestFirst(history);
}

TEST(LogHistory, IdentityAndName) {
  SmartPointer<LogHistory> h = history();
  EXPECT_EQ(h->getClassId(), 0x20040u);
  EXPECT_EQ(h->getClassName(), u"LogHistory");
  EXPECT_TRUE(h->isKindOf(0x2003Fu));
  EXPECT_TRUE(h->isKindOf(classid::Storable));
  EXPECT_FALSE(h->isKindOf(classid::Array));
  EXPECT_EQ(h->getName(), u"");
  h->setName(u"History");
  EXPECT_EQ(h->getName(), u"History");
  EXPECT_EQ(h->getCapacity(), 10);
}

TEST(LogHistory, KeepsTheNewestUpToItsCapacity) {
  SmartPointer<LogHistory> h = history(2);
  // With capacity 2, "a" is dropped when "c" arrives. A newest-first walk gives c, b and a forward
  // walk gives b, c.
  EXPECT_EQ(filledWith(*h, {u"a", u"b", u"c"}), (Comments{u"c", u"b"}));
  EXPECT_EQ(h->size(), 2u);
  EXPECT_EQ(walk(*h->createIterator(false, nullptr)), (Comments{u"b", u"c"}));

  // Without room at all, the newest item stays alone.
  SmartPointer<LogHistory> none = history(0);
  // Even capacity 0 keeps the latest addition, so each add replaces the one before.
  EXPECT_EQ(filledWith(*none, {u"a", u"b"}), (Comments{u"b"}));
}

TEST(LogHistory, StoresCopies) {
  SmartPointer<LogHistory> h = history();
  LogItem original = item(u"original");
  EXPECT_TRUE(h->add(original, undefinedIid));
  // createIterator(true, nullptr) starts at the newest item with no filter; current is the item
  // just added.
  const LogItemBase* stored = h->createIterator(true, nullptr)->current();
  ASSERT_NE(stored, nullptr);
  // The address differs from the original, so the history holds its own copy, which keeps the
  // reason item() gave it.
  EXPECT_NE(stored, &original);
  EXPECT_EQ(stored->getClassId(), zor::classid::LogItem);
  EXPECT_EQ(stored->getReason(), &MSG_Unknown);
}

TEST(LogHistory, EveryAdditionAndClearingIsAnnounced) {
  SmartPointer<LogHistory> h = history();
  ChangeListener listener(*h);
  const Iid originator(5, 6);
  EXPECT_TRUE(h->add(item(u"a"), originator));
  // An add with noNotification sends no event, so only the first add and the clear are recorded.
  EXPECT_TRUE(h->add(item(u"b"), noNotification));
  h->clear(Iid(7, 8));
  EXPECT_EQ(h->size(), 0u);

  ASSERT_EQ(listener.events.size(), 2u);
  const ChangeEvent& added = *listener.events[0];
  EXPECT_EQ(added.getFlags(), 2u);
  EXPECT_EQ(added.getSender(), undefinedIid);
  // The originator passed to add reaches the event unchanged, while the sender stays undefined.
  EXPECT_EQ(added.getOriginator(), originator);
  EXPECT_EQ(added.getKind(), -1);
  for (std::size_t i = 0; i < ChangeEvent::textCount; ++i) EXPECT_EQ(added.getText(i), u"");
  // clear announces with its own originator.
  EXPECT_EQ(listener.events[1]->getOriginator(), Iid(7, 8));
}

TEST(LogHistory, TheConditionDecidesWhatIsAccepted) {
  SmartPointer<LogHistory> h = history();
  ChangeListener listener(*h);
  auto warnings = std::make_unique<LogCondition>(LogCondition::Any);
  warnings->addItem(item(u"", logtype::Warning));
  h->setCondition(std::move(warnings));
  // A rejected item returns false and sends no event, hence one event in all.
  EXPECT_FALSE(h->add(item(u"error", logtype::Error), undefinedIid));
  EXPECT_TRUE(h->add(item(u"warning", logtype::Warning), undefinedIid));
  EXPECT_EQ(newestFirst(*h), Comments{u"warning"});
  EXPECT_EQ(listener.events.size(), 1u);

  // A null condition removes the filter and errors are accepted again.
  h->setCondition(nullptr);
  EXPECT_TRUE(h->add(item(u"error", logtype::Error), undefinedIid));
}

TEST(LogHistory, IteratorsSkipWhatTheirConditionRejects) {
  SmartPointer<LogHistory> h = history();
  h->add(item(u"e1", logtype::Error), undefinedIid);
  h->add(item(u"w1", logtype::Warning), undefinedIid);
  h->add(item(u"e2", logtype::Error), undefinedIid);
  h->add(item(u"w2", logtype::Warning), undefinedIid);
  h->add(item(u"e3", logtype::Error), undefinedIid);

  auto warnings = [] {
    auto condition = std::make_unique<LogCondition>(LogCondition::Any);
    condition->addItem(item(u"", logtype::Warning));
    return condition;
  };
  // true walks newest first and false oldest first. The iterator's condition only skips items and
  // never changes their order.
  EXPECT_EQ(walk(*h->createIterator(true, warnings())), (Comments{u"w2", u"w1"}));
  EXPECT_EQ(walk(*h->createIterator(false, warnings())), (Comments{u"w1", u"w2"}));
  // An empty condition rejects nothing.
  EXPECT_EQ(walk(*h->createIterator(true, std::make_unique<LogCondition>(LogCondition::Any))).size(), 5u);

  // A walk over an empty history, or one that rejects everything, starts at its end.
  auto infos = std::make_unique<LogCondition>(LogCondition::Any);
  infos->addItem(item(u"", logtype::Info));
  // No stored item is an info, so this walk starts at its end, just as a walk over an empty
  // history does.
  EXPECT_TRUE(h->createIterator(true, std::move(infos))->isAtEnd());
  EXPECT_TRUE(history()->createIterator(false, nullptr)->isAtEnd());
}

TEST(LogHistory, TheDefaultWalkShowsWhatThePermissionsAllow) {
  SmartPointer<LogHistory> h = history(20);
  // One item per type 0 to 11, each named by its type; capacity 20 holds them all.
  for (std::int32_t type = 0; type <= 11; ++type) h->add(item(LogItemBase::logTypeName(type), type), undefinedIid);
  auto shownTypes = [&h] {
    std::vector<std::int32_t> types;
    for (auto it = h->createIterator(false); !it->isAtEnd(); it->next()) types.push_back(it->current()->getType());
    return types;
  };
  // With no permission set, the default walk shows only fatal errors. With the default log-item
  // permission set, it shows types 1 and 4 to 8.
  setApplicationPermissionSet(SmartPointer<PermissionSet>());
  EXPECT_EQ(shownTypes(), std::vector<std::int32_t>{logtype::FatalError});
  setApplicationPermissionSet(createDefaultLogItemPermissionSet());
  EXPECT_EQ(shownTypes(), (std::vector<std::int32_t>{1, 4, 5, 6, 7, 8}));
  setApplicationPermissionSet(SmartPointer<PermissionSet>());

  // The condition is made when the walk starts.
  std::unique_ptr<LogCondition> condition = defaultViewCondition();
  EXPECT_TRUE(condition->matches(item(u"", logtype::FatalError)));
  EXPECT_FALSE(condition->matches(item(u"", logtype::Error)));
}

TEST(LogHistory, CopyAddsTheItemsNewestFirst) {
  SmartPointer<LogHistory> source = history();
  SmartPointer<LogHistory> target = history();
  // The source reads b, a newest first. Copying adds them in that order, so "a" ends up newest in
  // the target, above "x".
  filledWith(*source, {u"a", u"b"});
  target->add(item(u"x"), undefinedIid);
  ChangeListener listener(*target);
  source->copyTo(*target, Iid(1, 2));
  EXPECT_EQ(newestFirst(*target), (Comments{u"a", u"b", u"x"}));
  EXPECT_EQ(newestFirst(*source), (Comments{u"b", u"a"}));
  // Each copied item is announced, two events in all, and they carry the originator given to
  // copyTo.
  ASSERT_EQ(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[1]->getOriginator(), Iid(1, 2));

  // A history may copy to itself.
  source->copyTo(*source, undefinedIid);
  EXPECT_EQ(newestFirst(*source), (Comments{u"a", u"b", u"b", u"a"}));
}

TEST(LogHistory, MoveEmptiesTheSourceAndAnnouncesIt) {
  SmartPointer<LogHistory> source = history();
  SmartPointer<LogHistory> target = history();
  filledWith(*source, {u"a", u"b"});
  ChangeListener sourceListener(*source);
  // The move adds to the target like a copy, then empties the source with a single event carrying
  // the given originator.
  source->moveTo(*target, Iid(3, 3));
  EXPECT_EQ(newestFirst(*target), (Comments{u"a", u"b"}));
  EXPECT_EQ(source->size(), 0u);
  ASSERT_EQ(sourceListener.events.size(), 1u);
  EXPECT_EQ(sourceListener.events[0]->getOriginator(), Iid(3, 3));

  // Moving to itself keeps the items.
  target->moveTo(*target, undefinedIid);
  EXPECT_EQ(newestFirst(*target), (Comments{u"b", u"a"}));
}

// Refuses to store the item with the given comment.
class PickyHistory : public LogHistory {
 public:
  PickyHistory() : LogHistory(10) {}
  bool insert(const LogItemBase& item) override {
    // The function, class, file and line are only filler for the raise; the tests check nothing
    // but the reason.
    if (item.getComment() == u"refused") raise(MSG_UnableToInsert, FNC_clone, CLS_LogSequence, "test/log", 2);
    return LogHistory::insert(item);
  }
};

TEST(LogHistory, AFailedMoveKeepsWhatWasNotMoved) {
  SmartPointer<LogHistory> source = history();
  SmartPointer<PickyHistory> target(new PickyHistory());
  // Newest first, the source holds new, refused, old. The move takes "new", then raises on
  // "refused", so "refused" and "old" stay in the source, and one event reports the partial
  // removal.
  filledWith(*source, {u"old", u"refused", u"new"});
  ChangeListener listener(*source);
  std::optional<Exception> failure = raised([&] { source->moveTo(*target, undefinedIid); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToInsert);
  EXPECT_EQ(newestFirst(*target), Comments{u"new"});
  EXPECT_EQ(newestFirst(*source), (Comments{u"refused", u"old"}));
  EXPECT_EQ(listener.events.size(), 1u);
}

TEST(LogHistory, HistoriesCopyingToEachOtherDoNotBlock) {
  SmartPointer<LogHistory> first = history(50);
  SmartPointer<LogHistory> second = history(50);
  filledWith(*first, {u"1"});
  filledWith(*second, {u"2"});
  // Both threads spin until go is set so that their copies overlap.
  std::atomic<bool> go{false};
  auto copyMany = [&go](LogHistory& from, LogHistory& to) {
    while (!go.load()) std::this_thread::yield();
    // Each thread copies in the opposite direction to the other, 200 times. The test passes only
    // if both finish, and capacity 50 bounds each history.
    for (int i = 0; i < 200; ++i) from.copyTo(to, undefinedIid);
  };
  std::thread a(copyMany, std::ref(*first), std::ref(*second));
  std::thread b(copyMany, std::ref(*second), std::ref(*first));
  go = true;
  a.join();
  b.join();
  EXPECT_EQ(first->size(), 50u);
  EXPECT_EQ(second->size(), 50u);
}

TEST(LogHistory, ConcurrentAdditionsAreAllStored) {
  SmartPointer<LogHistory> h = history(1000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads add 100 items each. Capacity 1000 holds all 400, so any lost addition shows in
    // the size.
    threads.emplace_back([&h] {
      for (int i = 0; i < 100; ++i) h->add(item(u"x"), undefinedIid);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(h->size(), 400u);
}

TEST(LogHistory, IsNotCloned) {
  SmartPointer<LogHistory> h = history();
  std::optional<Exception> cloned = raised([&] { h->clone(); });
  ASSERT_TRUE(cloned.has_value());
  EXPECT_EQ(cloned->getReason(), &MSG_CloneNotImplementedCorrectly);
}

// --- Summaries and notices ---------------------------------------------------------------------------

LogItem reasoned(const MessageRecord& reason, const WString& comment) {
  // Builds an error item with a chosen reason, so the summary tests can vary the reason while type
  // and other fields stay equal.
  return LogItem(&reason, &FNC_read, &CLS_LogSequence, company::Torvel, logtype::Error, nullptr, nullptr, "test/log",
                 1, false, comment);
}

TEST(LogSummary, FoldsRepeatedItemsAndMovesThemToTheFront) {
  SmartPointer<LogSummary> summary(new LogSummary(10));
  EXPECT_EQ(summary->getClassId(), 0x20042u);
  EXPECT_TRUE(summary->isKindOf(classid::LogHistory));
  ChangeListener listener(*summary);
  // Items with the same reason and type fold into one entry, and each add is still announced.
  EXPECT_TRUE(summary->add(reasoned(MSG_Unknown, u"first"), undefinedIid));
  EXPECT_TRUE(summary->add(reasoned(MSG_UnableToAdd, u"other"), undefinedIid));
  EXPECT_TRUE(summary->add(reasoned(MSG_Unknown, u"again"), undefinedIid));
  EXPECT_EQ(listener.events.size(), 3u);

  // The stored item stays the first one, now counted twice.
  EXPECT_EQ(newestFirst(*summary), (Comments{u"first", u"other"}));
  EXPECT_EQ(summary->createIterator(true, nullptr)->current()->getCount(), 2u);
  // Calling insert directly returns false for a folded item while still raising the stored count.
  EXPECT_FALSE(summary->insert(reasoned(MSG_Unknown, u"third")));
  EXPECT_EQ(summary->createIterator(true, nullptr)->current()->getCount(), 3u);

  // Another type, or another reason, is an entry of its own; the capacity still holds.
  SmartPointer<LogSummary> small(new LogSummary(2));
  // "a", the warning and "b" differ in type or reason, giving three entries. Capacity 2 then drops
  // "a".
  small->add(reasoned(MSG_Unknown, u"a"), undefinedIid);
  small->add(item(u"warning", logtype::Warning), undefinedIid);
  small->add(reasoned(MSG_UnableToAdd, u"b"), undefinedIid);
  EXPECT_EQ(newestFirst(*small), (Comments{u"b", u"warning"}));
}

TEST(LogInteractive, AcceptsOnlyWhatItsConditionLetsThrough) {
  SmartPointer<LogInteractive> notices(new LogInteractive(10));
  EXPECT_EQ(notices->getClassId(), 0x20073u);
  EXPECT_TRUE(notices->isKindOf(classid::LogHistory));
  ChangeListener listener(*notices);
  // With no condition set, the notices accept nothing and announce nothing.
  EXPECT_FALSE(notices->add(item(u"error"), undefinedIid));
  EXPECT_TRUE(listener.events.empty());

  auto warnings = std::make_unique<LogCondition>(LogCondition::Any);
  warnings->addItem(item(u"", logtype::Warning));
  notices->setCondition(std::move(warnings));
  EXPECT_FALSE(notices->add(item(u"error"), undefinedIid));
  EXPECT_TRUE(notices->add(item(u"warning", logtype::Warning), undefinedIid));
  EXPECT_EQ(newestFirst(*notices), Comments{u"warning"});
  EXPECT_EQ(listener.events.size(), 1u);
}

// --- Stored form ---------------------------------------------------------------------------------------

// The descriptions of the stored items, in stored order.
Comments storedComments(Array& stored) {
  Comments comments;
  // Each stored item is an array whose "description" entry holds the comment.
  SmartPointer<Array> items = stored.getArray(u"LogItems");
  for (std::uint32_t i = 0; i < items->size(); ++i) comments.push_back(items->getArray(i)->getWString(u"description"));
  return comments;
}

TEST(LogSequence, StoredFormHoldsTheItemsOldestFirst) {
  SmartPointer<LogHistory> h = history();
  h->setName(u"Errors");
  filledWith(*h, {u"1", u"2", u"3"});
  // The stored form has "Name" then "LogItems". Neither array requires unique ids, and the items
  // run oldest first.
  SmartPointer<Array> stored = h->toArray();
  EXPECT_EQ(stored->getIdentity(), 0x20040u);
  EXPECT_FALSE(stored->requiresUniqueIds());
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ(stored->getId(0), u"Name");
  EXPECT_EQ(stored->getWString(u"Name"), u"Errors");
  EXPECT_EQ(stored->getId(1), u"LogItems");
  EXPECT_FALSE(stored->getArray(u"LogItems")->requiresUniqueIds());
  EXPECT_EQ(storedComments(*stored), (Comments{u"1", u"2", u"3"}));

  SmartPointer<LogHistory> read = history();
  // "old" is there before the read, so its absence afterwards shows that reading replaces the
  // items and the name.
  read->add(item(u"old"), undefinedIid);
  read->read(*stored, false);
  EXPECT_EQ(read->getName(), u"Errors");
  EXPECT_EQ(newestFirst(*read), (Comments{u"3", u"2", u"1"}));
  const LogItemBase& newest = *read->createIterator(true, nullptr)->current();
  // Items read back are StorableLogItem objects that keep the reason number of the ones written.
  EXPECT_EQ(newest.getClassId(), classid::StorableLogItem);
  EXPECT_EQ(newest.getReason()->number, MSG_Unknown.number);

  // Read again, the capacity applies: the newest items remain.
  SmartPointer<LogHistory> small = history(2);
  // Read into capacity 2, the newest items "3" and "2" remain, as if they had been added one by
  // one.
  small->read(*stored, false);
  EXPECT_EQ(newestFirst(*small), (Comments{u"3", u"2"}));
  // A summary folds what it reads.
  SmartPointer<LogSummary> summary(new LogSummary(10));
  // All three items share reason and type, so the summary folds them into "1" with a count of 3.
  summary->read(*stored, false);
  EXPECT_EQ(newestFirst(*summary), Comments{u"1"});
  EXPECT_EQ(summary->createIterator(true, nullptr)->current()->getCount(), 3u);
}

TEST(LogSequence, ReadingAnnouncesOnceOrNotAtAll) {
  SmartPointer<LogHistory> source = history();
  filledWith(*source, {u"a", u"b"});
  SmartPointer<Array> stored = source->toArray();
  SmartPointer<LogHistory> h = history();
  h->add(item(u"old"), undefinedIid);
  ChangeListener listener(*h);
  // A read with false is silent. A read with true sends one event, with an undefined originator.
  h->read(*stored, false);
  EXPECT_TRUE(listener.events.empty());
  h->read(*stored, true);
  ASSERT_EQ(listener.events.size(), 1u);
  EXPECT_EQ(listener.events[0]->getOriginator(), undefinedIid);
}

TEST(LogSequence, AReadThatFailsLeavesTheSequenceAsItWas) {
  SmartPointer<LogHistory> source = history();
  filledWith(*source, {u"a", u"b", u"c"});
  SmartPointer<Array> broken = source->toArray();
  // Three broken forms: an item missing "count", no "LogItems" at all, and a nil entry among the
  // items.
  broken->getArray(u"LogItems")->getArray(1u)->remove(u"count", noNotification);
  SmartPointer<Array> noItems = source->toArray();
  noItems->remove(u"LogItems", noNotification);
  SmartPointer<Array> textItem = source->toArray();
  textItem->getArray(u"LogItems")->addNil(noNotification);

  for (Array* stored : {broken.getBody(), noItems.getBody(), textItem.getBody()}) {
    SmartPointer<LogHistory> h = history();
    h->setName(u"kept");
    filledWith(*h, {u"x"});
    ChangeListener listener(*h);
    // Each read raises and leaves the name, the items and the listener untouched, so the whole
    // form is checked before anything is replaced.
    std::optional<Exception> failure = raised([&] { h->read(*stored, true); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(newestFirst(*h), Comments{u"x"});
    EXPECT_EQ(h->getName(), u"kept");
    EXPECT_TRUE(listener.events.empty());
  }
}

}  // namespace
}  // namespace zor::base
