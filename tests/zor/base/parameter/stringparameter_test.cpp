/*
 * Tests the narrow and the wide string parameter through one table of kinds. Edit text is checked
 * against a value list, cut to a limit counted in UTF-16 units, case-mapped regardless of the
 * process locale and trimmed. A change of limit or case rule brings the stored default into the
 * rules and announces each change. A check on a values array rewrites a member only when the rules
 * change it. The stored-form tests write a parameter to an array and read it back, then cover
 * missing keys, a bad trimmer and a failed read, which must leave the parameter as it was.
 */
#include "zor/base/parameter/stringparameter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arraychanges.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/record/reference.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::raised;

// Short names for the no-limit value and the three case rules used in the case tables.
constexpr std::uint32_t noLimit = StringParameterBase::noLimit;
constexpr std::int32_t keep = CharacterCaseProperty::Keep;
constexpr std::int32_t upper = CharacterCaseProperty::Upper;
constexpr std::int32_t lower = CharacterCaseProperty::Lower;

// U+10400 and U+10428: a capital and a small letter beyond U+FFFF, which keep their case.
const WString capital = u"\U00010400";
const WString small = u"\U00010428";

// The narrow and the wide kind behind one interface: the member "text" is read and written as wide
// text (the narrow one as UTF-8).
struct Kind {
  const char* name;
  // Builds a parameter of this kind with the given default, limit and case rule, always with
  // identifier text and no value list.
  std::function<SmartPointer<StringParameterBase>(const WString& defaultText, std::uint32_t limit, std::int32_t rule)>
      make;
  std::function<void(Array&, const WString&)> addMember;
  std::function<WString(const Array&)> member;
  // Reads the default back as wide text and checks that it is kept in this kind's own value type.
  std::function<WString(const StringParameterBase&)> defaultText;
  // The class record expected in exceptions raised by this kind.
  const ClassRecord* cls;
};

const std::vector<Kind>& kinds() {
  // Built once and shared by every test; the narrow kind converts at each boundary, so one set of
  // wide expectations serves both kinds.
  static const std::vector<Kind> all = {
      {"String",
       [](const WString& text, std::uint32_t limit, std::int32_t rule) {
         return SmartPointer<StringParameterBase>(new StringParameter(u"text", u"Text", true, true, u"", u"", u"",
                                                                      StringConverter::toString(text), limit, false,
                                                                      rule, SmartPointer<Array>()));
       },
       [](Array& values, const WString& text) { values.addString(u"text", StringConverter::toString(text), noNotification); },
       [](const Array& values) {
         // Also checks that the member was written back as a narrow string, not as some other
         // type.
         EXPECT_EQ(values.getType(0), ValueEnum::String);
         return StringConverter::toWString(values.getString(0));
       },
       [](const StringParameterBase& parameter) {
         EXPECT_EQ(parameter.getDefaultValue()->getType(), ValueEnum::String);
         std::string text;
         return StringConverter::toWString(parameter.getDefaultValue()->toString(text));
       },
       &CLS_StringParameter},
      {"WString",
       [](const WString& text, std::uint32_t limit, std::int32_t rule) {
         return SmartPointer<StringParameterBase>(new WStringParameter(u"text", u"Text", true, true, u"", u"", u"",
                                                                       text, limit, false, rule, SmartPointer<Array>()));
       },
       [](Array& values, const WString& text) { values.addWString(u"text", text, noNotification); },
       [](const Array& values) {
         EXPECT_EQ(values.getType(0), ValueEnum::WString);
         return values.getWString(0);
       },
       [](const StringParameterBase& parameter) {
         EXPECT_EQ(parameter.getDefaultValue()->getType(), ValueEnum::WString);
         WString text;
         return parameter.getDefaultValue()->toWString(text);
       },
       &CLS_WStringParameter},
  };
  return all;
}

// The process locale switched, where the machine has one of the names, for the scope: case mapping
// must not follow it (Turkish maps i to a dotted capital).
class LocaleScope {
 public:
  // Takes the first name the machine accepts; if none is accepted the locale stays as it was and
  // the tests still run.
  explicit LocaleScope(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (std::setlocale(LC_ALL, name) != nullptr) return;
    }
  }
  // Restores C, not the locale that was active before the scope.
  ~LocaleScope() { std::setlocale(LC_ALL, "C"); }
};

// --- Edit text ----------------------------------------------------------------------------------------

TEST(StringParameterTest, EditTextIsCheckedCutAndCased) {
  struct Case {
    std::uint32_t limit;
    std::int32_t rule;
    WString text;
    std::int32_t code;  // with validation
    WString stored;     // without validation
  };
  // Example: limit 3 with upper on a, the pair and b gives A (one unit) plus the pair (two units),
  // so b is cut: TooBig with validation, A plus the pair without. Limit 0 rejects any non-empty
  // text and stores an empty string.
  const std::vector<Case> cases = {
      {5, keep, u"abcdefg", Parameter::TooBig, u"abcde"},
      {5, keep, u"abcde", Parameter::Valid, u"abcde"},
      {noLimit, keep, WString(100000, u'x'), Parameter::Valid, WString(100000, u'x')},
      {0, keep, u"a", Parameter::TooBig, u""},
      {3, upper, u"\u00e4bi", Parameter::Valid, u"\u00c4BI"},
      {2, lower, u"\u00c4BC", Parameter::TooBig, u"\u00e4b"},
      {noLimit, keep, u"MiXed \u00e4", Parameter::Valid, u"MiXed \u00e4"},
      // A character beyond U+FFFF counts two units, is never split, and keeps its case.
      {2, keep, u"a" + small, Parameter::TooBig, u"a"},
      {3, upper, u"a" + small + u"b", Parameter::TooBig, u"A" + small},
      {2, upper, small, Parameter::Valid, small},
      {2, lower, capital, Parameter::Valid, capital},
  };
  LocaleScope turkish({"tr_TR.UTF-8", "tr_TR.utf8", "de_DE.UTF-8", "C.UTF-8"});
  for (const Kind& kind : kinds()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + StringConverter::toString(c.text.substr(0, 20)));
      SmartPointer<StringParameterBase> parameter = kind.make(u"", c.limit, c.rule);
      SmartPointer<Array> values = newArray();
      kind.addMember(*values, u"before");
      // With validation a failing code leaves the member at before; without validation the text is
      // always accepted after cutting and casing.
      EXPECT_EQ(parameter->wstringToEditValue(c.text, *values, 0, true, caller), c.code);
      EXPECT_EQ(kind.member(*values), c.code == Parameter::Valid ? c.stored : u"before");
      EXPECT_EQ(parameter->wstringToEditValue(c.text, *values, 0, false, caller), Parameter::Valid);
      EXPECT_EQ(kind.member(*values), c.stored);

      // A member stored past the rules is shown as if it had been entered.
      SmartPointer<Array> stored = newArray();
      kind.addMember(*stored, c.text);
      // Display applies the same cut and case to a stored member, while the array itself keeps the
      // raw text.
      EXPECT_EQ(parameter->editValueToWString(*stored, 0), c.stored);
      EXPECT_EQ(kind.member(*stored), c.text);
    }
  }
}

// The value list is checked before the limit: Other is rejected outright, while the listed Long
// choice passes and is then cut to the 3-unit limit.
TEST(StringParameterTest, ValidationGoesThroughTheValueListWhenThereIsOne) {
  SmartPointer<Array> list = newArray();
  list->addWString(u"Long choice", u"Long choice", noNotification);
  WStringParameter parameter(u"text", u"Text", true, true, u"", u"", u"", u"", 3, false, keep, list);
  SmartPointer<Array> values = newArray();
  values->addWString(u"text", u"", noNotification);
  EXPECT_EQ(parameter.wstringToEditValue(u"Other", *values, 0, true, caller), Parameter::NotInValueList);
  EXPECT_EQ(parameter.wstringToEditValue(u"Long choice", *values, 0, true, caller), Parameter::Valid);
  EXPECT_EQ(values->getWString(0), u"Lon");
}

TEST(StringParameterTest, ValidationMessage) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    SmartPointer<StringParameterBase> parameter = kind.make(u"", 5, keep);
    WString text;
    ValidationMessageRecord record{};
    // TooBig is the one code with a message; it names the limit and fills the shared parameter
    // message record.
    parameter->getEditValueValidationMessage(Parameter::TooBig, text, record);
    EXPECT_EQ(text, u"The length of the string exceeds the maximum of 5 characters.");
    EXPECT_EQ(record, parameterMessageRecord);

    // Each of these codes raises an invalid-argument exception naming this kind's class and the
    // message function.
    for (std::int32_t code : {0, 1, 3, 5}) {
      const std::optional<Exception> failure =
          raised([&] { parameter->getEditValueValidationMessage(code, text, record); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), &MSG_InvalidArgument);
      EXPECT_EQ(failure->getReasonText(), u"Invalid argument.");
      EXPECT_EQ(failure->getFunction(), &FNC_getValidationMessage);
      EXPECT_EQ(failure->getClass(), kind.cls);
    }
  }
}

// Trimming strips the edit text before case and limit apply; checkValues cases the stored member
// but does not trim it.
TEST(StringParameterTest, TrimmingAppliesToEditTextOnly) {
  WStringParameter parameter(u"text", u"Text", true, true, u"", u"", u"", u"", noLimit, false, upper,
                             SmartPointer<Array>());
  parameter.setTrimming(WStringTrimmer(true, true, u' '));
  SmartPointer<Array> values = newArray();
  values->addWString(u"text", u"  x  ", noNotification);
  EXPECT_EQ(parameter.editValueToWString(*values, 0), u"X");
  parameter.checkValues(*values, caller);
  EXPECT_EQ(values->getWString(0), u"  X  ");
  EXPECT_EQ(parameter.wstringToEditValue(u"  y  ", *values, 0, false, caller), Parameter::Valid);
  EXPECT_EQ(values->getWString(0), u"Y");

  // Trimming comes before the limit: the blanks do not count.
  parameter.setLimit(1, noNotification);
  // With limit 1 the padded text still fits, since trimming leaves one character.
  EXPECT_EQ(parameter.wstringToEditValue(u"  z  ", *values, 0, false, caller), Parameter::Valid);
  EXPECT_EQ(values->getWString(0), u"Z");

  // Trailing only: leading dots stay, and text made only of the trim character becomes empty.
  WStringTrimmer trailingDots(true, false, u'.');
  EXPECT_EQ(trailingDots.trim(u"..a.."), u"..a");
  EXPECT_EQ(trailingDots.trim(u"...."), u"");
  // A default trimmer is inactive and returns the text unchanged.
  EXPECT_FALSE(WStringTrimmer().isActive());
  EXPECT_EQ(WStringTrimmer().trim(u" a "), u" a ");
}

// --- Rules on the default and the stored member ----------------------------------------------------------

TEST(StringParameterTest, LimitChangesCutTheDefault) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    // Four characters but five units, since the capital is a surrogate pair.
    SmartPointer<StringParameterBase> parameter = kind.make(u"\u00e4bc" + capital, noLimit, keep);
    ChangeLog log(*parameter);
    // Limit 4 cannot keep the pair, so the default is cut to three units; the limit change is
    // logged with the caller, then the default change with an undefined originator.
    parameter->setLimit(4, caller);
    EXPECT_EQ(kind.defaultText(*parameter), u"\u00e4bc");
    EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|text|limit|||", "-1|text|default|||"}));
    EXPECT_EQ(log.originators, (std::vector<Iid>{caller, undefinedIid}));

    // Raising the limit, or setting the same one, changes nothing stored.
    log.texts.clear();
    parameter->setLimit(4, caller);
    EXPECT_TRUE(log.texts.empty());
    // Raising the limit logs only the limit; the cut default is not restored.
    parameter->setLimit(10, caller);
    EXPECT_EQ(parameter->getLimit(), 10u);
    EXPECT_EQ(kind.defaultText(*parameter), u"\u00e4bc");
    EXPECT_EQ(log.texts, std::vector<std::string>{"-1|text|limit|||"});
  }
}

TEST(StringParameterTest, CaseRuleChangesTheDefault) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    SmartPointer<StringParameterBase> parameter = kind.make(u"Gr\u00fc\u00dfe", noLimit, keep);
    ChangeLog log(*parameter);
    // The default is recased first, so its change is logged before the rule change, both with the
    // caller.
    parameter->setCharacterCase(upper, caller);
    // The sharp s has no single-character capital: it stays.
    EXPECT_EQ(kind.defaultText(*parameter), u"GR\u00dc\u00dfE");
    EXPECT_EQ(log.texts, (std::vector<std::string>{"-1|text|default|||", "-1|text|characterCase|||"}));
    EXPECT_EQ(log.originators, (std::vector<Iid>{caller, caller}));

    log.texts.clear();
    // Setting the same rule again logs nothing.
    parameter->setCharacterCase(upper, caller);
    EXPECT_TRUE(log.texts.empty());
    // Keep changes no text but is announced.
    parameter->setCharacterCase(keep, caller);
    EXPECT_EQ(log.texts, std::vector<std::string>{"-1|text|characterCase|||"});

    log.texts.clear();
    parameter->setPasswordMode(true, caller);
    // The repeated identical call logs nothing, leaving one passwordMode entry.
    parameter->setPasswordMode(true, caller);
    EXPECT_TRUE(parameter->isPasswordMode());
    EXPECT_EQ(log.texts, std::vector<std::string>{"-1|text|passwordMode|||"});
  }
}

TEST(StringParameterTest, CheckValuesWritesOnlyAChangedMember) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    SmartPointer<StringParameterBase> parameter = kind.make(u"", 4, lower);
    SmartPointer<Array> values = newArray();
    // Limit 4 with lower: the member is cut to four units and lowered, giving mixe.
    kind.addMember(*values, u"MiXed \u00c4");
    Recorder recorder(*values);
    // One change on member 0, with the caller as originator.
    parameter->checkValues(*values, caller);
    EXPECT_EQ(kind.member(*values), u"mixe");
    EXPECT_EQ(recorder.texts, std::vector<std::string>{"Value 0 text @text"});
    EXPECT_EQ(recorder.changes[0]->getOriginator(), caller);

    recorder.texts.clear();
    // The member already keeps the rules, so the second check writes nothing.
    parameter->checkValues(*values, caller);
    EXPECT_TRUE(recorder.texts.empty());

    // A member of another type is first converted by the base check.
    SmartPointer<Array> number = newArray();
    // 12345 is converted to text first, then the limit of 4 cuts it to 1234.
    number->addInt(u"text", 12345, noNotification);
    parameter->checkValues(*number, caller);
    EXPECT_EQ(kind.member(*number), u"1234");

    // A reference stays a reference.
    SmartPointer<Array> reference = newArray();
    reference->addReference(u"text", Reference(), noNotification);
    parameter->checkValues(*reference, caller);
    EXPECT_EQ(reference->getType(0), ValueEnum::Reference);
  }
}

// --- Stored form ---------------------------------------------------------------------------------------------

std::vector<std::string> keysOf(const Array& array) {
  // Lists member ids in array order, so tests compare both the key set and its order.
  std::vector<std::string> keys;
  for (std::uint32_t i = 0; i < array.size(); ++i) keys.push_back(StringConverter::toString(array.getId(i)));
  return keys;
}

// Keys every parameter writes; the string kinds append their own after these.
const std::vector<std::string> parameterKeys = {"identifier", "name",  "editable",
                                                "visible",    "description", "help",
                                                "owner",      "transferableDataBehavior", "detailOption",
                                                "default"};

// Joins two key lists; a is taken by value, so the caller's list is not changed.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StringParameterTest, StoredFormAndBack) {
  // Not editable, limit 3, password mode on, rule upper, and a default given outside the rules.
  StringParameter narrow(u"name", u"Name", false, true, u"d", u"h", u"o", "\xC3\xA4" "bc", 3, true, upper,
                         SmartPointer<Array>());
  const SmartPointer<Array> stored = narrow.toArray();
  EXPECT_EQ(stored->getIdentity(), classid::StringParameter);
  EXPECT_EQ(keysOf(*stored), (parameterKeys + std::vector<std::string>{"characterCase", "limit", "passwordMode"}));
  EXPECT_EQ(stored->getType(u"characterCase"), ValueEnum::Int);
  EXPECT_EQ(stored->getType(u"limit"), ValueEnum::UInt);
  EXPECT_EQ(stored->getType(u"passwordMode"), ValueEnum::Bool);

  // As the class factory makes it.
  StringParameter read(u"", u"", true, true, u"", u"", u"", "", noLimit, false, keep, SmartPointer<Array>());
  // A non-notifying read replaces each field from the array.
  read.read(*stored, false);
  EXPECT_EQ(read.getIdentifier(), u"name");
  EXPECT_FALSE(read.isEditable());
  EXPECT_EQ(read.getLimit(), 3u);
  EXPECT_TRUE(read.isPasswordMode());
  EXPECT_EQ(read.getCharacterCase(), upper);
  // The constructor stored the default as given; the read brought it into the rules.
  std::string text;
  EXPECT_EQ(read.getDefaultValue()->toString(text), "\xC3\x84" "BC");
  // Writing the read parameter back yields the same keys in the same order.
  EXPECT_EQ(keysOf(*read.toArray()), keysOf(*stored));

  // Limit 2 with lower: the default x plus a pair is three units, so the read must cut it.
  WStringParameter wide(u"name", u"Name", true, false, u"", u"", u"", u"x" + capital, 2, false, lower,
                        SmartPointer<Array>());
  wide.setTrimming(WStringTrimmer(true, false, u'.'));
  const SmartPointer<Array> wideStored = wide.toArray();
  EXPECT_EQ(wideStored->getIdentity(), classid::WStringParameter);
  EXPECT_EQ(keysOf(*wideStored),
            (parameterKeys + std::vector<std::string>{"characterCase", "limit", "passwordMode", "trimming"}));
  // The trimmer is kept as a nested array whose character is stored as one wide char.
  EXPECT_EQ(keysOf(*wideStored->getArray(u"trimming")), (std::vector<std::string>{"trailing", "leading", "what"}));
  EXPECT_EQ(wideStored->getArray(u"trimming")->getType(u"what"), ValueEnum::WChar);

  WStringParameter wideRead(u"", u"", true, true, u"", u"", u"", u"", noLimit, false, keep, SmartPointer<Array>());
  wideRead.read(*wideStored, false);
  EXPECT_FALSE(wideRead.isVisible());
  EXPECT_EQ(wideRead.getLimit(), 2u);
  EXPECT_EQ(wideRead.getCharacterCase(), lower);
  EXPECT_TRUE(wideRead.getTrimming().isTrailing());
  EXPECT_FALSE(wideRead.getTrimming().isLeading());
  EXPECT_EQ(wideRead.getTrimming().getWhat(), u'.');
  // The pair does not fit into two units.
  WString wideText;
  EXPECT_EQ(wideRead.getDefaultValue()->toWString(wideText), u"x");

  // Copies keep the rules and the trimmer.
  const SmartPointer<Storable> copied = wideRead.clone();
  auto* copy = dynamic_cast<WStringParameter*>(copied.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getLimit(), 2u);
  EXPECT_EQ(copy->getCharacterCase(), lower);
  EXPECT_EQ(copy->getTrimming().getWhat(), u'.');
  // A clone gets its own instance id.
  EXPECT_NE(copy->getInstanceId(), wideRead.getInstanceId());
}

TEST(StringParameterTest, ReadTakesDefaultsForMissingKeys) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    // Only the identifier: no default, no rules, no trimming.
    SmartPointer<Array> stored = newArray();
    stored->addWString(u"identifier", u"text", noNotification);
    // Starts with a default, limit 2, rule upper and password mode, so each reset on read is
    // visible.
    SmartPointer<StringParameterBase> read = kind.make(u"old", 2, upper);
    read->setPasswordMode(true, noNotification);
    read->read(*stored, false);
    EXPECT_EQ(read->getLimit(), noLimit);
    EXPECT_FALSE(read->isPasswordMode());
    EXPECT_EQ(read->getCharacterCase(), keep);
    EXPECT_EQ(kind.defaultText(*read), u"");

    // A rule of 3 or more reads as keep.
    stored->addInt(u"characterCase", 7, noNotification);
    read->read(*stored, false);
    EXPECT_EQ(read->getCharacterCase(), keep);
  }

  // Without a trimmer array the trimmer is the default one.
  WStringParameter wide(u"", u"", true, true, u"", u"", u"", u"", noLimit, false, keep, SmartPointer<Array>());
  wide.setTrimming(WStringTrimmer(true, true, u'x'));
  // With the trimming key removed, the read falls back to the default trimmer, not the one set
  // before.
  SmartPointer<Array> stored = wide.toArray();
  stored->remove(u"trimming", noNotification);
  wide.read(*stored, false);
  EXPECT_FALSE(wide.getTrimming().isActive());
  EXPECT_EQ(wide.getTrimming().getWhat(), u' ');
}

// A trimmer array needs all three keys: a missing one fails the read, which changes nothing.
TEST(StringParameterTest, ATrimmerWithoutOneOfItsKeysFailsTheRead) {
  // Each pass removes one trimmer key; the trimmer and limit are changed after writing, so any
  // partly applied read would show.
  for (const WString missing : {u"trailing", u"leading", u"what"}) {
    SCOPED_TRACE(StringConverter::toString(missing));
    WStringParameter wide(u"", u"", true, true, u"", u"", u"", u"", noLimit, false, keep, SmartPointer<Array>());
    wide.setTrimming(WStringTrimmer(false, true, u'x'));
    SmartPointer<Array> stored = wide.toArray();
    stored->getArray(u"trimming")->remove(missing, noNotification);
    wide.setTrimming(WStringTrimmer(true, false, u'-'));
    wide.setLimit(3, noNotification);
    std::optional<Exception> failure = raised([&] { wide.read(*stored, false); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_ItemNotFound);
    EXPECT_EQ(failure->getReasonText(), u"\uE000Item '" + missing + u"' not found.");
    // Trimmer and limit keep the values set after writing, so nothing from the array was applied.
    EXPECT_TRUE(wide.getTrimming().isTrailing());
    EXPECT_FALSE(wide.getTrimming().isLeading());
    EXPECT_EQ(wide.getTrimming().getWhat(), u'-');
    EXPECT_EQ(wide.getLimit(), 3u);
  }
}

TEST(StringParameterTest, ReadWithoutDefaultTakesTheFirstListEntry) {
  SmartPointer<Array> list = newArray();
  list->addWString(u"Lower", u"lower", noNotification);
  WStringParameter parameter(u"text", u"Text", true, true, u"", u"", u"", u"", noLimit, false, upper, list);
  SmartPointer<Array> stored = parameter.toArray();
  // Without a stored default the read takes the first value-list entry and cases it by the upper
  // rule.
  stored->remove(u"default", noNotification);
  parameter.read(*stored, false);
  WString text;
  EXPECT_EQ(parameter.getDefaultValue()->toWString(text), u"LOWER");
}

TEST(StringParameterTest, FailedReadLeavesTheParameter) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    SmartPointer<StringParameterBase> parameter = kind.make(u"abc", 5, upper);
    SmartPointer<Array> stored = parameter->toArray();
    // A changed identifier plus a limit that is not a number: the read must raise and leave both
    // the identifier and the limit as they were.
    stored->setWString(stored->getIndex(u"identifier"), u"changed", noNotification);
    stored->setWString(stored->getIndex(u"limit"), u"many", noNotification);
    EXPECT_TRUE(raised([&] { parameter->read(*stored, true); }).has_value());
    EXPECT_EQ(parameter->getIdentifier(), u"text");
    EXPECT_EQ(parameter->getLimit(), 5u);
  }
}

}  // namespace
}  // namespace zor::base
