/*
 * Tests the registration tables that collect version transitions: the checks run during
 * registration, the tables built and checks run when registration closes, and the queries answered
 * afterwards. registerTransitions classifies each record and links references to their originals.
 * closeRegistration builds per-class step maps, blocking ranges, known versions and branch keys,
 * and checks lines, ranges and branch transitions left without a reference. The CorrectTable
 * fixture closes a table built to pass every check and probes its answers, while table-driven
 * tests each break one rule and compare message, function, class and reason text.
 */
#include "zor/base/version/versiontransitionregistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/version/transitionrecords.h"
#include "zor/base/array/array.h"
#include "zor/base/log/logdataarray.h"

namespace zor::base {
namespace {

using namespace zor::base::test;
using zor::test::raised;
using Records = std::vector<VersionTransition>;

// blockedStep raises the transition-blocked failure; a superseded step is expected to be exactly
// this.
TRANSITION_BLOCKED(blockedStep)
void realStep(TransitionEntry&) {}
// Clears the failed flag instead of raising the blocked failure, so closing refuses it as a
// superseded step.
void stepThatRuns(TransitionEntry& entry) { entry.setFailed(false); }
// Raises a failure other than the blocked one; closing refuses this too, and isTransitionBlocked
// is false for it.
void stepWithOtherFailure(TransitionEntry&) { raise(MSG_Unknown, FNC_execute, CLS_Event, "test", 1); }

void registerAll(VersionTransitionTables& tables, Records& records) {
  // Takes the records by non-const reference because registration writes the original link into
  // reference records.
  tables.registerTransitions(records.data(), static_cast<std::int32_t>(records.size()));
}

std::optional<Exception> registrationFailure(Records& records) {
  // Fresh tables for every call, so cases share no registered state.
  VersionTransitionTables tables;
  return raised([&] { registerAll(tables, records); });
}

std::optional<Exception> closingFailure(Records& records) {
  VersionTransitionTables tables;
  registerAll(tables, records);
  // Registration has to succeed here; only a failure of closing is captured.
  return raised([&] { tables.closeRegistration(true); });
}

// A table that passes every check: births, a rebirth and a retransition over superseded steps, a
// limited line and its relimited successor, a read line, and transitions of a data branch with their
// reference transitions (one of them a reference line).
Records correctTable() {
  return Records{
      transition(kind::Birth, classA, {0, 81, 0, 0}, 1),
      transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
      transition(kind::Birth, classC, {0, 81, 0, 0}, 3),
      transition(kind::Birth, classD, {0, 82, 0, 0}, 1),
      transition(kind::Birth, classE, {1, 3, 0, 100}, 1),
      transition(kind::Transition, classE, {1, 3, 0, 110}, 1, &blockedStep),
      transition(kind::Rebirth, classE, {1, 3, 0, 120}, 1),
      transition(kind::Transition, classB, {1, 3, 0, 130}, 1, &blockedStep),
      transition(kind::Retransition, classB, {1, 3, 0, 140}, 1, &realStep),
      transition(kind::Write, classA, {1, 3, 0, 150}, 1),
      transition(kind::Write, classC, {1, 3, 0, 150}, 2),
      transition(kind::Limited, classD, {1, 3, 0, 150}, 3),
      transition(kind::Read, classB, {1, 3, 0, 160}, 1),
      transition(kind::Write, classA, {1, 3, 0, 170}, 1),
      transition(kind::Write, classC, {1, 3, 0, 170}, 2),
      transition(kind::Relimited, classD, {1, 3, 0, 170}, 3),
      // The data branch.
      transition(kind::Birth, classF, {1, 3, 3, 5}, 1),
      transition(kind::Transition, classA, {1, 3, 3, 6}, 1, &realStep),
      transition(kind::Write, classC, {1, 3, 3, 7}, 1),
      transition(kind::Limited, classB, {1, 3, 3, 7}, 2),
      // Their references on the main line.
      transition(kind::BirthRef, classF, {1, 4, 0, 10}, 1, nullptr, {1, 3, 3, 5}, 1),
      transition(kind::TransitionRef, classA, {1, 4, 0, 11}, 1, nullptr, {1, 3, 3, 6}, 1),
      transition(kind::WriteRef, classC, {1, 4, 0, 12}, 1, nullptr, {1, 3, 3, 7}, 1),
      transition(kind::LimitedRef, classB, {1, 4, 0, 12}, 2, nullptr, {1, 3, 3, 7}, 2),
  };
}

// Linear search returning the first record of that class and version, or null.
const VersionTransition* findRecord(const Records& records, Uid uid, const Vrmbc& vrm) {
  for (const VersionTransition& record : records)
    if (record.uid == uid && record.vrm == vrm) return &record;
  return nullptr;
}

// --- A correct table ----------------------------------------------------------------------------

class CorrectTable : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAll(tables, records);
    tables.closeRegistration(true);
  }
  Records records = correctTable();
  VersionTransitionTables tables;
};

TEST_F(CorrectTable, LinksReferencesToTheirOriginals) {
  for (const VersionTransition& record : records) {
    if (!record.isReference()) {
      EXPECT_EQ(record.original, nullptr);
      continue;
    }
    ASSERT_NE(record.original, nullptr) << printable(record.vrm);
    // The linked original is the record of the same class at vrmOfOriginal, i.e. the record
    // registered in the table rather than a copy.
    EXPECT_EQ(record.original, findRecord(records, record.uid, record.vrmOfOriginal));
  }
}

TEST_F(CorrectTable, StepMapsHoldTheStepsThatAreNotSuperseded) {
  using Steps = std::vector<WString>;
  auto steps = [&](Uid uid) {
    Steps texts;
    // A class that was never registered has no map, so the lambda returns an empty list for it.
    if (const VersionTransitionTables::StepMap* map = tables.getStepMap(uid))
      for (const auto& [vrm, record] : *map) texts.push_back(vrmText(vrm) + u" " + record->getKindName());
    return texts;
  };
  // classA's births and writes leave no entry; its branch transition and the reference to it do.
  EXPECT_EQ(steps(classA), (Steps{u"1.3.3.6 Transition", u"1.4.0.11 Transition (ref)"}));
  EXPECT_EQ(steps(classB), (Steps{u"1.3.0.140 Retransition", u"1.4.0.12 Limited (ref)"}));
  EXPECT_EQ(steps(classE), Steps{});  // its one step was superseded
  // classE has a map, but it is empty, unlike a class that was never registered, which has none.
  EXPECT_EQ(tables.getStepMap(classE)->size(), 0u);
  EXPECT_EQ(tables.getStepMap(makeUid(0x63, 99)), nullptr);
}

TEST_F(CorrectTable, BlockingRangesRunFromTheFirstSupersededTransition) {
  struct Case {
    Uid uid;
    Vrmbc vrm;
    const char16_t* range;  // null: not blocked
  };
  const Case cases[] = {
      {classE, {1, 3, 0, 99}, nullptr},
      {classE, {1, 3, 0, 100}, u"1.3.0.100<=vrm<1.3.0.120"},
      {classE, {1, 3, 0, 119}, u"1.3.0.100<=vrm<1.3.0.120"},
      {classE, {1, 3, 0, 120}, nullptr},
      {classB, {1, 3, 0, 135}, u"1.3.0.130<=vrm<1.3.0.140"},
      {classB, {1, 3, 0, 140}, nullptr},
      {classD, {1, 3, 0, 160}, u"1.3.0.150<=vrm<1.3.0.170"},
      {classA, {1, 3, 0, 160}, nullptr},
      {makeUid(0x63, 99), {1, 3, 0, 160}, nullptr},
  };
  for (const Case& c : cases) {
    const VersionRange* range = tables.findBlockingRange(c.uid, c.vrm);
    if (c.range == nullptr) {
      EXPECT_EQ(range, nullptr) << printable(c.vrm);
    } else {
      ASSERT_NE(range, nullptr) << printable(c.vrm);
      EXPECT_EQ(range->toText(), c.range);
    }
  }
}

TEST_F(CorrectTable, MaximaAccumulateOverClasses) {
  Vrmbc reference{9, 9, 9, 9};
  Vrmbc own{9, 9, 9, 9};
  tables.getMaximumVrm(classA, false, reference, own);
  EXPECT_EQ(reference, (Vrmbc{1, 4, 0, 11}));
  EXPECT_EQ(own, (Vrmbc{1, 3, 3, 6}));

  // The writer's accumulation: only greater values replace.
  reference = own = Vrmbc{};
  for (Uid uid : {classC, classE, classB, classD}) tables.getMaximumVrm(uid, true, reference, own);
  EXPECT_EQ(reference, (Vrmbc{1, 4, 0, 12}));
  EXPECT_EQ(own, (Vrmbc{1, 3, 3, 7}));

  // A class that was never registered has no maximum, and the query raises.
  std::optional<Exception> missing = raised([&] { tables.getMaximumVrm(makeUid(0x63, 99), false, reference, own); });
  expectFailure(missing, MSG_MaximumVrmNotFound, FNC_getMaximumVrm, CLS_VersionTransitionRegistry);
  EXPECT_EQ(reasonText(*missing), u"Maximum VRM for UID 0x00630063 is not found.");
}

TEST_F(CorrectTable, KnownVersionsAreThoseUpToTheGreatestOfTheirRelease) {
  const std::pair<Vrmbc, bool> cases[] = {
      {{0, 81, 0, 0}, true},  {{0, 81, 0, 5}, true},   // build 0 ranks above every build
      {{0, 83, 0, 0}, false}, {{1, 2, 0, 0}, false},   // nothing registered in that release
      {{1, 3, 3, 7}, true},   {{1, 3, 3, 8}, false},  {{1, 3, 0, 1}, true},
      {{1, 4, 0, 12}, true},  {{1, 4, 0, 13}, false}, {{1, 4, 1, 53}, false},
  };
  for (const auto& [vrm, known] : cases) EXPECT_EQ(tables.isKnownVrm(vrm), known) << printable(vrm);

  // A key is major times 256 plus minor: 0.81, 0.82, 1.3 and 1.4 give 81, 82, 259 and 260, four
  // keys. Both ends of a range count, and a reversed range counts nothing.
  EXPECT_EQ(tables.countBranchKeysInRange(0, 0xFFFF), 4);
  EXPECT_EQ(tables.countBranchKeysInRange(1 * 256 + 3, 1 * 256 + 4), 2);
  EXPECT_EQ(tables.countBranchKeysInRange(1 * 256 + 4, 1 * 256 + 3), 0);
  EXPECT_EQ(tables.countBranchKeysInRange(81, 82), 2);
}

TEST_F(CorrectTable, NothingMoreCanBeRegisteredAndClosingAgainChangesNothing) {
  Records late{transition(kind::Birth, makeUid(0x63, 20), {1, 0, 0, 0}, 1)};
  // Once registration is closed, a late record is refused and leaves no class behind.
  std::optional<Exception> refused = raised([&] { registerAll(tables, late); });
  expectFailure(refused, MSG_TransitionRegistrationClosed, FNC_registerTransitions, CLS_VersionTransitionRegistry);
  EXPECT_EQ(tables.getStepMap(makeUid(0x63, 20)), nullptr);

  const VersionTransitionTables::StepMap* before = tables.getStepMap(classA);
  // Closing a second time rebuilds nothing: the same map object is returned and still holds two
  // steps.
  tables.closeRegistration(false);
  EXPECT_EQ(tables.getStepMap(classA), before);
  EXPECT_EQ(before->size(), 2u);
}

TEST(VersionTransitionTables, KeepingWorkDataLeavesTheAnswersAlone) {
  Records records = correctTable();
  VersionTransitionTables tables;
  registerAll(tables, records);
  // Closing with false gives the same step map and blocking ranges as closing with true.
  tables.closeRegistration(false);
  EXPECT_EQ(tables.getStepMap(classB)->size(), 2u);
  EXPECT_NE(tables.findBlockingRange(classD, {1, 3, 0, 150}), nullptr);
}

// --- Open and empty registries --------------------------------------------------------------------

TEST(VersionTransitionTables, AnswersNothingWhileOpen) {
  Records records = correctTable();
  VersionTransitionTables tables;
  registerAll(tables, records);
  EXPECT_TRUE(tables.isOpen());
  // While open, versions and branch keys are not yet collected, so these queries answer nothing.
  EXPECT_FALSE(tables.isKnownVrm({0, 81, 0, 0}));
  EXPECT_EQ(tables.countBranchKeysInRange(0, 0xFFFF), 0);
  // Steps and ranges are collected when the registration closes.
  EXPECT_EQ(tables.getStepMap(classA)->size(), 0u);
  EXPECT_EQ(tables.findBlockingRange(classE, {1, 3, 0, 105}), nullptr);
}

TEST(VersionTransitionTables, ClosingWithNothingRegisteredDoesNothing) {
  VersionTransitionTables tables;
  // Closing with nothing registered still closes the tables, and every query then finds nothing.
  tables.closeRegistration(true);
  EXPECT_FALSE(tables.isOpen());
  EXPECT_FALSE(tables.isKnownVrm({0, 81, 0, 0}));
  EXPECT_FALSE(tables.isKnownVrm({1, 4, 1, 53}));
  EXPECT_EQ(tables.countBranchKeysInRange(0, 0xFFFF), 0);
  EXPECT_EQ(tables.getStepMap(classA), nullptr);
  Vrmbc reference;
  Vrmbc own;
  expectFailure(raised([&] { tables.getMaximumVrm(classA, false, reference, own); }), MSG_MaximumVrmNotFound,
                FNC_getMaximumVrm, CLS_VersionTransitionRegistry);
}

TEST(VersionTransitionTables, ReadTransitionsRaiseNoMaximum) {
  Records records{transition(kind::Birth, classB, {0, 81, 0, 0}, 1), transition(kind::Read, classB, {1, 3, 0, 100}, 1),
                  transition(kind::Read, classB, {1, 3, 0, 110}, 1)};
  VersionTransitionTables tables;
  registerAll(tables, records);
  tables.closeRegistration(true);
  Vrmbc reference{1, 1, 1, 1};
  Vrmbc own{1, 1, 1, 1};
  // With false the reference output is reset to the default version because reads give no maximum;
  // own comes from the birth at 0.81.0.0.
  tables.getMaximumVrm(classB, false, reference, own);
  EXPECT_EQ(reference, Vrmbc{});
  EXPECT_EQ(own, (Vrmbc{0, 81, 0, 0}));
  // The reads still make their versions known.
  EXPECT_TRUE(tables.isKnownVrm({1, 3, 0, 110}));
}

TEST(VersionTransitionTables, ClearOpensTheRegistrationAgain) {
  Records records = correctTable();
  VersionTransitionTables tables;
  registerAll(tables, records);
  tables.closeRegistration(true);
  // clear drops every table and reopens registration, so the same records can be registered again.
  tables.clear();
  EXPECT_TRUE(tables.isOpen());
  EXPECT_EQ(tables.getStepMap(classA), nullptr);
  registerAll(tables, records);
  tables.closeRegistration(true);
  EXPECT_TRUE(tables.isKnownVrm({1, 4, 0, 12}));
}

// --- Registration failures -------------------------------------------------------------------------

struct RegistrationCase {
  // One registration that breaks a rule: the records, then the message, function and class
  // expected to report it, and the filled reason text where one is checked.
  const char* name;
  Records records;
  const MessageRecord* reason;
  const FunctionRecord* function;
  const ClassRecord* cls;
  const char16_t* text;  // the filled reason text, where it has arguments
};

TEST(VersionTransitionTables, RegistrationFailures) {
  const Vrmbc branch1{1, 3, 3, 5};
  const Vrmbc main1{1, 4, 0, 10};
  const Vrmbc main2{1, 4, 0, 11};
  std::vector<RegistrationCase> cases{
      {"first transition of a class is no birth", {transition(kind::Transition, classA, {1, 0, 0, 0}, 1)},
       &MSG_TransitionWithoutBirth, &FNC_checkBirth, &CLS_VersionTransitionClassification, nullptr},
      {"rebirth as the first transition",
       {transition(kind::Rebirth, classA, {1, 0, 0, 0}, 1)},
       &MSG_TransitionWithoutBirth, &FNC_checkBirth, &CLS_VersionTransitionClassification, nullptr},
      {"retransition as the first transition",
       {transition(kind::Retransition, classA, {1, 0, 0, 0}, 1)},
       &MSG_TransitionWithoutBirth, &FNC_checkBirth, &CLS_VersionTransitionClassification, nullptr},
      {"reference birth as the first transition",
       {transition(kind::BirthRef, classA, main1, 1, nullptr, branch1, 1)},
       &MSG_TransitionWithoutBirth, &FNC_checkBirth, &CLS_VersionTransitionClassification, nullptr},
      {"reference birth after a transition of the same release",
       {transition(kind::Birth, classA, {1, 4, 0, 5}, 1), transition(kind::BirthRef, classA, main1, 1, nullptr, branch1, 1)},
       &MSG_InvalidTransitionOrder, &FNC_classify, &CLS_VersionTransitionClassification, nullptr},
      {"two births",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Birth, classA, {1, 1, 0, 0}, 1)},
       &MSG_InvalidTransitionOrder, &FNC_classify, &CLS_VersionTransitionClassification, nullptr},
      {"rebirth across a release",
       {transition(kind::Birth, classA, {1, 3, 0, 10}, 1), transition(kind::Rebirth, classA, {1, 3, 0, 50}, 1)},
       &MSG_TransitionAfterGlobalLine, &FNC_checkGlobal, &CLS_VersionTransitionClassification, nullptr},
      {"rebirth against an older transition of another release",
       {transition(kind::Birth, classA, {1, 3, 0, 10}, 1), transition(kind::Transition, classA, {1, 3, 0, 50}, 1),
        transition(kind::Rebirth, classA, {1, 3, 0, 60}, 1)},
       &MSG_TransitionAfterGlobalLine, &FNC_checkGlobal, &CLS_VersionTransitionClassification, nullptr},
      {"transition on a release version",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, {1, 3, 0, 46}, 4)},
       &MSG_VersionUsedByTransitionAndGtl, &FNC_checkTransition, &CLS_VersionTransitionRegistry,
       u"Version number 1.3.0.46:4 is used by a transition and a GTL."},
      {"transition on the branch version",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, {1, 3, 3, 1}, 2)},
       &MSG_VersionUsedByTransitionAndDbl, &FNC_checkTransition, &CLS_VersionTransitionRegistry,
       u"Version number 1.3.3.1:2 is used by a transition and a DBL."},
      {"unknown kind", {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(13, classA, {1, 1, 0, 0}, 1)},
       &MSG_UnknownTransitionType, &FNC_registerTransitions, &CLS_VersionTransitionRegistry, nullptr},
      {"negative kind", {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(-1, classA, {1, 1, 0, 0}, 1)},
       &MSG_UnknownTransitionType, &FNC_registerTransitions, &CLS_VersionTransitionRegistry, nullptr},
      {"rebirth after the branch version",
       {transition(kind::Birth, classA, branch1, 1), transition(kind::Rebirth, classA, {1, 3, 3, 9}, 3)},
       &MSG_RebirthAfterDbl, &FNC_checkRebirth, &CLS_VersionTransitionRegistry,
       u"Rebirth 1.3.3.9:3 not allowed after a DBL."},
      {"retransition after the branch version",
       {transition(kind::Birth, classA, branch1, 1), transition(kind::Transition, classA, {1, 3, 3, 8}, 1),
        transition(kind::Retransition, classA, {1, 3, 3, 9}, 3)},
       &MSG_RetransitionAfterDbl, &FNC_checkRetransition, &CLS_VersionTransitionRegistry,
       u"Retransition 1.3.3.9:3 not allowed after a DBL."},
      {"relimited after the branch version",
       {transition(kind::Birth, classA, branch1, 1), transition(kind::Limited, classA, {1, 3, 3, 8}, 1),
        transition(kind::Relimited, classA, {1, 3, 3, 9}, 3)},
       &MSG_RetransitionAfterDbl, &FNC_checkRetransition, &CLS_VersionTransitionRegistry,
       u"Retransition 1.3.3.9:3 not allowed after a DBL."},
      {"original not found",
       {transition(kind::Birth, classA, branch1, 1), transition(kind::BirthRef, classA, main1, 1, nullptr, branch1, 2)},
       &MSG_OriginalTransitionNotFound, &FNC_linkReferenceToOriginal, &CLS_VersionTransitionRegistry,
       u"The original transition (1.3.3.5:2) that belongs to the reference transition (1.4.0.10:1)\nhas not been found."},
      {"kinds of original and reference differ",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, branch1, 1),
        transition(kind::ReadRef, classA, main1, 2, nullptr, branch1, 1)},
       &MSG_TransitionTypesDoNotMatch, &FNC_checkOriginal, &CLS_VersionTransitionRegistry,
       u"The types of the original transition (1.3.3.5:1,Transition) and the reference transition "
       u"(1.4.0.10:2,Read (ref))\n do not match."},
      {"original before the branch",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, {1, 3, 2, 30}, 1),
        transition(kind::TransitionRef, classA, main1, 1, nullptr, {1, 3, 2, 30}, 1)},
       &MSG_OriginalTransitionNotAfterDbl, &FNC_checkOriginal, &CLS_VersionTransitionRegistry,
       u"The original transition (1.3.2.30:1) of reference transition (1.4.0.10:1)\nmust have been added after a DBL."},
      {"release version between original and reference",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, branch1, 1),
        transition(kind::TransitionRef, classA, {1, 4, 0, 80}, 1, nullptr, branch1, 1)},
       &MSG_GlobalLineBetweenReferenceAndOriginal, &FNC_checkOriginal, &CLS_VersionTransitionRegistry,
       u"No global transition lines are allowed between the branch of the reference transition (1.4.0.80:1) and\n"
       u"original transition (1.3.3.5:1)."},
      {"two references to one original",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, branch1, 1),
        transition(kind::TransitionRef, classA, main1, 1, nullptr, branch1, 1),
        transition(kind::TransitionRef, classA, main2, 1, nullptr, branch1, 1)},
       &MSG_MultipleReferencesToOriginal, &FNC_checkOriginal, &CLS_VersionTransitionRegistry,
       u"Multiple reference transitions (1.4.0.11:1) are refering to the same original transition (1.3.3.5:1)."},
      {"write (ref) after a read",
       {transition(kind::Birth, classA, {1, 4, 0, 1}, 1), transition(kind::Read, classA, {1, 4, 0, 5}, 1),
        transition(kind::WriteRef, classA, main1, 1, nullptr, branch1, 1)},
       &MSG_InvalidTransitionOrder, &FNC_classify, &CLS_VersionTransitionClassification, nullptr},
  };
  for (RegistrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case registers into fresh tables, so an earlier case cannot cause a later failure.
    std::optional<Exception> failure = registrationFailure(c.records);
    expectFailure(failure, *c.reason, *c.function, *c.cls);
    // expectFailure has already reported a missing exception; the text checks below need one.
    if (!failure) continue;
    if (c.text != nullptr) {
      EXPECT_EQ(reasonText(*failure), c.text);
    }
    // The failing transition is named in the comment.
    EXPECT_NE(failure->getComment().find(u"  _type     = "), WString::npos);
  }
}

TEST(VersionTransitionTables, TheFirstFailureStopsTheRegistration) {
  // The first record fails, so the classB birth after it is never registered, and closing knows no
  // version at all.
  Records records{transition(kind::Transition, classA, {1, 0, 0, 0}, 1), transition(kind::Birth, classB, {1, 0, 0, 0}, 1)};
  VersionTransitionTables tables;
  EXPECT_THROW(registerAll(tables, records), Exception);
  tables.closeRegistration(true);
  EXPECT_FALSE(tables.isKnownVrm({1, 0, 0, 0}));
}

TEST(VersionTransitionTables, AFailingTransitionLeavesNothingBehind) {
  Records records{
      transition(kind::Birth, classA, {1, 3, 3, 5}, 1),
      transition(kind::TransitionRef, classA, {1, 4, 0, 10}, 1, nullptr, {1, 3, 3, 5}, 1),  // wrong kind
      transition(kind::Birth, classA, {1, 3, 3, 6}, 1),                                        // second birth
      transition(kind::Read, classB, {1, 3, 3, 7}, 1),                                         // no birth
  };
  VersionTransitionTables tables;
  for (VersionTransition& record : records) {
    try {
      // Each record is registered on its own and failures are swallowed, so the next records are
      // still tried.
      tables.registerTransitions(&record, 1);
    } catch (const Exception&) {
    }
  }
  // The refused reference stays unlinked: no original is written into it.
  EXPECT_EQ(records[1].original, nullptr);
  EXPECT_EQ(tables.getStepMap(classB), nullptr);  // the class of the failing first transition is gone
  Vrmbc reference;
  Vrmbc own;
  tables.getMaximumVrm(classA, false, reference, own);
  EXPECT_EQ(reference, Vrmbc{});
  EXPECT_EQ(own, (Vrmbc{1, 3, 3, 5}));

  // Only the registered branch transition is left without reference, and 1.3.3.7 is unknown.
  std::optional<Exception> failure = raised([&] { tables.closeRegistration(true); });
  expectFailure(failure, MSG_OriginalTransitionsWithoutReferences, FNC_checkOriginalTransitionsWithoutReferences,
                CLS_VersionTransitionRegistry);
  ASSERT_TRUE(failure.has_value());
  const auto* data = dynamic_cast<const LogDataArray*>(failure->getData());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->getArray()->size(), 1u);
  // The unreferenced versions are listed in an array whose ids count from "1".
  EXPECT_EQ(data->getArray()->getWString(u"1"), u"1.3.3.5");
  EXPECT_TRUE(tables.isKnownVrm({1, 3, 3, 5}));
  // Versions of refused records are not known after closing.
  EXPECT_FALSE(tables.isKnownVrm({1, 3, 3, 6}));
}

TEST(VersionTransitionTables, TheVersionTablesAreCheckedOnTheFirstRegistration) {
  // The compiled-in tables are sound: an empty first registration passes their checks.
  VersionTransitionTables tables;
  // A null pointer with a count of zero registers nothing, and the tables stay open.
  EXPECT_NO_THROW(tables.registerTransitions(nullptr, 0));
  EXPECT_TRUE(tables.isOpen());
}

// --- Closing failures ----------------------------------------------------------------------------------

struct ClosingCase {
  const char* name;
  Records records;
  const MessageRecord* reason;
  const FunctionRecord* function;
  const ClassRecord* cls;
  const char16_t* text;
};

TEST(VersionTransitionTables, ClosingFailures) {
  const Vrmbc line{1, 3, 0, 150};
  // Each case breaks one closing rule. A blocking range runs from the first superseded transition
  // to the rebirth or retransition, and it may cross neither a release version nor the branch
  // version. It must also ascend and may not start at 0.0.0.0.
  std::vector<ClosingCase> cases{
      {"a limited transition alone is no line",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Limited, classA, line, 1)},
       &MSG_NotALine, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"a write without base",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Write, classA, line, 1), transition(kind::Read, classB, line, 2)},
       &MSG_LimitedLineWithoutBase, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"two limited transitions in one line",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Limited, classA, line, 1), transition(kind::Limited, classB, line, 2)},
       &MSG_OnlyReadAndWriteInLine, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"one class twice in a line",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Write, classA, line, 1),
        transition(kind::Limited, classA, line, 2)},
       &MSG_LineUidsNotUnique, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"a gap in the sub-numbers",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Write, classA, line, 1), transition(kind::Limited, classB, line, 3)},
       &MSG_SubNumbersDiscontinuous, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"the base not last",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Write, classA, line, 2), transition(kind::Limited, classB, line, 1)},
       &MSG_LineBaseSubNotMaximum, &FNC_checkIntegrity, &CLS_VersionTransitionLine, nullptr},
      {"a relimited line without its limited line",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Birth, classC, {0, 81, 0, 0}, 3), transition(kind::Write, classA, line, 1),
        transition(kind::Limited, classB, line, 2), transition(kind::Write, classC, {1, 3, 0, 160}, 1),
        transition(kind::Relimited, classB, {1, 3, 0, 160}, 2)},
       &MSG_OriginalLimitedLineNotFound, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
      {"a class of the limited line used between the lines",
       {transition(kind::Birth, classA, {0, 81, 0, 0}, 1), transition(kind::Birth, classB, {0, 81, 0, 0}, 2),
        transition(kind::Write, classA, line, 1), transition(kind::Limited, classB, line, 2),
        transition(kind::Transition, classA, {1, 3, 0, 155}, 1), transition(kind::Write, classA, {1, 3, 0, 160}, 1),
        transition(kind::Relimited, classB, {1, 3, 0, 160}, 2)},
       &MSG_InvalidRelimitedLineUsage, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
      {"a superseded step that returns",
       {transition(kind::Birth, classA, {1, 3, 0, 100}, 1), transition(kind::Transition, classA, {1, 3, 0, 110}, 1, &realStep),
        transition(kind::Retransition, classA, {1, 3, 0, 120}, 1)},
       &MSG_BlockedTransitionWithoutMacro, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
      {"a superseded step that clears its failure",
       {transition(kind::Birth, classA, {1, 3, 0, 100}, 1),
        transition(kind::Transition, classA, {1, 3, 0, 110}, 1, &stepThatRuns),
        transition(kind::Retransition, classA, {1, 3, 0, 120}, 1)},
       &MSG_BlockedTransitionWithoutMacro, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
      {"a superseded step that raises another failure",
       {transition(kind::Birth, classA, {1, 3, 0, 100}, 1),
        transition(kind::Transition, classA, {1, 3, 0, 110}, 1, &stepWithOtherFailure),
        transition(kind::Rebirth, classA, {1, 3, 0, 120}, 1)},
       &MSG_BlockedTransitionWithoutMacro, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
      {"a blocking range over a release version",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Rebirth, classA, {1, 0, 1, 0}, 1)},
       &MSG_BlockingRangeBlocksGlobalLine, &FNC_checkBlockingRange, &CLS_VersionTransitionRegistry,
       u"The blocking range blocks (1.0.0.0<=vrm<1.0.1.0) global transition line(s)."},
      {"a blocking range over the branch version",
       {transition(kind::Birth, classA, {1, 3, 2, 30}, 1), transition(kind::Rebirth, classA, {1, 4, 0, 10}, 1)},
       &MSG_BlockingRangeBlocksDataBranch, &FNC_checkBlockingRange, &CLS_VersionTransitionRegistry,
       u"The blocking range blocks (1.3.2.30<=vrm<1.4.0.10) data branch line(s)."},
      {"a descending blocking range",
       {transition(kind::Birth, classA, {1, 3, 0, 120}, 1), transition(kind::Rebirth, classA, {1, 3, 0, 100}, 2)},
       &MSG_InvalidBlockingRange, &FNC_checkBlockingRange, &CLS_VersionTransitionRegistry,
       u"The blocking range from 1.3.0.120:1 to 1.3.0.100:2 of UID 0x00630001 is not valid."},
      {"a blocking range from version 0.0.0.0",
       {transition(kind::Birth, classA, {0, 0, 0, 0}, 1), transition(kind::Rebirth, classA, {0, 0, 1, 0}, 1)},
       &MSG_InvalidBlockingRange, &FNC_checkBlockingRange, &CLS_VersionTransitionRegistry,
       u"The blocking range from 0.0.0.0:1 to 0.0.1.0:1 of UID 0x00630001 is not valid."},
      {"a branch transition without reference",
       {transition(kind::Birth, classA, {1, 3, 3, 9}, 1), transition(kind::Transition, classA, {1, 3, 3, 7}, 1)},
       &MSG_OriginalTransitionsWithoutReferences, &FNC_checkOriginalTransitionsWithoutReferences,
       &CLS_VersionTransitionRegistry, nullptr},
      {"a transition newer than the running data version",
       {transition(kind::Birth, classA, {1, 0, 0, 0}, 1), transition(kind::Transition, classA, {1, 4, 2, 1}, 1)},
       &MSG_NewerTransitionFound, &FNC_closeRegistration, &CLS_VersionTransitionRegistry, nullptr},
  };
  for (ClosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Registration has to pass in each case; the failure is expected only at closing.
    std::optional<Exception> failure = closingFailure(c.records);
    expectFailure(failure, *c.reason, *c.function, *c.cls);
    if (failure && c.text != nullptr) {
      EXPECT_EQ(reasonText(*failure), c.text);
    }
  }
}

TEST(VersionTransitionTables, UnclaimedBranchVersionsAreListedInOrder) {
  Records records{transition(kind::Birth, classA, {1, 3, 3, 9}, 1), transition(kind::Transition, classA, {1, 3, 3, 7}, 1)};
  std::optional<Exception> failure = closingFailure(records);
  ASSERT_TRUE(failure.has_value());
  const auto* data = dynamic_cast<const LogDataArray*>(failure->getData());
  ASSERT_NE(data, nullptr);
  const Array& versions = *data->getArray();
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions.getId(0), u"1");
  EXPECT_EQ(versions.getWString(0u), u"1.3.3.7");
  EXPECT_EQ(versions.getId(1), u"2");
  EXPECT_EQ(versions.getWString(1u), u"1.3.3.9");
}

TEST(VersionTransitionTables, AnInvalidRangeBlocksNoStoredVersion) {
  // Before the range check refused it, a descending range blocked every version of its class.
  Records records{transition(kind::Birth, classA, {1, 3, 0, 120}, 1), transition(kind::Rebirth, classA, {1, 3, 0, 100}, 2)};
  VersionTransitionTables tables;
  registerAll(tables, records);
  // The invalid range is refused at closing, and the refused range blocks no stored version of
  // classA below, inside or above it.
  EXPECT_THROW(tables.closeRegistration(true), Exception);
  for (const Vrmbc& vrm : {Vrmbc{0, 81, 0, 0}, Vrmbc{1, 3, 0, 110}, Vrmbc{1, 4, 1, 53}})
    EXPECT_EQ(tables.findBlockingRange(classA, vrm), nullptr) << printable(vrm);
}

// --- The process-wide registry -----------------------------------------------------------------------

TEST(VersionTransitionRegistry, StaticOperationsUseTheTablesInPlace) {
  Records records = correctTable();
  VersionTransitionTables* processWide = &VersionTransitionRegistry::tables();
  {
    VersionTransitionRegistry::Substitute substitute;
    // While the Substitute lives, the static accessor returns its tables instead of the
    // process-wide ones.
    EXPECT_EQ(&VersionTransitionRegistry::tables(), &substitute.tables());
    VersionTransitionRegistry::registerTransitions(records.data(), static_cast<std::int32_t>(records.size()));
    // The static queries also answer nothing while registration is open.
    EXPECT_FALSE(VersionTransitionRegistry::isKnownVrm({1, 4, 0, 12}));
    VersionTransitionRegistry::closeRegistration(true);
    EXPECT_TRUE(VersionTransitionRegistry::isKnownVrm({1, 4, 0, 12}));
    EXPECT_EQ(VersionTransitionRegistry::countBranchKeysInRange(0, 0xFFFF), 4);
    EXPECT_EQ(VersionTransitionRegistry::getStepMap(classA)->size(), 2u);
    EXPECT_NE(VersionTransitionRegistry::findBlockingRange(classE, {1, 3, 0, 100}), nullptr);
    Vrmbc reference;
    Vrmbc own;
    VersionTransitionRegistry::getMaximumVrm(classF, false, reference, own);
    // classF's reference maximum is its birth reference at 1.4.0.10.
    EXPECT_EQ(reference, (Vrmbc{1, 4, 0, 10}));
  }
  // Leaving the scope restores the process-wide tables, which hold none of these records.
  EXPECT_EQ(&VersionTransitionRegistry::tables(), processWide);
  EXPECT_EQ(VersionTransitionRegistry::getStepMap(classA), nullptr);
}

TEST(VersionTransitionRegistry, TheBlockedStepRaisesTransitionBlocked) {
  TransitionEntry entry;
  // A new entry starts failed, with no array and the default version.
  EXPECT_TRUE(entry.isFailed());
  EXPECT_FALSE(entry.getArray().isValid());
  EXPECT_EQ(entry.getVrm(), Vrmbc{});
  std::optional<Exception> blocked = raised([&] { blockedStep(entry); });
  expectFailure(blocked, MSG_TransitionBlocked, FNC_throwTransitionBlockedException, CLS_VersionTransitionRegistry);
  ASSERT_TRUE(blocked.has_value());
  // isTransitionBlocked tells the blocked failure apart from any other exception a step raises.
  EXPECT_TRUE(VersionTransitionRegistry::isTransitionBlocked(*blocked));
  EXPECT_STREQ(blocked->getFile(), "base/versiontransitionregistry");

  std::optional<Exception> other = raised([&] { stepWithOtherFailure(entry); });
  ASSERT_TRUE(other.has_value());
  EXPECT_FALSE(VersionTransitionRegistry::isTransitionBlocked(*other));
}

}  // namespace
}  // namespace zor::base
