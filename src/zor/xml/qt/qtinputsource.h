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
#include "zor/logrecords.h"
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
// The characters before the failure are handed out first. The stream is read into a byte buffer
// made once (64 KiB at a time, however few bytes each read gives) and decoded into a character
// buffer that keeps its room from run to run.
//
// The characters are watched on their way to the parser, which cannot be told some things itself:
// - An entity declaration ("<!ENTITY") stops the characters at once ("The document declares an
//   entity; documents with entity declarations are not read."), wherever it stands (a comment
//   too): stored documents never declare one, and the parser would expand what a document declares
//   without bound.
// - The parentheses of an element declaration ("<!ELEMENT" up to ">") nested deeper than
//   maximumNesting levels stop the characters ("The document is nested deeper than [%1|Limit]
//   levels."), since the parser reads them recursively.
// - The parser cuts the value of a character reference to 16 bits. In text and attribute values a
//   reference to a character above U+FFFF is therefore handed out as the character itself (its two
//   surrogate units). A reference to any unit from 1 to 0xFFFF is left to the parser, which reads
//   it as that unit: stored documents write every unit as a reference of its own, so a surrogate
//   half, alone or followed by the other half (the two read as the pair they form), and the
//   non-characters U+FFFE and U+FFFF come back as they were written. A reference to 0 or to
//   anything above U+10FFFF stops the characters ("The character reference '[%1|Reference]' names
//   no character."). Comments, CDATA sections, processing instructions and the document type
//   declaration are told apart from text and tags for this; references there are left alone.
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
  // Where in the document the characters handed out stand.
  enum class Context : std::uint8_t {
    Text,
    Tag,
    TagQuoted,
    Comment,
    CData,
    ProcessingInstruction,
    Doctype,
    DoctypeQuoted,
    Subset,
    Declaration,
    DeclarationQuoted
  };

  void detectEncoding();
  // Starts a new run of characters when the last one is handed out; false at the end.
  bool more();
  // Decodes further characters after the ones held; false when nothing more comes.
  bool fill();
  // Whether the character at `index` of characters_ is there, decoding more when needed.
  bool has(std::size_t index) { return index < characterCount_ || hasMore(index); }
  bool hasMore(std::size_t index);
  // Reads further bytes into the free part of the byte buffer; false at the end of the stream.
  bool readMore();
  // Decodes bytes_ from bytePosition_ as far as it is complete (or whole when `atEnd`).
  void decode(bool atEnd);
  void decodeUtf8(bool atEnd);
  void decodeUtf16(bool littleEndian, bool atEnd);
  void decodeSingleBytes(std::uint8_t limit);
  void decodeWithCodec(bool atEnd);
  // A character of the text; a unit the parser would take for an end mark is a failure. Only into
  // the room made.
  bool put(char16_t unit, std::uint64_t offset, const char16_t* encoding);
  // Makes room for `count` more characters after the ones held; answers where they go.
  char16_t* room(std::size_t count);
  // Records a failure at byte `offset`; decoding stops there.
  void fail(const char16_t* encoding, std::uint64_t offset);
  void failWith(const Exception& failure);
  // Stops the characters at once with the failure of `message`.
  char16_t halt(const MessageRecord& message, std::int32_t line, const WString& argument);

  // Whether a character passes the watch without a look (most do).
  bool isPlain(char16_t character) const {
    return character > limit_ || (character < 64 && ((mask_ >> character) & 1) == 0);
  }
  // The character to hand out for `character`, just taken: itself, the first unit of a character
  // that a reference stands for, or EndOfDocument when the characters stop.
  char16_t inspect(char16_t character);
  char16_t markup();
  char16_t reference();
  // The value of the character reference whose "&" is at `index` ("&#" digits ";", 0x110000 for
  // anything above U+10FFFF); false when the characters there are no character reference. `end`
  // is the position of its ";".
  bool readReference(std::size_t index, std::uint32_t& value, std::size_t& end);
  // Whether the characters after the current one begin with `text`.
  bool follows(const char16_t* text, std::size_t length);
  void enter(Context context);
  void updateMask();

  base::SmartPointer<base::StreamBase> stream_;
  std::int32_t mode_ = 0;
  Decoding decoding_ = Decoding::Utf8;
  QTextCodec* codec_ = nullptr;  // not owned: Qt keeps its codecs
  std::unique_ptr<QTextDecoder> decoder_;
  std::uint32_t startPosition_ = 0;
  std::uint32_t markLength_ = 0;
  // The byte buffer is made once; bytes read and not yet decoded are bytes_[bytePosition_,
  // byteCount_), and bytesOffset_ is the stream offset of bytes_[0].
  std::vector<std::uint8_t> bytes_;
  std::size_t byteCount_ = 0;
  std::size_t bytePosition_ = 0;
  std::uint64_t bytesOffset_ = 0;
  // The character buffer grows to the largest run decoded at once and stays; the characters held
  // are characters_[0, characterCount_), the next one to hand out is at characterPosition_.
  std::vector<char16_t> characters_;
  std::size_t characterCount_ = 0;
  std::size_t characterPosition_ = 0;

  // The watch.
  Context context_ = Context::Text;
  Context back_ = Context::Text;  // where a comment or processing instruction returns to
  char16_t quote_ = 0;
  std::int32_t run_ = 0;   // closing characters seen in a row ("--", "]]", "?")
  std::int32_t skip_ = 0;  // characters of an opening to hand out without a look
  bool inElementDeclaration_ = false;
  std::int32_t parentheses_ = 0;
  // Characters above limit_, and those below 64 whose bit in mask_ is clear, pass without a look.
  char16_t limit_ = 0xFFFF;
  std::uint64_t mask_ = ~std::uint64_t{0};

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
