/*
 * Builds the document as UTF-16 text in output_ and hands it to the encoder and the stream only in
 * flush. The element calls share depth_ and state_: state_ tells the next call whether a start tag
 * is still open, to be closed by ">" or "/>", and whether an end tag goes on a line of its own,
 * while depth_ sets the indentation. Each startElement needs its endElement, and writeAttribute
 * appends to whatever came last, so it belongs right after startElement or another attribute.
 */
#include "zor/xml/xmlwriter.h"

#include "zor/stringconverter.h"

namespace zor::xml {

using SC = StringConverter;

XmlWriter::XmlWriter(base::SmartPointer<base::StreamBase> stream)
    : stream_(std::move(stream)), encoder_(std::make_unique<base::Utf16Encoder>()) {}

XmlWriter::~XmlWriter() = default;

WString XmlWriter::escapeWhole(const WString& text) {
  // The framework's escaping ends at a NUL unit: the pieces between them are escaped one by one.
  WString escaped;
  std::size_t start = 0;
  // For u"a\0b" the NUL at 1 gives the escaped "a" plus "<?zor-char 0?>", start becomes 2, the
  // next search finds no NUL and the escaped "b" is appended; a trailing NUL leaves start at the
  // size, so the last piece is empty.
  for (std::size_t nul = text.find(u'\0'); nul != WString::npos; nul = text.find(u'\0', start)) {
    escaped += SC::escapeXmlString(text.substr(start, nul - start)) + u"<?zor-char 0?>";
    start = nul + 1;
  }
  return escaped + SC::escapeXmlString(start == 0 ? text : text.substr(start));
}

void XmlWriter::writeLineBreak() { output_ += u"\r\n"; }

void XmlWriter::writeIndentation() {
  if (depth_ >= 2) output_.append(depth_ - 1, u' ');
}

void XmlWriter::closeStartTag() {
  if (state_ == StartTagOpen || state_ == AttributesOpen) {
    output_ += u">";
    state_ = StartTagClosed;
  }
}

void XmlWriter::writeHeader(const WString& doctypeName) {
  // Only marks the encoder's own header for flush; the declaration takes its encoding name from
  // the same encoder, so it agrees with the bytes flush writes.
  headerPending_ = true;
  output_ += u"<?xml version=\"1.0\" encoding=\"";
  output_ += SC::toWString(encoder_->getName());
  output_ += u"\"?>";
  writeLineBreak();
  if (!doctypeName.empty()) {
    output_ += u"<!DOCTYPE " + doctypeName + u">";
    writeLineBreak();
  }
}

void XmlWriter::writeComment(const WString& text) {
  output_ += u"<!-- " + text + u" -->";
  writeLineBreak();
}

void XmlWriter::startElement(const WString& name) {
  // The document element gets no break before it and follows the header's line break; a child
  // first closes its parent's start tag with ">".
  if (depth_ != 0) {
    closeStartTag();
    writeLineBreak();
  }
  ++depth_;
  writeIndentation();
  output_ += u"<" + name;
  state_ = StartTagOpen;
}

void XmlWriter::writeAttribute(const WString& name, const WString& value) {
  output_ += u" " + name + u"=\"" + value + u"\"";
  state_ = AttributesOpen;
}

void XmlWriter::writeAttribute(const WString& name, std::int16_t value) { writeAttribute(name, SC::toWString(value)); }
void XmlWriter::writeAttribute(const WString& name, bool value) { writeAttribute(name, SC::toWString(value)); }
void XmlWriter::writeAttribute(const WString& name, std::int32_t value) { writeAttribute(name, SC::toWString(value)); }
void XmlWriter::writeAttribute(const WString& name, std::uint8_t value) { writeAttribute(name, SC::toWString(value)); }
void XmlWriter::writeAttribute(const WString& name, std::uint32_t value) { writeAttribute(name, SC::toWString(value)); }

void XmlWriter::writeText(const WString& text) {
  closeStartTag();
  // The start tag is closed even for empty text: startElement("a"), writeText(""), endElement("a")
  // give "<a></a>", while writeEscapedText("") leaves the tag open and the end becomes "<a/>".
  if (text.empty()) return;
  output_ += text;
  state_ = TextWritten;
}

void XmlWriter::writeEscapedText(const WString& text) {
  if (!text.empty()) writeText(escapeWhole(text));
}

void XmlWriter::writeContent(std::int32_t value) { writeText(SC::toWString(value)); }
void XmlWriter::writeContent(std::uint32_t value) { writeText(SC::toWString(value)); }

void XmlWriter::writeTextElement(const WString& name, const WString& text) {
  startElement(name);
  writeEscapedText(text);
  endElement(name);
}

void XmlWriter::writeTextElement(const WString& name, std::uint32_t value) {
  startElement(name);
  writeContent(value);
  endElement(name);
}

void XmlWriter::endElement(const WString& name) {
  if (state_ == StartTagOpen || state_ == AttributesOpen) {
    output_ += u"/>";
  } else if (state_ == EndTagWritten) {
    writeLineBreak();
    // Indented at depth_ before the decrement below, which is the depth its start tag had.
    writeIndentation();
    output_ += u"</" + name + u">";
  } else {
    output_ += u"</" + name + u">";
  }
  --depth_;
  state_ = EndTagWritten;
}

void XmlWriter::flush() {
  if (headerPending_) {
    encoder_->writeHeader(*stream_);
    headerPending_ = false;
  }
  // The header goes out once and output_ is cleared, so a later flush writes only what was added
  // since.
  if (!output_.empty()) encoder_->write(output_, *stream_);
  output_.clear();
}

}  // namespace zor::xml
