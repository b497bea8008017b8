/*
 * Checks VersionRange, which takes pointers to a start and an end transition and covers the
 * versions from the start up to, but not including, the end. A valid range prints as
 * "start<=vrm<end"; an invalid one prints "Invalid" and contains no version at all.
 */
#include "zor/base/version/versionrange.h"

#include <gtest/gtest.h>

#include <vector>

#include "zor/base/version/transitionrecords.h"

namespace zor::base {
namespace {

using namespace zor::base::test;

TEST(VersionRange, AValidRangeHoldsItsStartButNotItsEnd) {
  const VersionTransition start = transition(kind::Birth, classA, {1, 3, 0, 100}, 1);
  const VersionTransition end = transition(kind::Rebirth, classA, {1, 3, 0, 120}, 1);
  const VersionRange range{&start, &end};
  EXPECT_TRUE(range.isValid());
  EXPECT_EQ(range.toText(), u"1.3.0.100<=vrm<1.3.0.120");
  // Build 100 is inside and build 120 outside, so the range is half-open.
  const std::pair<Vrmbc, bool> cases[] = {
      {{1, 3, 0, 99}, false}, {{1, 3, 0, 100}, true}, {{1, 3, 0, 119}, true},
      {{1, 3, 0, 120}, false}, {{1, 3, 0, 0}, false},  // build 0: after every build
  };
  for (const auto& [vrm, inside] : cases) EXPECT_EQ(range.contains(vrm), inside) << printable(vrm);
}

TEST(VersionRange, AnInvalidRangeContainsNothing) {
  struct Case {
    const char* name;
    VersionTransition start;
    VersionTransition end;
  };
  const std::vector<Case> cases{
      {"two classes", transition(kind::Birth, classA, {1, 3, 0, 100}, 1),
       transition(kind::Rebirth, classB, {1, 3, 0, 120}, 1)},
      {"from 0.0.0.0", transition(kind::Birth, classA, {0, 0, 0, 0}, 1), transition(kind::Rebirth, classA, {0, 0, 1, 0}, 1)},
      {"to 0.0.0.0", transition(kind::Birth, classA, {0, 0, 0, 5}, 1), transition(kind::Rebirth, classA, {0, 0, 0, 0}, 1)},
      {"across a release version", transition(kind::Birth, classA, {1, 3, 0, 10}, 1),
       transition(kind::Rebirth, classA, {1, 3, 0, 50}, 1)},
      {"descending", transition(kind::Birth, classA, {1, 3, 0, 120}, 1), transition(kind::Rebirth, classA, {1, 3, 0, 100}, 1)},
      {"empty", transition(kind::Birth, classA, {1, 3, 0, 100}, 1), transition(kind::Rebirth, classA, {1, 3, 0, 100}, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VersionRange range{&c.start, &c.end};
    EXPECT_FALSE(range.isValid());
    EXPECT_EQ(range.toText(), u"Invalid");
    for (const Vrmbc& vrm : {Vrmbc{0, 0, 0, 0}, Vrmbc{0, 81, 0, 0}, Vrmbc{1, 3, 0, 20}, Vrmbc{1, 3, 0, 110}, Vrmbc{1, 4, 1, 53}})
      EXPECT_FALSE(range.contains(vrm)) << printable(vrm);
  }
  // A missing start or end makes the range invalid, and a default range prints "Invalid".
  const VersionTransition one = transition(kind::Birth, classA, {1, 3, 0, 100}, 1);
  EXPECT_FALSE((VersionRange{&one, nullptr}).isValid());
  EXPECT_FALSE((VersionRange{nullptr, &one}).contains({1, 3, 0, 100}));
  EXPECT_EQ(VersionRange{}.toText(), u"Invalid");
}

}  // namespace
}  // namespace zor::base
