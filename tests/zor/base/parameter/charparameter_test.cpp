/*
 * Tests CharParameter and WCharParameter, which keep a single character in a Char or WChar member
 * under a case rule of keep, upper or lower. Edit text must be exactly one UTF-16 unit. Converting
 * it stores the first unit mapped by the rule and refuses characters the member type cannot hold.
 * checkValues rewrites a member only when the rule changes it. Changing the rule also recases the
 * default, and the stored form carries the default and rule through read and clone. A table then
 * compares the originators that each text parameter kind gives to the changes a read announces.
 */
#include "zor/base/parameter/charparameter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arraychanges.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/stringparameter.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// Short names for the three case rules passed to the constructors and to setCharacterCase.
constexpr std::int32_t keep = CharacterCaseProperty::Keep;
constexpr std::int32_t upper = CharacterCaseProperty::Upper;
constexpr std::int32_t lower = CharacterCaseProperty::Lower;

// Parameter identified "c" with no value list; tests vary only the default and the rule.
SmartPointer<CharParameter> narrowParameter(char defaultValue, std::int32_t rule) {
  return SmartPointer<CharParameter>(
      new CharParameter(u"c", u"C", true, true, u"", u"", u"", defaultValue, rule, SmartPointer<Array>()));
}

SmartPointer<WCharParameter> wideParameter(char16_t defaultValue, std::int32_t rule) {
  return SmartPointer<WCharParameter>(
      new WCharParameter(u"c", u"C", true, true, u"", u"", u"", defaultValue, rule, SmartPointer<Array>()));
}

// One Char member under "c" at index 0, matching the parameter's identifier.
SmartPointer<Array> narrowValues(char c) {
  SmartPointer<Array> values = newArray();
  values->add(u"c", std::make_unique<Char>(c), noNotification);
  return values;
}

SmartPointer<Array> wideValues(char16_t c) {
  SmartPointer<Array> values = newArray();
  values->addWChar(u"c", c, noNotification);
  return values;
}

TEST(CharParameterTest, ValidationAndItsMessage) {
  // Both kinds run through the shared base interface, each paired with the class record its
  // exceptions must name.
  const SmartPointer<CharParameterBase> parameters[] = {narrowParameter('a', keep), wideParameter(u'a', keep)};
  const ClassRecord* classes[] = {&CLS_CharParameter, &CLS_WCharParameter};
  for (int i = 0; i < 2; ++i) {
    CharParameterBase& parameter = *parameters[i];
    // Length is counted in UTF-16 units: empty text is TooSmall, one unit is Valid whatever its
    // code, and two or more units are TooBig.
    EXPECT_EQ(parameter.validateEditValue(u""), Parameter::TooSmall);
    EXPECT_EQ(parameter.validateEditValue(u"a"), Parameter::Valid);
    EXPECT_EQ(parameter.validateEditValue(u"\u00e4"), Parameter::Valid);
    EXPECT_EQ(parameter.validateEditValue(u"ab"), Parameter::TooBig);
    // A character beyond U+FFFF takes two units.
    EXPECT_EQ(parameter.validateEditValue(u"\U00010400"), Parameter::TooBig);

    for (std::int32_t code : {Parameter::TooSmall, Parameter::TooBig}) {
      WString text;
      ValidationMessageRecord record{};
      parameter.getEditValueValidationMessage(code, text, record);
      EXPECT_EQ(text, u"Exactly 1 character must be specified.");
      EXPECT_EQ(record, parameterMessageRecord);
    }
    // Any other code asks for a message that does not exist and raises InvalidArgument from
    // getValidationMessage, not from the method called.
    for (std::int32_t code : {0, 3, 5}) {
      WString text;
      ValidationMessageRecord record{};
      const std::optional<Exception> failure =
          raised([&] { parameter.getEditValueValidationMessage(code, text, record); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
      EXPECT_EQ(failure->getFunction(), &FNC_getValidationMessage);
      EXPECT_EQ(failure->getClass(), classes[i]);
    }
  }
}

TEST(CharParameterTest, EditTextStoresItsFirstCharacterInTheRulesCase) {
  struct Case {
    std::int32_t rule;
    WString text;
    std::int32_t code;  // with validation
    char16_t stored;    // without validation
  };
  // With validation, a bad length returns its code and leaves the member at '-'. Without
  // validation the first unit is stored in the rule's case, and empty text stores a zero
  // character. For example, upper with "ab" first returns TooBig, then stores 'A'.
  const std::vector<Case> cases = {
      {keep, u"q", Parameter::Valid, u'q'},
      {upper, u"q", Parameter::Valid, u'Q'},
      {upper, u"ab", Parameter::TooBig, u'A'},
      {lower, u"XY", Parameter::TooBig, u'x'},
      {keep, u"", Parameter::TooSmall, u'\0'},
      {upper, u"", Parameter::TooSmall, u'\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringConverter::toString(c.text) + " " + std::to_string(c.rule));
    SmartPointer<CharParameter> narrow = narrowParameter(' ', c.rule);
    SmartPointer<Array> narrowMember = narrowValues('-');
    EXPECT_EQ(narrow->wstringToEditValue(c.text, *narrowMember, 0, true, caller), c.code);
    // '-' survives whenever validation fails.
    EXPECT_EQ(narrowMember->getChar(0), c.code == Parameter::Valid ? static_cast<char>(c.stored) : '-');
    // Without validation every case here reports Valid and the member keeps type Char.
    EXPECT_EQ(narrow->wstringToEditValue(c.text, *narrowMember, 0, false, caller), Parameter::Valid);
    EXPECT_EQ(narrowMember->getType(0), ValueEnum::Char);
    EXPECT_EQ(narrowMember->getChar(0), static_cast<char>(c.stored));

    // The wide kind runs only without validation and must store the same unit as a WChar.
    SmartPointer<WCharParameter> wide = wideParameter(u' ', c.rule);
    SmartPointer<Array> wideMember = wideValues(u'-');
    EXPECT_EQ(wide->wstringToEditValue(c.text, *wideMember, 0, false, caller), Parameter::Valid);
    EXPECT_EQ(wideMember->getType(0), ValueEnum::WChar);
    EXPECT_EQ(wideMember->getWChar(0), c.stored);
  }
}

TEST(CharParameterTest, CharactersTheMemberCannotHoldAreRefused) {
  // A wide member holds ä, and maps its case; a narrow one holds one UTF-8 byte, which ä is not.
  SmartPointer<WCharParameter> wide = wideParameter(u' ', upper);
  SmartPointer<Array> wideMember = wideValues(u'-');
  // With upper, ä is stored as Ä, so the wide kind maps case beyond ASCII.
  EXPECT_EQ(wide->wstringToEditValue(u"\u00e4", *wideMember, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(wideMember->getWChar(0), u'\u00c4');
  // The first character beyond U+FFFF is no single unit; one after the first does not matter.
  EXPECT_EQ(wide->wstringToEditValue(u"a\U00010400", *wideMember, 0, false, caller), Parameter::Valid);
  EXPECT_EQ(wideMember->getWChar(0), u'A');
  // A leading surrogate pair raises CanNotConvert even without validation, and the member keeps
  // the earlier 'A'.
  std::optional<Exception> failure =
      raised([&] { wide->wstringToEditValue(u"\U00010400", *wideMember, 0, false, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(failure->getFunction(), &FNC_wstringToEditValue);
  EXPECT_EQ(failure->getClass(), &CLS_WCharParameter);
  EXPECT_EQ(wideMember->getWChar(0), u'A');

  SmartPointer<CharParameter> narrow = narrowParameter(' ', upper);
  SmartPointer<Array> narrowMember = narrowValues('-');
  // The narrow member refuses ä even though validation counts it as one unit, and '-' stays.
  failure = raised([&] { narrow->wstringToEditValue(u"\u00e4", *narrowMember, 0, true, caller); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(failure->getClass(), &CLS_CharParameter);
  EXPECT_EQ(narrowMember->getChar(0), '-');
}

TEST(CharParameterTest, EditTextOfTheMember) {
  EXPECT_EQ(narrowParameter(' ', upper)->editValueToWString(*narrowValues('q'), 0), u"Q");
  EXPECT_EQ(narrowParameter(' ', keep)->editValueToWString(*narrowValues('q'), 0), u"q");
  // A zero byte converts to a one-unit string holding zero, not to an empty string.
  EXPECT_EQ(narrowParameter(' ', keep)->editValueToWString(*narrowValues('\0'), 0), WString(1, u'\0'));
  // A byte that is no character by itself is widened as a signed byte and has no case.
  EXPECT_EQ(narrowParameter(' ', upper)->editValueToWString(*narrowValues('\xE4'), 0), u"\xFFE4");
  // Wide members are recased on the way to text too, upward and downward.
  EXPECT_EQ(wideParameter(u' ', upper)->editValueToWString(*wideValues(u'\u00e4'), 0), u"\u00c4");
  EXPECT_EQ(wideParameter(u' ', lower)->editValueToWString(*wideValues(u'\u00c4'), 0), u"\u00e4");
}

TEST(CharParameterTest, CheckValuesWritesOnlyAChangedMember) {
  SmartPointer<CharParameter> narrow = narrowParameter('x', upper);
  SmartPointer<Array> values = narrowValues('a');
  // The recorder shows which changes checkValues announced on the array.
  Recorder recorder(*values);
  narrow->checkValues(*values, caller);
  EXPECT_EQ(values->getChar(0), 'A');
  // Exactly one change for member 0 "c", as 'a' becomes 'A'.
  EXPECT_EQ(recorder.texts, std::vector<std::string>{"Value 0 c @c"});
  recorder.texts.clear();
  // A second check finds 'A' already upper and writes nothing.
  narrow->checkValues(*values, caller);
  EXPECT_TRUE(recorder.texts.empty());

  // A byte above ASCII has no case and stays.
  values->setChar(0, '\xE4', noNotification);
  narrow->checkValues(*values, caller);
  EXPECT_EQ(values->getChar(0), '\xE4');
  EXPECT_TRUE(recorder.texts.empty());

  SmartPointer<WCharParameter> wide = wideParameter(u'x', lower);
  SmartPointer<Array> wideMember = wideValues(u'\u00c4');
  wide->checkValues(*wideMember, caller);
  EXPECT_EQ(wideMember->getWChar(0), u'\u00e4');

  // A Reference member is neither Char nor WChar; checkValues leaves it as it is and does not
  // raise.
  SmartPointer<Array> reference = newArray();
  reference->addReference(u"c", Reference(), noNotification);
  wide->checkValues(*reference, caller);
  EXPECT_EQ(reference->getType(0), ValueEnum::Reference);
}

TEST(CharParameterTest, CaseRuleChangesTheDefault) {
  SmartPointer<CharParameter> narrow = narrowParameter('x', keep);
  ChangeLog log(*narrow);
  // Going to upper recases 'x' to 'X'; the default is announced before the rule, both with the
  // caller as originator.
  narrow->setCharacterCase(upper, caller);
  EXPECT_EQ(narrow->getDefaultValue()->getType(), ValueEnum::Char);
  EXPECT_EQ(narrow->getDefaultValue()->toChar(false), 'X');
  EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|c|default|||", "-1|c|characterCase|||"}));
  EXPECT_EQ(log.originators, (std::vector<Iid>{caller, caller}));

  SmartPointer<WCharParameter> wide = wideParameter(u'\u00e4', keep);
  ChangeLog wideLog(*wide);
  // ä is already lower, so only the rule change is announced; going to upper afterwards turns the
  // default into Ä.
  wide->setCharacterCase(lower, caller);
  EXPECT_EQ(wideLog.texts, std::vector<std::string>{"-1|c|characterCase|||"});
  wide->setCharacterCase(upper, caller);
  EXPECT_EQ(wide->getDefaultValue()->getType(), ValueEnum::WChar);
  EXPECT_EQ(wide->getDefaultValue()->toWChar(false), u'\u00c4');
}

// Identifiers of an array's members in order, as narrow strings so that whole vectors can be
// compared.
std::vector<std::string> keysOf(const Array& array) {
  std::vector<std::string> keys;
  for (std::uint32_t i = 0; i < array.size(); ++i) keys.push_back(StringConverter::toString(array.getId(i)));
  return keys;
}

TEST(CharParameterTest, StoredFormAndBack) {
  CharParameter narrow(u"sep", u"Separator", true, false, u"d", u"h", u"o", 'q', upper, SmartPointer<Array>());
  const SmartPointer<Array> stored = narrow.toArray();
  EXPECT_EQ(stored->getIdentity(), classid::CharParameter);
  // The common parameter keys come first, then "default" and "characterCase".
  EXPECT_EQ(keysOf(*stored),
            (std::vector<std::string>{"identifier", "name", "editable", "visible", "description", "help", "owner",
                                      "transferableDataBehavior", "detailOption", "default", "characterCase"}));
  EXPECT_EQ(stored->getType(u"default"), ValueEnum::Char);

  // As the class factory makes it.
  CharParameter read(u"", u"", true, true, u"", u"", u"", ' ', keep, SmartPointer<Array>());
  // read overwrites identifier, visibility, rule and default from the stored members.
  read.read(*stored, false);
  EXPECT_EQ(read.getIdentifier(), u"sep");
  EXPECT_FALSE(read.isVisible());
  EXPECT_EQ(read.getCharacterCase(), upper);
  EXPECT_EQ(read.getDefaultValue()->toChar(false), 'Q');

  WCharParameter wide(u"w", u"W", true, true, u"", u"", u"", u'\u00e4', lower, SmartPointer<Array>());
  const SmartPointer<Array> wideStored = wide.toArray();
  EXPECT_EQ(wideStored->getIdentity(), classid::WCharParameter);
  EXPECT_EQ(wideStored->getType(u"default"), ValueEnum::WChar);
  WCharParameter wideRead(u"", u"", true, true, u"", u"", u"", u' ', keep, SmartPointer<Array>());
  wideRead.read(*wideStored, false);
  EXPECT_EQ(wideRead.getCharacterCase(), lower);
  EXPECT_EQ(wideRead.getDefaultValue()->toWChar(false), u'\u00e4');
  // Writing the read wide parameter again gives an array equal to the one it was read from.
  EXPECT_TRUE(*wideRead.toArray() == *wideStored);

  const SmartPointer<Storable> copied = wideRead.clone();
  auto* copy = dynamic_cast<WCharParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getCharacterCase(), lower);
  EXPECT_EQ(copy->getDefaultValue()->toWChar(false), u'\u00e4');

  // Without keys: the default ' ' and keep; a rule of 3 or more reads as keep.
  SmartPointer<Array> bare = newArray();
  // Only an out-of-range rule is present, so read sets keep and the missing default ' ', replacing
  // the 'Q' from the earlier read.
  bare->addInt(u"characterCase", 7, noNotification);
  read.read(*bare, false);
  EXPECT_EQ(read.getCharacterCase(), keep);
  EXPECT_EQ(read.getDefaultValue()->toChar(false), ' ');
  wideRead.read(*bare, false);
  EXPECT_EQ(wideRead.getDefaultValue()->toWChar(false), u' ');
}

// Which originator each text kind gives the default it sets and the announcement of a read.
TEST(CharParameterTest, ReadAnnouncesWithTheOriginatorsOfEachKind) {
  // For each kind, whether the default set by a read and the read's announcement carry the
  // instance id or undefinedIid as originator.
  struct Case {
    const char* kind;
    SmartPointer<Parameter> parameter;
    bool defaultFromInstance;
    bool announcedFromInstance;
  };
  const Case cases[] = {
      {"String",
       SmartPointer<Parameter>(new StringParameter(u"c", u"C", true, true, u"", u"", u"", "x", 5, false, keep,
                                                   SmartPointer<Array>())),
       false, true},
      {"WString",
       SmartPointer<Parameter>(new WStringParameter(u"c", u"C", true, true, u"", u"", u"", u"x", 5, false, keep,
                                                    SmartPointer<Array>())),
       true, true},
      {"Char", narrowParameter('x', keep), false, true},
      {"WChar", wideParameter(u'x', keep), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const SmartPointer<Array> stored = c.parameter->toArray();
    const Iid instance = c.parameter->getInstanceId();
    ChangeLog log(*c.parameter);
    // A read without announcing still logs the default it sets; with announcing it logs the
    // default again and then one more entry for the read.
    c.parameter->read(*stored, false);
    EXPECT_EQ(log.texts, std::vector<std::string>{"-1|c|default|||"});
    c.parameter->read(*stored, true);
    EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|c|default|||", "-1|c|default|||", "-1|c||||"}));
    ASSERT_EQ(log.originators.size(), 3u);
    // Only the WString kind gives its default the instance id, all kinds but WChar give the
    // announcement the instance id, and the sender is the instance for every kind.
    EXPECT_EQ(log.originators[1], c.defaultFromInstance ? instance : undefinedIid);
    EXPECT_EQ(log.originators[2], c.announcedFromInstance ? instance : undefinedIid);
    EXPECT_EQ(log.senders[2], instance);
  }
}

}  // namespace
}  // namespace zor::base
