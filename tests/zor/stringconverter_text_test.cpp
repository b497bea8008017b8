// Text utilities of StringConverter: XML escaping, control characters, placeholders, splitting and
// joining, trimming, replacing, case, comparison and the UTF-8 conversion.
#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor {
namespace {

using SC = StringConverter;

// Each case runs through both entry points: the pointer form with a limit of 1000 units, far above
// every case's length, so that only the terminating NUL ends the scan, and the string form. Both
// must give the same text. Per the table, only space through 'z' is copied as is. Markup
// characters get named entities. Other allowed single units, including tab, CR, LF, '{' to DEL and
// non-ASCII, become decimal references. A valid surrogate pair is still copied through unchanged.
TEST(StringConverterText, EscapeXml) {
  const struct {
    WString text;
    WString escaped;
  } cases[] = {
      {u"a<b & 'c'", u"a&lt;b &amp; &apos;c&apos;"},
      {u"\"x\" > y", u"&quot;x&quot; &gt; y"},
      {u"\t", u"&#9;"},
      {u"a\r\nb", u"a&#13;&#10;b"},
      {u"~", u"&#126;"},
      {u"{|}", u"&#123;&#124;&#125;"},
      {u" !z", u" !z"},
      {u"\x7f", u"&#127;"},
      {u"\u00e9", u"&#233;"},
      {u"\ufffd", u"&#65533;"},
      {u"\ue000x", u"&#57344;x"},
      // A surrogate pair stays whole and unescaped.
      {u"a\U0001F600b", u"a\U0001F600b"},
      // Units that XML 1.0 forbids become processing instructions.
      {u"\x01", u"<?zor-char 1?>"},
      {u"a\x1f", u"a<?zor-char 31?>"},
      {u"\x0b\x0c", u"<?zor-char 11?><?zor-char 12?>"},
      {u"\xd83d", u"<?zor-char 55357?>"},
      {u"\xd83dx", u"<?zor-char 55357?>x"},
      {u"\xde00\xd83d", u"<?zor-char 56832?><?zor-char 55357?>"},
      {u"\xfffe\xffff", u"<?zor-char 65534?><?zor-char 65535?>"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    // The case text is narrowed through QString so that a failure names the input that caused it.
    SCOPED_TRACE(testing::PrintToString(QString::fromStdU16String(c.text).toStdString()));
    EXPECT_EQ(SC::escapeXml(c.text.c_str(), 1000), c.escaped);
    EXPECT_EQ(SC::escapeXmlString(c.text), c.escaped);
  }
}

// The limit counts input units, not output units: with a limit of 2, "<<<" yields two entities,
// twelve output units. The embedded NUL ends the scan for the string form too, even though that
// object holds four units. A null pointer yields empty text.
TEST(StringConverterText, EscapeXmlCountsUnitsAndStopsAtNul) {
  EXPECT_EQ(SC::escapeXml(u"abc", 2), u"ab");
  EXPECT_EQ(SC::escapeXml(u"abc", 0), u"");
  EXPECT_EQ(SC::escapeXml(u"<<<", 2), u"&lt;&lt;");
  // The length is given explicitly, because constructing from the literal alone would stop at the
  // NUL.
  const WString withNul(u"a\0<b", 4);
  EXPECT_EQ(SC::escapeXml(withNul.c_str(), 4), u"a");
  EXPECT_EQ(SC::escapeXmlString(withNul), u"a");
  // A pair counts as two units and is never split.
  const char16_t* pair = u"a\U0001F600b";
  // With limits 1 and 2, only "a" and at most the high half fall inside, so the half is dropped
  // rather than written as a lone forbidden unit. A limit of 3 takes the whole pair.
  EXPECT_EQ(SC::escapeXml(pair, 1), u"a");
  EXPECT_EQ(SC::escapeXml(pair, 2), u"a");
  EXPECT_EQ(SC::escapeXml(pair, 3), u"a\U0001F600");
  EXPECT_EQ(SC::escapeXml(pair, 4), u"a\U0001F600b");
  EXPECT_EQ(SC::escapeXml(nullptr, 5), u"");
}

// Units placed right before a page that may not be read, so that a read of one unit past them
// faults in every build.
class GuardedUnits {
 public:
  // Maps two adjacent pages, revokes all access to the second, and copies the units so that the
  // last one ends exactly at the boundary. No NUL follows them, so any read past the last unit
  // hits the protected page.
  explicit GuardedUnits(const WString& units) : pageSize_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    void* pages = ::mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(pages, MAP_FAILED);
    pages_ = static_cast<char*>(pages);
    EXPECT_EQ(::mprotect(pages_ + pageSize_, pageSize_, PROT_NONE), 0);
    // The units start at the protected page's address minus their count. For example, 3 units on a
    // 4096-byte page start at byte 4090 of the first page. The units must fit in one page.
    units_ = reinterpret_cast<char16_t*>(pages_ + pageSize_) - units.size();
    std::copy(units.begin(), units.end(), units_);
  }
  // Unmaps both pages together. Copying is deleted so that no two objects unmap the same mapping.
  ~GuardedUnits() { ::munmap(pages_, 2 * pageSize_); }
  GuardedUnits(const GuardedUnits&) = delete;
  GuardedUnits& operator=(const GuardedUnits&) = delete;
  const char16_t* data() const { return units_; }

 private:
  // Queried once from sysconf; both the mapping and the pointer arithmetic use it.
  std::size_t pageSize_;
  // Base of the two-page mapping, kept for munmap.
  char* pages_ = nullptr;
  char16_t* units_ = nullptr;
};

// A caller's buffer of exactly `maxCount` units without a terminating NUL is read no further, also
// when its last unit is the first half of a pair.
TEST(StringConverterText, EscapeXmlReadsNoUnitPastMaxCount) {
  // A high half in the last unit is dropped, since its partner would lie past the limit. A lone
  // low half there can be judged alone and becomes the processing instruction. A complete pair
  // ending at the limit is kept.
  const struct {
    WString units;
    WString escaped;
  } cases[] = {
      {u"\xd800", u""},
      {u"a\xd83d", u"a"},
      {u"<\xdbff", u"&lt;"},
      {u"\xdc00", u"<?zor-char 56320?>"},
      {u"a\U0001F600", u"a\U0001F600"},
      {u"xyz", u"xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(QString::fromStdU16String(c.units).toStdString()));
    GuardedUnits buffer(c.units);
    // The limit is exactly the unit count, so the function must stop at the limit and never look
    // for a NUL.
    EXPECT_EQ(SC::escapeXml(buffer.data(), static_cast<std::uint32_t>(c.units.size())), c.escaped);
  }
}

// The escaped text, parsed as element content by a strict XML 1.0 reader and turned back into
// units, including the processing instructions of forbidden units.
WString readBack(const WString& escaped, bool& wellFormed) {
  // Wrapping in an element makes the text parse as element content. The start and end events of
  // that element add nothing to the result.
  QXmlStreamReader reader(QString::fromStdU16String(u"<a>" + escaped + u"</a>"));
  WString text;
  while (!reader.atEnd()) {
    reader.readNext();
    // Character events append text as it stands. Entities and decimal references already arrive
    // resolved here.
    if (reader.isCharacters()) {
      text += reader.text().toString().toStdU16String();
    } else if (reader.isProcessingInstruction() && reader.processingInstructionTarget() == QLatin1String("zor-char")) {
      // The instruction data is read as a decimal number and narrowed to one unit, so "55357"
      // turns back into 0xD83D.
      text.push_back(static_cast<char16_t>(reader.processingInstructionData().toString().toUInt()));
    }
  }
  // Checked after the loop, because atEnd also becomes true when the reader stops on an error.
  wellFormed = !reader.hasError();
  return text;
}

TEST(StringConverterText, EscapedXmlIsWellFormedAndReadsBack) {
  WString every;
  // Holds every unit from 1 to 0xFFFF in order. Unit 0 is left out because a NUL ends escaping.
  // Among the surrogates, only 0xDBFF followed by 0xDC00 forms a valid pair. Every other half is
  // lone.
  for (std::uint32_t c = 1; c <= 0xFFFF; ++c) every.push_back(static_cast<char16_t>(c));
  const WString samples[] = {
      u"plain text",
      u"a<b & 'c' \"d\" >",
      u"\U0001F600\U00010000\U0010FFFF",
      u"\x01\x02\x08\x0b\x0c\x0e\x1f",
      u"\xd800x\xdbff\xdc00\xdfff",  // lone halves, and a pair made of the last two
      u"\xfffe\xffff\ufffd",
      WString(u"<?zor-char 1?>"),  // ordinary text that looks like the form
      every,
  };
  for (const WString& sample : samples) {
    bool wellFormed = false;
    // Escaping must be lossless. The sample "<?zor-char 1?>" only survives if its '<' is escaped,
    // so that it reads back as text rather than as unit 1.
    const WString back = readBack(SC::escapeXmlString(sample), wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(back, sample);
  }
}

TEST(StringConverterText, ReplaceControlCharacters) {
  // Units below 0x20 and DEL are replaced, while the range 0x80 to 0x9F is kept.
  EXPECT_EQ(SC::replaceControlCharacters(u"a\tb\x7f c\x80\u009f\u00e9", u'?'), u"a?b? c\x80\u009f\u00e9");
  EXPECT_EQ(SC::replaceControlCharacters(u"\x01\x02x\x1f", u' '), u"  x ");
  // A replacement of 0 removes the control units instead of replacing them.
  EXPECT_EQ(SC::replaceControlCharacters(u"\r\nab\t\tc\x7f", 0), u"abc");
  // An embedded NUL in a string object is treated as a control unit, not as an end.
  EXPECT_EQ(SC::replaceControlCharacters(WString(u"a\0b", 3), u'.'), u"a.b");
  EXPECT_EQ(SC::replaceControlCharacters(u"", u'?'), u"");
  EXPECT_EQ(SC::replaceControlCharacters(u"\n\n", 0), u"");
}

TEST(StringConverterText, Format) {
  // Placeholders are '%' and one digit from 1 to 9. "%10" is "%1" followed by a plain "0". "%0", a
  // lone '%' and '%' before a non-digit are kept as written. In "%%1" the first '%' is literal
  // because the next unit is not a digit.
  EXPECT_EQ(SC::format(u"%1 of %2 (%3%)", u"1", u"5", u"20"), u"1 of 5 (20%)");
  EXPECT_EQ(SC::format(u"%0", u"x"), u"%0");
  EXPECT_EQ(SC::format(u"%%1", u"x"), u"%x");
  EXPECT_EQ(SC::format(u"%10", u"x"), u"x0");
  EXPECT_EQ(SC::format(u"100%", u"x"), u"100%");
  EXPECT_EQ(SC::format(u"%a %", u"x"), u"%a %");
  EXPECT_EQ(SC::format(u"%9%8%7%6%5%4%3%2%1", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"),
            u"987654321");
  EXPECT_EQ(SC::format(u"[%2]", u"a"), u"[]");       // a missing argument is empty
  EXPECT_EQ(SC::format(u"%1", u"%2", u"b"), u"%2");  // arguments are not scanned again
  // substitute treats a null argument as empty and returns empty text for a null pattern.
  EXPECT_EQ(SC::substitute(u"%1-%2", u"a", u"b"), u"a-b");
  EXPECT_EQ(SC::substitute(u"%1-%2", nullptr, u"b"), u"-b");
  EXPECT_EQ(SC::substitute(nullptr, u"a"), u"");
}

// Splitting keeps empty pieces, so n separators always give n+1 pieces. Empty text gives one empty
// piece, and an empty separator gives the whole text. Example "aaab" by "aab": the match at index
// 0 fails at its third unit, the scan restarts at index 1, and a match there gives "a" and an
// empty tail.
TEST(StringConverterText, SplitAndJoin) {
  const struct {
    WString text;
    WString separator;
    std::vector<WString> pieces;
  } cases[] = {
      {u"a;b", u";", {u"a", u"b"}},
      {u"a;;b", u";", {u"a", u"", u"b"}},
      {u"a;", u";", {u"a", u""}},
      {u";a", u";", {u"", u"a"}},
      {u"", u";", {u""}},
      {u"abc", u";", {u"abc"}},
      {u"a;b", u"", {u"a;b"}},
      {u"a::b::", u"::", {u"a", u"b", u""}},
      // After a partial match the scan resumes one unit after its start.
      {u"xaab", u"aab", {u"x", u""}},
      {u"aaab", u"aab", {u"a", u""}},
      {u"aabaab", u"aab", {u"", u"", u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString() + " by " +
                 QString::fromStdU16String(c.separator).toStdString());
    // The container starts non-empty to show that split appends pieces after existing ones.
    std::vector<WString> vector{u"kept"};
    SC::split(c.text, c.separator, vector);
    std::vector<WString> expected{u"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(vector, expected);
    std::deque<WString> deque;
    SC::split(c.text, c.separator, deque);
    EXPECT_EQ(std::vector<WString>(deque.begin(), deque.end()), c.pieces);
    if (!c.separator.empty()) {
      // For a non-empty separator, join must be the exact inverse of split, empty pieces included.
      EXPECT_EQ(SC::join(c.pieces, c.separator), c.text);
    }
  }
  EXPECT_EQ(SC::join(std::vector<WString>{u"a", u"", u"b"}, u";"), u"a;;b");
  // The prefix and suffix wrap the whole result. An empty container gives empty text without them,
  // while one empty piece still gives "()".
  EXPECT_EQ(SC::join(std::vector<WString>{u"a", u"b"}, u", ", u"(", u")"), u"(a, b)");
  EXPECT_EQ(SC::join(std::deque<WString>{u"x"}, u", ", u"<", u">"), u"<x>");
  EXPECT_EQ(SC::join(std::vector<WString>{}, u";", u"(", u")"), u"");
  EXPECT_EQ(SC::join(std::vector<WString>{u""}, u";", u"(", u")"), u"()");
}

TEST(StringConverterText, Trim) {
  const struct {
    const char16_t* text;
    bool atEnd;
    bool atStart;
    const char16_t* result;
  } cases[] = {
      {u"  a b  ", true, true, u"a b"}, {u"  a b  ", true, false, u"  a b"}, {u"  a b  ", false, true, u"a b  "},
      {u"  a b  ", false, false, u"  a b  "}, {u"    ", true, true, u""}, {u"    ", false, true, u""},
      {u"", true, true, u""}, {u"x", true, true, u"x"},
  };
  // The flags come in the order end, then start. Text made only of the trimmed unit becomes empty
  // even when only the start is trimmed.
  for (const auto& c : cases) EXPECT_EQ(SC::trim(c.text, c.atEnd, c.atStart, u' '), c.result);
  EXPECT_EQ(SC::trim(u"--a-b--", true, true, u'-'), u"a-b");
}

TEST(StringConverterText, ReplaceAll) {
  EXPECT_EQ(SC::replaceAll(WString(u"a.b.c"), u".", u"::"), u"a::b::c");
  // The scan resumes after each inserted replacement, so inserted text is never matched again.
  // Matches do not overlap: "aaaa" by "aa" gives two replacements.
  EXPECT_EQ(SC::replaceAll(WString(u"aaa"), u"a", u"aa"), u"aaaaaa");  // not replaced again
  EXPECT_EQ(SC::replaceAll(WString(u"aaaa"), u"aa", u"b"), u"bb");
  EXPECT_EQ(SC::replaceAll(WString(u"abc"), u"", u"x"), u"abc");  // an empty pattern changes nothing
  EXPECT_EQ(SC::replaceAll(WString(u"abc"), u"b", u""), u"ac");
  EXPECT_EQ(SC::replaceAll(WString(u""), u"b", u"x"), u"");
  EXPECT_EQ(SC::replaceAll(std::string("x-y-z"), "-", "+"), "x+y+z");
  EXPECT_EQ(SC::replaceAll(std::string("x"), "", "+"), "x");
}

TEST(StringConverterText, CaseAndCompare) {
  // Wide case mapping is one unit to one unit: U+00DF has no single-unit upper form and stays,
  // while U+00FF maps to U+0178 and U+0130 lowers to a plain 'i'.
  EXPECT_EQ(SC::toUpper(WString(u"abc \u00e9\u00ff\u00df")), u"ABC \u00c9\u0178\u00df");  // simple mapping
  EXPECT_EQ(SC::toLower(WString(u"ABC \u00c9\u0130\u03a3")), u"abc \u00e9i\u03c3");
  // The halves of a pair are mapped one by one, so a supplementary letter keeps its case.
  EXPECT_EQ(SC::toUpper(u"x\U00010428"), u"X\U00010428");  // each unit alone: a pair stays
  EXPECT_EQ(SC::toUpper(static_cast<const char16_t*>(nullptr)), u"");
  // Narrow mapping touches only ASCII letters, so UTF-8 bytes pass unchanged.
  EXPECT_EQ(SC::toUpper(std::string("ab\xc3\xa9z")), "AB\xc3\xa9Z");  // narrow: ASCII only
  EXPECT_EQ(SC::toLower(std::string("AB\xc3\x89Z")), "ab\xc3\x89z");
  EXPECT_EQ(SC::toUpper(u'\u00e9'), u'\u00c9');
  // Simple mappings of characters whose full mapping has more than one character.
  EXPECT_EQ(SC::toUpper(u'\u1f80'), u'\u1f88');
  EXPECT_EQ(SC::toUpper(u'\u1fa7'), u'\u1faf');
  EXPECT_EQ(SC::toUpper(u'\u1fb3'), u'\u1fbc');
  EXPECT_EQ(SC::toUpper(u'\u1ff3'), u'\u1ffc');
  EXPECT_EQ(SC::toUpper(u'\u0149'), u'\u0149');  // no simple mapping
  EXPECT_EQ(SC::toLower(u'\u0130'), u'i');
  EXPECT_EQ(SC::toLower(u'Z'), u'z');

  // Results are always -1, 0 or 1. A case-sensitive compare orders by code unit: 'B' is 0x42 and
  // 'a' is 0x61, so "a" sorts after "B". A case-insensitive compare folds to lower case first, so
  // '_' (0x5F) sorts before "A" because it is compared with 'a' (0x61). A proper prefix sorts
  // first.
  EXPECT_EQ(SC::compare(WString(u"abc"), WString(u"abc"), true), 0);
  EXPECT_EQ(SC::compare(WString(u"abc"), WString(u"ABC"), false), 0);
  EXPECT_EQ(SC::compare(WString(u"abc"), WString(u"ABD"), false), -1);
  EXPECT_EQ(SC::compare(WString(u"a"), WString(u"B"), true), 1);  // code-unit order
  EXPECT_EQ(SC::compare(WString(u"a"), WString(u"B"), false), -1);
  EXPECT_EQ(SC::compare(WString(u"_"), WString(u"A"), false), -1);  // in lower case: '_' < 'a'
  EXPECT_EQ(SC::compare(WString(u"ab"), WString(u"abc"), true), -1);
  EXPECT_EQ(SC::compare(WString(u"abc"), WString(u"ab"), false), 1);
  EXPECT_EQ(SC::compare(WString(u"\u00c9"), WString(u"\u00e9"), false), 0);
  EXPECT_EQ(SC::compare(u"\u00c9x", u"\u00e9X", false), 0);
  EXPECT_EQ(SC::compare(u"a", u"b", true), -1);
  EXPECT_EQ(SC::compare(u"", u"", true), 0);
  EXPECT_EQ(SC::compare("FNC_Write", "fnc_write", false), 0);
  EXPECT_EQ(SC::compare("abc", "abd", true), -1);
  // Narrow folding leaves bytes above ASCII alone, so 0xC3 sorts before 0xE3.
  EXPECT_EQ(SC::compare("\xc3\x80", "\xe3\x80", false), -1);  // bytes above ASCII are not folded
  EXPECT_EQ(SC::compare("b", "a", false), 1);
}

TEST(StringConverterText, Utf8) {
  EXPECT_EQ(SC::toWString("h\xc3\xa9\xe2\x82\xac"), u"h\u00e9\u20ac");
  EXPECT_EQ(SC::toWString("\xf0\x9f\x98\x80"), u"\U0001F600");
  // Null narrow and wide pointers convert to the text "NULL", not to empty text.
  EXPECT_EQ(SC::toWString(static_cast<const char*>(nullptr)), u"NULL");
  EXPECT_EQ(SC::charsToWString("x"), u"x");
  EXPECT_EQ(SC::toString(static_cast<const char16_t*>(nullptr)), "NULL");
  EXPECT_EQ(SC::toString(u"h\u00e9\U0001F600"), "h\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(SC::toWString(static_cast<const char16_t*>(nullptr)), u"NULL");
  EXPECT_EQ(SC::toWString(u"copy"), u"copy");
  // String objects convert their whole length.
  EXPECT_EQ(SC::toWString(std::string("a\0b", 3)), WString(u"a\0b", 3));
  EXPECT_EQ(SC::toString(WString(u"a\0b", 3)), std::string("a\0b", 3));

  // Every code point survives the round trip.
  WString every;
  // The surrogate range is skipped because lone halves cannot convert. Supplementary characters
  // are appended as pairs.
  for (std::uint32_t c = 1; c < 0xD800; ++c) every.push_back(static_cast<char16_t>(c));
  for (std::uint32_t c = 0xE000; c <= 0xFFFF; ++c) every.push_back(static_cast<char16_t>(c));
  every += u"\U00010000\U0010FFFF\U0001F600";
  EXPECT_EQ(SC::toWString(SC::toString(every)), every);

  const char* invalidNarrow[] = {
      "\xff",              // not a lead byte
      "\x80",              // a lone continuation byte
      "\xc0\x80",          // overlong NUL
      "\xe0\x80\x80",      // overlong
      "\xf0\x80\x80\x80",  // overlong
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xc3",              // truncated at the end
      "\xe2\x82",          // truncated at the end
      "\xc3x",             // no continuation byte
      "\xf8\x88\x80\x80\x80",
  };
  for (const char* text : invalidNarrow) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    // try and catch are used instead of EXPECT_THROW so that every field of the thrown exception
    // can be checked.
    try {
      SC::toWString(text);
      ADD_FAILURE() << "converted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.getReason()->number, 8);
      EXPECT_EQ(e.getReasonText(), u"\uE000String contains invalid multi byte characters.");
      EXPECT_EQ(e.getFunction(), &FNC_mbsToWcs);
      EXPECT_EQ(e.getClass(), &CLS_StringConverter);
      EXPECT_STREQ(e.getFile(), "stringconverter");
      EXPECT_GT(e.getLine(), 0);
    }
  }
  // The zero-terminated form stops at the NUL; the object form sees the broken sequence.
  EXPECT_THROW(SC::toWString(std::string("\xc3\0", 2)), Exception);

  const WString invalidWide[] = {
      WString(u"\xd800"), WString(u"a\xdc00"), WString(u"\xd800x"), WString(u"\xdc00\xd800"),
      WString(u"\xd800\0\xdc00", 3),
  };
  for (const WString& text : invalidWide) {
    try {
      SC::toString(text);
      ADD_FAILURE() << "converted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.getReason()->number, 9);
      EXPECT_EQ(e.getReasonText(), u"\uE000String contains invalid wide characters.");
      EXPECT_EQ(e.getFunction(), &FNC_wcsToMbs);
      EXPECT_GT(e.getLine(), 0);
    }
  }
  // The pointer form also throws when a high half is the last unit before the terminating NUL.
  EXPECT_THROW(SC::wcsToMbs(u"ok\xdbff"), Exception);
}

}  // namespace
}  // namespace zor
