/*
 * Checks the XML writer's output. Nothing reaches the stream before flush. The document is UTF-16
 * little-endian with a byte order mark, lines end in CR LF, each level indents one space, and an
 * element without content closes itself. Escaping is checked on its own: `<` becomes an entity,
 * NUL units and lone surrogates become processing instructions with the decimal unit value, braces
 * become character references, and a surrogate pair passes through unchanged.
 */
#include "zor/xml/xmlwriter.h"

#include <gtest/gtest.h>

#include "zor/base/io/memorystream.h"
#include "xmltest.h"

namespace zor::xml {
namespace {

using test::bytesOf;
using test::utf16;

TEST(XmlWriter, LaysOutLinesAndIndentation) {
  base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(256));
  XmlWriter writer(stream);
  writer.writeHeader(u"");
  writer.writeComment(u"Orva, 1.0.0.0");
  writer.startElement(u"data");
  writer.writeAttribute(u"ver", WString(u"1.4.1.53"));
  writer.startElement(u"arr");
  writer.writeAttribute(u"addr", std::uint32_t{1});
  writer.writeAttribute(u"neg", std::int16_t{-2});
  writer.writeAttribute(u"on", true);
  writer.startElement(u"elem");
  writer.writeTextElement(u"id", u"a<b");
  writer.startElement(u"nil");
  writer.writeAttribute(u"flags", std::uint8_t{5});
  writer.endElement(u"nil");
  writer.writeTextElement(u"int", 42u);
  writer.writeTextElement(u"wstring", u"");
  writer.endElement(u"elem");
  writer.endElement(u"arr");
  writer.startElement(u"empty");
  writer.endElement(u"empty");
  writer.endElement(u"data");
  // Until flush, the writer only buffers, so the stream is still empty here.
  EXPECT_EQ(stream->getSize(), 0u);
  writer.flush();
  const WString expected =
      u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
      u"<!-- Orva, 1.0.0.0 -->\r\n"
      u"<data ver=\"1.4.1.53\">\r\n"
      u" <arr addr=\"1\" neg=\"-2\" on=\"true\">\r\n"
      u"  <elem>\r\n"
      u"   <id>a&lt;b</id>\r\n"
      u"   <nil flags=\"5\"/>\r\n"
      u"   <int>42</int>\r\n"
      u"   <wstring/>\r\n"
      u"  </elem>\r\n"
      u" </arr>\r\n"
      u" <empty/>\r\n"
      u"</data>";
  EXPECT_EQ(bytesOf(*stream), "\xFF\xFE" + utf16(expected));
}

TEST(XmlWriter, WritesADoctypeLineOnlyWithAName) {
  base::SmartPointer<base::StreamBase> stream(new base::MemoryStream(64));
  XmlWriter writer(stream);
  writer.writeHeader(u"data");
  writer.startElement(u"data");
  writer.endElement(u"data");
  writer.flush();
  EXPECT_EQ(bytesOf(*stream),
            "\xFF\xFE" + utf16(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<!DOCTYPE data>\r\n<data/>"));
}

TEST(XmlWriter, EscapesTextWholeWithNulUnits) {
  EXPECT_EQ(XmlWriter::escapeWhole(WString(u"a\0<\0", 4)), u"a<?zor-char 0?>&lt;<?zor-char 0?>");
  EXPECT_EQ(XmlWriter::escapeWhole(WString(u"\0", 1)), u"<?zor-char 0?>");
  // Each lone surrogate is written as its decimal unit value: 0xD83D as 55357 and 0xDE00 as 56832.
  EXPECT_EQ(XmlWriter::escapeWhole(WString(u"\xD83D\0\xDE00", 3)), u"<?zor-char 55357?><?zor-char 0?><?zor-char 56832?>");
  EXPECT_EQ(XmlWriter::escapeWhole(u"\U0001F600{\x01}"), u"\U0001F600&#123;<?zor-char 1?>&#125;");
  EXPECT_EQ(XmlWriter::escapeWhole(u""), u"");
}

}  // namespace
}  // namespace zor::xml
