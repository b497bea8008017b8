/*
 * Tests how the conversion controller runs registered transition steps over a stored list: which
 * steps run, in what order, on which objects, and how blocked ranges, failed steps and raised
 * exceptions end a conversion. The ControllerTest fixture registers records in a substitute
 * registry and builds a stored list whose root holds one object per entry. It then runs a
 * conversion from a given stored version. Steps append what they saw to the shared calls() list,
 * which SetUp clears, so each test compares that list and the log with the expected order.
 */
#include "zor/base/version/versiontransitioncontroller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/storage/storedlist.h"
#include "zor/base/text/namedsetting.h"
#include "zor/base/version/transitionrecords.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/debugoptions.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace zor::base::test;
using zor::test::argumentsOf;
using zor::test::raised;
using Records = std::vector<VersionTransition>;

// What the steps saw, in order: class letter, object number, "@" and the step's version.
std::vector<std::string>& calls() {
  // A function-local static, so that plain step functions, which receive only the entry, can reach
  // the list.
  static std::vector<std::string> seen;
  return seen;
}

// Maps the low 16 bits of a class id to a letter, with low part 1 giving 'A'; classA's objects
// therefore print as A followed by their number.
std::string letterOf(Uid uid) { return std::string(1, static_cast<char>('A' + (uid & 0xFFFF) - 1)); }

void recordingStep(TransitionEntry& entry) {
  calls().push_back(letterOf(entry.getClassId()) + std::to_string(entry.getObjectNumber()) + "@" +
                    printable(entry.getVrm()));
}
// Records, then drops the element "child" of the object.
void droppingStep(TransitionEntry& entry) {
  recordingStep(entry);
  // The element is removed only when present, so an object without a child passes through
  // unchanged.
  if (entry.getArray()->contains(u"child")) entry.removeElement(u"child");
}
// Leaves a mark in the object's array, so a test can tell afterwards whether this step ran.
void markingStep(TransitionEntry& entry) { entry.getArray()->addInt(u"marked", 1, noNotification); }
// Marks the entry failed without raising; the controller reports this as an impossible conversion.
void failingStep(TransitionEntry& entry) { entry.setFailed(true); }
// Raises a failure of its own, which must reach the caller of the conversion untouched.
void raisingStep(TransitionEntry&) { raise(MSG_Unknown, FNC_execute, CLS_Event, "test", 1); }
// Defines blockedStep with the blocked-step macro; when run, the step raises the
// transition-blocked failure.
TRANSITION_BLOCKED(blockedStep)

class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { calls().clear(); }
  // Turns off the developer logging switch that some tests enable, so it cannot change the log of
  // later tests.
  void TearDown() override { debugoption::storageLogTransitionInformation = false; }

  void registerRecords(Records records) {
    // The records are kept in the fixture because the registry's step maps point into this vector.
    records_ = std::move(records);
    registry_.tables().registerTransitions(records_.data(), static_cast<std::int32_t>(records_.size()));
    // Closing the registration builds the step maps and blocking ranges that the controller
    // consults.
    registry_.tables().closeRegistration(false);
  }

  // The list of `stored`, linked, with one object per entry of `objects` (number -> class) held by
  // the root.
  void store(const std::map<std::uint32_t, Uid>& objects) {
    // Object 1 is the root; each other object gets its class and is held by the root under "o"
    // plus its number, e.g. "o2".
    stored_.define(1);
    for (const auto& [number, uid] : objects) {
      stored_.define(number, uid);
      stored_.hold(1, number, u"o" + StringConverter::toWString(number));
    }
    stored_.build(1);
  }

  // A new controller of the list converts its objects.
  bool perform(const Vrmbc& storedVrm, bool withLog = true) {
    // Passing an empty log pointer lets a test show that a refusal does not depend on logging. The
    // result reports whether any step ran: the version table expects true exactly when it lists a
    // call.
    return stored_.list->runConversion(storedVrm, withLog ? stored_.log : SmartPointer<LogSequence>(),
                                       ConversionExtra());
  }
  // Read after perform, to inspect the plan and the per-class object sets of the last conversion.
  const VersionTransitionController& controller() { return *stored_.list->getController(); }

  std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    // Collects the reason text of each log entry in log order.
    for (auto item = stored_.log->createIterator(false, nullptr); !item->isAtEnd(); item->next())
      texts.push_back(StringConverter::toString(reasonText(*item->current())));
    return texts;
  }

  VersionTransitionRegistry::Substitute registry_;
  Records records_;
  StoredList stored_;
};

// Two classes with interleaved steps and one place (1.3.0.100, 1) that both registered.
Records interleavedSteps() {
  return Records{
      transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
      transition(kind::Birth, classB, {1, 0, 0, 0}, 2),
      transition(kind::Transition, classA, {1, 2, 0, 5}, 1, &recordingStep),
      transition(kind::Transition, classB, {1, 2, 0, 5}, 2, &recordingStep),
      transition(kind::Transition, classB, {1, 3, 0, 100}, 1, &recordingStep),
      transition(kind::Transition, classA, {1, 3, 0, 100}, 1, &recordingStep),
      transition(kind::Transition, classB, {1, 3, 0, 120}, 1, &recordingStep),
  };
}

TEST_F(ControllerTest, StepsRunInTheGlobalOrderOnEveryObjectOfTheirClass) {
  registerRecords(interleavedSteps());
  // Object 5 has class 0, for which nothing is registered, so no step records it.
  store({{2, classA}, {3, classB}, {4, classA}, {5, 0}});
  EXPECT_TRUE(perform(Vrmbc(1, 0, 0, 0)));
  // Both steps of the shared place run, in the order of their class ids.
  EXPECT_EQ(calls(), (std::vector<std::string>{"A2@1.2.0.5", "A4@1.2.0.5", "B3@1.2.0.5", "A2@1.3.0.100",
                                               "A4@1.3.0.100", "B3@1.3.0.100", "B3@1.3.0.120"}));
  EXPECT_EQ(controller().getPlan().size(), 5u);
  // Objects are grouped by class; classA's objects 2 and 4 form one set.
  EXPECT_EQ(controller().getObjectsPerClass().at(classA), (std::set<std::uint32_t>{2, 4}));
}

TEST_F(ControllerTest, OnlyStepsAfterTheStoredVersionRun) {
  struct Case {
    Vrmbc stored;
    std::vector<std::string> expected;
  };
  // Objects 2 and 3 are stored here, so the classA steps appear once each, for A2.
  const std::vector<Case> cases{
      {{1, 2, 0, 4}, {"A2@1.2.0.5", "B3@1.2.0.5", "A2@1.3.0.100", "B3@1.3.0.100", "B3@1.3.0.120"}},
      // Steps at exactly the stored version do not run, whatever their sub-number.
      {{1, 2, 0, 5}, {"A2@1.3.0.100", "B3@1.3.0.100", "B3@1.3.0.120"}},
      {{1, 3, 0, 100}, {"B3@1.3.0.120"}},
      {{1, 3, 0, 120}, {}},
  };
  registerRecords(interleavedSteps());
  store({{2, classA}, {3, classB}});
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.stored));
    calls().clear();
    // perform returns true exactly when at least one step ran, which is when the expected list is
    // not empty.
    EXPECT_EQ(perform(c.stored), !c.expected.empty());
    EXPECT_EQ(calls(), c.expected);
  }
}

TEST_F(ControllerTest, ObjectsOfClassesWithoutNewerStepsAreLeftAlone) {
  registerRecords(Records{transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
                          transition(kind::Birth, classB, {1, 0, 0, 0}, 2),
                          transition(kind::Transition, classA, {1, 2, 0, 5}, 1, &markingStep)});
  store({{2, classA}, {3, classB}, {4, classC}});
  debugoption::storageLogTransitionInformation = true;
  // classA's only step is at the stored version itself, so nothing is newer; perform returns false
  // and the mark is absent.
  EXPECT_FALSE(perform(Vrmbc(1, 2, 0, 5)));
  EXPECT_FALSE(stored_.arrays[2]->contains(u"marked"));
  // With the developer switch on, the log records that no conversion was needed.
  EXPECT_EQ(logTexts(), std::vector<std::string>{"(dev) No conversion was needed."});
}

TEST_F(ControllerTest, TheDeveloperSwitchLogsEveryPlannedStep) {
  registerRecords(interleavedSteps());
  store({{2, classA}, {3, classA}});
  debugoption::storageLogTransitionInformation = true;
  EXPECT_TRUE(perform(Vrmbc(1, 3, 0, 50)));
  // Once per class, not per object.
  EXPECT_EQ(logTexts(), std::vector<std::string>{"(dev) Transition: UID=0x00630001, version=1.3.0.100, sub=1."});
}

TEST_F(ControllerTest, ABlockedRangeStopsTheConversionBeforeAnyStep) {
  registerRecords(Records{
      transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
      transition(kind::Transition, classA, {1, 2, 0, 30}, 1, &recordingStep),
      transition(kind::Birth, classC, {1, 2, 0, 5}, 1),
      transition(kind::Transition, classC, {1, 2, 0, 10}, 1, &blockedStep),
      transition(kind::Rebirth, classC, {1, 2, 0, 20}, 1),
  });
  store({{2, classA}, {3, classC}, {4, classC}});

  std::optional<Exception> failure = raised([&] { perform(Vrmbc(1, 2, 0, 7)); });
  expectFailure(failure, MSG_ConversionBlocked, FNC_checkBlockers, CLS_VersionTransitionController);
  EXPECT_TRUE(calls().empty());
  const std::string blocked = "Conversion range (1.2.0.5<=vrm<1.2.0.20) of UID=0x00630003 is blocked.";
  // Two classC objects are stored and the blocked range is logged twice.
  EXPECT_EQ(logTexts(), (std::vector<std::string>{blocked, blocked}));

  // Without a log the refusal is the same.
  EXPECT_TRUE(raised([&] { perform(Vrmbc(1, 2, 0, 5), false); }).has_value());
  // The range is half open: data of the rebirth's version is converted.
  EXPECT_TRUE(perform(Vrmbc(1, 2, 0, 20)));
  EXPECT_EQ(calls(), std::vector<std::string>{"A2@1.2.0.30"});
}

TEST_F(ControllerTest, AFailedStepIsAnImpossibleConversionNamingTheSupportAddress) {
  registerRecords(Records{transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
                          transition(kind::Transition, classA, {1, 2, 0, 5}, 1, &markingStep),
                          transition(kind::Transition, classA, {1, 2, 0, 6}, 1, &failingStep)});
  store({{2, classA}});
  // The setting is cleared again right after the conversion, so a failed expectation cannot carry
  // it into later tests.
  namedsettings::supportAddress.setValue(u"support@example.org");
  std::optional<Exception> failure = raised([&] { perform(Vrmbc(1, 0, 0, 0)); });
  namedsettings::supportAddress.reset();
  expectFailure(failure, MSG_ImpossibleConversion, FNC_perform, CLS_VersionTransitionController);
  // The configured support setting is placed at the end of the reason text.
  EXPECT_EQ(reasonText(*failure), u"Impossible conversion. Please send the data file to support@example.org");
  // The steps before the failing one have run.
  EXPECT_TRUE(stored_.arrays[2]->contains(u"marked"));

  // By default the text names no address of ours.
  failure = raised([&] { perform(Vrmbc(1, 2, 0, 5)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{untranslatedMark() + u"your support contact"});
}

TEST_F(ControllerTest, AStepsOwnExceptionPassesUnchanged) {
  registerRecords(Records{transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
                          transition(kind::Transition, classA, {1, 2, 0, 5}, 1, &raisingStep)});
  store({{2, classA}});
  std::optional<Exception> failure = raised([&] { perform(Vrmbc(1, 0, 0, 0)); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_Unknown);
  // The step's own reason is kept and nothing is wrapped around it: the failure has no cause
  // attached.
  EXPECT_EQ(failure->getCause(), nullptr);
}

TEST_F(ControllerTest, AnObjectThatAStepRemovedGetsNoFurtherSteps) {
  registerRecords(Records{transition(kind::Birth, classA, {1, 0, 0, 0}, 1),
                          transition(kind::Transition, classA, {1, 2, 0, 5}, 1, &droppingStep)});
  stored_.define(1);
  stored_.define(2, classA);
  stored_.define(3, classA);
  stored_.hold(1, 2, u"first");
  // Object 3 is held by object 2 under "child", so droppingStep, run on object 2, detaches it.
  stored_.hold(2, 3, u"child");
  stored_.build(1);
  EXPECT_TRUE(perform(Vrmbc(1, 0, 0, 0)));
  // Object 3 is of classA as well but is never visited, because the step on object 2 removed it
  // first.
  EXPECT_EQ(calls(), std::vector<std::string>{"A2@1.2.0.5"});
  EXPECT_EQ(stored_.list->findDynamicItem(3), nullptr);
  // The removed object also leaves the per-class set of the controller.
  EXPECT_EQ(controller().getObjectsPerClass().at(classA), std::set<std::uint32_t>{2});
}

// A step of class F added on the data branch after 1.3.3.1 (original) and declared again on the main
// line (reference).
Records branchSteps() {
  return Records{
      transition(kind::Birth, classF, {1, 0, 0, 0}, 1),
      transition(kind::Transition, classF, {1, 3, 3, 5}, 1, &recordingStep),
      transition(kind::TransitionRef, classF, {1, 4, 0, 10}, 1, nullptr, {1, 3, 3, 5}, 1),
  };
}

TEST_F(ControllerTest, AReferenceStepRunsItsOriginalOnlyForDataThatLacksIt) {
  struct Case {
    Vrmbc stored;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases{
      // Older than the original: the original runs in its own place, the reference not.
      {{1, 3, 0, 100}, {"F2@1.3.3.5"}},
      // Written on the branch after the original: the data holds the change.
      {{1, 3, 3, 7}, {}},
      // Written on the main line before the reference: the original runs in the reference's place.
      {{1, 4, 0, 5}, {"F2@1.4.0.10"}},
      {{1, 4, 0, 10}, {}},
  };
  registerRecords(branchSteps());
  store({{2, classF}});
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.stored));
    calls().clear();
    // The return value is not checked here; the rows compare only which step ran and at which
    // version.
    perform(c.stored);
    EXPECT_EQ(calls(), c.expected);
  }
}

TEST(TransitionKeyTest, NewerComparesVersionsThenSubNumbersOfNonNegativeKeys) {
  // A sub-number of -1 marks a stored version: a key at the same version is not newer than it,
  // whatever its own sub-number.
  const TransitionKey stored{Vrmbc(1, 3, 0, 10), -1};
  EXPECT_FALSE((TransitionKey{Vrmbc(1, 3, 0, 10), 5}.isNewerThan(stored)));
  EXPECT_TRUE((TransitionKey{Vrmbc(1, 3, 0, 11), 0}.isNewerThan(stored)));
  // At equal versions a greater non-negative sub-number is newer, and equal keys are not newer
  // than each other.
  EXPECT_TRUE((TransitionKey{Vrmbc(1, 3, 0, 10), 2}.isNewerThan(TransitionKey{Vrmbc(1, 3, 0, 10), 1})));
  EXPECT_FALSE((TransitionKey{Vrmbc(1, 3, 0, 10), 1}.isNewerThan(TransitionKey{Vrmbc(1, 3, 0, 10), 1})));
  // Build 0 ranks above the builds of its version.
  EXPECT_TRUE((TransitionKey{Vrmbc(1, 3, 0, 0), 1}.isNewerThan(TransitionKey{Vrmbc(1, 3, 0, 200), 1})));
}

}  // namespace
}  // namespace zor::base
