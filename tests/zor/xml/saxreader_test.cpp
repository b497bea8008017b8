/*
 * Drives the XML reader end to end: each test builds a document as bytes, parses it through
 * DefaultReaderTmpl with a recording or probing handler, and checks the events and text the
 * handler collected or the reason and arguments of the Exception that escaped. textOf and
 * failureOf wrap that path for the many cases that need only the element text or the failure
 * reason. QtInputSource is checked for byte-order marks, declared encodings, byte offsets of
 * undecodable input, and chunk or trickle boundaries. The reader is checked for malformed
 * documents, handler and stream failures, character references, entity declarations and nesting
 * depth, Attributes for name and index lookups, and ExceptionHandler for chaining kept failures.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/raised.h"
#include "support/timebound.h"
#include "zor/base/io/streambase.h"
#include "zor/stringconverter.h"
#include "zor/xml/defaulthandler.h"
#include "zor/xml/inputsource.h"
#include "zor/xml/qt/exceptionhandler.h"
#include "zor/xml/qt/qtinputsource.h"
#include "zor/xml/records.h"
#include "xmltest.h"

namespace zor::xml {
namespace {

using test::RecordingHandler;
using test::streamOf;
using test::utf16;
using test::utf8;
using zor::test::argumentsOf;
using zor::test::raised;

// The text of the document's elements as the handler saw it.
WString textOf(const std::string& bytes) {
  // A fresh reader per call, so no handler state carries over between cases.
  DefaultReaderTmpl<RecordingHandler> reader;
  reader.parse(streamOf(bytes));
  // Only the collected text is returned; a parse failure propagates out of textOf as the raised
  // Exception.
  return reader.getHandler().text;
}

const MessageRecord* failureOf(const std::string& bytes) {
  // Any Exception from the parse is caught here, so a document that parses returns nullptr rather
  // than failing the test.
  std::optional<Exception> failure = raised([&] { textOf(bytes); });
  return failure ? failure->getReason() : nullptr;
}

TEST(ParseInfo, WritesOneLabelledLinePerKnownField) {
  EXPECT_EQ(ParseInfo(u"tag mismatch", 5, 3, u"", u"").toString(),
            u"Message ... = tag mismatch\nLine ..... = 3\nColumn ... = 5\n");
  // With every field empty or negative, the single fallback sentence replaces the labelled lines.
  EXPECT_EQ(ParseInfo().toString(), u"There is no information available.\n");
  // A -1 line or column is left out, as are empty strings; only the system id remains.
  EXPECT_EQ(ParseInfo(u"", -1, -1, u"", u"C:\\a.xml").toString(), u"System ID ... = C:\\a.xml\n");
  // Zero counts as a known column, unlike -1, so it is printed.
  EXPECT_EQ(ParseInfo(u"", 0, -1, u"-//P", u"").toString(), u"Column ... = 0\nPublic ID ... = -//P\n");
}

TEST(QtInputSource, ReadsTheEncodingThatTheMarkOrTheDeclarationNames) {
  const WString text = u"\u00e9\u20ac\U0001F600";
  const WString document = u"<a>" + text + u"</a>";
  const struct {
    const char* name;
    std::string bytes;
    // The mode is 2 in every UTF-16 case and 1 in every case read as single bytes.
    std::int32_t mode;
  } cases[] = {
      {"FF FE", "\xFF\xFE" + utf16(document), 2},
      {"FE FF", "\xFE\xFF" + utf16(document, false), 2},
      {"EF BB BF", "\xEF\xBB\xBF" + utf8(document), 1},
      {"no mark, no declaration", utf8(document), 1},
      {"no mark, declared UTF-8", utf8(u"<?xml version=\"1.0\" encoding='utf-8'?>" + document), 1},
      {"no mark, UTF-16 declared over single bytes", utf8(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + document), 1},
      {"no mark, UTF-16LE with declaration", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + document), 2},
      {"no mark, UTF-16BE with declaration", utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + document, false), 2},
  };
  // Each case is read twice: unit by unit through the source, then through the whole reader via
  // textOf.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::SmartPointer<base::StreamBase> stream = streamOf(c.bytes);
    QtInputSource source(stream);
    WString read;
    // next() signals the end of input with 0xFFFF, which ends the loop.
    for (QChar ch = source.next(); ch.unicode() != 0xFFFF; ch = source.next()) read.push_back(ch.unicode());
    // The search for "<a>" skips any declaration, so all cases compare the same tail.
    EXPECT_EQ(read.substr(read.find(u"<a>")), document);
    // A declaration naming UTF-16 over single-byte text still gives mode 1: the bytes decide, not
    // the declared name.
    EXPECT_EQ(source.getCharacterMode(), c.mode);
    EXPECT_EQ(source.getFailure(), nullptr);
    EXPECT_EQ(textOf(c.bytes), text);
  }
}

TEST(QtInputSource, ReadsSingleByteEncodingsThatTheDeclarationNames) {
  // Each declared single-byte encoding maps its bytes to the expected units, e.g. windows-1252
  // byte 0x80 to U+20AC.
  EXPECT_EQ(textOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9\xFF</a>"), u"\u00e9\u00ff");
  EXPECT_EQ(textOf("<?xml version='1.0' encoding='windows-1252'?><a>\x80</a>"), u"\u20ac");
  EXPECT_EQ(textOf("<?xml version='1.0' encoding='US-ASCII'?><a>x</a>"), u"x");
}

TEST(QtInputSource, RefusesTextThatDoesNotDecode) {
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* offset;
  } cases[] = {
      {"odd trailing byte", "\xFF\xFE" + utf16(u"<a>x</a>") + "\x20", u"18"},
      {"invalid UTF-8", "<a>\xC3\x28</a>", u"3"},
      {"truncated UTF-8 at the end", "<a>x</a>\xE2\x82", u"8"},
      {"overlong UTF-8", "<a>\xC0\xAF</a>", u"3"},
      {"UTF-8 encoded surrogate", "<a>\xED\xA0\x80</a>", u"3"},
      {"UTF-8 beyond U+10FFFF", "<a>\xF4\x90\x80\x80</a>", u"3"},
      {"UTF-8 non-character U+FFFF", "<a>\xEF\xBF\xBF</a>", u"3"},
      {"lone high surrogate", "\xFF\xFE" + utf16(u"<a>\xD800x</a>"), u"8"},
      {"lone low surrogate", "\xFE\xFF" + utf16(u"<a>\xDC00</a>", false), u"8"},
      {"UTF-16 non-character U+FFFE", "\xFF\xFE" + utf16(u"<a>\xFFFE</a>"), u"8"},
      {"byte above ASCII", "<?xml version='1.0' encoding='ascii'?><a>\xE9</a>", u"41"},
  };
  // Every case must fail with MSG_InvalidByteSequence and report the byte offset of the first bad
  // byte.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Exception> failure = raised([&] { textOf(c.bytes); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidByteSequence);
    // The offset counts bytes from the start, mark included: "lone high surrogate" is 2 mark bytes
    // plus 3 units of "<a>" at 2 bytes each, giving 8; "byte above ASCII" is the 38-byte
    // declaration plus "<a>", giving 41.
    EXPECT_EQ(argumentsOf(*failure).at(1), WString(1, untranslatedMarkChar) + c.offset);
  }
}

// UTF-16 is taken several units at a time (eight, then four): a unit that needs a look is found
// wherever it stands.
TEST(QtInputSource, FindsSurrogatesAndNonCharactersAtEveryPlaceOfUtf16) {
  for (bool littleEndian : {true, false}) {
    // Moving the tested unit across 20 positions places it at every offset within both group
    // sizes, in both byte orders.
    for (std::size_t before = 0; before < 20; ++before) {
      SCOPED_TRACE(std::to_string(before) + (littleEndian ? " LE" : " BE"));
      const std::string mark = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
      const WString head = u"<a>" + WString(before, u'x');
      // Valid surrogate pairs around a plain unit must decode at every position before the failure
      // cases are tried.
      EXPECT_EQ(textOf(mark + utf16(head + u"\U0001F600y\U0001F600</a>", littleEndian)),
                WString(before, u'x') + u"\U0001F600y\U0001F600");
      // The expected offset is 2 mark bytes plus 2 bytes per unit of head; with before = 0, head
      // is "<a>" and the offset is 8.
      const WString offset = u"\uE000" + StringConverter::toWString(static_cast<std::uint32_t>(2 + 2 * head.size()));
      // Both ends of each surrogate range and both non-characters at the top of the first plane
      // are refused.
      for (char16_t unit : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF', u'\xFFFE', u'\xFFFF'}) {
        std::optional<Exception> failure =
            raised([&] { textOf(mark + utf16(head + WString(1, unit) + u"yz</a>", littleEndian)); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->getReason(), &MSG_InvalidByteSequence);
        EXPECT_EQ(argumentsOf(*failure).at(1), offset);
      }
    }
  }
}

TEST(QtInputSource, RefusesAnEncodingWithoutDecoderAndFourByteMarks) {
  std::optional<Exception> failure = raised([] { textOf("<?xml version='1.0' encoding='x-none'?><a/>"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_UnsupportedEncoding);
  // The unsupported name is reported in upper case.
  EXPECT_EQ(argumentsOf(*failure).at(0), u"\uE000X-NONE");
  // A four-byte mark is recognised but not decoded: the parser refuses what follows.
  EXPECT_EQ(failureOf(std::string("\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0", 20)), &MSG_FatalParseError);
  // A UTF-16 mark followed by two zero bytes is taken as a four-byte mark, not as UTF-16 with a
  // zero unit.
  EXPECT_EQ(failureOf(std::string("\0\0\xFE\xFF\0\0\0<", 8)), &MSG_FatalParseError);
}

TEST(QtInputSource, DecodesCharactersAcrossChunkBoundaries) {
  // The reader takes 64 KiB at a time: put a multi-byte character on each side of the boundary.
  for (std::size_t shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift);
    // head is 65536 - shift bytes, so the four-byte character starts exactly on the boundary for
    // shift 0 and is split across it for shifts 1 to 3.
    const std::string head = "<a>" + std::string(65536 - 3 - shift, 'x');
    // substr skips the 65533 - shift x's so only the two multi-byte characters are compared.
    EXPECT_EQ(textOf(head + "\xF0\x9F\x98\x80\xC3\xA9</a>").substr(65533 - shift), u"\U0001F600\u00e9");
    // The mark plus "<a>" plus 32763 + shift x's is 65534 + 2 * shift bytes, so for shift 0 the
    // surrogate pair is split across the boundary and for higher shifts it starts at or after it.
    const std::string wide = "\xFF\xFE" + utf16(u"<a>" + WString(32767 - 4 + shift, u'x'));
    EXPECT_EQ(textOf(wide + utf16(u"\U0001F600</a>")).substr(32763 + shift), u"\U0001F600");
  }
}

// A stream that returns a few bytes per read gives the same characters, read into one buffer.
TEST(QtInputSource, ReadsStreamsThatReturnFewBytesAtATime) {
  // Mixes two-, three- and four-byte characters with an attribute and a reference so all these
  // paths see split reads.
  const WString text = u"\u00e9\u20ac\U0001F600 x";
  const std::string documents[] = {
      "\xEF\xBB\xBF" + utf8(u"<a b='\u00e9'>" + text + u"&#x1F600;</a>"),
      "\xFF\xFE" + utf16(u"<a b='\u00e9'>" + text + u"&#x1F600;</a>"),
      "\xFE\xFF" + utf16(u"<a b='\u00e9'>" + text + u"&#x1F600;</a>", false),
      "<?xml version='1.0' encoding='windows-1252'?><a b='\xE9'>\x80&#x1F600;</a>",
  };
  for (const std::string& bytes : documents) {
    // The same bytes parsed in one go give the reference events for each chunk size.
    DefaultReaderTmpl<RecordingHandler> whole;
    whole.parse(streamOf(bytes));
    for (std::uint32_t chunk : {1u, 2u, 3u, 5u}) {
      SCOPED_TRACE(chunk);
      base::SmartPointer<test::TrickleStream> stream(new test::TrickleStream(bytes, chunk));
      DefaultReaderTmpl<RecordingHandler> reader;
      reader.parse(base::SmartPointer<base::StreamBase>(stream.getBody()));
      // Events must match exactly, including attribute values and the reference.
      EXPECT_EQ(reader.getHandler().events, whole.getHandler().events);
      // At least size / chunk reads shows the stream really was consumed piecewise, e.g. a
      // 100-byte document with chunk 2 needs 50 reads or more.
      EXPECT_GE(stream->reads, bytes.size() / chunk);
    }
  }
  // A failure in the middle still comes after the characters before it.
  base::SmartPointer<test::TrickleStream> broken(new test::TrickleStream("<a>xy\xC3\x28</a>", 1));
  DefaultReaderTmpl<RecordingHandler> reader;
  std::optional<Exception> failure =
      raised([&] { reader.parse(base::SmartPointer<base::StreamBase>(broken.getBody())); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_InvalidByteSequence);
  // The bad byte follows "<a>xy", so its offset is 5 even though it arrives on its own read.
  EXPECT_EQ(argumentsOf(*failure).at(1), u"\uE0005");
}

TEST(XmlReader, ReportsMalformedDocumentsWithTheirPosition) {
  std::optional<Exception> failure = raised([] { textOf("<a>\n<b>\n</a>"); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FatalParseError);
  // The single argument is the ParseInfo text, beginning with its Message line.
  const WString info = argumentsOf(*failure).at(0);
  EXPECT_EQ(info.substr(0, 15), u"\uE000Message ... = ");
  // The mismatched </a> is on the third line of the document.
  EXPECT_NE(info.find(u"\nLine ..... = 3\nColumn ... = "), WString::npos);
  // Empty input and an unclosed element are both fatal parse errors rather than empty results.
  EXPECT_EQ(failureOf(""), &MSG_FatalParseError);
  EXPECT_EQ(failureOf("<a>"), &MSG_FatalParseError);
}

// Raises in characters and counts what it is told afterwards.
class ThrowingHandler : public RecordingHandler {
 public:
  // raise in either branch leaves before the base call, so the triggering text is never recorded.
  void characters(const WString& text) override {
    if (text == u"stop") raise(MSG_InvalidValueTag, FNC_parse, CLS_XmlReader, "test", 1);
    // raiseFatal raises a FatalException, which the reader lets through as that type.
    if (text == u"fatal") raiseFatal(MSG_NullPointer, FNC_parse, CLS_XmlReader, "test", 2);
    RecordingHandler::characters(text);
  }
};

TEST(XmlReader, RaisesWhatAHandlerRaisedAndStops) {
  DefaultReaderTmpl<ThrowingHandler> reader;
  std::optional<Exception> failure = raised([&] { reader.parse(streamOf("<a><b>stop</b><c>more</c></a>")); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_InvalidValueTag);
  // The handler's exception reaches the caller as raised, without a cause wrapped around it.
  EXPECT_EQ(failure->getCause(), nullptr);
  // Parsing stops at the raise: "<c>more</c>" is never reported.
  EXPECT_EQ(reader.getHandler().events, u"<a><b>");

  DefaultReaderTmpl<ThrowingHandler> fatal;
  EXPECT_THROW(fatal.parse(streamOf("<a>fatal</a>")), FatalException);
}

// An error handler that lets a fatal error pass: the parse still fails.
class LenientHandler : public RecordingHandler {
 public:
  // Swallowing the report does not make the reader treat the parse as successful.
  void fatalError(const ParseInfo&) override {}
};

TEST(XmlReader, AParseQtEndsWithoutFailureTextIsAFailure) {
  DefaultReaderTmpl<LenientHandler> reader;
  std::optional<Exception> failure = raised([&] { reader.parse(streamOf("<a><b></a>")); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FatalParseError);
  // The only argument is the fallback text of an empty ParseInfo.
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE000There is no information available.\n"});
}

TEST(XmlReader, ASourceWithoutCharactersIsAFatalError) {
  XmlReader reader;
  // A default InputSource carries neither stream nor characters, which raises FatalException
  // instead of an Exception.
  EXPECT_THROW(reader.parse(InputSource()), FatalException);
  InputSource missing;
  missing.setSystemId(u"Z:\\nowhere\\missing.xml");
  // A system id alone on an InputSource is not opened, so the missing file is still fatal.
  EXPECT_THROW(reader.parse(missing), FatalException);
  // By system id only with an entity resolver.
  reader.parse(WString(u"Z:\\nowhere\\missing.xml"));
}

// Gives one short read of an unclosed document and raises on any later read, so the failure
// arrives mid-parse.
class FailingStream : public base::StreamBase {
 public:
  std::uint32_t getSize() override { return 100; }
  void setPosition(std::uint32_t) override {}
  std::uint32_t getPosition() override { return 0; }
  std::uint32_t read(std::uint8_t* buffer, std::uint32_t count) override {
    // The post-increment makes only the very first call take this branch.
    if (reads_++ == 0) {
      const std::string start = "<a>partial";
      std::copy(start.begin(), start.end(), buffer);
      // Returns the 10 bytes of "<a>partial", or count if smaller.
      return std::min<std::uint32_t>(count, static_cast<std::uint32_t>(start.size()));
    }
    raise(MSG_InvalidDataTag, FNC_parse, CLS_XmlReader, "test", 3);
  }
  void write(const std::uint8_t*, std::uint32_t) override {}
  void close() override {}
  void flush() override {}
  bool isOpen() override { return true; }

 private:
  int reads_ = 0;
};

TEST(XmlReader, RaisesTheFailureOfTheStream) {
  DefaultReaderTmpl<RecordingHandler> reader;
  std::optional<Exception> failure =
      raised([&] { reader.parse(base::SmartPointer<base::StreamBase>(new FailingStream())); });
  ASSERT_TRUE(failure.has_value());
  // The stream's own reason reaches the caller rather than a parse error.
  EXPECT_EQ(failure->getReason(), &MSG_InvalidDataTag);
}

TEST(XmlReader, HandsProcessingInstructionsAndCharacterReferencesOn) {
  DefaultReaderTmpl<RecordingHandler> reader;
  reader.parse(streamOf("<a x=\"1&amp;2\">&#1;&#55357;&#56832;<?zor-char 0?>&#65535;</a>"));
  // In the recorded events, attributes show decoded values, quoted runs are character data, "?"
  // starts an instruction, and the two references to surrogate halves come out as the pair they
  // form.
  EXPECT_EQ(reader.getHandler().events, u"<a x=1&2>'\x01\xD83D\xDE00'?zor-char 0'\xFFFF'</a>");
}

// Qt's parser cuts the value of a reference to 16 bits: the source hands such references out as
// the characters they stand for, and refuses those that name none.
TEST(XmlReader, ReadsReferencesToCharactersAboveTheFirstPlane) {
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* events;
  } cases[] = {
      {"hexadecimal", "<a>&#x1F600;</a>", u"<a>'\U0001F600'</a>"},
      {"upper-case digits and leading zeros", "<a>&#x0001f600;&#x0010FFFF;</a>", u"<a>'\U0001F600\U0010FFFF'</a>"},
      {"decimal", "<a>&#128512;x&#65536;</a>", u"<a>'\U0001F600x\U00010000'</a>"},
      {"in attribute values", "<a b=\"&#x1F600;\" c='&#1114111;'/>", u"<a b=\U0001F600 c=\U0010FFFF></a>"},
      {"among other references", "<a>&lt;&#x41;&#x1F600;&amp;</a>", u"<a>'<A\U0001F600&'</a>"},
      {"UTF-16 document", "\xFF\xFE" + utf16(u"<a>&#x1F600;</a>"), u"<a>'\U0001F600'</a>"},
      {"left alone in CDATA", "<a><![CDATA[&#x1F600;]]>&#x1F600;</a>", u"<a>'&#x1F600;''\U0001F600'</a>"},
      {"left alone in comments and instructions",
       "<!-- &#0; --><a><!-- <b> &#x1F600; --><?p &#0;?>&#x1F600;</a>", u"<a>?p &#0;'\U0001F600'</a>"},
      {"after a document type declaration",
       "<!DOCTYPE a [<!ELEMENT a (#PCDATA)><!-- ] > --><?p ]>?><!ATTLIST a b CDATA \"]>\">]><a b='&#x1F600;'/>",
       u"?p ]><a b=\U0001F600></a>"},
      {"malformed ones are the parser's", "<a>&#x;</a>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultReaderTmpl<RecordingHandler> reader;
    // A null events entry marks the one case expected to fail in the parser itself.
    if (c.events == nullptr) {
      std::optional<Exception> failure = raised([&] { reader.parse(streamOf(c.bytes)); });
      ASSERT_TRUE(failure.has_value());
      EXPECT_EQ(failure->getReason(), &MSG_FatalParseError);
      continue;
    }
    reader.parse(streamOf(c.bytes));
    EXPECT_EQ(reader.getHandler().events, c.events);
  }
  // A reference across the boundary of the bytes read at a time.
  for (std::size_t shift = 0; shift < 10; ++shift) {
    // head is 65536 - shift bytes, so the nine-byte reference starts on the boundary for shift 0
    // and is split across it for shifts 1 to 9.
    const std::string head = "<a>" + std::string(65536 - 3 - shift, 'x');
    EXPECT_EQ(textOf(head + "&#x1F600;</a>").substr(65533 - shift), u"\U0001F600");
  }
}

// The stored format writes every unit as a reference of its own, surrogate halves and non-characters
// too: each reads as that unit, wherever it stands.
TEST(XmlReader, ReadsAReferenceToAnyUnitAsThatUnit) {
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* events;
  } cases[] = {
      {"lone high half", "<a>&#55296;x</a>", u"<a>'\xD800x'</a>"},
      {"lone low half", "<a>&#56320;</a>", u"<a>'\xDC00'</a>"},
      {"high half before a character", "<a>&#xD83D;&#x41;</a>", u"<a>'\xD83D" u"A'</a>"},
      {"high half at the end of the text", "<a>x&#xD83D;</a>", u"<a>'x\xD83D'</a>"},
      {"halves in the wrong order", "<a>&#xDE00;&#xD83D;</a>", u"<a>'\xDE00\xD83D'</a>"},
      {"two high halves", "<a>&#xD83D;&#xD83D;&#xDE00;</a>", u"<a>'\xD83D\xD83D\xDE00'</a>"},
      {"pair as two references", "<a>&#55357;&#56832;</a>", u"<a>'\U0001F600'</a>"},
      {"non-characters", "<a>&#65535;&#xFFFE;&#xFDD0;</a>", u"<a>'\xFFFF\xFFFE\xFDD0'</a>"},
      {"control characters", "<a>&#1;&#x1F;</a>", u"<a>'\x01\x1F'</a>"},
      {"in attribute values", "<a b='&#56320;' c=\"&#65535;&#55296;\"/>", u"<a b=\xDC00 c=\xFFFF\xD800></a>"},
      {"in a UTF-16 document", "\xFF\xFE" + utf16(u"<a>&#55296;&#65535;&#128512;</a>"), u"<a>'\xD800\xFFFF\U0001F600'</a>"},
  };
  // Each case's references, taken one unit at a time, must reach the handler unchanged, whether or
  // not they pair up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DefaultReaderTmpl<RecordingHandler> reader;
    reader.parse(streamOf(c.bytes));
    EXPECT_EQ(reader.getHandler().events, c.events);
  }
}

TEST(XmlReader, RefusesReferencesThatNameNoCharacter) {
  const struct {
    const char* name;
    std::string bytes;
    const char16_t* reference;
  } cases[] = {
      {"zero", "<a>&#0;</a>", u"&#0;"},
      {"zero in an attribute", "<a b='&#x0;'/>", u"&#x0;"},
      {"above U+10FFFF", "<a>&#x110000;</a>", u"&#x110000;"},
      {"far above", "<a>&#99999999999999999999;</a>", u"&#99999999999999999999;"},
      {"long", "<a>&#x" + std::string(60, '0') + "110000;</a>", u"&#x0000000000000000000000000000000000000..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Exception> failure = raised([&] { textOf(c.bytes); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_InvalidCharacterReference);
    // The argument is the reference as written, cut short with "..." when it is long.
    EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{WString(1, untranslatedMarkChar) + c.reference});
  }
}

// Stored documents never declare entities; the parser would expand declared ones without bound.
TEST(XmlReader, RefusesEntityDeclarations) {
  // l0 is 15 characters and each of the 11 further levels names the one below ten times, so &l11;
  // would expand to 15 * 10^11 characters.
  std::string laughs = "<!ENTITY l0 \"lollollollollol\">";
  for (int i = 1; i < 12; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  // One entity of a million characters used a thousand times: two megabytes that expand to a
  // thousand times as much.
  std::string quadratic = "<!DOCTYPE a [<!ENTITY e \"" + std::string(1000000, 'x') + "\">]><a>";
  for (int i = 0; i < 1000; ++i) quadratic += "&e;";
  quadratic += "</a>";
  // A real file gives the external entity something to read; the empty text at the end shows it
  // never reached the handler.
  const std::filesystem::path secret = std::filesystem::temp_directory_path() / "zor-xml-entity-secret.txt";
  std::ofstream(secret) << "secret";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"internal", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>"},
      {"unused", "<?xml version='1.0'?>\n<!DOCTYPE a [\n <!ENTITY e 'x'>\n]>\n<a/>"},
      {"after other declarations", "<!DOCTYPE a [<!ELEMENT a ANY><!-- c --><!ENTITY e 'x'>]><a>&e;</a>"},
      {"external", "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret.string() + "\">]><a>[&e;]</a>"},
      {"parameter", "<!DOCTYPE a [<!ENTITY % p \"<!ELEMENT a ANY>\">%p;]><a/>"},
      {"UTF-16", "\xFF\xFE" + utf16(u"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>")},
      {"even in a comment", "<!-- <!ENTITY e 'x'> --><a/>"},
      {"billion laughs", "<!DOCTYPE a [" + laughs + "]><a>&l11;</a>"},
      {"quadratic expansion", quadratic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    DefaultReaderTmpl<RecordingHandler> reader;
    std::optional<Exception> failure = raised([&] { reader.parse(streamOf(c.bytes)); });
    // Refusal must come before any expansion: each case has to end within the time bound derived
    // from one second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(1)));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_EntityDeclared);
    // Nothing reaches the handler, not even the <a/> of the unused case: the refusal comes before
    // any element.
    EXPECT_EQ(reader.getHandler().text, u"");
  }
  // The temporary file is removed once all cases have run.
  std::filesystem::remove(secret);
  // A document type declaration without entities is read, and so is text that only names one.
  EXPECT_EQ(textOf("<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>&lt;!ENTITY e 'x'&gt;</a>"), u"<!ENTITY e 'x'>");
}

// Qt's parser recurses into nested elements and into the parentheses of element declarations.
TEST(XmlReader, RefusesNestingThatWouldExhaustTheParsersStack) {
  // Far beyond the limit of 1000 reported below, for both elements and parentheses.
  const std::size_t depth = 200000;
  // The lambda is called immediately to build the nested elements.
  const std::string elements = std::string() + [&] {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "<a>";
    for (std::size_t i = 0; i < depth; ++i) text += "</a>";
    return text;
  }();
  const std::string declaration =
      "<!DOCTYPE a [<!ELEMENT a " + std::string(depth, '(') + "b" + std::string(depth, ')') + ">]><a/>";
  // Both documents fail alike, with the limit as the only argument.
  for (const std::string& bytes : {elements, declaration}) {
    std::optional<Exception> failure = raised([&] { textOf(bytes); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_NestedTooDeeply);
    EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE0001000"});
  }
  // Up to the limit both are read, and parentheses elsewhere are text.
  std::string fine = "<!DOCTYPE a [<!ELEMENT a " + std::string(1000, '(') + "b" + std::string(1000, ')') + ">]>";
  for (int i = 0; i < 1000; ++i) fine += "<a>";
  // Parentheses in character data do not count towards the limit.
  fine += std::string(5000, '(');
  for (int i = 0; i < 1000; ++i) fine += "</a>";
  EXPECT_EQ(textOf(fine), WString(5000, u'('));
}

TEST(Attributes, RaiseForNamesAndIndexesThatNameNoAttribute) {
  class Probe : public DefaultHandler {
   public:
    void startElement(const WString&, const WString&, const WString&, const AttributesBase& attributes) override {
      // The document has attributes a="1" and b="", so valid indexes are 0 and 1.
      EXPECT_EQ(attributes.getLength(), 2);
      EXPECT_EQ(attributes.getIndex(u"b"), 1);
      EXPECT_EQ(attributes.getIndex(u"c"), -1);
      EXPECT_EQ(attributes.getValue(u"a"), u"1");
      // An empty value is returned as empty, not raised as missing.
      EXPECT_EQ(attributes.getValue(1), u"");
      EXPECT_EQ(attributes.getQName(0), u"a");
      EXPECT_EQ(attributes.getType(u"a"), u"CDATA");
      // The unary plus turns each capture-less lambda into a function pointer so the braced list
      // has one element type.
      for (auto read : {+[](const AttributesBase& a) { a.getValue(u"c"); },
                        +[](const AttributesBase& a) { a.getType(u"c"); }}) {
        std::optional<Exception> failure = raised([&] { read(attributes); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->getReason(), &MSG_AttributeNotFound);
      }
      // -1 and the length, 2, lie just outside the valid indexes on each side.
      for (std::int32_t index : {-1, 2}) {
        for (auto read : {+[](const AttributesBase& a, std::int32_t i) { a.getValue(i); },
                          +[](const AttributesBase& a, std::int32_t i) { a.getQName(i); },
                          +[](const AttributesBase& a, std::int32_t i) { a.getType(i); }}) {
          std::optional<Exception> failure = raised([&] { read(attributes, index); });
          ASSERT_TRUE(failure.has_value());
          EXPECT_EQ(failure->getReason(), &MSG_AttributeIndexOutOfRange);
        }
      }
      // Counting the calls proves the checks above ran; a handler that was never called would pass
      // them silently.
      ++seen;
    }
    int seen = 0;
  };
  DefaultReaderTmpl<Probe> reader;
  reader.parse(streamOf("<x a=\"1\" b=\"\"/>"));
  EXPECT_EQ(reader.getHandler().seen, 1);
}

// Names are looked up in two ways: short Latin-1 names by Qt, the others here.
TEST(Attributes, FindNamesOfEveryKindAndLength) {
  // 41 units long, a name longer than the short names the comment above gives to Qt.
  const WString longName = u"n" + WString(40, u'x');
  class Probe : public DefaultHandler {
   public:
    explicit Probe(WString longName) : longName_(std::move(longName)) {}
    void startElement(const WString&, const WString&, const WString&, const AttributesBase& attributes) override {
      const std::pair<WString, WString> cases[] = {
          {u"plain", u"1"}, {u"\u00e9t\u00e9", u"2"}, {u"\u0101", u"3"}, {u"\u0101\u00e9", u"4"}, {longName_, u"5"}};
      for (const auto& [name, value] : cases) {
        EXPECT_EQ(attributes.getValue(name), value);
        // Looking a name up by index must give back the same name, for every kind.
        EXPECT_EQ(attributes.getQName(attributes.getIndex(name)), name);
      }
      // Units beyond Latin-1 are not cut to their low byte, nor is a long name to its start.
      for (const WString& absent : {WString(u"\u0001"), WString(u"\u0101\u0101"), longName_ + u"x", longName_.substr(0, 32)})
        EXPECT_EQ(attributes.getIndex(absent), -1);
      // Checked after parsing so a call that never happened fails the test.
      ++seen;
    }
    WString longName_;
    int seen = 0;
  };
  DefaultReaderTmpl<Probe> reader(longName);
  // The names in the document are the UTF-8 forms of the names in cases, written in the same
  // order.
  reader.parse(streamOf("<e plain=\"1\" \xc3\xa9t\xc3\xa9=\"2\" \xc4\x81=\"3\" \xc4\x81\xc3\xa9=\"4\" " +
                        StringConverter::toString(longName) + "=\"5\"/>"));
  EXPECT_EQ(reader.getHandler().seen, 1);
}

// Exposes the protected guard so the test can call it directly.
class Keeper : public ExceptionHandler {
 public:
  using ExceptionHandler::guard;
};

TEST(ExceptionHandler, ChainsAKeptExceptionToTheNextOne) {
  Keeper keeper;
  // guard returns true when the call ends normally and false when it raises.
  EXPECT_TRUE(keeper.guard([] {}));
  EXPECT_FALSE(keeper.guard([] { raise(MSG_InvalidDataTag, FNC_parse, CLS_XmlReader, "test", 1); }));
  // The second kept failure becomes the stored one, with the first as its cause.
  EXPECT_FALSE(keeper.guard([] { raise(MSG_InvalidArrayTag, FNC_parse, CLS_XmlReader, "test", 2); }));
  ASSERT_NE(keeper.getStoredException(), nullptr);
  EXPECT_EQ(keeper.getStoredException()->getReason(), &MSG_InvalidArrayTag);
  ASSERT_NE(keeper.getStoredException()->getCause(), nullptr);
  EXPECT_EQ(keeper.getStoredException()->getCause()->getReason(), &MSG_InvalidDataTag);
  // Only ordinary raises happened, so no other failure is flagged.
  EXPECT_FALSE(keeper.getOtherFailure());
}

}  // namespace
}  // namespace zor::xml
