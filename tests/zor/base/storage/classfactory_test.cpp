/*
 * Tests the base library's class factory and its version transition table. Every id from
 * baseClassIds must make an object of that same class through createObject, and ids outside that
 * list must make nothing. The object for LogDataArray must come back through its LogDataBase base.
 * The table from baseTransitionTable must pass the checks of a substitute
 * VersionTransitionRegistry. Registering the classes twice runs in a fresh process, so the
 * process-wide factory and registry start empty.
 */
#include "zor/base/storage/classfactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/freshprocess.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/record/customizable.h"
#include "zor/base/storage/baseclassids.h"
#include "zor/base/storage/storable.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"

namespace zor::base {
namespace {

TEST(ClassFactoryTest, EveryClassIdOfTheLibraryMakesItsClass) {
  for (Uid uid : test::baseClassIds()) {
    SCOPED_TRACE(uid);
    // createObject hands back a raw pointer, and unique_ptr owns it until ownership passes to a
    // SmartPointer below.
    std::unique_ptr<Identifiable> made(createObject(uid));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getClassId(), uid);
    EXPECT_TRUE(made->isKindOf(uid));
    // The object starts without owners: the first strong reference is the caller's.
    if (auto* storable = dynamic_cast<Storable*>(made.get())) {
      // Releases the pointer first so that only the SmartPointer destroys the object when its
      // count drops; otherwise it would be deleted twice.
      made.release();
      SmartPointer<Storable> owner(storable);
    } else if (auto* record = dynamic_cast<Customizable*>(made.get())) {
      made.release();
      // A Customizable is held through a SmartPointer to Array, so it converts to Array.
      SmartPointer<Array> owner(record);
    } else {
      // Only LogDataArray is expected to be neither kind, and the unique_ptr deletes it.
      EXPECT_EQ(uid, classid::LogDataArray);
    }
  }
}

TEST(ClassFactoryTest, OtherIdsMakeNothing) {
  // Covers gaps between listed ids, ids just below the list, the end of the range, an id of
  // another range, and 0.
  const std::vector<Uid> others{0x20000, 0x20001, 0x20013, 0x20021, 0x2003F, 0x20038, 0x2005A,
                                0x2005B, 0x20075, 0x2007A, 0x2FFFF, 0x30002, 0};
  for (Uid uid : others) {
    SCOPED_TRACE(uid);
    EXPECT_EQ(createObject(uid), nullptr);
  }
}

TEST(ClassFactoryTest, TheLogDataArrayIsHandedOutThroughItsLogDataBase) {
  std::unique_ptr<Identifiable> made(createObject(classid::LogDataArray));
  auto* data = dynamic_cast<LogDataArray*>(made.get());
  ASSERT_NE(data, nullptr);
  // The pointer from createObject must equal the Identifiable reached through LogDataBase, so the
  // factory converts the object through that base.
  EXPECT_EQ(made.get(), static_cast<Identifiable*>(static_cast<LogDataBase*>(data)));
  EXPECT_EQ(data->getArray()->size(), 0u);
}

TEST(ClassFactoryTest, TheTransitionTablePassesTheRegistrysChecks) {
  VersionTransitionRegistry::Substitute registry;
  const std::span<VersionTransition> table = baseTransitionTable();
  // The count of entries is fixed here, so adding or removing transitions means updating it.
  ASSERT_EQ(table.size(), 63u);
  registry.tables().registerTransitions(table.data(), static_cast<std::int32_t>(table.size()));
  registry.tables().closeRegistration(false);
  // Every class of the factory has transitions; the greatest versions are known.
  for (Uid uid : test::baseClassIds()) {
    Vrmbc reference;
    Vrmbc own;
    // getMaximumVrm throws for a class without transitions, so this passes only if every factory
    // id has some.
    EXPECT_NO_THROW(registry.tables().getMaximumVrm(uid, false, reference, own)) << uid;
  }
  // Build 23 of release 1.4.1 is known and build 24 is not, so 23 is the greatest build registered
  // for that release.
  EXPECT_TRUE(registry.tables().isKnownVrm(Vrmbc(1, 4, 1, 23)));
  EXPECT_FALSE(registry.tables().isKnownVrm(Vrmbc(1, 4, 1, 24)));
  EXPECT_TRUE(registry.tables().isKnownVrm(Vrmbc(1, 3, 0, 224)));
  EXPECT_EQ(registry.tables().getStepMap(classid::WindowsFileParameter)->size(), 2u);
  EXPECT_EQ(registry.tables().getStepMap(classid::StorableWindowsPath)->size(), 0u);
}

// Calling registerClasses a second time must add nothing. The factory still makes BoolParameter,
// and closing with true finds no duplicate table.
void registerTwice() {
  registerClasses();
  registerClasses();
  std::unique_ptr<Identifiable> made = GlobalObjectFactory::make(classid::BoolParameter, true);
  EXPECT_EQ(made->getClassId(), classid::BoolParameter);
  // One table in the process registry: closing finds nothing registered twice.
  VersionTransitionRegistry::closeRegistration(true);
  EXPECT_TRUE(VersionTransitionRegistry::isKnownVrm(Vrmbc(1, 4, 1, 23)));
  EXPECT_EQ(VersionTransitionRegistry::getStepMap(0x20079)->size(), 2u);
}

// Runs in a fresh process so the process-wide registrations neither see earlier tests nor outlive
// this one.
TEST(ClassFactoryTest, RegisteringTwiceRegistersOnce) { zor::test::inFreshProcess(&registerTwice); }

}  // namespace
}  // namespace zor::base
