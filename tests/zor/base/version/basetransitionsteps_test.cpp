/*
 * Runs single version-transition steps of the base package on objects held in a test StoredList.
 * Each test defines numbered arrays, links them under names with hold, builds the list from object
 * 1 and then runs a step on one object through BaseStepTest::run. It then checks the keys and
 * values the step leaves behind. A step reports failure either through its entry, which run
 * answers, or by raising.
 */
#include "zor/base/version/basetransitionsteps.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/raised.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/storage/storedlist.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using test::StoredList;
using zor::test::raised;

// The class uid given to every licence array defined below.
constexpr Uid licenceUid = 0x20079;

// The identifiers of the array, in order.
std::vector<WString> keysOf(const Array& array) {
  std::vector<WString> keys;
  // Identifiers are read by index, so the vector keeps the order the step leaves, and the tests
  // compare that order exactly.
  for (std::uint32_t i = 0; i < array.size(); ++i) keys.push_back(array.getId(i));
  return keys;
}

class BaseStepTest : public ::testing::Test {
 protected:
  // Runs the step on object `number` of the stored list.
  bool run(TransitionFunction step, std::uint32_t number, const Vrmbc& vrm) {
    // The item is dereferenced, so run may only be called after build and on a number that the
    // list holds.
    const DynamicDependencyItem* item = stored_.list->findDynamicItem(number);
    TransitionEntry entry(stored_.list, item->getArray(), number, item->getClassUid(), vrm, stored_.log,
                          ConversionExtra());
    step(entry);
    // Failure is read from the entry after the step returns; an exception from the step passes
    // through run untouched.
    return entry.isFailed();
  }

  StoredList stored_;
};

// Licence 2 holds module 3, which holds vrm 4. The step appends productId from moduleId and the
// three vrm bytes after "show", adds productPhase 3 and productRcNumber 1, and removes the module
// and vrm arrays.
TEST_F(BaseStepTest, TheLicenceRecordsProductModuleBecomesProductKeys) {
  stored_.define(1);
  Array& licence = stored_.define(2, licenceUid);
  licence.addBool(u"show", true, noNotification);
  Array& module = stored_.define(3);
  module.addUInt(u"moduleId", 7, noNotification);
  Array& vrm = stored_.define(4);
  vrm.addUChar(u"version", 1, noNotification);
  vrm.addUChar(u"release", 3, noNotification);
  vrm.addUChar(u"modification", 2, noNotification);
  stored_.hold(1, 2, u"licence");
  stored_.hold(2, 3, u"module");
  stored_.hold(3, 4, u"vrm");
  stored_.build(1);

  EXPECT_FALSE(run(&transitionsteps::licenseAgreementProductKeys, 2, Vrmbc(1, 3, 0, 181)));
  EXPECT_EQ(keysOf(licence), (std::vector<WString>{u"show", u"productId", u"productV", u"productR", u"productM",
                                                    u"productPhase", u"productRcNumber"}));
  EXPECT_EQ(licence.getInt(u"productId"), 7);
  EXPECT_EQ(licence.getUChar(u"productV"), 1);
  EXPECT_EQ(licence.getUChar(u"productR"), 3);
  EXPECT_EQ(licence.getUChar(u"productM"), 2);
  EXPECT_EQ(licence.getInt(u"productPhase"), 3);
  EXPECT_EQ(licence.getUChar(u"productRcNumber"), 1);
  // The list forgot the removed arrays.
  EXPECT_EQ(stored_.list->findDynamicItem(3), nullptr);
  EXPECT_EQ(stored_.list->findDynamicItem(4), nullptr);
}

// Without a module the step does not just mark the entry failed; it raises with reason
// MSG_ItemNotFound.
TEST_F(BaseStepTest, TheLicenceRecordWithoutModuleFailsWithTheMissingKey) {
  stored_.define(1);
  stored_.define(2, licenceUid).addBool(u"show", true, noNotification);
  stored_.hold(1, 2, u"licence");
  stored_.build(1);
  std::optional<Exception> failure =
      raised([&] { run(&transitionsteps::licenseAgreementProductKeys, 2, Vrmbc(1, 3, 0, 181)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_ItemNotFound);
}

TEST_F(BaseStepTest, TheReleaseCandidateNumberBecomesTheReleaseState) {
  struct Case {
    std::int32_t phase;
    std::uint8_t releaseCandidate;
    std::int32_t newPhase;
    std::int32_t state;
  };
  // Each case is phase, release-candidate number, expected phase and expected state. Phase 3 keeps
  // its number 5 as the state, phase 4 becomes phase 3 with state 100, and phases 1 and 0 stay as
  // they are with state 0.
  const std::vector<Case> cases{{3, 5, 3, 5}, {4, 2, 3, 100}, {1, 9, 1, 0}, {0, 1, 0, 0}};
  stored_.define(1);
  for (std::uint32_t i = 0; i < cases.size(); ++i) {
    // One licence per case, objects 2 to 5, each held under its own name so that all of them sit
    // in one built list.
    Array& licence = stored_.define(2 + i, licenceUid);
    licence.addInt(u"productPhase", cases[i].phase, noNotification);
    licence.addUChar(u"productRcNumber", cases[i].releaseCandidate, noNotification);
    licence.addBool(u"show", false, noNotification);
    stored_.hold(1, 2 + i, u"licence" + StringConverter::toWString(i));
  }
  stored_.build(1);
  for (std::uint32_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].phase);
    EXPECT_FALSE(run(&transitionsteps::licenseAgreementReleaseState, 2 + i, Vrmbc(1, 4, 1, 23)));
    const Array& licence = *stored_.arrays[2 + i];
    // productRcNumber is gone, and productReleaseState is appended after "show".
    EXPECT_EQ(keysOf(licence), (std::vector<WString>{u"productPhase", u"show", u"productReleaseState"}));
    EXPECT_EQ(licence.getInt(u"productPhase"), cases[i].newPhase);
    EXPECT_EQ(licence.getInt(u"productReleaseState"), cases[i].state);
  }
}

TEST_F(BaseStepTest, TheFileParameterGetsEmptyAllowedOrCannotBeConverted) {
  stored_.define(1);
  stored_.define(2, 0x2000F).addWString(u"identifier", u"file", noNotification);
  stored_.hold(1, 2, u"file");
  stored_.build(1);
  // windowsFileParameterImpossible marks the entry failed and leaves the array as it was.
  // windowsFileParameterEmptyAllowed then appends emptyAllowed as false, and logHistoryUnchanged
  // succeeds without adding a key.
  EXPECT_TRUE(run(&transitionsteps::windowsFileParameterImpossible, 2, Vrmbc(1, 3, 0, 224)));
  EXPECT_EQ(keysOf(*stored_.arrays[2]), std::vector<WString>{u"identifier"});
  EXPECT_FALSE(run(&transitionsteps::windowsFileParameterEmptyAllowed, 2, Vrmbc(1, 4, 0, 27)));
  EXPECT_EQ(keysOf(*stored_.arrays[2]), (std::vector<WString>{u"identifier", u"emptyAllowed"}));
  EXPECT_FALSE(stored_.arrays[2]->getBool(u"emptyAllowed"));
  EXPECT_FALSE(run(&transitionsteps::logHistoryUnchanged, 2, Vrmbc(1, 3, 0, 86)));
  EXPECT_EQ(stored_.arrays[2]->size(), 2u);
}

}  // namespace
}  // namespace zor::base
