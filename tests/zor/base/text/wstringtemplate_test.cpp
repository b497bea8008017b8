#include <gtest/gtest.h>

#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/text/wstringtemplate.h"
#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

SmartPointer<Array> parameters(std::initializer_list<std::pair<WString, WString>> entries) {
  SmartPointer<Array> array(new Array());
  for (const auto& [name, value] : entries) array->appendValue(name, std::make_unique<WStringValue>(value));
  return array;
}

TEST(WStringTemplate, ExpandsWithTheRepeatLimit) {
  struct Case {
    const char* what;
    SmartPointer<Array> parameters;
    WString text;
    std::uint32_t limit;
    WString expected;
  };
  const Case cases[] = {
      {"one name", parameters({{u"%P%", u"C:\\Program Files"}}), u"%P%\\Orva", 1, u"C:\\Program Files\\Orva"},
      {"every occurrence", parameters({{u"x", u"y"}}), u"x-x-x", 1, u"y-y-y"},
      {"no name", parameters({{u"x", u"y"}}), u"abc", 1, u"abc"},
      // A value that holds a name is expanded by the next repetition only.
      {"value holds its own name", parameters({{u"P", u"PP"}}), u"P", 1, u"PP"},
      {"two repetitions", parameters({{u"P", u"PP"}}), u"P", 2, u"PPPP"},
      {"chain, limit 1", parameters({{u"a", u"b"}, {u"b", u"c"}}), u"a", 1, u"b"},
      {"chain, limit 2", parameters({{u"a", u"b"}, {u"b", u"c"}}), u"a", 2, u"c"},
      {"chain, no limit", parameters({{u"a", u"b"}, {u"b", u"c"}, {u"c", u"d"}}), u"a", 0, u"d"},
      {"names swap in one repetition", parameters({{u"a", u"b"}, {u"b", u"a"}}), u"ab", 1, u"ba"},
      // The text holds the usual marker, so the alternative one is used and the text keeps it.
      {"text with the marker", parameters({{u"1", u"one"}}), u"@#$%1@#$% 1", 1, u"@#$%one@#$% one"},
      {"no parameters", parameters({}), u"text", 0, u"text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WStringTemplate::expandText(c.text, *c.parameters, c.limit), c.expected);
    WStringTemplate text;
    text.setParameterArray(c.parameters);
    EXPECT_EQ(text.expand(c.text, c.limit), c.expected);
  }
}

// With no limit, a value that leads back to its own name stops after as many repetitions as there are
// parameters, plus one.
TEST(WStringTemplate, ASelfReferenceWithoutLimitEnds) {
  EXPECT_EQ(WStringTemplate::expandText(u"P", *parameters({{u"P", u"PP"}}), 0), u"PPPP");
  EXPECT_EQ(WStringTemplate::expandText(u"a", *parameters({{u"a", u"<b>"}, {u"b", u"[a]"}}), 0),
            u"<[<b>]>");
}

// Elements without identifier or with an empty one name nothing; values of other types read as
// their text.
TEST(WStringTemplate, ParametersOfEveryKind) {
  SmartPointer<Array> array(new Array());
  array->appendValue(std::make_unique<WStringValue>(u"anonymous"));
  array->appendValue(u"", std::make_unique<WStringValue>(u"empty"));
  array->appendValue(u"#n", std::make_unique<Int>(42));
  EXPECT_EQ(WStringTemplate::expandText(u"#n = #n", *array, 0), u"42 = 42");
  EXPECT_EQ(WStringTemplate::expandText(u"anonymous empty", *array, 0), u"anonymous empty");
}

// A value that holds its own name many times multiplies the text with every repetition: the text may
// grow to the maximum length, and a replacement that would pass it raises instead of running on.
TEST(WStringTemplate, TheExpandedTextIsCapped) {
  const WString full(WStringTemplate::maximumLength, u'x');
  EXPECT_EQ(WStringTemplate::expandText(u"P", *parameters({{u"P", full}}), 1), full);

  const struct {
    const char* what;
    WString text;
    SmartPointer<Array> parameters;
    std::uint32_t limit;
  } cases[] = {
      {"one unit too many", u"P", parameters({{u"P", full + u"x"}}), 1},
      {"the text already at the maximum grows", full + u"P", parameters({{u"P", u"PP"}}), 1},
      {"a value that names itself 40 times", u"P Q R S",
       parameters({{u"P", WString(40, u'P')}, {u"Q", u"Q"}, {u"R", u"R"}, {u"S", u"S"}}), 0},
      {"a name turned into markers", WString(WStringTemplate::maximumLength / 2, u'a'), parameters({{u"a", u"b"}}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto failure = test::raised([&] { WStringTemplate::expandText(c.text, *c.parameters, c.limit); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->getReason(), &MSG_ExpandedTextTooLong);
    EXPECT_EQ(translate(failure->getReasonText()), u"The expanded text is longer than 1048576 characters.");
  }
}

TEST(WStringTemplate, StartsWithAnEmptyArrayAndNeedsOne) {
  WStringTemplate text;
  EXPECT_EQ(text.expand(u"abc", 1), u"abc");
  text.setParameterArray(SmartPointer<Array>());
  try {
    text.expand(u"abc", 1);
    ADD_FAILURE() << "no exception";
  } catch (const FatalException& failure) {
    EXPECT_EQ(failure.getReason()->number, 81);
  }
}

}  // namespace
}  // namespace zor::base
