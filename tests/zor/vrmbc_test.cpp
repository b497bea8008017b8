/*
 * Tests Vrmbc, a version value of four parts (version, release, modification, build), each 0 to
 * 255. It covers the ordering, in which build 0 ranks above every other build of the same first
 * three parts, and the text forms: "-build", dotted with four parts, and a display form with a
 * detail level and an extra text. It also covers FinalizedVrmbc, whose finalization count needs a
 * nonzero build, and the fixed release, branch and limited version lists with their indexes, range
 * counts, membership tests and start-up checks. Most tests run a table of rows, and failed parses
 * must leave the previous value unchanged.
 */
#include <gtest/gtest.h>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/vrmbc.h"

namespace zor {
namespace {

// The reason text and the display form both start with this mark, so expected texts are built as
// the mark followed by the plain text.
constexpr char16_t kMark = u'\uE000';

std::string show(const Vrmbc& v) {
  return std::to_string(v.getVersion()) + "." + std::to_string(v.getRelease()) + "." +
         std::to_string(v.getModification()) + "." + std::to_string(v.getBuild());
}

TEST(Vrmbc, OrderingRanksBuildZeroAboveEveryBuild) {
  struct Row {
    Vrmbc a;
    Vrmbc b;
    bool less;
  };
  const Row rows[] = {
      {{1, 4, 1, 5}, {1, 4, 1, 53}, true},   {{1, 4, 1, 53}, {1, 4, 1, 0}, true},
      {{1, 4, 1, 0}, {1, 4, 1, 53}, false},  {{1, 4, 1, 0}, {1, 4, 1, 0}, false},
      {{1, 4, 1, 53}, {1, 4, 1, 5}, false},  {{1, 4, 1, 0}, {1, 4, 2, 1}, true},
      {{1, 4, 1, 255}, {1, 4, 1, 0}, true},  {{0, 255, 0, 0}, {1, 0, 0, 1}, true},
      {{1, 3, 255, 0}, {1, 4, 0, 1}, true},  {{2, 0, 0, 1}, {1, 255, 255, 0}, false},
      {{0, 0, 0, 0}, {0, 0, 0, 1}, false},   {{0, 0, 0, 1}, {0, 0, 0, 0}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.a) + " vs " + show(row.b));
    // The other operators are checked per row against `less` and ==, so the table only has to
    // state <.
    const bool equal = row.a == row.b;
    EXPECT_EQ(row.a < row.b, row.less);
    EXPECT_EQ(row.a <= row.b, row.less || equal);
    EXPECT_EQ(row.a > row.b, !row.less && !equal);
    EXPECT_EQ(row.a != row.b, !equal);
  }
  EXPECT_TRUE(Vrmbc(1, 4, 7, 9).hasSameVersionRelease(Vrmbc(1, 4, 0, 0)));
  EXPECT_FALSE(Vrmbc(1, 4, 7, 9).hasSameVersionRelease(Vrmbc(1, 5, 7, 9)));
  EXPECT_FALSE(Vrmbc(2, 4, 7, 9).hasSameVersionRelease(Vrmbc(1, 4, 7, 9)));
}

TEST(Vrmbc, ToStringShowsBuildOnlyWhenNotZero) {
  EXPECT_EQ(Vrmbc(1, 4, 1, 53).toString(), u"1.4.1-53");
  EXPECT_EQ(Vrmbc(1, 4, 1, 0).toString(), u"1.4.1");
  EXPECT_EQ(Vrmbc().toString(), u"0.0.0");
  EXPECT_EQ(Vrmbc(255, 255, 255, 255).toString(), u"255.255.255-255");
}

TEST(Vrmbc, FromStringAcceptsTwoToFourParts) {
  struct Row {
    const char16_t* text;
    Vrmbc expected;
  };
  // Two parts leave the modification and the build at 0, and the build follows a dash after the
  // third part.
  const Row rows[] = {
      {u"1.4", {1, 4, 0, 0}},
      {u"1.4.1", {1, 4, 1, 0}},
      {u"1.4.1-53", {1, 4, 1, 53}},
      {u"255.255.255-255", {255, 255, 255, 255}},
      {u"0.0", {0, 0, 0, 0}},
      // The number rule: leading white space, a sign and integral fractions or exponents pass.
      {u" 1.+4", {1, 4, 0, 0}},
      {u"1.4.1-1e1", {1, 4, 1, 10}},
      {u"1.4.1-2.0", {1, 4, 1, 2}},
      {u"-0.4", {0, 4, 0, 0}},
      // The modification runs from the second "." to the first "-".
      {u"1.4.1.0-3", {1, 4, 1, 3}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.text)));
    Vrmbc v(9, 9, 9, 9);
    EXPECT_TRUE(v.fromString(row.text));
    EXPECT_EQ(v, row.expected) << show(v);
  }
}

TEST(Vrmbc, FromStringRefusesMalformedTextAndKeepsValue) {
  // Refused texts include missing or empty parts, a fourth dotted part, a part of 256, a negative
  // value other than -0, spaces after or inside a number, a build after only two parts, two
  // builds, hex, inf, nan, overflow, a fraction that is not whole, and digits outside ASCII.
  const char16_t* texts[] = {
      u"",          u"1",          u"14",        u"1.",         u".4",        u"1.4.",      u"1.4.1-",
      u"1.4.1.53",  u"1.4.1.5x",   u"256.0",     u"1.256",      u"1.4.256",   u"1.4.1-256", u"-1.4",
      u"1.4.1-53x", u"1.4.1 ",     u"1.4 .1",    u"1.4-3",      u"1.4.1-53-2", u"1.4.1-0x1", u"1.4.1-inf",
      u"1.4.1-nan", u"1.4.1-1e999", u"1.4.1-1.5", u"a.b",       u"1..4",      u"\uFF11.4",  u"1.4.1-\u0665",
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
    Vrmbc v(7, 6, 5, 4);
    EXPECT_FALSE(v.fromString(text));
    EXPECT_EQ(v, Vrmbc(7, 6, 5, 4));
  }
}

TEST(Vrmbc, DottedFormHoldsExactlyFourParts) {
  Vrmbc v;
  EXPECT_TRUE(v.fromDottedString(u"1.4.1.53"));
  EXPECT_EQ(v, Vrmbc(1, 4, 1, 53));
  EXPECT_EQ(v.toDottedString(), u"1.4.1.53");
  EXPECT_EQ(Vrmbc(0, 81, 0, 0).toDottedString(), u"0.81.0.0");
  EXPECT_TRUE(v.fromDottedString(u"255.255.255.255"));
  EXPECT_EQ(v, Vrmbc(255, 255, 255, 255));
  // Refused: three parts, a dash build, five parts, a part of 256, an empty part, letters,
  // trailing text and a leading sign. Each refusal leaves the value unchanged.
  for (const char16_t* text : {u"", u"1.4.1", u"1.4.1-53", u"1.4.1.53.0", u"1.4.1.256", u"1..1.53", u"1.4.1.x",
                               u"1.4.1.53 x", u"-1.4.1.53"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
    Vrmbc kept(7, 6, 5, 4);
    EXPECT_FALSE(kept.fromDottedString(text));
    EXPECT_EQ(kept, Vrmbc(7, 6, 5, 4));
  }
}

TEST(Vrmbc, ToDisplayString) {
  struct Row {
    Vrmbc v;
    std::int32_t detail;
    std::u16string extra;
    std::u16string expected;
  };
  const std::u16string mark(1, kMark);
  // Detail 0 shows version.release, 1 adds the modification, and 2 or more also adds the build
  // when it is nonzero. A nonempty extra follows "version.release." and ends the text at detail 0
  // (1.4.x); at detail 2 the rest follows it directly (1.4.x1-53).
  const Row rows[] = {
      {{1, 4, 1, 53}, 0, u"", u"1.4"},
      {{1, 4, 1, 53}, 1, u"", u"1.4.1"},
      {{1, 4, 1, 53}, 2, u"", u"1.4.1-53"},
      {{1, 4, 1, 0}, 2, u"", u"1.4.1"},
      {{1, 4, 1, 53}, 5, u"", u"1.4.1-53"},
      {{1, 4, 1, 53}, 2, mark, u"1.4.1-53"},  // a marked empty extra shows nothing
      {{1, 4, 1, 53}, 0, u"x", u"1.4.x"},
      {{1, 4, 1, 53}, 2, u"x", u"1.4.x1-53"},
      {{1, 4, 1, 53}, 0, u"beta|^|stage", u"1.4.beta"},  // the extra is translated
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.v) + " detail " + std::to_string(row.detail));
    // Every display result starts with the mark.
    EXPECT_EQ(row.v.toDisplayString(row.detail, row.extra), mark + row.expected);
  }
}

// Checks every field of the failure raised by validation when a finalization comes with build 0:
// reason, text, function, class, file and the raw numeric fields.
void expectFinalizedNotCompleted(const Exception& e) {
  EXPECT_EQ(e.getReason(), &MSG_VrmbcFinalizedNotCompleted);
  EXPECT_EQ(e.getReason()->number, 29);
  EXPECT_EQ(e.getReasonText(), u"\uE000Vrmbc is finalized but not completed");
  EXPECT_EQ(e.getFunction(), &FNC_validate);
  EXPECT_EQ(e.getClass(), &CLS_Vrmbc);
  EXPECT_EQ(e.getCompany(), 1);
  EXPECT_EQ(e.getType(), 6);
  EXPECT_STREQ(e.getFile(), "vrmbc");
}

TEST(FinalizedVrmbc, ValidationNeedsABuildForAFinalization) {
  // A finalization of 0 is accepted with build 0; a nonzero finalization needs a nonzero build.
  EXPECT_NO_THROW(FinalizedVrmbc(Vrmbc(1, 4, 1, 0), 0));
  EXPECT_NO_THROW(FinalizedVrmbc(Vrmbc(1, 4, 1, 53), 2));
  try {
    FinalizedVrmbc(Vrmbc(1, 4, 1, 0), 2);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    expectFinalizedNotCompleted(e);
  }

  // Only the validation refused: the parts read are kept, the value is invalid.
  FinalizedVrmbc invalid;
  // "1.4.1-0-2" is read as build 0 with finalization 2, a pair that validation refuses.
  EXPECT_FALSE(invalid.fromStringWithFlag(u"1.4.1-0-2"));
  EXPECT_EQ(static_cast<const Vrmbc&>(invalid), Vrmbc(1, 4, 1, 0));
  EXPECT_EQ(invalid.getFinalization(), 2u);
  // The copy constructor copies without validating; assignment validates.
  FinalizedVrmbc copy(invalid);
  EXPECT_EQ(copy.getFinalization(), 2u);
  FinalizedVrmbc target;
  try {
    target = invalid;
    FAIL() << "no exception";
  } catch (const Exception& e) {
    expectFinalizedNotCompleted(e);
  }
}

TEST(FinalizedVrmbc, TextWithFlag) {
  // The finalization follows the build after a second dash only when it is nonzero; 4294967295 is
  // the largest unsigned 32-bit value.
  EXPECT_EQ(FinalizedVrmbc(Vrmbc(1, 4, 1, 53), 2).toStringWithFlag(), u"1.4.1-53-2");
  EXPECT_EQ(FinalizedVrmbc(Vrmbc(1, 4, 1, 53), 0).toStringWithFlag(), u"1.4.1-53");
  EXPECT_EQ(FinalizedVrmbc(Vrmbc(1, 4, 1, 0), 0).toStringWithFlag(), u"1.4.1");
  EXPECT_EQ(FinalizedVrmbc(Vrmbc(1, 4, 1, 1), 4294967295u).toStringWithFlag(), u"1.4.1-1-4294967295");

  struct Row {
    const char16_t* text;
    bool ok;
    Vrmbc vrmbc;
    std::uint32_t finalization;
  };
  const Row rows[] = {
      {u"1.4.1-53-2", true, {1, 4, 1, 53}, 2},
      {u"1.4.1-2", true, {1, 4, 1, 2}, 0},
      {u"1.4", true, {1, 4, 0, 0}, 0},
      {u"1.4.1-1-4294967295", true, {1, 4, 1, 1}, 4294967295u},
      {u"1.4.1-53-0", true, {1, 4, 1, 53}, 0},
      {u"1.4.1-53-4294967296", false, {9, 9, 9, 9}, 7},
      {u"1.4.1-53-x", false, {9, 9, 9, 9}, 7},
      {u"1.4.1-53-", false, {9, 9, 9, 9}, 7},
      {u"1.4.1-53--1", false, {9, 9, 9, 9}, 7},
      {u"1.4.1.53-2", false, {9, 9, 9, 9}, 7},
      {u"1.4-2-3", false, {9, 9, 9, 9}, 7},
      {u"", false, {9, 9, 9, 9}, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.text)));
    FinalizedVrmbc v(Vrmbc(9, 9, 9, 9), 7);
    EXPECT_EQ(v.fromStringWithFlag(row.text), row.ok);
    EXPECT_EQ(static_cast<const Vrmbc&>(v), row.vrmbc) << show(v);
    EXPECT_EQ(v.getFinalization(), row.finalization);
  }
}

TEST(VrmbcConstants, Values) {
  EXPECT_EQ(emptyVrmbc, Vrmbc(0, 0, 0, 0));
  EXPECT_EQ(static_cast<const Vrmbc&>(emptyFinalizedVrmbc), Vrmbc(0, 0, 0, 0));
  EXPECT_EQ(emptyFinalizedVrmbc.getFinalization(), 0u);
  EXPECT_EQ(firstReleaseVrmbc.toString(), u"0.81.0");
  EXPECT_EQ(currentDataVrmbc.toString(), u"1.4.1-53");
  EXPECT_EQ(transitionThresholdVrmbc.toString(), u"1.3.0-42");
  EXPECT_EQ(releaseVrmbcList().size(), 19u);
  EXPECT_EQ(releaseVrmbcList().front(), firstReleaseVrmbc);
  EXPECT_EQ(releaseVrmbcList().back(), Vrmbc(1, 4, 0, 167));
  EXPECT_EQ(branchVrmbcList(), VrmbcList{Vrmbc(1, 3, 3, 1)});
  EXPECT_EQ(limitedVrmbcList().size(), 3u);
  EXPECT_EQ(limitedVrmbcList().front(), transitionThresholdVrmbc);
}

TEST(VrmbcList, ReleaseIndex) {
  struct Row {
    Vrmbc v;
    std::int32_t index;
  };
  const Row rows[] = {
      {{0, 0, 0, 0}, 0},   {{0, 81, 0, 0}, 1},  {{0, 81, 0, 1}, 0},  {{0, 83, 5, 0}, 3},
      {{1, 2, 1, 0}, 8},   {{1, 3, 0, 46}, 9},  {{1, 3, 0, 50}, 9},  {{1, 3, 0, 0}, 15},
      {{1, 3, 2, 25}, 16}, {{1, 4, 0, 77}, 17}, {{1, 4, 1, 53}, 19}, {{255, 0, 0, 0}, 19},
  };
  for (const Row& row : rows) EXPECT_EQ(releaseIndex(row.v), row.index) << show(row.v);
}

TEST(VrmbcList, CountReleaseVersionsInRange) {
  struct Row {
    Vrmbc from;
    bool includeFrom;
    Vrmbc to;
    bool includeTo;
    std::int32_t count;
  };
  // From 0.84 to 1.2 there are 4 releases when both ends are included, and excluding either end
  // removes one. A reversed range counts 0, and a range from a release to itself counts 1 only
  // when the start is included.
  const Row rows[] = {
      {{0, 84, 0, 0}, true, {1, 2, 0, 0}, true, 4},
      {{0, 84, 0, 0}, false, {1, 2, 0, 0}, true, 3},
      {{0, 84, 0, 0}, true, {1, 2, 0, 0}, false, 3},
      {{0, 84, 0, 0}, false, {1, 2, 0, 0}, false, 2},
      // 1.3.0.46 .. 1.3.0.227 rank below 1.3.0.0; 1.4.0.77 .. 1.4.0.167 below 1.4.0.0.
      {{1, 3, 0, 0}, true, {1, 4, 0, 0}, true, 4},
      {{1, 3, 0, 0}, false, {1, 4, 0, 0}, true, 3},
      {{1, 3, 0, 0}, true, {1, 4, 0, 0}, false, 1},
      {{0, 0, 0, 0}, true, {255, 255, 255, 0}, true, 19},
      {{1, 2, 0, 0}, true, {0, 84, 0, 0}, true, 0},
      {{1, 2, 0, 0}, true, {1, 2, 0, 0}, true, 1},
      {{1, 2, 0, 0}, false, {1, 2, 0, 0}, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.from) + (row.includeFrom ? "+" : "-") + " .. " + show(row.to) +
                 (row.includeTo ? "+" : "-"));
    EXPECT_EQ(countReleaseVersionsInRange(row.from, row.includeFrom, row.to, row.includeTo), row.count);
  }
  EXPECT_EQ(countBranchVersionsInRange(Vrmbc(1, 3, 0, 0), true, Vrmbc(1, 4, 0, 0), true), 1);
  EXPECT_EQ(countBranchVersionsInRange(Vrmbc(1, 3, 0, 0), false, Vrmbc(1, 4, 0, 0), true), 0);
  EXPECT_EQ(countBranchVersionsInRange(Vrmbc(1, 3, 3, 2), true, Vrmbc(1, 4, 0, 0), true), 0);
  const Vrmbc one[] = {{1, 0, 0, 0}};
  // The second argument limits how many entries of the array are counted: 0 gives 0, and 1 counts
  // the single 1.0.0.0.
  EXPECT_EQ(countInRange(one, 0, emptyVrmbc, true, Vrmbc(9, 0, 0, 0), true), 0);
  EXPECT_EQ(countInRange(one, 1, emptyVrmbc, true, Vrmbc(9, 0, 0, 0), true), 1);
}

TEST(VrmbcList, MembershipTests) {
  struct Row {
    Vrmbc v;
    bool release;
    bool branch;
    bool afterBranch;
    bool limited;
  };
  const Row rows[] = {
      {{0, 81, 0, 0}, true, false, false, false},  {{1, 3, 0, 46}, true, false, false, false},
      {{1, 3, 0, 47}, false, false, false, false}, {{1, 3, 3, 1}, false, true, false, false},
      {{1, 3, 3, 2}, false, false, true, false},   {{1, 3, 4, 0}, false, false, true, false},
      {{1, 3, 3, 0}, false, false, true, false},   {{1, 3, 2, 25}, true, false, false, false},
      {{1, 4, 0, 0}, false, false, false, false},  {{1, 3, 0, 42}, false, false, false, true},
      {{1, 3, 0, 43}, false, false, false, true},  {{1, 3, 0, 44}, false, false, false, true},
      {{1, 3, 0, 45}, false, false, false, false}, {{1, 3, 0, 0}, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.v));
    EXPECT_EQ(isReleaseVersion(row.v), row.release);
    EXPECT_EQ(isBranchVersion(row.v), row.branch);
    EXPECT_EQ(isAfterBranchVersion(row.v), row.afterBranch);
    EXPECT_EQ(isLimitedVersion(row.v), row.limited);
  }
}

TEST(VrmbcList, StartUpChecks) {
  EXPECT_TRUE(checkBranchList());
  EXPECT_TRUE(checkReleaseList());
  EXPECT_TRUE(checkReleaseListAgainstBranch());

  // The release-list check fails for a repeated entry, two swapped entries, a list that contains
  // the empty version, and an empty list.
  VrmbcList duplicate = releaseVrmbcList();
  duplicate.insert(duplicate.begin() + 5, duplicate[5]);
  EXPECT_FALSE(checkReleaseList(duplicate));
  VrmbcList unsorted = releaseVrmbcList();
  std::swap(unsorted[3], unsorted[4]);
  EXPECT_FALSE(checkReleaseList(unsorted));
  EXPECT_FALSE(checkReleaseList(VrmbcList{emptyVrmbc, Vrmbc(1, 0, 0, 0)}));
  EXPECT_FALSE(checkReleaseList(VrmbcList{}));

  VrmbcList afterBranch = releaseVrmbcList();
  afterBranch.insert(afterBranch.begin() + 16, Vrmbc(1, 3, 3, 2));  // after 1.3.2.25
  EXPECT_TRUE(checkReleaseList(afterBranch));
  // The list stays sorted, so only the check against the branch list refuses a release placed
  // after the branch version.
  EXPECT_FALSE(checkReleaseListAgainstBranch(afterBranch, branchVrmbcList()));
  VrmbcList atBranch = releaseVrmbcList();
  // A release equal to the branch version itself is accepted by that check.
  atBranch.insert(atBranch.begin() + 16, Vrmbc(1, 3, 3, 1));
  EXPECT_TRUE(checkReleaseListAgainstBranch(atBranch, branchVrmbcList()));
}

}  // namespace
}  // namespace zor
