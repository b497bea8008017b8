/*
 * Checks the install library's class registration. The table of version transitions must hold
 * three births at data version 0.80 with sub numbers 1 to 3. registerClasses runs in a fresh
 * process so that its factory and registry entries stay out of other tests. Calling it twice
 * before closing registration must still leave the script creatable and the version answers
 * unchanged.
 */
#include "zor/app/install/classfactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/freshprocess.h"
#include "zor/app/install/records.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"

namespace zor::app::install {
namespace {

using base::VersionTransitionRegistry;

TEST(InstallClassFactory, TransitionsAreBirthsAtTheFirstDataVersionOfTheScript) {
  TransitionTable table = versionTransitions();
  ASSERT_EQ(table.count, 3);
  const Uid uids[] = {classid::InstallFile, classid::InstallLink, classid::InstallScript};
  for (std::int32_t i = 0; i < table.count; ++i) {
    EXPECT_EQ(table.records[i].kind, base::transitionkind::Birth);
    EXPECT_EQ(table.records[i].uid, uids[i]);
    EXPECT_EQ(table.records[i].vrm, Vrmbc(0, 80, 0, 0));
    EXPECT_EQ(table.records[i].sub, i + 1);
    EXPECT_FALSE(table.records[i].hasStep());
  }

  // The registry accepts them and answers for the three classes once it is closed.
  VersionTransitionRegistry::Substitute registry;
  // The substitute keeps these records out of the process-wide registry that the second test
  // fills.
  registry.tables().registerTransitions(table.records, table.count);
  registry.tables().closeRegistration(true);
  for (Uid uid : uids) {
    Vrmbc reference;
    Vrmbc own;
    registry.tables().getMaximumVrm(uid, false, reference, own);
    EXPECT_EQ(own, Vrmbc(0, 80, 0, 0)) << uid;
  }
  EXPECT_TRUE(registry.tables().isKnownVrm(Vrmbc(0, 80, 0, 0)));
}

TEST(InstallClassFactory, RegisterClassesOncePerProcess) {
  test::inFreshProcess([] {
    registerClasses();
    registerClasses();
    VersionTransitionRegistry::closeRegistration(true);
    std::unique_ptr<Identifiable> script = GlobalObjectFactory::make(0x340004, true);
    EXPECT_EQ(script->getClassName(), u"InstallScript");
    // 0x340003 is a kind shared by the file and link classes and not a class of its own, so the
    // factory makes nothing for it.
    EXPECT_EQ(GlobalObjectFactory::make(0x340003, false), nullptr);
    Vrmbc reference;
    Vrmbc own;
    VersionTransitionRegistry::getMaximumVrm(classid::InstallLink, false, reference, own);
    EXPECT_EQ(own, Vrmbc(0, 80, 0, 0));
  });
}

}  // namespace
}  // namespace zor::app::install
