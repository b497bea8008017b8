// The character source of Qt's parser over a framework byte stream, with the detection of the
// document's encoding.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/exception.h"
#include "zor/xml/qt/qtxml.h"

class QTextCodec;
class QTextDecoder;

namespace zor::xml {

ZOR_QT_XML_BEGIN

// The first call of next reads the start of the stream and decides how bytes become characters:
// - FF FE 00 00 or 00 00 FE FF (a four-byte mark): mode 4, the bytes after the mark one per
//   character, which the parser then refuses;
// - EF BB BF: UTF-8 after the mark (mode 1);
// - FF FE or FE FF: UTF-16 little- or big-endian after the mark (mode 2);
// - 3C 00 3F 00 or 00 3C 00 3F ("<?" without a mark): UTF-16 little- or big-endian (mode 2);
// - anything else: the encoding named by the XML declaration, UTF-8 when it names none (mode 1).
//   A declaration that names a UTF-16 or UTF-32 form over single bytes is mislabelled: the text is
//   read as UTF-8.
// Text that does not decode (an invalid or truncated UTF-8 sequence, an odd trailing byte, a lone
// surrogate, the non-characters U+FFFE and U+FFFF, which the parser takes for its end marks), an
// encoding without decoder and a failing stream end the characters: next answers the end of the
// document from there on, and the failure is kept for the reader, which raises it after the parse.
// The characters before the failure are handed out first.
//
// The parentheses of an element declaration ("<!ELEMENT" up to ">") nested deeper than
// maximumNesting levels stop the characters at once ("The document is nested deeper than
// [%1|Limit] levels."), since the parser reads them recursively.
class QtInputSource : public QXmlInputSource {
 public:
  explicit QtInputSource(base::SmartPointer<base::StreamBase> stream);
  QtInputSource(const QtInputSource&) = delete;
  QtInputSource& operator=(const QtInputSource&) = delete;
  ~QtInputSource() override;

  // One character, or U+FFFF at the end.
  QChar next() override;
  // Back to where the stream stood when the first character was read; the decision stays.
  void reset() override;

  // 0 before the first character, 1 one or more bytes per character, 2 two bytes, 4 a four-byte mark.
  std::int32_t getCharacterMode() const { return mode_; }
  // The failure that ended the characters, if any.
  const Exception* getFailure() const { return failure_.get(); }
  // A failure of another kind (a fatal error), if any.
  const std::exception_ptr& getOtherFailure() const { return otherFailure_; }

 private:
  enum class Decoding { Latin1, Ascii, Utf8, Utf16LittleEndian, Utf16BigEndian, Codec };

  void detectEncoding();
  // Reads more bytes and decodes what is complete; false when nothing more comes.
  bool fill();
  // Reads up to `count` further bytes into bytes_; false at the end of the stream.
  bool readMore(std::uint32_t count);
  // Decodes bytes_ from bytePosition_ as far as it is complete (or whole when `atEnd`).
  void decode(bool atEnd);
  void decodeUtf8(bool atEnd);
  void decodeUtf16(bool littleEndian, bool atEnd);
  void decodeSingleBytes(std::uint8_t limit);
  void decodeWithCodec(bool atEnd);
  // A character of the text; a unit the parser would take for an end mark is a failure.
  bool put(char16_t unit, std::uint64_t offset, const char16_t* encoding);
  // Records a failure at byte `offset`; decoding stops there.
  void fail(const char16_t* encoding, std::uint64_t offset);
  void failWith(const Exception& failure);
  // Follows the element declarations in the characters handed out; false when they nest too deeply.
  bool watch(char16_t character) {
    return (character != u'<' && declarationMatch_ == 0 && !inElementDeclaration_) || watchDeclaration(character);
  }
  bool watchDeclaration(char16_t character);

  base::SmartPointer<base::StreamBase> stream_;
  std::int32_t mode_ = 0;
  Decoding decoding_ = Decoding::Utf8;
  QTextCodec* codec_ = nullptr;  // not owned: Qt keeps its codecs
  std::unique_ptr<QTextDecoder> decoder_;
  std::uint32_t startPosition_ = 0;
  std::uint32_t markLength_ = 0;
  // Bytes read and not yet decoded start at bytePosition_; bytesOffset_ is the stream offset of bytes_[0].
  std::vector<std::uint8_t> bytes_;
  std::size_t bytePosition_ = 0;
  std::uint64_t bytesOffset_ = 0;
  std::vector<char16_t> characters_;
  std::size_t characterPosition_ = 0;
  std::size_t declarationMatch_ = 0;
  bool inElementDeclaration_ = false;
  std::int32_t parentheses_ = 0;
  bool halted_ = false;
  bool streamEnded_ = false;
  bool stopped_ = false;
  // A decoding failure waits until the characters before it are handed out.
  std::unique_ptr<Exception> pendingFailure_;
  std::unique_ptr<Exception> failure_;
  std::exception_ptr otherFailure_;
};

ZOR_QT_XML_END

}  // namespace zor::xml
