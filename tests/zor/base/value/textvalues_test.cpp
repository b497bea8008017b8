/*
 * Checks StringValue and WStringValue, the narrow and wide text value types. The tests cover
 * conversion between the two widths, parsing into basic types and formatting from them, whole-text
 * writes that keep NUL units, comparison by code unit, and copies. A failed conversion must raise
 * an exception whose cause names the underlying conversion function, and the value must keep its
 * prior text.
 */
#include "zor/base/value/textvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::causeFunction;
using test::describe;
using test::narrowText;
using zor::test::raised;
using test::wideText;

TEST(TextValues, TypesAndDefaults) {
  EXPECT_EQ(StringValue().getType(), ValueEnum::String);
  EXPECT_EQ(WStringValue().getType(), ValueEnum::WString);
  EXPECT_EQ(std::u16string(StringValue().getTypeName()), u"String");
  EXPECT_EQ(std::u16string(WStringValue().getTypeName()), u"WString");
  EXPECT_FALSE(StringValue().isQuantifiable());
  EXPECT_EQ(StringValue().getFlags(), 4);
  // A derived value type starts with empty text rather than a copy of the source's text.
  EXPECT_EQ(narrowText(*StringValue("x").newDerivedValueType()), "");
  EXPECT_EQ(wideText(*WStringValue(u"x").newDerivedValueType()), u"");
}

TEST(TextValues, TextOfTheOtherWidthIsConverted) {
  // Each narrow byte sequence is paired with the wide text it must convert to and from.
  StringValue narrow("gr\xC3\xBC\xC3\x9F");
  EXPECT_EQ(wideText(narrow), u"gr\u00FC\u00DF");
  narrow.fromWString(u"\u20AC 5", false);
  EXPECT_EQ(narrowText(narrow), "\xE2\x82\xAC 5");

  WStringValue wide;
  wide.fromString("\xE2\x82\xAC", false);
  EXPECT_EQ(wideText(wide), u"\u20AC");
  EXPECT_EQ(narrowText(wide), "\xE2\x82\xAC");
  wide.fromWString(u"abc", false);
  EXPECT_EQ(wideText(wide), u"abc");

  // A refused conversion is wrapped and leaves the text.
  auto e = raised([&] { wide.fromString("\xFF", true); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromString CLS_WString base/wstring");
  EXPECT_EQ(causeFunction(*e), "FNC_mbsToWcs");
  EXPECT_EQ(wideText(wide), u"abc");
  // A lone high surrogate has no narrow form, so the narrow value keeps its previous text.
  const char16_t loneSurrogate[] = {u'a', 0xD800, 0};
  e = raised([&] { narrow.fromWString(loneSurrogate, false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_fromWString CLS_String base/string");
  EXPECT_EQ(causeFunction(*e), "FNC_wcsToMbs");
  EXPECT_EQ(narrowText(narrow), "\xE2\x82\xAC 5");
}

TEST(TextValues, ConversionsToBasicTypesParse) {
  const StringValue narrow("12x");
  // "12x" is refused with false, while with true the leading 12 is taken.
  auto e = raised([&] { narrow.toInt(false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_toInt CLS_String base/string");
  EXPECT_EQ(causeFunction(*e), "FNC_stringToInt");
  EXPECT_EQ(narrow.toInt(true), 12);

  const WStringValue wide(u"12x");
  e = raised([&] { wide.toShort(false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_toShort CLS_WString base/wstring");
  EXPECT_EQ(causeFunction(*e), "FNC_wstringToShort");
  EXPECT_EQ(wide.toShort(true), 12);

  EXPECT_TRUE(StringValue("Yes").toBool(false));
  EXPECT_FALSE(WStringValue(u"off").toBool(false));
  EXPECT_EQ(StringValue("A").toChar(false), 'A');
  EXPECT_EQ(WStringValue(u"\u263A").toWChar(false), u'\u263A');
  EXPECT_EQ(StringValue("200").toUChar(false), 200);
  EXPECT_EQ(WStringValue(u"-7").toLong(false), -7);
  EXPECT_EQ(StringValue("4294967295").toUInt(false), 4294967295u);
  EXPECT_EQ(WStringValue(u"4294967295").toULong(false), 4294967295u);
  EXPECT_EQ(StringValue("2.5").toDouble(false), 2.5);
  EXPECT_EQ(WStringValue(u"-0.25").toFloat(false), -0.25f);
  // A comma is not a decimal separator: false refuses, and true reads 2.0 from the part before it.
  for (const ValueType* value : {static_cast<const ValueType*>(new StringValue("2,5")),
                                 static_cast<const ValueType*>(new WStringValue(u"2,5"))}) {
    const std::unique_ptr<const ValueType> owned(value);
    EXPECT_TRUE(raised([&] { owned->toDouble(false); }));
    EXPECT_EQ(owned->toDouble(true), 2.0);
  }
  // 256 is above the unsigned char range of 0 to 255, so it is refused.
  e = raised([] { WStringValue(u"256").toUChar(false); });
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "6 FNC_toUChar CLS_WString base/wstring");
}

TEST(TextValues, ConversionsFromBasicTypesWriteTheirText) {
  WStringValue wide(u"old");
  wide.fromDouble(0.5, false);
  EXPECT_EQ(wideText(wide), u"0.5");
  // Passing true writes the stored double with enough digits to show that 0.1 is not exact in
  // binary.
  wide.fromDouble(0.1, true);
  EXPECT_EQ(wideText(wide), u"0.1000000000000000055511151231257827021182");
  wide.fromWChar(u'\u263A', false);
  EXPECT_EQ(wideText(wide), u"\u263A");
  wide.fromUChar(65, false);
  EXPECT_EQ(wideText(wide), u"65");

  StringValue narrow;
  narrow.fromBool(true, false);
  EXPECT_EQ(narrowText(narrow), "true");
  narrow.fromChar('A', false);
  EXPECT_EQ(narrowText(narrow), "A");
  narrow.fromWChar(u'\u00E9', false);
  EXPECT_EQ(narrowText(narrow), "\xC3\xA9");
  narrow.fromShort(-32768, false);
  EXPECT_EQ(narrowText(narrow), "-32768");
  narrow.fromInt(-1, false);
  EXPECT_EQ(narrowText(narrow), "-1");
  narrow.fromLong(70000, false);
  EXPECT_EQ(narrowText(narrow), "70000");
  narrow.fromUInt(4294967295u, false);
  EXPECT_EQ(narrowText(narrow), "4294967295");
  narrow.fromULong(1, false);
  EXPECT_EQ(narrowText(narrow), "1");
  narrow.fromFloat(1.5f, false);
  EXPECT_EQ(narrowText(narrow), "1.5");
}

TEST(TextValues, WholeTextKeepsNulUnits) {
  // The explicit length 4 keeps the embedded NUL units that a plain string constructor would cut
  // off.
  const WString text(u"a\0b\0", 4);
  WStringValue wide;
  wide.fromWholeWString(text, false);
  EXPECT_EQ(wideText(wide), text);
  StringValue narrow;
  narrow.fromWholeWString(text, false);
  EXPECT_EQ(narrowText(narrow), std::string("a\0b\0", 4));
  // A failed whole-text conversion raises MSG_CanNotConvert and leaves the earlier four units in
  // place.
  std::optional<Exception> failure = raised([&] { narrow.fromWholeWString(WString(u"\xD800"), false); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(narrowText(narrow), std::string("a\0b\0", 4));
}

TEST(TextValues, CompareByCodeUnits) {
  const std::vector<std::tuple<std::string, std::string, std::int32_t>> narrow = {
      {"abc", "abd", -2}, {"abc", "ab", 2}, {"abc", "abc", 0}, {"", "a", -2},
      {"\xC3\xA9", "z", 2},  // bytes are unsigned
  };
  // Results are -2, 0 or 2, decided by the first differing code unit or, when one text is a prefix
  // of the other, by length.
  for (const auto& [left, right, expected] : narrow) {
    EXPECT_EQ(StringValue(left).compareWith(StringValue(right)), expected) << left << " vs " << right;
  }
  const std::vector<std::tuple<std::u16string, std::u16string, std::int32_t>> wide = {
      {u"abc", u"abd", -2}, {u"ab", u"abc", -2}, {u"abc", u"abc", 0},
      {u"\xD83D\xDE00", u"\xFF21", -2},  // code units, not code points
  };
  for (const auto& [left, right, expected] : wide) {
    EXPECT_EQ(WStringValue(left).compareWith(WStringValue(right)), expected);
  }
  // Across the two types the result is -1 even though "b" sorts after "a", so a mixed comparison
  // does not order by text.
  EXPECT_EQ(StringValue("b").compareWith(WStringValue(u"a")), -1);
}

TEST(TextValues, CopiesKeepTextAndFlags) {
  WStringValue wide(u"text");
  // Flags 0x11 must survive a copy and both clone forms, whatever the clone arguments are.
  wide.setFlags(0x11);
  for (const std::unique_ptr<ValueType>& copy : {wide.copy(), wide.clone(false, false, false),
                                                 wide.clone(true, true, true)}) {
    ASSERT_NE(dynamic_cast<const WStringValue*>(copy.get()), nullptr);
    EXPECT_EQ(wideText(*copy), u"text");
    EXPECT_EQ(copy->getFlags(), 0x11);
  }
  StringValue narrow("n");
  // A null char pointer is read as empty text instead of raising.
  narrow.fromString(static_cast<const char*>(nullptr), false);
  EXPECT_EQ(narrowText(narrow), "");
}

}  // namespace
}  // namespace zor::base
