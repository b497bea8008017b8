/*
 * Tests of the Customizable record: its class identity, how member and whole-record changes are
 * announced and passed up through nested arrays, the update bracket with its write lock across
 * threads, merging by update, cloning, self references, counting unresolved references, relinking
 * nested arrays and display paths. ChangeLog registers on a record's change sender and writes
 * every change into a shared Journal, so the order in which several records hear one change can be
 * compared line by line. Worker runs work on its own thread and reports whether it ended in time,
 * so a lock that waits wrongly shows up as a failure rather than a hang. Trees are built with
 * noNotification and the logs are attached after that, so only the change under test shows up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/record/customizable.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

// Adds an array value sharing `nested`, with or without identifier.
void addArrayTo(Array& array, const WString& id, const SmartPointer<Array>& nested, const Iid& originator) {
  // Which originator is passed decides whether the add is announced; the tests pass noNotification
  // while building trees so that building stays silent.
  array.add(id, std::make_unique<ArrayValue>(nested), originator);
}
void addArrayTo(Array& array, const SmartPointer<Array>& nested, const Iid& originator) {
  array.add(std::make_unique<ArrayValue>(nested), originator);
}

using Journal = std::vector<std::string>;
using zor::test::raised;
using namespace std::chrono_literals;

// Originator for every change that should be announced; tests compare a change's originator
// against it, and it is distinct from noNotification, which silences a change.
const Iid caller(7, 70);

// "kind K[ @path]".
std::string describe(const CustomizableChange& change) {
  // A member change of kind 0 on "x" gives "kind 0 @x"; a whole-record change carries no path and
  // gives just "kind 0".
  std::string text = "kind " + std::to_string(change.getChangeKind());
  if (change.getPath() != nullptr) text += " @" + StringConverter::toString(change.getPath()->join());
  return text;
}

// Writes "<name>: <change>" into the journal for every change the record's listeners hear.
class ChangeLog {
 public:
  // Registers at once, so changes made after construction are logged; the record is kept so the
  // destructor can unregister from the same sender.
  ChangeLog(Customizable& record, Journal& journal, std::string name)
      : record_(&record), journal_(journal), name_(std::move(name)) {
    record.getSender().addListener(this, &ChangeLog::onChange);
  }
  // Registration is tied to this object's address, and a copy would be unregistered while its
  // destructor still removed a listener.
  ChangeLog(const ChangeLog&) = delete;
  ChangeLog& operator=(const ChangeLog&) = delete;
  // Unregisters so that a record outliving the log never calls into a destroyed listener.
  ~ChangeLog() { record_->getSender().removeListener(this, &ChangeLog::onChange); }

  bool onChange(CustomizableChange& change) {
    journal_.push_back(name_ + ": " + describe(change));
    // Holding a smart pointer keeps the change valid after the announcement, so tests can inspect
    // sender and originator later.
    changes.emplace_back(&change);
    // The action runs inside the announcement, while the sender may still hold the record's write
    // lock, which lets tests act from within a listener.
    if (action) action(change);
    return true;
  }

  std::vector<SmartPointer<CustomizableChange>> changes;
  std::function<void(CustomizableChange&)> action;

 private:
  // Not owning: the log must not outlive the record it listens to.
  Customizable* record_;
  Journal& journal_;
  std::string name_;
};

// A new record starts unmodified and announces no member changes until it is marked, so most tests
// ask for a marked record by default.
SmartPointer<Customizable> newRecord(bool modified = true) {
  SmartPointer<Customizable> record(new Customizable());
  if (modified) record->setModified();
  return record;
}

// Runs `work` on a thread of its own. The work keeps alive what it uses (it captures smart pointers
// by value), so a thread that never finishes is left behind safely and the test fails instead of
// hanging.
class Worker {
 public:
  explicit Worker(std::function<void()> work) {
    // The promise is shared with the thread's lambda, so it stays alive if the Worker is destroyed
    // first and the thread is detached.
    auto done = std::make_shared<std::promise<void>>();
    finished_ = done->get_future();
    thread_ = std::thread([work = std::move(work), done] {
      try {
        work();
        done->set_value();
      } catch (...) {
        // The exception is stored in the promise and rethrown on the test thread by
        // finishesWithin.
        done->set_exception(std::current_exception());
      }
    });
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    // Destroying a joinable std::thread calls std::terminate, so work that did not finish is
    // detached instead.
    if (thread_.joinable()) thread_.detach();
  }

  // Whether the work ends within the time; its failure is raised here.
  bool finishesWithin(std::chrono::milliseconds time) {
    // On timeout the thread is not joined; it stays joinable and is detached by the destructor.
    if (finished_.wait_for(time) != std::future_status::ready) return false;
    thread_.join();
    // Rethrows the exception the work raised, so a failure inside the work reaches the test.
    finished_.get();
    return true;
  }
  // A generous upper bound; a thread blocked on a lock makes this return false instead of hanging
  // the test.
  bool finishes() { return finishesWithin(10s); }

 private:
  std::future<void> finished_;
  std::thread thread_;
};

// --- The record ------------------------------------------------------------------------------------------

TEST(Customizable, NewRecordIsAStrictArrayOfItsOwnClass) {
  // Passing false leaves the record unmodified, so isModified below reads the state of a fresh
  // record.
  SmartPointer<Customizable> record = newRecord(false);
  EXPECT_EQ(record->getClassId(), 0x2002Fu);
  EXPECT_EQ(record->getClassName(), u"Customizable");
  EXPECT_TRUE(record->isKindOf(classid::Array));
  EXPECT_TRUE(record->isKindOf(classid::LinkParent));
  EXPECT_EQ(record->getTypeConversionMode(), Array::Strict);
  EXPECT_FALSE(record->isModified());
  EXPECT_FALSE(record->isUpdating());
  EXPECT_EQ(record->getIdentity(), 0x2002Fu);
  EXPECT_EQ(record->getTypeInfo(), TypeInfo::forClass(0x2002F, ValueEnum::Array));
  EXPECT_TRUE(record->getDisplayName().isEmpty());
  EXPECT_EQ(record->getTypeText(), u"");
  EXPECT_EQ(record->getKindText(), u"");
  EXPECT_FALSE(record->isLinked());
  // Held in an array, the element's descriptor names the record's class too.
  SmartPointer<Array> root(new Array());
  // Once stored, the holding array's descriptor for position 0 must equal the record's own type
  // info.
  addArrayTo(*root, u"rec", SmartPointer<Array>(record), undefinedIid);
  EXPECT_EQ(root->getTypeInfo(0), record->getTypeInfo());
}

// Copying a Modifiable takes over the modified flag but not the write lock, even when the source
// is locked.
TEST(Customizable, ModifiedFlagIsCopiedWithAFreeLock) {
  Modifiable source;
  Modifiable plain(source);
  EXPECT_FALSE(plain.isModified());
  source.setModified();
  source.lockWrite();
  Modifiable copy(source);
  EXPECT_TRUE(copy.isModified());
  EXPECT_FALSE(copy.isWriteLocked());
  // Unlocks the source so it is not destroyed while still locked.
  source.unlockWrite();
}

// --- Announcing --------------------------------------------------------------------------------------

TEST(Customizable, MemberChangesAreAnnouncedOnlyOnceModified) {
  // An unmodified record, so the first add and set below are not announced.
  SmartPointer<Customizable> record = newRecord(false);
  Journal journal;
  ChangeLog log(*record, journal, "rec");
  record->addInt(u"x", 1, caller);
  record->setInt(u"x", 2, caller);
  EXPECT_TRUE(journal.empty());

  record->setModified();
  record->setInt(u"x", 3, caller);
  // After setModified the same kind of set is announced as kind 0 with the member's id as path.
  ASSERT_EQ(journal, Journal({"rec: kind 0 @x"}));
  const CustomizableChange& change = *log.changes[0];
  // The sender is the record's own Iid, while the originator is what the caller passed.
  EXPECT_EQ(change.getSender(), record->getIid());
  EXPECT_EQ(change.getOriginator(), caller);
  EXPECT_TRUE(change.isKindOf(classid::CustomizableChange));

  journal.clear();
  // noNotification as originator silences the change even on a modified record.
  record->setInt(u"x", 4, noNotification);
  record->addInt(u"quiet", 1, noNotification);
  EXPECT_TRUE(journal.empty());

  // Adding and inserting are member changes as well; an element without identifier is named by its
  // position.
  record->addInt(u"y", 1, caller);
  record->insert(0, u"w", std::make_unique<Int>(5), caller);
  record->addInt(7, caller);
  // After the insert at position 0 the order is w, x, quiet, y, so the element added without an
  // identifier lands at position 4 and its path reads "[4]".
  EXPECT_EQ(journal, Journal({"rec: kind 0 @y", "rec: kind 0 @w", "rec: kind 0 @[4]"}));
}

TEST(Customizable, WholeRecordChangeHasNoPathAndIgnoresModified) {
  SmartPointer<Customizable> record = newRecord(false);
  Journal journal;
  ChangeLog log(*record, journal, "rec");
  // Whole-record changes are announced on this unmodified record; only the noNotification
  // originator silences them.
  record->sendChange(caller, 0);
  record->sendChange(noNotification, 0);
  // sendMemberChange is announced even though the record is unmodified, with the given kind 5 and
  // a path holding the member id.
  record->sendMemberChange(u"m", caller, 5);
  EXPECT_EQ(journal, Journal({"rec: kind 0", "rec: kind 5 @m"}));
}

// top (record) > plain array > outer (record) > inner (record) > member "x". The copy of the change goes
// up first; each record on the way tells its own listeners before it passes the change further up.
struct NestedCase {
  // Becomes the test's name through the instantiation's naming lambda.
  const char* name;
  bool top;  // modified flags of the three levels
  bool outer;
  bool inner;
  // Journal lines in the order the three logs must hear the change.
  Journal expected;
};

class CustomizableNesting : public ::testing::TestWithParam<NestedCase> {};

TEST_P(CustomizableNesting, MemberChangeReachesAncestorsThenOwnListeners) {
  const NestedCase& c = GetParam();
  SmartPointer<Customizable> top = newRecord(c.top);
  SmartPointer<Customizable> outer = newRecord(c.outer);
  SmartPointer<Customizable> inner = newRecord(c.inner);
  // A plain array between top and outer passes everything on.
  SmartPointer<Array> plain(new Array());
  // The plain array sits between top and outer, so top's path must include its id "plain".
  addArrayTo(*top, u"plain", plain, noNotification);
  addArrayTo(*plain, u"outer", SmartPointer<Array>(outer), noNotification);
  addArrayTo(*outer, u"inner", SmartPointer<Array>(inner), noNotification);
  inner->addInt(u"x", 1, noNotification);

  Journal journal;
  // Logs are attached after the tree is built, so none of the silent adds appear.
  ChangeLog topLog(*top, journal, "top");
  ChangeLog outerLog(*outer, journal, "outer");
  ChangeLog innerLog(*inner, journal, "inner");
  // The path grows by each holder's element id on the way up: "x" at inner, "inner.x" at outer,
  // "plain.outer.inner.x" at top.
  inner->setInt(u"x", 2, caller);
  EXPECT_EQ(journal, c.expected);
}

// InnerUnmodified gives an empty journal: the unmodified record where the change starts announces
// nothing, not even to its own listeners.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomizableNesting,
    ::testing::Values(
        NestedCase{"AllModified", true, true, true,
                   {"outer: kind 0 @inner.x", "top: kind 0 @plain.outer.inner.x", "inner: kind 0 @x"}},
        // An unmodified record stops the change: neither it nor anything above it hears of it.
        NestedCase{"OuterUnmodified", true, false, true, {"inner: kind 0 @x"}},
        NestedCase{"TopUnmodified", false, true, true, {"outer: kind 0 @inner.x", "inner: kind 0 @x"}},
        NestedCase{"InnerUnmodified", true, true, false, {}}),
    [](const ::testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST(Customizable, WholeRecordChangeOfANestedRecordCarriesItsName) {
  SmartPointer<Customizable> outer = newRecord();
  // Left unmodified to show that a whole-record change is announced anyway and still passed up.
  SmartPointer<Customizable> inner = newRecord(false);
  addArrayTo(*outer, u"inner", SmartPointer<Array>(inner), noNotification);
  Journal journal;
  ChangeLog outerLog(*outer, journal, "outer");
  ChangeLog innerLog(*inner, journal, "inner");
  inner->sendChange(caller, 0);
  // The outer record hears the inner one as member "inner" and is told first; the inner record's
  // own listeners come last and see no path.
  EXPECT_EQ(journal, Journal({"outer: kind 0 @inner", "inner: kind 0"}));
}

// --- The update bracket ---------------------------------------------------------------------------------

TEST(Customizable, BracketMutesMemberChangesOfTheRecordAndOfItsNestedRecords) {
  SmartPointer<Customizable> outer = newRecord();
  SmartPointer<Customizable> inner = newRecord();
  addArrayTo(*outer, u"inner", SmartPointer<Array>(inner), noNotification);
  inner->addInt(u"x", 1, noNotification);
  Journal journal;
  ChangeLog outerLog(*outer, journal, "outer");
  ChangeLog innerLog(*inner, journal, "inner");

  // beginUpdate returns true and takes the write lock as well as setting the updating state.
  EXPECT_TRUE(outer->beginUpdate());
  EXPECT_TRUE(outer->isUpdating());
  EXPECT_TRUE(outer->isWriteLocked());
  outer->addInt(u"y", 1, caller);
  inner->setInt(u"x", 2, caller);
  // Ending the bracket announces nothing for the outer record either: the member added inside the
  // bracket is never reported.
  outer->endUpdate(caller);
  EXPECT_FALSE(outer->isUpdating());
  EXPECT_FALSE(outer->isWriteLocked());
  // The inner record is not locked: only the outer record keeps silent.
  EXPECT_EQ(journal, Journal({"inner: kind 0 @x"}));

  journal.clear();
  // After the bracket, announcing works as before.
  outer->setInt(u"y", 2, caller);
  EXPECT_EQ(journal, Journal({"outer: kind 0 @y"}));
}

TEST(Customizable, BracketsNestOnTheWritingThread) {
  SmartPointer<Customizable> record = newRecord();
  record->beginUpdate();
  record->beginUpdate();
  // Brackets are counted, so the first end leaves the record updating and locked; only the
  // matching second end frees it.
  record->endUpdate(caller);
  EXPECT_TRUE(record->isUpdating());
  EXPECT_TRUE(record->isWriteLocked());
  record->endUpdate(caller);
  EXPECT_FALSE(record->isUpdating());
  EXPECT_FALSE(record->isWriteLocked());
  // An end without a bracket releases nothing.
  record->endUpdate(caller);
  EXPECT_FALSE(record->isWriteLocked());
}

TEST(Customizable, ListenerReadsTheRecordWhileItsWriterHoldsTheLock) {
  SmartPointer<Customizable> record = newRecord();
  record->addInt(u"x", 1, noNotification);
  Journal journal;
  // Shared, so the worker's closure keeps the log alive if the thread is left running.
  auto log = std::make_shared<ChangeLog>(*record, journal, "rec");
  auto read = std::make_shared<std::int32_t>(0);
  log->action = [read, record](CustomizableChange&) {
    // The listener takes the read lock on the writing thread, which holds the write lock at this
    // point; this must not block.
    Customizable::ReadLock lock(*record);
    *read = record->getInt(u"x");
    // setModified from the writing thread during its own bracket must not wait either.
    record->setModified();
  };
  Worker worker([record, log] {
    Customizable::UpdateGuard guard(*record, caller);
    record->setInt(u"x", 5, noNotification);
    // The writer announces while it still holds the lock; its listener reads.
    record->sendChange(caller, 0);
  });
  // Without the write lock being re-entrant for its owner thread, the listener's read would block
  // and this would time out.
  ASSERT_TRUE(worker.finishes()) << "the listener's read waited for the writer";
  EXPECT_EQ(*read, 5);
  EXPECT_EQ(journal, Journal({"rec: kind 0"}));
  // The guard ended the bracket when the worker's lambda returned.
  EXPECT_FALSE(record->isWriteLocked());
}

TEST(Customizable, OtherThreadsWaitForTheBracket) {
  SmartPointer<Customizable> record = newRecord(false);
  // The test thread owns the bracket from here.
  record->beginUpdate();
  // The writing thread marks the record itself without waiting.
  Worker reader([record] { record->setModified(); });
  // The reader waits for the bracket; a wrongly passing reader is seen here (a wrongly waiting one
  // never passes the test).
  EXPECT_FALSE(reader.finishesWithin(50ms));
  // Another thread cannot end the bracket for the writer.
  Worker stranger([record] { record->endUpdate(caller); });
  // The stranger's endUpdate returns at once but releases nothing, as the next line checks.
  ASSERT_TRUE(stranger.finishes());
  EXPECT_TRUE(record->isWriteLocked());
  // Only the owning thread's end frees the lock, which lets the blocked worker go on and mark the
  // record.
  record->endUpdate(caller);
  ASSERT_TRUE(reader.finishes());
  EXPECT_TRUE(record->isModified());
}

TEST(Customizable, UpdateGuardReleasesTheLockWhenAnExceptionLeaves) {
  SmartPointer<Customizable> record = newRecord();
  Journal journal;
  ChangeLog log(*record, journal, "rec");
  std::optional<Exception> failure = raised([&] {
    Customizable::UpdateGuard guard(*record, caller);
    EXPECT_TRUE(record->isUpdating());
    record->addInt(u"x", 1, caller);
    // Leaves the guard's scope by an exception after a member was added inside the bracket.
    raise(MSG_CanNotConvert, FNC_referTo, CLS_Customizable, "test", 1);
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 6);
  // The guard's destructor ended the bracket during unwinding, and neither the add nor the end was
  // announced.
  EXPECT_FALSE(record->isUpdating());
  EXPECT_FALSE(record->isWriteLocked());
  EXPECT_TRUE(journal.empty());
  // Another thread can take the lock now.
  Worker writer([record] { Customizable::UpdateGuard guard(*record); });
  EXPECT_TRUE(writer.finishes());
  record->setInt(u"x", 2, caller);
  EXPECT_EQ(journal, Journal({"rec: kind 0 @x"}));
}

// endUpdate of a derived record that raises when it ends: in the normal path the failure reaches the
// caller; while another exception leaves the scope that one wins. Both release the lock.
class FailingEndRecord : public Customizable {
 public:
  // Records each originator, ends the bracket through the base class so the lock is freed, and
  // only then raises.
  void endUpdate(const Iid& originator) override {
    ends.push_back(originator);
    Customizable::endUpdate(originator);
    raise(MSG_HasNoOwner, FNC_referTo, CLS_Customizable, "test", 2);
  }
  std::vector<Iid> ends;
};

TEST(Customizable, UpdateGuardPassesTheFailureOfTheEnd) {
  SmartPointer<FailingEndRecord> record(new FailingEndRecord());
  // With no other exception pending, the failure raised by endUpdate reaches the caller.
  std::optional<Exception> failure = raised([&] { Customizable::UpdateGuard guard(*record, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 26);

  failure = raised([&] {
    Customizable::UpdateGuard guard(*record, caller);
    // Here the guard ends during unwinding; the exception already in flight is the one that
    // escapes.
    raise(MSG_CanNotConvert, FNC_referTo, CLS_Customizable, "test", 1);
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 6);
  // The guard passed caller on the normal end and noNotification on the end during unwinding.
  EXPECT_EQ(record->ends, std::vector<Iid>({caller, noNotification}));
  EXPECT_FALSE(record->isWriteLocked());
}

TEST(Customizable, ConcurrentSetModifiedWithReaders) {
  SmartPointer<Customizable> record = newRecord(false);
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < 4; ++i) {
    // Four threads each mark and read the record 200 times; every worker must end within the time
    // limit.
    workers.push_back(std::make_unique<Worker>([record] {
      for (int n = 0; n < 200; ++n) {
        record->setModified();
        // The result is discarded; only reading concurrently with the writers is exercised.
        static_cast<void>(record->isModified());
      }
    }));
  }
  for (auto& worker : workers) ASSERT_TRUE(worker->finishes());
  EXPECT_TRUE(record->isModified());
}

// --- Merging ---------------------------------------------------------------------------------------------

SmartPointer<Array> updatesOf(std::int32_t x) {
  // A plain array holding only "x", to be merged into a record that has "x" and "y".
  SmartPointer<Array> updates(new Array());
  updates->addInt(u"x", x, noNotification);
  return updates;
}

TEST(Customizable, UpdateAnnouncesOneWholeRecordChange) {
  // The whole-record change after a merge is announced whether or not the record was marked
  // modified.
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "modified" : "not modified");
    SmartPointer<Customizable> outer = newRecord();
    SmartPointer<Customizable> record = newRecord(modified);
    addArrayTo(*outer, u"rec", SmartPointer<Array>(record), noNotification);
    record->addInt(u"x", 1, noNotification);
    record->addInt(u"y", 2, noNotification);
    Journal journal;
    ChangeLog outerLog(*outer, journal, "outer");
    ChangeLog log(*record, journal, "rec");
    // Returns 1 here, where the updates hold one member.
    EXPECT_EQ(record->update(*updatesOf(5), false, false, false, caller), 1u);
    EXPECT_EQ(record->getInt(u"x"), 5);
    // One whole-record change without a path, heard first by the holder as "rec"; no separate
    // member change for "x".
    EXPECT_EQ(journal, Journal({"outer: kind 0 @rec", "rec: kind 0"}));
    EXPECT_EQ(log.changes[0]->getOriginator(), caller);
    EXPECT_FALSE(record->isWriteLocked());
  }
}

TEST(Customizable, FailedUpdateReleasesTheLockAndAnnouncesNothing) {
  SmartPointer<Customizable> record = newRecord();
  record->addInt(u"x", 1, noNotification);
  Journal journal;
  ChangeLog log(*record, journal, "rec");
  SmartPointer<Array> updates = updatesOf(5);
  // The record has no member "missing", so the merge raises.
  updates->addInt(u"missing", 1, noNotification);
  std::optional<Exception> failure = raised([&] { record->update(*updates, false, false, false, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 79);
  // The lock is released and nothing is announced even though the merge failed part way.
  EXPECT_FALSE(record->isWriteLocked());
  EXPECT_TRUE(journal.empty());
  // A worker taking the guard proves the lock is free for other threads as well.
  Worker writer([record] { Customizable::UpdateGuard guard(*record); });
  EXPECT_TRUE(writer.finishes());
}

// Reads the record under its read lock whenever the record's array listeners hear a change.
struct ArrayReader {
  explicit ArrayReader(SmartPointer<Customizable> record) : record(std::move(record)) {}
  // Array changes come from the merge on the writing thread, which holds the write lock, so this
  // read lock must not block.
  bool onChange(ArrayChange&) {
    Customizable::ReadLock lock(*record);
    reads.push_back(record->getInt(u"x"));
    return true;
  }
  SmartPointer<Customizable> record;
  std::vector<std::int32_t> reads;
};

TEST(Customizable, ArrayListenerReadsTheRecordDuringAnUpdate) {
  SmartPointer<Customizable> record = newRecord();
  record->addInt(u"x", 1, noNotification);
  // Shared so the worker's closure keeps the reader alive while the thread runs.
  auto reader = std::make_shared<ArrayReader>(record);
  // Registered on the record's array change listeners, not on its customizable change sender.
  record->addListener(reader.get(), &ArrayReader::onChange);
  // The array's own changes of the merge are sent while the write lock is held.
  Worker worker([record, reader] { record->update(*updatesOf(6), false, false, false, caller); });
  ASSERT_TRUE(worker.finishes()) << "the listener's read waited for the merge";
  ASSERT_FALSE(reader->reads.empty());
  // The last read sees 6, so that array change was sent after "x" had been updated.
  EXPECT_EQ(reader->reads.back(), 6);
  record->removeListener(reader.get(), &ArrayReader::onChange);
}

// --- Cloning -------------------------------------------------------------------------------------------------

class CountingRecord : public Customizable {
 public:
  CountingRecord() = default;
  // The clone constructor adds one to the source's count, so a clone of a fresh record has count
  // 1, which proves this constructor was used for the copy.
  CountingRecord(const CountingRecord& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext), count(source.count + 1) {}
  ZOR_ARRAY_CREATE_CLONE(CountingRecord)
  int count = 0;
};

TEST(Customizable, ClonesAsItsOwnClassWithoutListeners) {
  SmartPointer<Customizable> record = newRecord();
  SmartPointer<Customizable> inner = newRecord(false);
  SmartPointer<CountingRecord> counting(new CountingRecord());
  record->addInt(u"x", 1, noNotification);
  addArrayTo(*record, u"inner", SmartPointer<Array>(inner), noNotification);
  addArrayTo(*record, u"counting", SmartPointer<Array>(counting), noNotification);
  inner->addInt(u"y", 2, noNotification);
  Journal journal;
  ChangeLog log(*record, journal, "rec");

  SmartPointer<Array> copy;
  // The copy comes back as an Array; its class and contents are checked below.
  record->cloneWithLinks(copy, true, false);
  ASSERT_TRUE(copy.isValid());
  EXPECT_EQ(copy->getClassId(), classid::Customizable);
  EXPECT_TRUE(*copy == *record);
  // Equal in content but a distinct object with an Iid of its own.
  EXPECT_NE(copy->getIid(), record->getIid());
  auto* copied = dynamic_cast<Customizable*>(copy.getBody());
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->isModified());
  EXPECT_FALSE(copied->isUpdating());
  EXPECT_EQ(copied->getTypeConversionMode(), Array::Strict);
  const SmartPointer<Array> copiedInner = copy->getArray(u"inner");
  EXPECT_EQ(copiedInner->getClassId(), classid::Customizable);
  // The nested record is copied rather than shared, and keeps its unmodified flag.
  EXPECT_NE(copiedInner.getBody(), static_cast<Array*>(inner.getBody()));
  EXPECT_FALSE(dynamic_cast<Customizable&>(*copiedInner).isModified());
  const SmartPointer<Array> copiedCounting = copy->getArray(u"counting");
  ASSERT_NE(dynamic_cast<CountingRecord*>(copiedCounting.getBody()), nullptr);
  // The nested derived record was cloned as its own class through its clone constructor.
  EXPECT_EQ(dynamic_cast<CountingRecord&>(*copiedCounting).count, 1);

  // The copy has listeners of its own: the original's hear nothing of it.
  copied->setInt(u"x", 3, caller);
  // The copy is modified and announces, but the original's listeners were not carried over, and
  // the original's value stays 1.
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(record->getInt(u"x"), 1);
}

TEST(Customizable, WriterClonesItsOwnRecordDuringABracket) {
  SmartPointer<Customizable> record = newRecord();
  record->addInt(u"x", 1, noNotification);
  Worker worker([record] {
    Customizable::UpdateGuard guard(*record);
    SmartPointer<Array> copy;
    // Cloning reads the record on the thread that holds its write lock; a wrong value raises, and
    // finishes rethrows it on the test thread.
    record->clone(copy, nullptr);
    if (copy->getInt(u"x") != 1) raise(MSG_CanNotConvert, FNC_referTo, CLS_Customizable, "test", 3);
  });
  EXPECT_TRUE(worker.finishes());
}

// --- References to the record ----------------------------------------------------------------------------

TEST(Customizable, ReferToNeedsTheRightTypeFirstAndThenAnOwner) {
  SmartPointer<Customizable> record = newRecord();
  std::optional<Exception> failure =
      raised([&] { record->referTo(TypeInfo::forType(ValueEnum::Int), nullptr, false, 1); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 107);
  EXPECT_EQ(WString(failure->getReason()->text), u"\uE000Unmatching types.");
  EXPECT_EQ(failure->getType(), logtype::Error);

  // With the matching type the missing owner is what fails.
  failure = raised([&] { record->referTo(record->getTypeInfo(), nullptr, false, 1); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 12);
  EXPECT_EQ(WString(failure->getReason()->text), u"\uE000Customizable must have owner.");

  // Without owner the self reference is empty, and the list of descriptors too.
  ArrayElementReference self = record->getSelfReference(true, 1);
  EXPECT_FALSE(self.isLinked());
  EXPECT_EQ(self.getBase(), nullptr);
  EXPECT_TRUE(self.getPath().isEmpty());
  EXPECT_TRUE(record->getTypeInfoList().isEmpty());
}

TEST(Customizable, SelfReferenceAndReferToDesignateTheRecordsElement) {
  SmartPointer<Array> root(new Array());
  SmartPointer<Array> middle(new Array());
  SmartPointer<Customizable> record = newRecord();
  addArrayTo(*root, u"mid", middle, noNotification);
  middle->addInt(u"before", 1, noNotification);
  addArrayTo(*middle, u"rec", SmartPointer<Array>(record), noNotification);

  // The base is the topmost array root, not the direct holder, and the path runs from there:
  // "mid.rec".
  ArrayElementReference linked = record->getSelfReference(true, 2);
  EXPECT_TRUE(linked.isLinked());
  EXPECT_EQ(linked.getLinkTarget(), static_cast<LinkParentBase*>(middle->getLink(u"rec")));
  EXPECT_EQ(linked.getBase(), static_cast<LinkParentBase*>(root.getBody()));
  EXPECT_EQ(linked.getPath().join(), u"mid.rec");
  // The kind passed in is kept on the reference.
  EXPECT_EQ(linked.getKind(), 2);
  EXPECT_EQ(linked.getTypeInfo(), record->getTypeInfo());

  // false yields a reference that is not linked but has the same path.
  ArrayElementReference unresolved = record->getSelfReference(false, 1);
  EXPECT_FALSE(unresolved.isLinked());
  EXPECT_EQ(unresolved.getPath().join(), u"mid.rec");

  // With middle as base the path is relative to it: just "rec".
  ArrayElementReference fromMiddle = record->referTo(record->getTypeInfo(), middle.getBody(), true, 1);
  EXPECT_TRUE(fromMiddle.isLinked());
  EXPECT_EQ(fromMiddle.getBase(), static_cast<LinkParentBase*>(middle.getBody()));
  EXPECT_EQ(fromMiddle.getPath().join(), u"rec");

  TypeInfoList list = record->getTypeInfoList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.at(0), record->getTypeInfo());
}

TEST(Customizable, SelfReferenceOfAnElementWithoutIdentifierUsesItsPosition) {
  SmartPointer<Array> root(new Array());
  SmartPointer<Customizable> record = newRecord();
  root->addInt(u"a", 1, noNotification);
  addArrayTo(*root, SmartPointer<Array>(record), noNotification);
  ArrayElementReference reference = record->getSelfReference(true, 1);
  EXPECT_TRUE(reference.isLinked());
  // "a" takes position 0, so the record's element without an identifier is at position 1 and its
  // path reads "[1]".
  EXPECT_EQ(reference.getPath().join(), u"[1]");
}

// --- Links and unresolved references ---------------------------------------------------------------------

TEST(Customizable, IsLinkedLooksAtEveryDepth) {
  SmartPointer<Array> root(new Array());
  SmartPointer<Customizable> record = newRecord();
  addArrayTo(*root, u"rec", SmartPointer<Array>(record), noNotification);
  SmartPointer<Array> level1(new Array());
  SmartPointer<Array> level2(new Array());
  record->addInt(u"a", 1, noNotification);
  addArrayTo(*record, u"l1", level1, noNotification);
  addArrayTo(*level1, u"l2", level2, noNotification);
  level2->addInt(u"deep", 1, noNotification);
  EXPECT_FALSE(record->isLinked());

  // A reference elsewhere in the tree that links to the deepest element.
  Reference reference(root.getBody());
  reference.setPath(SharedWStringList(u"rec.l1.l2.deep", u"."));
  // Resolving the path is what links the reference to its target element.
  ASSERT_NE(reference.getLinkedItemOrNull(), nullptr);
  // A link three levels below the record counts, as does one to a direct member.
  EXPECT_TRUE(record->isLinked());
  reference.setPath(SharedWStringList(u"rec.a", u"."));
  ASSERT_NE(reference.getLinkedItemOrNull(), nullptr);
  EXPECT_TRUE(record->isLinked());
  reference.setPath(SharedWStringList(u"missing", u"."));
  // After the path moves to a missing element nothing links into the record any more.
  EXPECT_FALSE(record->isLinked());
}

// Adds a reference value of the given kind with the path, based on `base`.
void addReference(Array& array, const WString& id, LinkParentBase* base, std::uint8_t kind, const WString& path) {
  // The kind given here is what countUnresolvedReferences selects on.
  Reference reference(base, kind);
  reference.setPath(SharedWStringList(path, u"."));
  array.add(id, std::make_unique<ReferenceValue>(reference), noNotification);
}

struct CountCase {
  const char* name;
  // Same order as the flags countUnresolvedReferences takes.
  bool kinds[5];  // kind1, kind4, kind5, kind2, kind3
  std::uint32_t expected;
};

class CustomizableUnresolved : public ::testing::TestWithParam<CountCase> {};

TEST_P(CustomizableUnresolved, CountsTheSelectedKindsThatDoNotResolve) {
  const CountCase& c = GetParam();
  SmartPointer<Customizable> record = newRecord();
  SmartPointer<Array> nested(new Array());
  record->addInt(u"target", 1, noNotification);
  addArrayTo(*record, u"nested", nested, noNotification);
  // Unresolved: kind 1 twice (one nested), kinds 2 to 5 once each, kind 6 once. Resolving: kind 1 and 4.
  LinkParentBase* base = record.getBody();
  addReference(*record, u"u1", base, 1, u"missing");
  addReference(*nested, u"u1n", base, 1, u"nested.missing");
  addReference(*record, u"u2", base, 2, u"missing");
  addReference(*nested, u"u3", base, 3, u"missing");
  addReference(*record, u"u4", base, 4, u"missing");
  addReference(*nested, u"u5", base, 5, u"missing");
  // Kind 6 is unresolved but matches none of the five flags, so it is never counted.
  addReference(*record, u"u6", base, 6, u"missing");
  addReference(*record, u"r1", base, 1, u"target");
  addReference(*nested, u"r4", base, 4, u"target");
  // With all flags set, six count: u1, u1n, u2, u3, u4, u5; r1 and r4 resolve and u6 is not
  // selected.
  EXPECT_EQ(record->countUnresolvedReferences(c.kinds[0], c.kinds[1], c.kinds[2], c.kinds[3], c.kinds[4]), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CustomizableUnresolved,
                         ::testing::Values(CountCase{"None", {false, false, false, false, false}, 0},
                                           CountCase{"Kind1", {true, false, false, false, false}, 2},
                                           CountCase{"Kind4", {false, true, false, false, false}, 1},
                                           CountCase{"Kind5", {false, false, true, false, false}, 1},
                                           CountCase{"Kind2", {false, false, false, true, false}, 1},
                                           CountCase{"Kind3", {false, false, false, false, true}, 1},
                                           CountCase{"All", {true, true, true, true, true}, 6}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

// --- Relinking nested arrays ------------------------------------------------------------------------------

TEST(Customizable, RelinkGivesArraysThatPointAtTheRecordAnElementNode) {
  SmartPointer<Customizable> record = newRecord();
  SmartPointer<Array> straight(new Array());
  SmartPointer<Array> last(new Array());
  SmartPointer<Array> plain(new Array());
  SmartPointer<Array> deep(new Array());
  record->addInt(u"a", 1, noNotification);
  addArrayTo(*record, u"straight", straight, noNotification);
  // Added without an identifier, so element 2 stays unnamed after relinking.
  addArrayTo(*record, plain, noNotification);
  addArrayTo(*record, u"last", last, noNotification);
  addArrayTo(*plain, u"deep", deep, noNotification);
  // Flags on element 1, so the test can check relinking keeps them.
  record->setFlags(1, 0x21, noNotification);
  // Arrays whose back pointer points at the array that holds them rather than at their element.
  straight->setOwner(record.getBody());
  last->setOwner(record.getBody());
  deep->setOwner(plain.getBody());

  Journal journal;
  ChangeLog log(*record, journal, "rec");
  // Returns 4 here, where four arrays are nested under the record; relinking announces nothing.
  EXPECT_EQ(record->relinkNestedArrays(), 4u);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(record->getId(1), u"straight");
  EXPECT_EQ(record->getFlags(1), 0x21);
  // The element keeps its identifier, flags and the same nested array object.
  EXPECT_EQ(record->getArray(1).getBody(), straight.getBody());
  EXPECT_EQ(straight->getOwner(), static_cast<PathNode*>(record->getLink(u"straight")));
  EXPECT_EQ(record->getId(3), u"last");
  EXPECT_EQ(last->getOwner(), static_cast<PathNode*>(record->getLink(u"last")));
  EXPECT_FALSE(record->hasId(2));
  // The array nested inside the unnamed array is relinked too, to its own holder's link node.
  EXPECT_EQ(deep->getOwner(), static_cast<PathNode*>(plain->getLink(u"deep")));
  // After relinking, the nested array still reaches the record as its parent array.
  EXPECT_EQ(straight->getParentArray().getBody(), static_cast<Array*>(record.getBody()));
}

// --- Display path -----------------------------------------------------------------------------------------

class NamedRecord : public Customizable {
 public:
  explicit NamedRecord(WString name) : name_(std::move(name)) {}
  // Gives the record a non-empty display name, which a plain record lacks.
  DisplayName getDisplayName() const override { return DisplayName(name_); }

 private:
  WString name_;
};

TEST(Customizable, DisplayPathHoldsTheNamesOfTheRecords) {
  SmartPointer<NamedRecord> outer(new NamedRecord(u"Outer"));
  SmartPointer<Array> plain(new Array());
  SmartPointer<Customizable> unnamed = newRecord();
  SmartPointer<NamedRecord> inner(new NamedRecord(u"Inner"));
  addArrayTo(*outer, u"plain", plain, noNotification);
  addArrayTo(*plain, u"unnamed", SmartPointer<Array>(unnamed), noNotification);
  addArrayTo(*unnamed, u"inner", SmartPointer<Array>(inner), noNotification);
  DisplayPath path;
  // Returns the topmost node, outer; the path holds only records with a display name, so the plain
  // array and the unnamed record are left out, outermost first.
  EXPECT_EQ(inner->determineDisplayPath(path, nullptr), static_cast<PathNode*>(outer.getBody()));
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path.item(0).getName(), u"Outer");
  EXPECT_EQ(path.item(1).getName(), u"Inner");
}

}  // namespace
}  // namespace zor::base
