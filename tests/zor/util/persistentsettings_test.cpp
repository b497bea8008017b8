/*
 * Tests the settings cache that sits between callers and a persistent store. PersistentSettings
 * keeps its own copy of each key's array, writes a value at once or queues it for a writer thread,
 * and asks the store only for keys it has not cached. Each test builds a fresh in-memory store and
 * a PersistentSettings over it. The store counts reads and writes, records the modes it was
 * switched to, and has switches that make reads or writes fail. flush returns once queued values
 * are stored, pendingCount shows what is still queued, and destroying the object writes what is
 * left.
 */
#include "zor/util/persistentsettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/memorysettingsstore.h"
#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/translate.h"
#include "zor/util/records.h"

namespace zor::util {
namespace {

using base::Array;
using base::SharedWStringList;
using base::SmartPointer;
using base::undefinedIid;

using MemoryStore = test::MemorySettingsStore;

// Builds a one-field settings array; equal widths give equal arrays, which is what the cache
// compares to decide whether a value changed.
SmartPointer<Array> geometry(std::int32_t width) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"width", width, undefinedIid);
  return array;
}

// The store is keyed by the text of this list, as the lookups with "base.LogMessageBox" show.
const SharedWStringList key(u"base.LogMessageBox");

class PersistentSettingsTest : public ::testing::Test {
 protected:
  SmartPointer<MemoryStore> store{new MemoryStore()};
  SmartPointer<PersistentSettings> settings{new PersistentSettings(store)};
};

TEST_F(PersistentSettingsTest, AnImmediateWriteReachesTheStoreInWritingModeAndLeavesItIdle) {
  settings->setValue(key, *geometry(300), true);
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 300);
  // An immediate write switches the store to writing once and afterwards back to idle.
  EXPECT_EQ(store->modes, (std::vector<std::int32_t>{PersistentSettingsStore::writing}));
  EXPECT_EQ(store->getMode(), PersistentSettingsStore::idle);
  EXPECT_EQ(settings->pendingCount(), 0u);
}

TEST_F(PersistentSettingsTest, AValueEqualToTheCachedOneIsNeitherWrittenNorPending) {
  settings->setValue(key, *geometry(300), true);
  // Both repeats of the same value are dropped, the immediate one and the deferred one: writes
  // stays at 1 and nothing is queued.
  settings->setValue(key, *geometry(300), true);
  settings->setValue(key, *geometry(300), false);
  EXPECT_EQ(store->writes, 1);
  EXPECT_EQ(settings->pendingCount(), 0u);
}

TEST_F(PersistentSettingsTest, ADeferredWriteIsDoneByTheWriterThread) {
  settings->setValue(key, *geometry(1), false);
  settings->setValue(SharedWStringList(u"base.LogDataDialog"), *geometry(2), false);
  // flush returns only after the queued values for both keys are in the store.
  settings->flush();
  EXPECT_EQ(settings->pendingCount(), 0u);
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 1);
  EXPECT_EQ(store->storedInt(u"base.LogDataDialog", u"width"), 2);
  // A later deferred value starts the writer again.
  settings->setValue(key, *geometry(3), false);
  // The writer may have stopped after the first flush, so the new deferred value must start it
  // again.
  settings->flush();
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 3);
}

TEST_F(PersistentSettingsTest, RestoringAKeyTwiceAsksTheStoreOnce) {
  store->stored[u"base.LogMessageBox"] = geometry(640);
  for (int i = 0; i < 2; ++i) {
    // The second pass is served from the cache, so reads stays at 1; after a read the store stays
    // in reading mode, unlike after a write.
    SmartPointer<Array> restored = settings->restoreSettings(key);
    ASSERT_TRUE(restored.isValid());
    EXPECT_EQ(restored->getInt(u"width"), 640);
  }
  EXPECT_EQ(store->reads, 1);
  EXPECT_EQ(store->getMode(), PersistentSettingsStore::reading);
}

TEST_F(PersistentSettingsTest, TheStoresDefaultStandsInForAMissingKeyAndNothingIsCachedWithoutOne) {
  // defaults holds what the store returns for a key that has no stored value.
  store->defaults[u"base.LogMessageBox"] = geometry(50);
  EXPECT_EQ(settings->restoreSettings(key)->getInt(u"width"), 50);

  const SharedWStringList unknown(u"base.Unknown");
  EXPECT_FALSE(settings->restoreSettings(unknown).isValid());
  EXPECT_FALSE(settings->restoreSettings(unknown).isValid());
  // Three reads: one for the known key, whose default is cached, and one for each lookup of the
  // unknown key, since an invalid result is not cached.
  EXPECT_EQ(store->reads, 3);  // the unknown key is asked for again
}

// The cache never shares an array with a caller: neither the one set nor the one restored.
TEST_F(PersistentSettingsTest, ChangesToTheCallersArraysDoNotReachTheCache) {
  SmartPointer<Array> mine = geometry(100);
  // setValue copies the array, so the later change to mine does not reach the cache.
  settings->setValue(key, *mine, true);
  mine->setInt(u"width", 999, undefinedIid);
  SmartPointer<Array> restored = settings->restoreSettings(key);
  EXPECT_EQ(restored->getInt(u"width"), 100);

  // The restored array is a copy as well, so changing it leaves the cached width at 100.
  restored->setInt(u"width", 555, undefinedIid);
  EXPECT_EQ(settings->restoreSettings(key)->getInt(u"width"), 100);
  // Setting the changed array again is a change, and it is written.
  settings->setValue(key, *restored, true);
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 555);
}

TEST_F(PersistentSettingsTest, AFailingReadIsRaisedWithTheStoresExceptionAsCause) {
  store->failRead = true;
  auto failure = test::raised([&] { settings->restoreSettings(key); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnableToReadPersistentSettings);
  EXPECT_EQ(translate(failure->getReasonText()), u"Unable to read the persistent settings.");
  EXPECT_EQ(failure->getType(), logtype::Error);
  ASSERT_NE(failure->getCause(), nullptr);
  // The store's own failure is kept as the cause; when failRead is set, the in-memory store
  // reports a missing path.
  EXPECT_EQ(failure->getCause()->getReason(), &base::MSG_PathNotFound);
}

TEST_F(PersistentSettingsTest, ATolerantObjectLogsAFailingReadAndFallsBackToTheDefault) {
  test::LogCapture log;
  // In tolerant mode the read failure becomes one developer-only log entry with its cause, and the
  // store's default is returned instead of an exception.
  settings->setTolerant(true);
  store->failRead = true;
  store->defaults[u"base.LogMessageBox"] = geometry(70);
  EXPECT_EQ(settings->restoreSettings(key)->getInt(u"width"), 70);
  ASSERT_EQ(log.items().size(), 1u);
  EXPECT_EQ(log.items()[0]->getReason(), &MSG_UnableToReadPersistentSettings);
  EXPECT_EQ(log.items()[0]->getType(), logtype::DeveloperOnly);
  ASSERT_NE(log.items()[0]->getCause(), nullptr);
}

TEST_F(PersistentSettingsTest, AFailingImmediateWritePassesTheStoresExceptionAndKeepsTheValue) {
  store->failWrite = true;
  auto failure = test::raised([&] { settings->setValue(key, *geometry(10), true); });
  ASSERT_TRUE(failure.has_value());
  // The caller gets the store's own exception, not one wrapped in a settings message.
  EXPECT_EQ(failure->getReason(), &base::MSG_ErrorWritingStream);
  // The value stays cached despite the failed write, so restoring it needs no store read.
  EXPECT_EQ(settings->restoreSettings(key)->getInt(u"width"), 10);
  EXPECT_EQ(store->reads, 0);
  // The section was left: the object still answers.
  store->failWrite = false;
  settings->setValue(key, *geometry(11), true);
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 11);
}

TEST_F(PersistentSettingsTest, AFailingDeferredWriteIsLoggedAndTheWriterGoesOn) {
  test::LogCapture log;
  store->failWrite = true;
  // This deferred write fails on the writer thread, where no caller can get the exception, so it
  // is logged once as MSG_UnableToWritePersistentSettings.
  settings->setValue(key, *geometry(1), false);
  settings->flush();
  store->failWrite = false;
  // A value queued after the failure is still written, so the writer survives a failed write.
  settings->setValue(SharedWStringList(u"other"), *geometry(2), false);
  settings->flush();
  EXPECT_EQ(store->storedInt(u"other", u"width"), 2);
  ASSERT_EQ(log.items().size(), 1u);
  EXPECT_EQ(log.items()[0]->getReason(), &MSG_UnableToWritePersistentSettings);
}

TEST_F(PersistentSettingsTest, DestructionWritesWhatIsPending) {
  settings->setValue(key, *geometry(42), false);
  // Dropping the only reference destroys the object, which must store the queued 42 first.
  settings = SmartPointer<PersistentSettings>();
  EXPECT_EQ(store->storedInt(u"base.LogMessageBox", u"width"), 42);
}

}  // namespace
}  // namespace zor::util
