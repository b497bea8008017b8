/*
 * Tests the rules that decide which transition kind may follow an earlier transition of the same
 * class, and the VersionTransition helpers for kind names, text dumps, reference kinds and steps.
 * The table-driven test builds a predecessor and a record with transition(). It places the
 * predecessor in the record's slot or in the slot before, calls classify, and checks which of
 * three messages comes back and which checking function reports it. Further tests pin where a slot
 * begins, the exact failure comment, and the dumpText layout.
 */
#include "zor/base/version/versiontransitionclassification.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/raised.h"
#include "zor/base/version/transitionrecords.h"

namespace zor::base {
namespace {

using namespace zor::base::test;
using zor::test::raised;

// Marks a row without a predecessor; classify then receives a null pointer instead of a record.
constexpr std::int32_t none = -1;

// Versions of one release slot and of the slot before it (1.3.0.46 lies between).
constexpr Vrmbc earlier{1, 3, 0, 10};
constexpr Vrmbc later{1, 3, 0, 100};
// The record under test is placed at laterStill in every row; only the predecessor moves, to later
// for the same slot or to earlier for the slot before.
constexpr Vrmbc laterStill{1, 3, 0, 120};

// One row of the table: the record's kind, its predecessor's kind, where the predecessor lies, and
// the message expected from classify.
struct Case {
  std::int32_t kind;
  std::int32_t predecessor;  // none: the first transition of its class
  bool sameSlot;
  const MessageRecord* failure;  // null: allowed
};

// Short names keep each table row on one line; the loop also compares these pointers to choose the
// function expected to report the failure.
const MessageRecord* const order = &MSG_InvalidTransitionOrder;
const MessageRecord* const birth = &MSG_TransitionWithoutBirth;
const MessageRecord* const global = &MSG_TransitionAfterGlobalLine;

TEST(VersionTransitionClassification, KindAfterPredecessorInOrAcrossASlot) {
  const std::vector<Case> cases{
      // Only a birth starts a class.
      {kind::Birth, none, true, nullptr},
      {kind::Transition, none, true, birth},
      {kind::Read, none, true, birth},
      {kind::BirthRef, none, true, birth},
      {kind::Rebirth, none, true, birth},
      // Births follow nothing.
      {kind::Birth, kind::Birth, true, order},
      {kind::Birth, kind::Transition, false, order},
      {kind::BirthRef, kind::Birth, false, order},
      {kind::BirthRef, kind::BirthRef, true, order},
      // Rebirth: after Birth, Rebirth, Transition, Retransition, in one slot.
      {kind::Rebirth, kind::Birth, true, nullptr},
      {kind::Rebirth, kind::Rebirth, true, nullptr},
      {kind::Rebirth, kind::Transition, true, nullptr},
      {kind::Rebirth, kind::Retransition, true, nullptr},
      {kind::Rebirth, kind::Transition, false, global},
      {kind::Rebirth, kind::Limited, true, order},
      {kind::Rebirth, kind::BirthRef, true, order},
      {kind::Rebirth, kind::Write, true, order},
      // Transition, Limited, Read and Write follow anything, across slots too.
      {kind::Transition, kind::Birth, false, nullptr},
      {kind::Transition, kind::WriteRef, false, nullptr},
      {kind::Limited, kind::Relimited, false, nullptr},
      {kind::Read, kind::ReadRef, true, nullptr},
      {kind::Write, kind::Rebirth, false, nullptr},
      // Retransition after Transition or Retransition, Relimited after Limited or Relimited, in one slot.
      {kind::Retransition, kind::Transition, true, nullptr},
      {kind::Retransition, kind::Retransition, true, nullptr},
      {kind::Retransition, kind::Transition, false, global},
      {kind::Retransition, kind::Birth, true, order},
      {kind::Retransition, kind::TransitionRef, true, order},
      {kind::Relimited, kind::Limited, true, nullptr},
      {kind::Relimited, kind::Relimited, true, nullptr},
      {kind::Relimited, kind::Limited, false, global},
      {kind::Relimited, kind::Read, true, order},
      {kind::Relimited, kind::LimitedRef, true, order},
      // Transition, Limited and Write (ref) follow the reference kinds; Read (ref) also follows Read.
      {kind::TransitionRef, kind::BirthRef, false, nullptr},
      {kind::LimitedRef, kind::ReadRef, false, nullptr},
      {kind::WriteRef, kind::LimitedRef, true, nullptr},
      {kind::WriteRef, kind::WriteRef, true, nullptr},
      {kind::TransitionRef, kind::Transition, true, order},
      {kind::WriteRef, kind::Read, true, order},
      {kind::ReadRef, kind::Read, false, nullptr},
      {kind::ReadRef, kind::TransitionRef, true, nullptr},
      {kind::ReadRef, kind::Write, true, order},
      {kind::ReadRef, kind::Birth, true, order},
      // Unknown kinds are allowed nothing.
      {13, kind::Birth, true, order},
      {kind::Transition, 13, true, order},
  };
  for (const Case& c : cases) {
    const VersionTransition predecessor = transition(c.predecessor, classA, c.sameSlot ? later : earlier, 1);
    const VersionTransition record = transition(c.kind, classA, laterStill, 1);
    // Names the pair in the test output, e.g. "Rebirth after Transition across a slot", so a
    // failing row can be found without counting rows.
    SCOPED_TRACE(StringConverter::toString(record.getKindName() + u" after " +
                                           (c.predecessor == none ? WString(u"nothing") : predecessor.getKindName()) +
                                           (c.sameSlot ? u" in the slot" : u" across a slot")));
    // The predecessor record is built in every row, but it reaches classify only when the row
    // names a kind for it.
    const VersionTransition* before = c.predecessor == none ? nullptr : &predecessor;
    if (c.failure == nullptr) {
      EXPECT_NO_THROW(VersionTransitionClassification::classify(record, before));
      continue;
    }
    std::optional<Exception> failure = raised([&] { VersionTransitionClassification::classify(record, before); });
    // A missing birth is reported by checkBirth and a crossed slot by checkGlobal; any other order
    // error comes from classify itself.
    const FunctionRecord& function =
        c.failure == birth ? FNC_checkBirth : c.failure == global ? FNC_checkGlobal : FNC_classify;
    expectFailure(failure, *c.failure, function, CLS_VersionTransitionClassification);
  }
}

TEST(VersionTransitionClassification, TheSlotIsTheReleaseIndex) {
  // 1.3.0.46 is a release version: it opens a slot of its own.
  const VersionTransition before = transition(kind::Transition, classA, {1, 3, 0, 45}, 1);
  const VersionTransition on = transition(kind::Retransition, classA, {1, 3, 0, 46}, 1);
  const VersionTransition after = transition(kind::Retransition, classA, {1, 3, 0, 47}, 1);
  // At .45 the Transition lies before the release version and the Retransition at .46 opens the
  // next slot, so the pair crosses a slot and checkGlobal refuses.
  EXPECT_THROW(VersionTransitionClassification::checkGlobal(on, before), Exception);
  // .46 and .47 lie in the slot that .46 opens, so the Retransition passes.
  EXPECT_NO_THROW(VersionTransitionClassification::checkGlobal(after, on));
  // A build of 0 is the finished version, after every build of its version.
  const VersionTransition finished = transition(kind::Retransition, classA, {1, 3, 0, 0}, 1);
  EXPECT_THROW(VersionTransitionClassification::checkGlobal(finished, after), Exception);
}

TEST(VersionTransitionClassification, TheFailureNamesBothTransitions) {
  const VersionTransition predecessor = transition(kind::Birth, classA, later, 7);
  const VersionTransition record = transition(kind::Birth, classA, laterStill, 8);
  std::optional<Exception> failure = raised([&] { VersionTransitionClassification::classify(record, &predecessor); });
  ASSERT_TRUE(failure.has_value());
  // Sub-numbers 7 and 8 make the two dumps differ, so the expected text shows which record comes
  // first: the refused record, the word "after" with a line end, then its predecessor.
  EXPECT_EQ(failure->getComment(), record.dumpText() + u"after\r\n" + predecessor.dumpText());
  EXPECT_STREQ(failure->getFile(), "base/versiontransitionclassification");
}

TEST(VersionTransition, KindNamesAndDump) {
  EXPECT_EQ(VersionTransition::kindName(kind::Birth), u"Birth");
  EXPECT_EQ(VersionTransition::kindName(kind::Relimited), u"Relimited");
  EXPECT_EQ(VersionTransition::kindName(kind::WriteRef), u"Write (ref)");
  // Values outside the kind range, above it or below it, map to "Unknown" instead of failing.
  EXPECT_EQ(VersionTransition::kindName(13), u"Unknown");
  EXPECT_EQ(VersionTransition::kindName(-1), u"Unknown");

  // The uid is printed in hex with a 0x prefix and padded with zeros to eight digits.
  const VersionTransition plain = transition(kind::Transition, 0x20079, {1, 3, 0, 181}, 1);
  EXPECT_EQ(plain.dumpText(),
            u"  _type     = Transition\r\n"
            u"  _uid      = 0x00020079\r\n"
            u"  _vrm      = 1.3.0.181\r\n"
            u"  _sub      = 1\r\n");

  // The two values after the null step are the original's version and sub-number; a reference dump
  // adds them as two extra lines.
  VersionTransition reference = transition(kind::ReadRef, 0x20079, {1, 4, 0, 12}, 2, nullptr, {1, 3, 3, 7}, 3);
  // Set by hand here, because the link to the original is otherwise made by the registry when it
  // registers references.
  reference.original = &plain;
  const WString text = reference.dumpText();
  // Only the text before the _original line is compared exactly, because the address printed on
  // that line differs from run to run.
  EXPECT_EQ(text.substr(0, text.find(u"  _original")),
            u"  _type     = Read (ref)\r\n"
            u"  _uid      = 0x00020079\r\n"
            u"  _vrm      = 1.4.0.12\r\n"
            u"  _sub      = 2\r\n"
            u"  _vrmOfOriginal = 1.3.3.7\r\n"
            u"  _subOfOriginal = 3\r\n");
  // The address at full pointer width.
  EXPECT_EQ(text.substr(text.find(u"  _original")).size(), WString(u"  _original      = \r\n").size() + 16);
}

TEST(VersionTransition, ReferenceKindsAndSteps) {
  // Splits the kind range in two: kinds from BirthRef up to Count are references, and every kind
  // below BirthRef is not.
  for (std::int32_t k = 0; k < kind::Count; ++k) EXPECT_EQ(VersionTransition::isReferenceKind(k), k >= kind::BirthRef);
  EXPECT_EQ(VersionTransition::originalKindOf(kind::WriteRef), kind::Write);
  EXPECT_EQ(VersionTransition::originalKindOf(kind::LimitedRef), kind::Limited);
  // A kind that is not a reference has no original kind and yields -1.
  EXPECT_EQ(VersionTransition::originalKindOf(kind::Write), -1);

  EXPECT_FALSE(transition(kind::Transition, classA, later, 1).hasStep());
  EXPECT_TRUE(transition(kind::Read, classA, later, 1, [](TransitionEntry&) {}).hasStep());
  // A reference runs its original's step.
  EXPECT_TRUE(transition(kind::TransitionRef, classA, later, 1).hasStep());
  EXPECT_TRUE(transition(kind::LimitedRef, classA, later, 1).hasStep());
  EXPECT_FALSE(transition(kind::WriteRef, classA, later, 1).hasStep());
}

}  // namespace
}  // namespace zor::base
