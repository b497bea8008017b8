// The indenting writer of XML documents in UTF-16.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/codec/utf16encoder.h"
#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

namespace zor::xml {

// Lines end with CR LF. An element's start tag goes on a new line, indented by its depth minus one
// blank (the document element by none); text stays on the line of its start tag, and so does the end
// tag after text; an end tag after a child's end tag goes on a new line indented like its start tag;
// an element without text and children is closed by "/>". Names and attribute values are written as
// they are given; text is escaped by writeEscapedText.
//
// The document is kept until flush, which writes it to the stream through the UTF-16 encoder (its
// header FF FE first when writeHeader asked for it): a document whose writing fails on the way leaves
// nothing in the stream.
class XmlWriter {
 public:
  explicit XmlWriter(base::SmartPointer<base::StreamBase> stream);
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;
  ~XmlWriter();

  // The encoder's header, the declaration `<?xml version="1.0" encoding="UTF-16"?>` and a line break;
  // with a doctype name also "<!DOCTYPE ", the name, ">" and a line break.
  void writeHeader(const WString& doctypeName);
  // "<!-- ", the text, " -->" and a line break.
  void writeComment(const WString& text);
  void startElement(const WString& name);
  void writeAttribute(const WString& name, const WString& value);
  void writeAttribute(const WString& name, std::int16_t value);
  void writeAttribute(const WString& name, bool value);
  void writeAttribute(const WString& name, std::int32_t value);
  void writeAttribute(const WString& name, std::uint8_t value);
  void writeAttribute(const WString& name, std::uint32_t value);
  // The text as it is.
  void writeText(const WString& text);
  // Nothing for an empty text; otherwise the text escaped whole: markup characters and every unit
  // below 32 or above 122 as references, and what XML cannot hold at all (NUL and the other forbidden
  // units) as the processing instruction "zor-char N", which the reader turns back.
  void writeEscapedText(const WString& text);
  void writeContent(std::int32_t value);
  void writeContent(std::uint32_t value);
  // An element holding the escaped text, or the number.
  void writeTextElement(const WString& name, const WString& text);
  void writeTextElement(const WString& name, std::uint32_t value);
  void endElement(const WString& name);
  // Writes what is kept to the stream.
  void flush();

  // The escaped form of writeEscapedText.
  static WString escapeWhole(const WString& text);

 private:
  enum State { Nothing = 0, StartTagOpen = 1, AttributesOpen = 2, StartTagClosed = 3, TextWritten = 4, EndTagWritten = 5 };

  void closeStartTag();
  void writeLineBreak();
  void writeIndentation();

  base::SmartPointer<base::StreamBase> stream_;
  std::unique_ptr<base::Utf16Encoder> encoder_;
  std::uint32_t depth_ = 0;
  State state_ = Nothing;
  bool headerPending_ = false;
  WString output_;
};

}  // namespace zor::xml
