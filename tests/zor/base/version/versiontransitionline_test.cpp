/*
 * Tests how transitions of one version are grouped into a line, and the integrity rules such a
 * line must keep. A Line pairs a VersionTransitionLine with a deque of records, because the line
 * keeps pointers to the records it is given. The broken-line table builds one small line per rule,
 * then checks the message checkIntegrity raises and that its comment is the line's dump. Further
 * tests cover how reference lines query a branch-key counter, how relimited lines match write
 * patterns, uid collection, and the dump format.
 */
#include "zor/base/version/versiontransitionline.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "support/raised.h"
#include "zor/base/version/transitionrecords.h"

namespace zor::base {
namespace {

using namespace zor::base::test;
using zor::test::raised;

// lineVrm serves plain main-line lines; branchVrm holds originals on the data branch, and mainVrm
// the references to them.
constexpr Vrmbc lineVrm{1, 3, 0, 150};
constexpr Vrmbc branchVrm{1, 3, 3, 7};
constexpr Vrmbc mainVrm{1, 4, 0, 12};

// A line and the records it points to; the records stay in place while the line lives.
struct Line {
  // A deque, because push_back leaves earlier elements in place, so the pointers already handed to
  // the line stay valid.
  std::deque<VersionTransition> records;
  VersionTransitionLine line;

  Line& add(const VersionTransition& record) {
    records.push_back(record);
    // The line receives the stored copy, not the argument, which may be a temporary.
    line.add(records.back());
    return *this;
  }
};

// Two keys between the original's release and the line's: the branch just before.
std::int32_t previousBranch(std::uint32_t, std::uint32_t) { return 2; }

// Runs checkIntegrity and returns the raised exception, or nothing when the line passes.
std::optional<Exception> integrityFailure(const Line& line,
                                          const VersionTransitionLine::BranchKeyCounter& counter = previousBranch) {
  return raised([&] { line.line.checkIntegrity(counter); });
}

// Originals on the branch, for reference lines.
const VersionTransition branchLimited = transition(kind::Limited, classB, branchVrm, 2);
const VersionTransition branchWrite = transition(kind::Write, classC, branchVrm, 1);
const VersionTransition otherBranchWrite = transition(kind::Write, classC, {1, 3, 3, 8}, 1);

VersionTransition referenceTo(const VersionTransition& original, std::int32_t k, std::int32_t sub) {
  // The reference takes the original's uid, is placed at mainVrm, and carries the original's
  // version and sub-number.
  VersionTransition record = transition(k, original.uid, mainVrm, sub, nullptr, original.vrm, original.sub);
  // Linked by hand, as the registry would link it, so checkIntegrity can compare the originals of
  // the members.
  record.original = &original;
  return record;
}

TEST(VersionTransitionLine, BaseAndMembers) {
  Line l;
  EXPECT_EQ(l.line.getBase(), nullptr);
  // An empty line has no base and reports the default version.
  EXPECT_EQ(l.line.getVrm(), Vrmbc{});
  l.add(transition(kind::Write, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
  // The Limited record becomes the base, and the line takes its version.
  ASSERT_EQ(l.line.getBase(), &l.records[1]);
  EXPECT_EQ(l.line.getVrm(), lineVrm);
  EXPECT_EQ(l.line.getMembers().size(), 2u);
  EXPECT_FALSE(l.line.isRelimited());
  // A later base replaces the earlier one, which stays a member.
  l.add(transition(kind::Relimited, classC, lineVrm, 3));
  // The Relimited record added later takes over as base, and the line now counts as relimited.
  EXPECT_EQ(l.line.getBase(), &l.records[2]);
  EXPECT_TRUE(l.line.isRelimited());
  EXPECT_EQ(l.line.getMembers().size(), 3u);
}

TEST(VersionTransitionLine, SoundLinesPass) {
  Line limited;
  limited.add(transition(kind::Write, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
  EXPECT_NO_THROW(limited.line.checkIntegrity(previousBranch));

  // Reads of one class need no base: the two-class rule is for lines with a base.
  Line reads;
  reads.add(transition(kind::Read, classA, lineVrm, 1)).add(transition(kind::Read, classA, lineVrm, 1));
  EXPECT_NO_THROW(reads.line.checkIntegrity(previousBranch));

  Line reference;
  reference.add(referenceTo(branchWrite, kind::WriteRef, 1))
      .add(transition(kind::Read, classD, mainVrm, 2))
      .add(referenceTo(branchLimited, kind::LimitedRef, 3));
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asked;
  EXPECT_NO_THROW(reference.line.checkIntegrity([&](std::uint32_t low, std::uint32_t high) {
    asked.emplace_back(low, high);
    return 2;
  }));
  EXPECT_EQ(asked, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1 * 256 + 3, 1 * 256 + 4}}));
}

// One rule broken on purpose: a label for the trace, a builder for the line, and the message
// expected from checkIntegrity.
struct BrokenLine {
  const char* name;
  std::function<void(Line&)> build;
  const MessageRecord* reason;
};

TEST(VersionTransitionLine, EachRuleBrokenByASmallLine) {
  const std::vector<BrokenLine> cases{
      {"a write without base",
       [](Line& l) { l.add(transition(kind::Read, classA, lineVrm, 1)).add(transition(kind::Write, classB, lineVrm, 2)); },
       &MSG_LimitedLineWithoutBase},
      {"reads of two versions",
       [](Line& l) {
         l.add(transition(kind::Read, classA, lineVrm, 1)).add(transition(kind::ReadRef, classB, {1, 3, 0, 151}, 2));
       },
       &MSG_LineVrmsNotEqual},
      {"1: the base is no longer limited",
       [](Line& l) {
         l.add(transition(kind::Write, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
         // Changing the kind after adding leaves the base pointing at a record that is no longer
         // Limited.
         l.records[1].kind = kind::Write;
       },
       &MSG_LineBaseNotLimited},
      {"2: a reference member that neither reads nor writes",
       [](Line& l) {
         // TransitionRef is neither a read nor a write reference, so it may not be a member of a
         // reference line.
         l.add(referenceTo(branchWrite, kind::TransitionRef, 1)).add(referenceTo(branchLimited, kind::LimitedRef, 2));
       },
       &MSG_OnlyReadRefAndWriteRefInLine},
      {"2: a reference member of another original line",
       [](Line& l) {
         l.add(referenceTo(otherBranchWrite, kind::WriteRef, 1)).add(referenceTo(branchLimited, kind::LimitedRef, 2));
       },
       &MSG_ReferenceLineOriginalsDiffer},
      {"2: a reference member under a base without original",
       [](Line& l) {
         // The member refers to a branch original while the base is a plain Limited with none, so
         // the originals do not match.
         l.add(referenceTo(branchWrite, kind::ReadRef, 1)).add(transition(kind::Limited, classB, mainVrm, 2));
       },
       &MSG_ReferenceLineOriginalsDiffer},
      {"2: a member that neither reads nor writes",
       [](Line& l) {
         // The second Limited becomes the base, which leaves the first as a member that neither
         // reads nor writes.
         l.add(transition(kind::Limited, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
       },
       &MSG_OnlyReadAndWriteInLine},
      {"2: one class twice",
       [](Line& l) { l.add(transition(kind::Write, classB, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2)); },
       &MSG_LineUidsNotUnique},
      {"2: a member of another version",
       [](Line& l) {
         l.add(transition(kind::Write, classA, {1, 3, 0, 149}, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
       },
       &MSG_LineVrmsNotEqual},
      {"2: a sub-number twice",
       [](Line& l) { l.add(transition(kind::Write, classA, lineVrm, 2)).add(transition(kind::Limited, classB, lineVrm, 2)); },
       &MSG_DuplicateSubNumbers},
      {"3: a base alone", [](Line& l) { l.add(transition(kind::Limited, classB, lineVrm, 1)); }, &MSG_NotALine},
      {"4: sub-numbers 1 and 3",
       [](Line& l) { l.add(transition(kind::Write, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 3)); },
       &MSG_SubNumbersDiscontinuous},
      {"4: sub-numbers from 0",
       [](Line& l) { l.add(transition(kind::Write, classA, lineVrm, 0)).add(transition(kind::Limited, classB, lineVrm, 1)); },
       &MSG_SubNumbersDiscontinuous},
      {"5: the base before a member",
       [](Line& l) { l.add(transition(kind::Write, classA, lineVrm, 2)).add(transition(kind::Limited, classB, lineVrm, 1)); },
       &MSG_LineBaseSubNotMaximum},
  };
  // Each broken line is built fresh, so one rule's records cannot leak into the next case.
  for (const BrokenLine& c : cases) {
    SCOPED_TRACE(c.name);
    Line l;
    c.build(l);
    std::optional<Exception> failure = integrityFailure(l);
    expectFailure(failure, *c.reason, FNC_checkIntegrity, CLS_VersionTransitionLine);
    if (failure) {
      // Every rule's failure carries the dump of the whole line as its comment.
      EXPECT_EQ(failure->getComment(), l.line.dumpText());
    }
  }
}

TEST(VersionTransitionLine, AReferenceLineRefersToTheBranchJustBeforeIt) {
  Line l;
  l.add(referenceTo(branchWrite, kind::WriteRef, 1)).add(referenceTo(branchLimited, kind::LimitedRef, 2));
  // Counts of 0, 1 and 3 are refused; only the answer 2 from previousBranch passes.
  for (std::int32_t keys : {0, 1, 3}) {
    SCOPED_TRACE(keys);
    expectFailure(integrityFailure(l, [keys](std::uint32_t, std::uint32_t) { return keys; }),
                  MSG_ReferenceLineNotPreviousBranch, FNC_checkIntegrity, CLS_VersionTransitionLine);
  }
  EXPECT_NO_THROW(l.line.checkIntegrity(previousBranch));
}

TEST(VersionTransitionLine, WritePatterns) {
  // Writers get sub-numbers 1 to n, a Read of classE follows, and the base gets the highest
  // number; for {classA, classC} that is A 1, C 2, E 3, B 4.
  auto limitedLine = [](Line& l, Vrmbc vrm, std::int32_t baseKind, std::vector<Uid> writers) {
    std::int32_t sub = 1;
    for (Uid uid : writers) l.add(transition(kind::Write, uid, vrm, sub++));
    l.add(transition(kind::Read, classE, vrm, sub++));
    l.add(transition(baseKind, classB, vrm, sub));
  };
  Line original;
  limitedLine(original, {1, 3, 0, 150}, kind::Limited, {classA, classC});
  Line relimited;
  limitedLine(relimited, {1, 3, 0, 170}, kind::Relimited, {classC, classA});
  Line otherWriters;
  limitedLine(otherWriters, {1, 3, 0, 160}, kind::Limited, {classA});
  Line older;
  limitedLine(older, {1, 3, 0, 180}, kind::Limited, {classA, classC});
  Line noBase;
  noBase.add(transition(kind::Read, classB, {1, 3, 0, 140}, 1));

  // The writer classes match even in a different order: C, A against A, C.
  EXPECT_TRUE(relimited.line.matchesWritePattern(original.line));
  EXPECT_FALSE(relimited.line.matchesWritePattern(otherWriters.line));
  EXPECT_FALSE(relimited.line.matchesWritePattern(older.line));      // not of a lower version
  EXPECT_FALSE(relimited.line.matchesWritePattern(relimited.line));  // nor of the same
  // A line without a base has no write pattern to match.
  EXPECT_FALSE(relimited.line.matchesWritePattern(noBase.line));
  EXPECT_FALSE(original.line.matchesWritePattern(otherWriters.line));  // only a relimited line asks

  std::set<Uid> uids;
  // With false only the writing classes are collected, so the read class E and the base class B
  // stay out.
  original.line.collectUids(false, uids);
  EXPECT_EQ(uids, (std::set<Uid>{classA, classC}));  // reads are not collected
  // With true the base's class B joins, the read class E still stays out, and the set keeps what
  // it held before.
  original.line.collectUids(true, uids);
  EXPECT_EQ(uids, (std::set<Uid>{classA, classB, classC}));
}

TEST(VersionTransitionLine, DumpEndsEachMemberWithALineEnd) {
  Line l;
  l.add(transition(kind::Write, classA, lineVrm, 1)).add(transition(kind::Limited, classB, lineVrm, 2));
  // Each member's dump is followed by one more line end.
  EXPECT_EQ(l.line.dumpText(), l.records[0].dumpText() + u"\r\n" + l.records[1].dumpText() + u"\r\n");
}

}  // namespace
}  // namespace zor::base
