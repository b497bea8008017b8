/*
 * Tests ProductVersion, a version made of an id, a Vrmbc with its build, a first and last year, a
 * release kind and a number, together with its text forms and its parser. The constructor checks
 * its invariants in a fixed order and throws an Exception that carries a numbered reason. Equality
 * and order look only at the Vrmbc, the kind and the number. releaseKindName and
 * shortReleaseKindName supply the stage words that toString combines in three styles. parse reads
 * the first version text it finds and returns null when nothing matches or when the constructor
 * would refuse the values.
 */
#include <gtest/gtest.h>

#include "zor/exception.h"
#include "zor/productversion.h"
#include "zor/records.h"

namespace zor {
namespace {

// The single private-use character that every text from releaseKindName, shortReleaseKindName and
// toString starts with. The tests put it in front of expected texts and strip it with substr(1)
// before parsing.
const std::u16string kMark(1, u'\uE000');

// Formats a Vrmbc for trace messages: its toString quoted by gtest, then a slash and the build
// number.
std::string show(const Vrmbc& v) { return testing::PrintToString(v.toString()) + "/" + std::to_string(v.getBuild()); }

TEST(ProductVersion, ConstructorEnforcesInvariantsInOrder) {
  struct Row {
    Vrmbc vrmbc;
    std::uint16_t firstYear;
    std::uint16_t lastYear;
    std::int32_t kind;
    std::int32_t number;
    std::int32_t message;  // 0: valid
  };
  const Row rows[] = {
      {{1, 4, 0, 24}, 2004, 2010, 3, 100, 0},
      {{1, 4, 0, 25}, 2004, 2010, 3, 0, 0},    // gamma may have an odd build
      {{1, 4, 0, 25}, 2004, 2010, 1, 0, 0},
      {{1, 4, 0, 0}, 2004, 2004, 3, 2, 0},
      {{1, 4, 0, 24}, 2004, 2010, 1, 100, 30},
      {{1, 4, 0, 24}, 2004, 2010, 5, 1, 30},
      {{1, 4, 0, 25}, 2004, 2010, 3, 100, 31},
      {{1, 4, 0, 24}, 2010, 2004, 3, 100, 28},
      {{1, 4, 0, 25}, 2010, 2004, 1, 100, 30},  // all three broken: 30 first
      {{1, 4, 0, 25}, 2010, 2004, 3, 1, 31},    // 31 before 28
      {{1, 4, 0, 25}, 2010, 2004, 0, 0, 28},
  };
  // A row with message 0 must construct; any other row must throw that reason number. From the
  // rows: kind 1 with a nonzero number, or kind 5, gives 30. An odd build with kind 3 and a number
  // other than 0 gives 31, and years out of order give 28. When several checks fail, 30 is
  // reported before 31 and 31 before 28.
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.vrmbc) + " kind " + std::to_string(row.kind) + " number " + std::to_string(row.number));
    try {
      // The id is always 2 here, so getId must return exactly the argument.
      ProductVersion version(2, row.vrmbc, row.firstYear, row.lastYear, row.kind, row.number);
      EXPECT_EQ(row.message, 0);
      EXPECT_EQ(version.getId(), 2);
      EXPECT_EQ(version.getVrmbc(), row.vrmbc);
      EXPECT_EQ(version.getFirstYear(), row.firstYear);
      EXPECT_EQ(version.getLastYear(), row.lastYear);
      EXPECT_EQ(version.getReleaseKind(), row.kind);
      EXPECT_EQ(version.getNumber(), row.number);
    } catch (const Exception& e) {
      // All refusals share one reason text, namespace, type, company, function, class and file;
      // only the reason number tells them apart.
      EXPECT_EQ(e.getReason()->number, row.message);
      EXPECT_EQ(e.getReason()->nameSpace, &NS_zor);
      EXPECT_EQ(e.getReasonText(), u"Internal error.");
      EXPECT_EQ(e.getType(), 8);
      EXPECT_EQ(e.getCompany(), 1);
      EXPECT_EQ(e.getFunction(), &FNC_ProductVersion);
      EXPECT_EQ(e.getClass(), &CLS_ProductVersion);
      EXPECT_STREQ(e.getFile(), "productversion");
    }
  }
}

TEST(ProductVersion, EqualityAndOrderIgnoreIdAndYears) {
  const ProductVersion base(2, Vrmbc(1, 4, 0, 24), 2004, 2010, 3, 100);
  // The id and the years differ, yet the versions are equal, because only the Vrmbc, kind and
  // number are compared.
  EXPECT_TRUE(base == ProductVersion(7, Vrmbc(1, 4, 0, 24), 1990, 1999, 3, 100));
  EXPECT_FALSE(base == ProductVersion(2, Vrmbc(1, 4, 0, 24), 2004, 2010, 3, 2));
  EXPECT_FALSE(base == ProductVersion(2, Vrmbc(1, 4, 0, 26), 2004, 2010, 3, 100));

  // Ascending: version first (build 0 last), then kind, then number.
  const ProductVersion ascending[] = {
      {2, Vrmbc(1, 4, 0, 24), 0, 0, 0, 0}, {2, Vrmbc(1, 4, 0, 24), 0, 0, 2, 0},
      {2, Vrmbc(1, 4, 0, 24), 0, 0, 3, 0}, {2, Vrmbc(1, 4, 0, 24), 0, 0, 3, 2},
      {2, Vrmbc(1, 4, 0, 24), 0, 0, 3, 100}, {2, Vrmbc(1, 4, 0, 26), 0, 0, 0, 0},
      {2, Vrmbc(1, 4, 0, 0), 0, 0, 0, 0},  {2, Vrmbc(1, 4, 1, 2), 0, 0, 0, 0},
  };
  const std::size_t count = sizeof ascending / sizeof ascending[0];
  // Every pair is compared both ways, so < must be a strict order that agrees with the array index
  // and == must hold only on the diagonal. For the same version 1.4.0, build 0 sorts after build
  // 26, and 1.4.1-2 sorts after both.
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      SCOPED_TRACE(std::to_string(i) + " vs " + std::to_string(j));
      EXPECT_EQ(ascending[i] < ascending[j], i < j);
      EXPECT_EQ(ascending[i] == ascending[j], i == j);
    }
  }
}

TEST(ProductVersion, ReleaseCandidateOrFinal) {
  struct Row {
    Vrmbc vrmbc;
    std::int32_t kind;
    std::int32_t number;
    bool expected;
  };
  // From the rows: kind 3 counts with a number of 1, 3 or 100, but not with number 0 on any build,
  // number 4, or kind 2.
  const Row rows[] = {
      {{1, 4, 0, 24}, 3, 100, true}, {{1, 4, 0, 24}, 3, 1, true},  {{1, 4, 0, 0}, 3, 3, true},
      {{1, 4, 0, 24}, 3, 0, false},  {{1, 4, 0, 25}, 3, 0, false}, {{1, 4, 0, 24}, 3, 4, false},
      {{1, 4, 0, 24}, 2, 0, false},
  };
  for (const Row& row : rows) {
    ProductVersion version(2, row.vrmbc, 0, 0, row.kind, row.number);
    // Years 0 and 0 are in order, so the constructor accepts every row.
    EXPECT_EQ(version.isReleaseCandidateOrFinal(), row.expected) << show(row.vrmbc) << " " << row.number;
  }
}

TEST(ProductVersion, StageNames) {
  struct Row {
    std::int32_t kind;
    std::int32_t number;
    std::u16string name;
    std::u16string shortName;
  };
  // Kind 0 gives Pre-alpha whatever the number and has no short name, and kinds 1 and 2 ignore the
  // number. Kind 3 gives Gamma for number 0 and a numbered release candidate for 1 to 3. Number
  // 100, number 4 and kinds outside 0 to 3 give an empty name, still preceded by the mark.
  const Row rows[] = {
      {0, 0, u"Pre-alpha", u""},
      {0, 7, u"Pre-alpha", u""},
      {1, 0, u"Alpha", u"\u03B1"},
      {1, 3, u"Alpha", u"\u03B1"},
      {2, 0, u"Beta", u"\u03B2"},
      {3, 0, u"Gamma", u"\u03B3"},
      {3, 1, u"Release Candidate 1", u"RC1"},
      {3, 2, u"Release Candidate 2", u"RC2"},
      {3, 3, u"Release Candidate 3", u"RC3"},
      {3, 100, u"", u""},
      {3, 4, u"", u""},
      {4, 0, u"", u""},
      {-1, 0, u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.kind) + "/" + std::to_string(row.number));
    EXPECT_EQ(ProductVersion::releaseKindName(row.kind, row.number), kMark + row.name);
    EXPECT_EQ(ProductVersion::shortReleaseKindName(row.kind, row.number), kMark + row.shortName);
  }
}

TEST(ProductVersion, ToStringStyles) {
  struct Row {
    Vrmbc vrmbc;
    std::int32_t kind;
    std::int32_t number;
    std::u16string style0;
    std::u16string style1;
    std::u16string style2;
  };
  // Style 0 writes the stage and the build in words; style 1 writes the build after a hyphen and
  // then the stage name; style 2 uses the short name instead. Kind 3 with number 100 drops both
  // stage and build, and a release candidate drops the build. Pre-alpha has no short name, so
  // style 2 ends at the build.
  const Row rows[] = {
      {{1, 5, 1, 1}, 1, 0, u"1.5.1 Alpha, Build 1", u"1.5.1-1 Alpha", u"1.5.1-1 \u03B1"},
      {{1, 4, 0, 24}, 3, 100, u"1.4.0", u"1.4.0", u"1.4.0"},
      {{1, 4, 0, 24}, 3, 2, u"1.4.0 Release Candidate 2", u"1.4.0 RC2", u"1.4.0 RC2"},
      {{2, 0, 2, 5}, 3, 0, u"2.0.2 Gamma, Build 5", u"2.0.2-5 Gamma", u"2.0.2-5 \u03B3"},
      {{2, 0, 2, 0}, 3, 0, u"2.0.2 Gamma, Build 0", u"2.0.2-0 Gamma", u"2.0.2-0 \u03B3"},
      {{0, 5, 0, 1}, 0, 0, u"0.5.0 Pre-alpha, Build 1", u"0.5.0-1 Pre-alpha", u"0.5.0-1"},
      {{1, 0, 0, 17}, 2, 0, u"1.0.0 Beta, Build 17", u"1.0.0-17 Beta", u"1.0.0-17 \u03B2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(show(row.vrmbc));
    ProductVersion version(2, row.vrmbc, 2004, 2010, row.kind, row.number);
    EXPECT_EQ(version.toString(0), kMark + row.style0);
    EXPECT_EQ(version.toString(1), kMark + row.style1);
    EXPECT_EQ(version.toString(2), kMark + row.style2);
    // Any style above 2, here 9, writes the same text as style 2.
    EXPECT_EQ(version.toString(9), kMark + row.style2);
  }
}

TEST(ProductVersion, ParseFindsTheFirstVersionText) {
  struct Row {
    std::u16string text;
    Vrmbc vrmbc;
    std::int32_t kind;
    std::int32_t number;
  };
  const Row rows[] = {
      {u"1.5.1-1 Alpha", {1, 5, 1, 1}, 1, 0},
      {u"Orvanta 1.4.0 RC2 (2004-2010)", {1, 4, 0, 0}, 3, 2},
      {u"1.4.0", {1, 4, 0, 0}, 3, 100},
      {u"1.4.0-24", {1, 4, 0, 24}, 3, 100},
      {u"2.0.2-5 Gamma", {2, 0, 2, 5}, 3, 0},
      {u"1.0.0-17 Beta", {1, 0, 0, 17}, 2, 0},
      {u"0.5.0-1 Pre-Alpha", {0, 5, 0, 1}, 0, 0},
      {u"1.2.4 RC1", {1, 2, 4, 0}, 3, 1},
      {u"1.2.4 RC3 and 2.0.0 Beta", {1, 2, 4, 0}, 3, 3},
      {u"1.2.4\tGamma", {1, 2, 4, 0}, 3, 0},
      {u"1.2.4 Alphabet", {1, 2, 4, 0}, 1, 0},
      {u"1.2.4 beta", {1, 2, 4, 0}, 3, 100},   // case-sensitive
      {u"1.2.4  Beta", {1, 2, 4, 0}, 3, 100},  // exactly one white-space character
      {u"1.2.4\u00A0Beta", {1, 2, 4, 0}, 3, 100},  // \s is ASCII white space only
      {u"v1.2.3.4", {1, 2, 3, 0}, 3, 100},
      {u"300.1.2", {0, 0, 0, 0}, 3, 100},  // the version text is refused: the empty version stays
      {std::u16string(1, char16_t(0xD800)) + u" 1.2.4 Beta", {1, 2, 4, 0}, 2, 0},  // a lone surrogate elsewhere does not hide the match
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.text));
    // The id and the years come from the arguments and are never read from the text; every row
    // here must give a non-null result.
    std::unique_ptr<ProductVersion> version = ProductVersion::parse(row.text, 7, 2001, 2002);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getId(), 7);
    EXPECT_EQ(version->getFirstYear(), 2001);
    EXPECT_EQ(version->getLastYear(), 2002);
    EXPECT_EQ(version->getVrmbc(), row.vrmbc) << show(version->getVrmbc());
    EXPECT_EQ(version->getReleaseKind(), row.kind);
    EXPECT_EQ(version->getNumber(), row.number);
  }
}

TEST(ProductVersion, ParseWithoutMatchOrWithBrokenInvariants) {
  // No version is found in an empty text, in two numbers, in words, when a letter stands in place
  // of a digit, or in digits outside ASCII.
  for (const char16_t* text : {u"", u"1.2", u"Version", u"1.a.3", u"\u0661.\u0662.\u0663", u"\uFF11.\uFF12.\uFF13"}) {
    EXPECT_EQ(ProductVersion::parse(text, 2, 2004, 2010), nullptr) << testing::PrintToString(std::u16string(text));
  }
  // Texts the constructor would refuse read as no version: a final release needs an even build,
  // and the years must be in order.
  struct Row {
    const char16_t* text;
    std::uint16_t firstYear;
    std::uint16_t lastYear;
  };
  const Row rows[] = {
      {u"1.4.1-53", 2004, 2010},
      {u"1.2.3-5 Pre-alpha", 2004, 2010},  // the written pre-alpha form is not a stage word
      {u"1.4.0", 2010, 2004},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(row.text)));
    // These texts match the pattern, but the values would make the constructor throw, so parse
    // returns null instead of passing the exception on.
    EXPECT_EQ(ProductVersion::parse(row.text, 2, row.firstYear, row.lastYear), nullptr);
  }
  // An odd build with a stage word is a valid pre-release.
  EXPECT_NE(ProductVersion::parse(u"1.4.1-53 Beta", 2, 2004, 2010), nullptr);
}

TEST(ProductVersion, ParseReadsWhatStyleOneWrites) {
  const ProductVersion versions[] = {
      {2, Vrmbc(1, 5, 1, 1), 2004, 2010, 1, 0}, {2, Vrmbc(2, 0, 2, 5), 2004, 2010, 3, 0},
      {2, Vrmbc(1, 0, 0, 17), 2004, 2010, 2, 0}, {2, Vrmbc(1, 4, 0, 0), 2004, 2010, 3, 100},
      {2, Vrmbc(1, 4, 0, 0), 2004, 2010, 3, 3},
  };
  for (const ProductVersion& version : versions) {
    SCOPED_TRACE(testing::PrintToString(version.toString(1)));
    // Style 1 text without its leading mark must parse back to an equal version, which ties the
    // parser to the format style 1 writes.
    std::unique_ptr<ProductVersion> read = ProductVersion::parse(version.toString(1).substr(1), 2, 2004, 2010);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(*read == version);
  }
}

TEST(ProductVersion, CurrentIsTheUnnamedProduct) {
  // current returns one shared object, at the same address on every call, holding id 0, the empty
  // Vrmbc, kind 0 and number 0; isCurrentMainProduct is false for it.
  const ProductVersion& current = ProductVersion::current();
  EXPECT_EQ(current.getId(), 0);
  EXPECT_EQ(current.getVrmbc(), emptyVrmbc);
  EXPECT_EQ(current.getReleaseKind(), 0);
  EXPECT_EQ(current.getNumber(), 0);
  EXPECT_EQ(&current, &ProductVersion::current());
  EXPECT_FALSE(ProductVersion::isCurrentMainProduct());
}

}  // namespace
}  // namespace zor
