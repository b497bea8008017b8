/*
 * Tests LogArguments and LogItem. It covers how arguments are marked and substituted into reason
 * texts, and how item fields become texts, names and a multi-line dump. It also checks how copies
 * behave, and how items and LogCondition trees filter other items. Number arguments carry the
 * untranslated mark, kept here in M, so translation leaves them alone, while plain texts are
 * translated when formatted. Placeholders have the form [%n|label] with n counted from 1, and text
 * that does not parse is left as written. Tests that depend on translations call resetLanguage
 * first, because the translation table is global.
 */
#include <gtest/gtest.h>

#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/records.h"
#include "zor/translate.h"

namespace zor {
namespace {

// The mark put before texts that must not be translated.
const WString M = untranslatedMark();

// Arguments with any number of values (LogArguments takes at most six).
class ManyArguments : public LogArgumentsBase {
 public:
  explicit ManyArguments(std::size_t count) {
    // Argument i is "a" followed by the last digit of i, so the twelfth is "a2".
    for (std::size_t i = 1; i <= count; ++i) values_.push_back(u"a" + WString(1, char16_t(u'0' + i % 10)));
  }
  std::size_t size() const override { return values_.size(); }
  // at throws std::out_of_range for an index past the end.
  WString getArgument(std::size_t index) const override { return values_.at(index); }
  ManyArguments* deepCopy() const override { return new ManyArguments(*this); }

 private:
  std::vector<WString> values_;
};

TEST(LogArguments, NumbersAreMarkedTextsAreKept) {
  LogArguments arguments(u"text", 7, -12, std::uint32_t(0xFFFFFFFF));
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments.getArgument(0), u"text");
  EXPECT_EQ(arguments.getArgument(1), M + u"7");
  EXPECT_EQ(arguments.getArgument(2), M + u"-12");
  EXPECT_EQ(arguments.getArgument(3), M + u"-1");  // numbers are signed 32-bit
}

TEST(LogArguments, PlaceholderFormatting) {
  resetLanguage();
  LogArguments one(7);
  struct Case {
    const char16_t* text;
    const char16_t* expected;
  };
  // Only a complete [%n|label], with n from 1 to the argument count, is replaced; a missing, zero,
  // too large or unterminated number, a missing bar or a second bar leaves the text as written. A
  // [ that is cut off by another [ stays as text, and scanning resumes at that [: "[%1|a[%1|b]"
  // gives "[%1|a7" and "[[%1|x]" gives "[7".
  const Case cases[] = {
      {u"Invalid factory ID ([%1|Factory ID]).", u"Invalid factory ID (7)."},
      {u"[%2|x]", u"[%2|x]"},
      {u"[%|x]", u"[%|x]"},
      {u"[%0|x]", u"[%0|x]"},
      {u"[%10|x]", u"[%10|x]"},
      {u"[%1x]", u"[%1x]"},
      {u"[x", u"[x"},
      {u"[[%1|x]", u"[7"},
      {u"a[%1|b", u"a[%1|b"},
      {u"[%1|a|b]", u"[%1|a|b]"},
      {u"[%1|a[%1|b]", u"[%1|a7"},
      {u"no placeholder", u"no placeholder"},
      {u"[%1|x][%1|y]", u"77"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(one.format(c.text), c.expected) << std::string(c.text, c.text + 0);

  ManyArguments twelve(12);
  // Two-digit numbers parse, so %12 picks the twelfth argument, while %13 is past the count and
  // stays.
  EXPECT_EQ(twelve.format(u"[%12|x]"), u"a2");
  EXPECT_EQ(twelve.format(u"[%13|x]"), u"[%13|x]");
}

TEST(LogArguments, FormattingTranslatesArguments) {
  resetLanguage();
  addTranslation(u"door", u"Tuer");
  // The plain "door" is translated; the marked one is shown without its mark and untranslated.
  LogArguments arguments(u"door", M + u"door");
  EXPECT_EQ(arguments.format(u"[%1|a] [%2|b]"), u"Tuer door");
  resetLanguage();
}

TEST(LogArguments, UntranslatableTextsAreShownAsTheyAre) {
  resetLanguage();
  addTranslation(u"door", u"Tuer");
  LogArguments arguments(u"door");
  // addUntranslatable appends a marked text, even an empty one, which then formats as nothing.
  arguments.addUntranslatable(u"door");
  arguments.addUntranslatable(u"");
  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments.getArgument(1), M + u"door");
  EXPECT_EQ(arguments.getArgument(2), M);
  EXPECT_EQ(arguments.format(u"[%1|a] [%2|b] <[%3|c]>"), u"Tuer door <>");
  // A copy keeps the appended texts.
  std::unique_ptr<LogArguments> copy(arguments.deepCopy());
  EXPECT_EQ(copy->getArgument(1), M + u"door");
  resetLanguage();
}

// Builds an item with a fixed company, the Error type, file and line, so tests vary only the
// records and arguments.
LogItem makeItem(const MessageRecord* reason, const FunctionRecord* function, const ClassRecord* cls,
                 std::unique_ptr<LogArguments> arguments = nullptr) {
  return LogItem(reason, function, cls, company::Torvel, logtype::Error, std::move(arguments), nullptr, "file", 12,
                 false, {});
}

TEST(LogItem, NumberText) {
  // The number text is the marked namespace and message numbers, each padded to four digits, with
  // ? for a part that has no record; with no reason, the namespace comes from the function record.
  EXPECT_EQ(makeItem(&MSG_UnableToMakeObject, nullptr, nullptr).getNumberText(), M + u"0001.0014");
  EXPECT_EQ(makeItem(nullptr, &FNC_clone, nullptr).getNumberText(), M + u"0001.?");
  EXPECT_EQ(makeItem(nullptr, nullptr, nullptr).getNumberText(), M + u"?.?");
  static constexpr NamespaceRecord big{12345, "NS_big"};
  static constexpr MessageRecord bigMessage{99999, u"x", &big};
  // Numbers longer than four digits are printed in full.
  EXPECT_EQ(makeItem(&bigMessage, nullptr, nullptr).getNumberText(), M + u"12345.99999");
}

TEST(LogItem, RecordTexts) {
  static constexpr FunctionRecord setValue{"FNC_set_value", &NS_zor};
  static constexpr NamespaceRecord zorOs{48, "NS_zor_os"};
  static constexpr ClassRecord osClass{"CLS_File_system", &zorOs};
  LogItem item = makeItem(nullptr, &FNC_throwFatalExceptionForInvalidAutoPointer, &osClass);
  // The translated form drops the FNC_ or CLS_ prefix and turns underscores into spaces; the raw
  // form keeps the record name.
  EXPECT_EQ(item.getFunctionText(true), u"throwFatalExceptionForInvalidAutoPointer");
  EXPECT_EQ(item.getFunctionText(false), u"FNC_throwFatalExceptionForInvalidAutoPointer");
  EXPECT_EQ(makeItem(nullptr, &setValue, nullptr).getFunctionText(true), u"set value");
  EXPECT_EQ(item.getClassText(true), u"File system");
  // Without reason the namespace comes from the function record.
  EXPECT_EQ(item.getNamespaceText(false), u"NS_zor");
  EXPECT_EQ(makeItem(nullptr, nullptr, &osClass).getNamespaceText(true), u"zor os");

  // Every missing field shows N/A, with the data text marked; the count shows 1 and important
  // shows false.
  LogItem empty(nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, false, {});
  EXPECT_EQ(empty.getReasonText(), u"N/A");
  EXPECT_EQ(empty.getFunctionText(true), u"N/A");
  EXPECT_EQ(empty.getClassText(false), u"N/A");
  EXPECT_EQ(empty.getNamespaceText(false), u"N/A");
  EXPECT_EQ(empty.getFileText(), u"N/A");
  EXPECT_EQ(empty.getLineText(), u"N/A");
  EXPECT_EQ(empty.getDataText(), M + u"N/A");
  EXPECT_EQ(empty.getCountText(), u"1");
  EXPECT_EQ(empty.getImportantText(), u"false");
}

TEST(LogItem, CompanyAndTypeNames) {
  const std::pair<std::int32_t, const char16_t*> companies[] = {
      {0, u"Default"}, {1, u"Torvel"}, {2, u"PDFlib"}, {3, u"Unknown"}, {-1, u"Unknown"}};
  for (auto [value, name] : companies) EXPECT_EQ(LogItemBase::companyName(value), name) << value;
  // Types 2, 3, 9, 10 and 11 come back marked, so they stay untranslated, and values outside 0 to
  // 11 give Unknown.
  const std::pair<std::int32_t, WString> types[] = {
      {0, u"Undefined"},  {1, u"Info"},        {2, M + u"Trace"},           {3, M + u"Developer only"},
      {4, u"Warning"},    {5, u"Failure"},     {6, u"Error"},               {7, u"Fatal Error"},
      {8, u"Internal Error"}, {9, M + u"Jump"}, {10, M + u"Profile"},       {11, M + u"Debug only"},
      {12, u"Unknown"},   {-1, u"Unknown"}};
  for (const auto& [value, name] : types) EXPECT_EQ(LogItemBase::logTypeName(value), name) << value;
}

TEST(LogItem, ReasonTextIsFormattedOnlyWithArguments) {
  resetLanguage();
  // Without arguments the reason stays the marked raw template; with arguments its placeholders
  // are filled.
  EXPECT_EQ(makeItem(&MSG_InvalidFactoryId, nullptr, nullptr).getReasonText(),
            u"\uE000Invalid factory ID ([%1|Factory ID]).");
  EXPECT_EQ(makeItem(&MSG_InvalidFactoryId, nullptr, nullptr, makeArguments(7)).getReasonText(),
            M + u"Invalid factory ID (7).");
}

// Drops the time line from a dump so the rest compares exactly; every line, the last included,
// must end in \r\n.
WString withoutTimeLine(const WString& dump) {
  WString out;
  std::size_t from = 0;
  while (from < dump.size()) {
    std::size_t end = dump.find(u"\r\n", from);
    // end + 2 keeps the line's own \r\n in the copied line.
    WString line = dump.substr(from, end + 2 - from);
    if (line.find(u"  Time....... ") == WString::npos) out += line;
    from = end + 2;
  }
  return out;
}

TEST(LogItem, DumpWithChainedCause) {
  resetLanguage();
  Exception cause(&MSG_InvalidFactoryId, &FNC_make, &CLS_GlobalObjectFactory, company::Torvel, logtype::Error,
                  makeArguments(7), nullptr, "globalobjectfactory", 42, false, {});
  // inner takes its company and type from cause; outer takes function, class and company from
  // inner, while its file, line and data stay N/A.
  Exception inner(cause, &MSG_NullPointer, &FNC_clone, &CLS_Cloneable, 0, 0, nullptr,
                  std::make_unique<LogDataWString>(u"some data"), "cloneable", 23, true, u"a comment");
  Exception outer(inner, &MSG_UnexpectedException, nullptr, nullptr, 0, logtype::Warning, nullptr, nullptr,
                  nullptr, 0, false, {});

  // Each cause in the chain appears at one extra indent level rather than nested deeper, and a
  // Comment line appears only when a comment is set.
  const WString expected =
      u"Exception\r\n"
      u"  Number..... 0001.9999\r\n"
      u"  Reason..... Unexpected exception.\r\n"
      u"  Function... FNC_clone\r\n"
      u"  Class...... CLS_Cloneable\r\n"
      u"  Namespace.. NS_zor\r\n"
      u"  Company.... Torvel\r\n"
      u"  Type....... Warning\r\n"
      u"  File....... N/A\r\n"
      u"  Line....... N/A\r\n"
      u"  Count...... 1\r\n"
      u"  Important.. false\r\n"
      u"  Data....... N/A\r\n"
      u"    Exception\r\n"
      u"      Number..... 0001.0004\r\n"
      u"      Reason..... Null pointer.\r\n"
      u"      Function... FNC_clone\r\n"
      u"      Class...... CLS_Cloneable\r\n"
      u"      Namespace.. NS_zor\r\n"
      u"      Company.... Torvel\r\n"
      u"      Type....... Error\r\n"
      u"      File....... cloneable\r\n"
      u"      Line....... 23\r\n"
      u"      Count...... 1\r\n"
      u"      Important.. true\r\n"
      u"      Comment.... a comment\r\n"
      u"      Data....... some data\r\n"
      u"    Exception\r\n"
      u"      Number..... 0001.0003\r\n"
      u"      Reason..... Invalid factory ID (7).\r\n"
      u"      Function... FNC_make\r\n"
      u"      Class...... CLS_GlobalObjectFactory\r\n"
      u"      Namespace.. NS_zor\r\n"
      u"      Company.... Torvel\r\n"
      u"      Type....... Error\r\n"
      u"      File....... globalobjectfactory\r\n"
      u"      Line....... 42\r\n"
      u"      Count...... 1\r\n"
      u"      Important.. false\r\n"
      u"      Data....... N/A\r\n";
  EXPECT_EQ(withoutTimeLine(outer.toString()), expected);
  // The time line is there, under TZ=UTC in the C locale.
  EXPECT_NE(outer.toString().find(u"\r\n  Time....... "), WString::npos);
}

TEST(LogItem, CopiesAreDeep) {
  Exception cause(&MSG_NullPointer, &FNC_clone, &CLS_Cloneable, 1, 6, nullptr, nullptr, "c", 1, false, {});
  // Copy construction, assignment and self-assignment must each own their arguments, data and
  // cause.
  auto original = std::make_unique<LogItem>(cause, &MSG_WrongFormat, nullptr, nullptr, 1, 6, makeArguments(u"x"),
                                            std::make_unique<LogDataWString>(u"d"), "f", 2, true, u"c");
  LogItem copy(*original);
  LogItem assigned(nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, false, {});
  assigned = *original;
  const LogItem& self = assigned;
  // Self-assignment must leave the item intact.
  assigned = self;
  // Deleting the original shows that copy and assigned do not share its parts.
  original.reset();
  for (const LogItem* item : {&copy, &assigned}) {
    EXPECT_EQ(item->getReason(), &MSG_WrongFormat);
    EXPECT_EQ(item->getArguments()->getArgument(0), u"x");
    EXPECT_EQ(item->getData()->getText(), u"d");
    EXPECT_EQ(item->getComment(), u"c");
    EXPECT_TRUE(item->isImportant());
    ASSERT_NE(item->getCause(), nullptr);
    EXPECT_EQ(item->getCause()->getClassId(), classid::Exception);
    EXPECT_EQ(item->getCause()->getReason(), &MSG_NullPointer);
  }
}

TEST(LogItem, Filters) {
  LogItem item = makeItem(&MSG_Assert, &FNC_handleError, &CLS_GLOBAL);
  static constexpr FunctionRecord otherCase{"fnc_HANDLEERROR", &NS_zor};
  // matches needs every given filter to equal the item's field, with null or zero meaning no
  // filter, so an all-empty filter matches; matchesAny needs at least one given filter to match,
  // so an all-empty filter fails.
  EXPECT_TRUE(item.matches(nullptr, nullptr, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(item.matchesAny(nullptr, nullptr, nullptr, nullptr, 0, 0));
  // The function filter's name is compared without regard to case.
  EXPECT_TRUE(item.matches(&MSG_Assert, &otherCase, &CLS_GLOBAL, &NS_zor, company::Torvel, logtype::Error));
  EXPECT_FALSE(item.matches(&MSG_Assert, &FNC_clone, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(item.matches(nullptr, nullptr, nullptr, nullptr, 0, logtype::Warning));
  EXPECT_TRUE(item.matchesAny(&MSG_NullPointer, &FNC_clone, nullptr, nullptr, 0, logtype::Error));
  EXPECT_FALSE(item.matchesAny(&MSG_NullPointer, &FNC_clone, &CLS_Log, nullptr, company::PDFlib, 0));

  LogItem noRecords(nullptr, nullptr, nullptr, 1, 6, nullptr, nullptr, nullptr, 0, false, {});
  // A record filter fails against an item that has no such record.
  EXPECT_FALSE(noRecords.matches(&MSG_Assert, nullptr, nullptr, nullptr, 0, 0));
  // matchesItem uses the argument as the filter: noRecords gives only company and type, which item
  // shares, while item's records are absent from noRecords.
  EXPECT_TRUE(item.matchesItem(noRecords));
  EXPECT_FALSE(noRecords.matchesItem(item));
}

TEST(LogCondition, AllAndAny) {
  LogItem assertItem = makeItem(&MSG_Assert, &FNC_handleError, &CLS_GLOBAL);
  LogItem other = makeItem(&MSG_NullPointer, &FNC_clone, &CLS_Cloneable);
  // An empty All condition matches everything, while an empty Any condition and the unknown mode 3
  // match nothing.
  EXPECT_TRUE(LogCondition(LogCondition::All).matches(assertItem));
  EXPECT_FALSE(LogCondition(LogCondition::Any).matches(assertItem));
  EXPECT_FALSE(LogCondition(3).matches(assertItem));

  // Any matches when one of its items or sub-conditions matches, and the All sub-condition needs
  // both of its items.
  LogCondition any(LogCondition::Any);
  any.addItem(makeItem(&MSG_Assert, nullptr, nullptr));
  auto sub = std::make_unique<LogCondition>(LogCondition::All);
  sub->addItem(makeItem(nullptr, &FNC_clone, nullptr));
  sub->addItem(makeItem(nullptr, nullptr, &CLS_Cloneable));
  any.addCondition(std::move(sub));
  EXPECT_FALSE(any.isEmpty());
  EXPECT_TRUE(any.matches(assertItem));
  EXPECT_TRUE(any.matches(other));
  // No match: the reason differs, and the sub-condition's class filter fails against CLS_Log.
  EXPECT_FALSE(any.matches(makeItem(&MSG_WrongFormat, &FNC_clone, &CLS_Log)));
}

}  // namespace
}  // namespace zor
