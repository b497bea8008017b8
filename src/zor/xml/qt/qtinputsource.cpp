/*
 * Feeds Qt's parser characters from a framework byte stream. Bytes are read in chunks of 64 KiB,
 * and the encoding is chosen once, on the first request, from a byte-order mark or the XML
 * declaration. The decoded UTF-16 units go out one at a time through next. The units that the
 * watch set by updateMask picks go through inspect: this small scanner follows the markup context,
 * stops on entity declarations, on element declarations nested too deeply and on out-of-range
 * character references, and rewrites references above U+FFFF as surrogate pairs. A decoding
 * failure waits until the units decoded before it are out, while a watch failure ends the document
 * at once; both are caught and kept rather than thrown through Qt.
 */
#include "zor/xml/qt/qtinputsource.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zor/stringconverter.h"
#include "zor/xml/records.h"

namespace zor::xml {

ZOR_QT_XML_BEGIN

namespace {

constexpr const char* kFile = "xml/qt/qtinputsource";
// Bytes read from the stream at a time.
constexpr std::uint32_t kChunk = 64 * 1024;
// How far the XML declaration is looked for.
constexpr std::size_t kDeclarationLimit = 1024;

// True when the first bytes equal `mark`; fewer bytes than the mark never match, so a two-byte
// stream FF FE matches only the two-byte marks.
bool startsWith(const std::uint8_t* bytes, std::size_t count, std::initializer_list<std::uint8_t> mark) {
  if (count < mark.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t b : mark)
    if (bytes[i++] != b) return false;
  return true;
}

bool isSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of an XML declaration at the start of `text`; empty
// when there is no declaration or it names no encoding.
std::string declaredEncoding(std::string text) {
  // Cut to kDeclarationLimit bytes, the most that detectEncoding reads for a declaration. For
  // example, <?xml version="1.0" encoding='latin1'?> gives latin1, and <?xml?> gives empty because
  // index 5 must be white space.
  if (text.size() > kDeclarationLimit) text.resize(kDeclarationLimit);
  if (text.rfind("<?xml", 0) != 0 || text.size() < 6 || !isSpace(static_cast<std::uint8_t>(text[5]))) return {};
  const std::size_t end = text.find("?>");
  if (end == std::string::npos) return {};
  // Counted only when it stands before the "?>" that closes the declaration.
  std::size_t at = text.find("encoding", 5);
  if (at == std::string::npos || at > end) return {};
  at += 8;
  while (at < end && isSpace(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at >= end || text[at] != '=') return {};
  ++at;
  while (at < end && isSpace(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at >= end || (text[at] != '"' && text[at] != '\'')) return {};
  // The closing quote must match the opening one, so encoding="x' gives empty.
  const std::size_t close = text.find(text[at], at + 1);
  if (close == std::string::npos || close > end) return {};
  return text.substr(at + 1, close - at - 1);
}

// Changes ASCII letters only, so the names compare without regard to case: "utf-8" becomes
// "UTF-8".
std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// The watch is set for the starting context before any character is read.
QtInputSource::QtInputSource(base::SmartPointer<base::StreamBase> stream) : stream_(std::move(stream)) {
  updateMask();
}

QtInputSource::~QtInputSource() = default;

// Keeps only the first failure, and only while none is due in failure_. stopped_ makes fill answer
// false, but the failure waits in pendingFailure_ until more finds the decoded units used up.
void QtInputSource::failWith(const Exception& failure) {
  if (!pendingFailure_ && !failure_) pendingFailure_ = std::make_unique<Exception>(failure);
  stopped_ = true;
}

// raise throws, and catching it here turns the message into a kept failure. The offset is counted
// from the start position read in detectEncoding and is shown as 32 bits.
void QtInputSource::fail(const char16_t* encoding, std::uint64_t offset) {
  try {
    raise(MSG_InvalidByteSequence, FNC_next, CLS_QtInputSource, kFile, 96,
          makeArguments(WString(1, untranslatedMarkChar) + encoding,
                        WString(1, untranslatedMarkChar) + StringConverter::toWString(
                                                                 static_cast<std::uint32_t>(offset))));
  } catch (const Exception& failure) {
    failWith(failure);
  }
}

// Appends up to kChunk bytes after the undecoded ones and answers whether any came. A stream that
// fails or is exhausted sets streamEnded_, and every later call answers false at once.
bool QtInputSource::readMore() {
  if (streamEnded_) return false;
  // Undecoded bytes move to the front; the buffer itself is made once.
  if (bytePosition_ > 0) {
    // bytesOffset_ grows by the bytes dropped, so failures still count offsets from the stream's
    // start: after dropping 65536 decoded bytes, a fault at buffer index 3 reports 65539.
    std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(bytePosition_),
              bytes_.begin() + static_cast<std::ptrdiff_t>(byteCount_), bytes_.begin());
    byteCount_ -= bytePosition_;
    bytesOffset_ += bytePosition_;
    bytePosition_ = 0;
  }
  // Room for one more chunk behind the kept bytes. The size only ever grows, so after the first
  // reads the buffer is reused.
  if (bytes_.size() < byteCount_ + kChunk) bytes_.resize(byteCount_ + kChunk);
  std::uint32_t got = 0;
  try {
    got = stream_->read(bytes_.data() + byteCount_, kChunk);
  } catch (const Exception& failure) {
    failWith(failure);
    streamEnded_ = true;
    return false;
  } catch (...) {
    // Anything other than a framework exception is kept as it is (the first one only) and stops
    // decoding.
    if (!otherFailure_) otherFailure_ = std::current_exception();
    stopped_ = true;
    streamEnded_ = true;
    return false;
  }
  // Capped at kChunk, so a stream that reports more than was asked cannot move byteCount_ past the
  // buffer.
  byteCount_ += std::min(got, kChunk);
  if (got == 0) streamEnded_ = true;
  return got != 0;
}

// Runs on the first more. It chooses decoding_, sets mode_ to a nonzero value that marks detection
// done, and leaves bytePosition_ after any byte-order mark.
void QtInputSource::detectEncoding() {
  try {
    // Kept so that reset can seek back to where the document began. If this fails, nothing more is
    // read, and detection finishes on no bytes with UTF-8.
    startPosition_ = stream_->getPosition();
  } catch (const Exception& failure) {
    failWith(failure);
  }
  // Four bytes are enough to tell each mark and the UTF-16 form of "<?"; a shorter stream is
  // tested as it is.
  while (!stopped_ && byteCount_ < 4 && readMore()) {
  }
  const std::uint8_t* bytes = bytes_.data();
  // The four-byte marks are tested first because FF FE also begins FF FE 00 00.
  if (startsWith(bytes, byteCount_, {0xFF, 0xFE, 0x00, 0x00}) || startsWith(bytes, byteCount_, {0x00, 0x00, 0xFE, 0xFF})) {
    mode_ = 4;
    decoding_ = Decoding::Latin1;
    markLength_ = 4;
  } else if (startsWith(bytes, byteCount_, {0xEF, 0xBB, 0xBF})) {
    mode_ = 1;
    decoding_ = Decoding::Utf8;
    markLength_ = 3;
  } else if (startsWith(bytes, byteCount_, {0xFF, 0xFE}) || startsWith(bytes, byteCount_, {0xFE, 0xFF})) {
    mode_ = 2;
    decoding_ = bytes[0] == 0xFF ? Decoding::Utf16LittleEndian : Decoding::Utf16BigEndian;
    markLength_ = 2;
  } else if (startsWith(bytes, byteCount_, {0x3C, 0x00, 0x3F, 0x00}) ||
             startsWith(bytes, byteCount_, {0x00, 0x3C, 0x00, 0x3F})) {
    // No mark, but "<?" as UTF-16 units: the place of the zero byte gives the byte order. These
    // bytes are content, not a mark.
    mode_ = 2;
    decoding_ = bytes[0] == 0x3C ? Decoding::Utf16LittleEndian : Decoding::Utf16BigEndian;
  } else {
    // Bytes with no mark and not UTF-16: the XML declaration, if there is one, names the encoding.
    mode_ = 1;
    auto head = [&] { return std::string(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(byteCount_)); };
    // A declaration is read whole, however few bytes each read gives.
    auto inDeclaration = [&] {
      const std::string text = head();
      // Under five bytes, reading goes on while the bytes could still begin "<?xml": "<?x" and no
      // bytes at all go on, "<r" stops.
      if (text.size() < 5) return std::string_view("<?xml").substr(0, text.size()) == text;
      return text.rfind("<?xml", 0) == 0 && text.find("?>") == std::string::npos;
    };
    // Stops at the closing "?>", at 1024 bytes, at a head that is no declaration, or when the
    // stream ends or fails.
    while (!stopped_ && byteCount_ < kDeclarationLimit && inDeclaration() && readMore()) {
    }
    const std::string name = upper(declaredEncoding(head()));
    // Decoded as UTF-8, and so are UTF-16, UTF-32 and UCS names that came without a mark.
    if (name.empty() || name == "UTF-8" || name == "UTF8" || name.rfind("UTF-16", 0) == 0 ||
        name.rfind("UTF-32", 0) == 0 || name.rfind("UCS-", 0) == 0 || name.rfind("ISO-10646-UCS", 0) == 0) {
      decoding_ = Decoding::Utf8;
    } else if (name == "ISO-8859-1" || name == "ISO_8859-1" || name == "LATIN1" || name == "L1") {
      decoding_ = Decoding::Latin1;
    } else if (name == "US-ASCII" || name == "ASCII") {
      decoding_ = Decoding::Ascii;
    } else if ((codec_ = QTextCodec::codecForName(QByteArray::fromStdString(name))) != nullptr) {
      decoding_ = Decoding::Codec;
      decoder_.reset(codec_->makeDecoder());
    } else {
      // An unknown name stops reading. The failure waits as pending, so it comes due when more
      // finds nothing left.
      try {
        raise(MSG_UnsupportedEncoding, FNC_detectEncoding, CLS_QtInputSource, kFile, 160,
              makeArguments(WString(1, untranslatedMarkChar) + StringConverter::toWString(name)));
      } catch (const Exception& failure) {
        failWith(failure);
      }
    }
  }
  bytePosition_ = std::min<std::size_t>(markLength_, byteCount_);
}

// Hands Qt one unit at a time. When the decoded units are used up it refills, and it answers
// EndOfDocument once nothing more comes, whether the stream ended, a failure stopped reading or
// the watch halted. Units the watch lets pass go out unchanged; the others go through inspect,
// which may replace them.
QChar QtInputSource::next() {
  if (characterPosition_ == characterCount_ && !more()) return QChar(EndOfDocument);
  const char16_t character = characters_.data()[characterPosition_++];
  return QChar(isPlain(character) ? character : inspect(character));
}

// Detection waits for the first call, so construction reads nothing. Each call drops the units
// already handed out, setting count and position back to 0, before fill decodes more.
bool QtInputSource::more() {
  if (mode_ == 0) detectEncoding();
  if (halted_) return false;
  characterCount_ = 0;
  characterPosition_ = 0;
  if (fill()) return true;
  // The characters before the failure are out: the failure is due now.
  if (pendingFailure_ && !failure_) failure_ = std::move(pendingFailure_);
  return false;
}

// Makes sure unit `index` of the current batch is decoded. It appends without dropping the earlier
// units, which look-ahead past the current position needs, and answers false at the end or after a
// halt.
bool QtInputSource::hasMore(std::size_t index) {
  if (halted_) return false;
  while (index >= characterCount_)
    if (!fill()) return false;
  return true;
}

// Adds at least one unit to characters_ and answers true, or answers false when reading stopped or
// the stream is exhausted. A chunk that ends inside a sequence adds nothing, so the loop reads on
// until a whole character is there.
bool QtInputSource::fill() {
  const std::size_t held = characterCount_;
  while (characterCount_ == held) {
    if (stopped_) return false;
    // What is read is decoded first; more is read only when nothing complete is left.
    if (bytePosition_ < byteCount_) decode(streamEnded_);
    // Either units were added (done, even when a failure followed them), or a failure stopped
    // decoding, and the next turn then answers false.
    if (characterCount_ != held || stopped_) continue;
    if (!readMore() && !stopped_) {
      if (bytePosition_ >= byteCount_) return false;
      // The stream is over but bytes are left: decoding them as final turns an incomplete sequence
      // into a failure, e.g. a UTF-8 stream that ends in E2 82.
      decode(true);
      if (characterCount_ == held && !stopped_) return false;
    }
  }
  return true;
}

// Rewinds so that Qt can read the document again. The stream seeks back to the start position, the
// buffers and the watch start over, and the byte-order mark is skipped again, while the encoding
// found first is kept. Before detection there is nothing to undo.
void QtInputSource::reset() {
  if (mode_ == 0) return;
  try {
    stream_->setPosition(startPosition_);
  } catch (const Exception& failure) {
    failWith(failure);
    return;
  }
  byteCount_ = 0;
  bytePosition_ = 0;
  bytesOffset_ = 0;
  characterCount_ = 0;
  characterPosition_ = 0;
  streamEnded_ = false;
  context_ = back_ = Context::Text;
  run_ = skip_ = parentheses_ = 0;
  inElementDeclaration_ = false;
  updateMask();
  while (!stopped_ && byteCount_ < markLength_ && readMore()) {
  }
  // With fewer bytes than the mark after a stopped read, only the bytes that came are skipped.
  bytePosition_ = std::min<std::size_t>(markLength_, byteCount_);
  if (codec_ != nullptr) decoder_.reset(codec_->makeDecoder());
}

// --- The watch ------------------------------------------------------------------------------------------

void QtInputSource::updateMask() {
  // The characters each context must look at; every other one passes as it is. In the contexts that
  // are looked at whole, every character is.
  constexpr auto bits = [](std::initializer_list<char16_t> characters) {
    // One bit per character below 64, which holds every character the masked contexts look for
    // ('<' is 60, '>' is 62).
    std::uint64_t mask = 0;
    for (char16_t c : characters) mask |= std::uint64_t{1} << c;
    return mask;
  };
  struct Watch {
    char16_t limit;
    std::uint64_t mask;
  };
  // Every unit is looked at. The comment, CDATA and processing-instruction contexts count runs of
  // '-', ']' or '?' before '>', and Doctype and Subset look for '[' and ']', which lie above the
  // 64 bits of a mask.
  static constexpr Watch all{0xFFFF, ~std::uint64_t{0}};
  // Indexed by Context, so the entries must follow the order of Context's values, as named on the
  // right.
  static constexpr Watch watches[] = {
      {u'<', bits({u'<', u'&'})},                  // Text
      {u'>', bits({u'<', u'"', u'\'', u'>'})},     // Tag
      {u'<', bits({u'<', u'"', u'\'', u'&'})},     // TagQuoted
      all,                                         // Comment
      all,                                         // CData
      all,                                         // ProcessingInstruction
      all,                                         // Doctype
      {u'<', bits({u'<', u'"', u'\''})},           // DoctypeQuoted
      all,                                         // Subset
      {u'>', bits({u'<', u'"', u'\'', u'>'})},     // Declaration
      {u'<', bits({u'<', u'"', u'\''})},           // DeclarationQuoted
  };
  // An element declaration counts parentheses and a pending skip counts units, so both need every
  // unit, whatever the context.
  const Watch& watch = inElementDeclaration_ || skip_ > 0 ? all : watches[static_cast<std::size_t>(context_)];
  limit_ = watch.limit;
  mask_ = watch.mask;
}

// Entering a context clears the run count, so a '-' seen before a comment began cannot help end
// it.
void QtInputSource::enter(Context context) {
  context_ = context;
  run_ = 0;
  updateMask();
}

// Ends the document at once. The decoded units are dropped, halted_ makes more and hasMore answer
// false, and the failure is due now, ahead of any pending one; EndOfDocument is answered for next
// to pass on.
char16_t QtInputSource::halt(const MessageRecord& message, std::int32_t line, const WString& argument) {
  halted_ = true;
  characterCount_ = 0;
  characterPosition_ = 0;
  try {
    raise(message, FNC_next, CLS_QtInputSource, kFile, line, makeArguments(WString(1, untranslatedMarkChar) + argument));
  } catch (const Exception& failure) {
    if (!failure_) failure_ = std::make_unique<Exception>(failure);
  }
  return EndOfDocument;
}

// Compares the text with what follows the unit just handed out (the '<'), reading ahead through
// has when needed; a stream that ends early gives false.
bool QtInputSource::follows(const char16_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (!has(characterPosition_ + i) || characters_[characterPosition_ + i] != text[i]) return false;
  return true;
}

// Looks at one unit the watch caught and answers the unit to hand out: most often the same one, a
// high surrogate for a large character reference, or EndOfDocument after a halt.
char16_t QtInputSource::inspect(char16_t character) {
  if (skip_ > 0) {
    // The three units after "<!--" pass without a look, so "<!-->" does not count its own dashes
    // toward the closing "-->".
    if (--skip_ == 0) updateMask();
    return character;
  }
  if (inElementDeclaration_) {
    // Depth of parentheses inside <!ELEMENT ...>: if maximumNesting were 2, "(((" would halt at
    // the third '('.
    if (character == u'(' && ++parentheses_ > maximumNesting)
      return halt(MSG_NestedTooDeeply, 176, StringConverter::toWString(maximumNesting));
    if (character == u')') --parentheses_;
    if (character == u'>') {
      inElementDeclaration_ = false;
      updateMask();
    }
  }
  // Every mask holds '<', so "<!ENTITY" is caught in any context, even inside quotes or a comment.
  if (character == u'<') return markup();
  switch (context_) {
    case Context::Text:
      if (character == u'&') return reference();
      break;
    case Context::Tag:
    case Context::Doctype:
    case Context::Declaration:
      if (character == u'"' || character == u'\'') {
        quote_ = character;
        enter(context_ == Context::Tag       ? Context::TagQuoted
              : context_ == Context::Doctype ? Context::DoctypeQuoted
                                             : Context::DeclarationQuoted);
      } else if (character == u'>') {
        // A declaration ends back in the internal subset; a tag or the document type declaration
        // ends in text.
        enter(context_ == Context::Declaration ? Context::Subset : Context::Text);
      } else if (character == u'[' && context_ == Context::Doctype) {
        enter(Context::Subset);
      }
      break;
    case Context::TagQuoted:
    case Context::DoctypeQuoted:
    case Context::DeclarationQuoted:
      if (character == quote_) {
        enter(context_ == Context::TagQuoted       ? Context::Tag
              : context_ == Context::DoctypeQuoted ? Context::Doctype
                                                   : Context::Declaration);
      } else if (character == u'&' && context_ == Context::TagQuoted) {
        // Character references in attribute values are checked like the ones in text.
        return reference();
      }
      break;
    case Context::Comment:
    case Context::CData:
      // run_ counts the '-' (comment) or ']' (CDATA) just before this unit: "--->" ends a comment,
      // but "]>" does not end a CDATA section.
      if (character == u'>' && run_ >= 2) {
        // A comment returns to where it began (text or the internal subset); markup enters CDATA
        // only from text.
        enter(context_ == Context::Comment ? back_ : Context::Text);
      } else {
        run_ = character == (context_ == Context::Comment ? u'-' : u']') ? run_ + 1 : 0;
      }
      break;
    case Context::ProcessingInstruction:
      if (character == u'>' && run_ >= 1) {
        enter(back_);
      } else {
        run_ = character == u'?' ? 1 : 0;
      }
      break;
    case Context::Subset:
      // ']' ends the internal subset, and the '>' after it then ends the document type
      // declaration.
      if (character == u']') enter(Context::Doctype);
      break;
  }
  return character;
}

// Called for each '<' that inspect sees, with characterPosition_ just after it. Answers '<', or
// EndOfDocument on "<!ENTITY".
char16_t QtInputSource::markup() {
  // Most often a tag: its name follows.
  if (has(characterPosition_)) {
    const char16_t following = characters_[characterPosition_];
    // A '<' followed by anything but '!' or '?' opens a tag in text or a declaration in the
    // subset, and changes nothing elsewhere.
    if (following != u'!' && following != u'?') {
      if (context_ == Context::Text) {
        enter(Context::Tag);
      } else if (context_ == Context::Subset) {
        enter(Context::Declaration);
      }
      return u'<';
    }
  }
  // Wherever it stands: the parser takes what follows for a declaration only in the document type
  // declaration, but nothing that looks like one gets through.
  if (follows(u"!ENTITY", 7)) return halt(MSG_EntityDeclared, 310, WString());
  // Counting starts in any context; inspect stops it at the next '>'.
  if (follows(u"!ELEMENT", 8)) {
    inElementDeclaration_ = true;
    parentheses_ = 0;
    updateMask();
  }
  // Comments, processing instructions and declarations open only from text or the internal subset;
  // anywhere else "<!" and "<?" are plain characters.
  if (context_ != Context::Text && context_ != Context::Subset) return u'<';
  // The context that a comment or processing instruction returns to.
  back_ = context_;
  if (follows(u"!--", 3)) {
    enter(Context::Comment);
    skip_ = 3;
    // Set again because enter chose the mask before skip_ was raised.
    updateMask();
  } else if (follows(u"?", 1)) {
    enter(Context::ProcessingInstruction);
  } else if (context_ == Context::Subset) {
    // Inside the subset, any other "<!", e.g. <!ATTLIST, is a declaration.
    enter(Context::Declaration);
  } else if (follows(u"![CDATA[", 8)) {
    enter(Context::CData);
  } else if (follows(u"!DOCTYPE", 8)) {
    enter(Context::Doctype);
  } else {
    enter(Context::Tag);
  }
  return u'<';
}

// Reads "&#digits;" or "&#xhex;" from the '&' at `index`. It answers false for a named or
// malformed reference; otherwise it gives the value, and the position of the ';' in `end`. The
// value stops growing at 0x110000, one above the largest code point, so a long run of digits
// cannot wrap: "&#99999999;" gives 0x110000.
bool QtInputSource::readReference(std::size_t index, std::uint32_t& value, std::size_t& end) {
  std::size_t at = index + 1;
  if (!has(at) || characters_[at] != u'#') return false;
  ++at;
  // Only a lowercase 'x' marks hex; "&#X41;" reads no digits and is left to the parser.
  const bool hex = has(at) && characters_[at] == u'x';
  if (hex) ++at;
  const std::size_t first = at;
  value = 0;
  for (; has(at); ++at) {
    const char16_t c = characters_[at];
    std::uint32_t digit = 16;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (hex && c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (hex && c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    }
    if (digit >= (hex ? 16u : 10u)) break;
    value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
  }
  if (at == first || !has(at) || characters_[at] != u';') return false;
  end = at;
  return true;
}

// Handles the '&' just handed out, which stands at characterPosition_ - 1.
char16_t QtInputSource::reference() {
  const std::size_t start = characterPosition_ - 1;
  std::uint32_t value = 0;
  std::size_t end = 0;
  // Malformed references are the parser's to report, and it reads those of one unit itself.
  if (!readReference(start, value, end) || (value != 0 && value <= 0xFFFF)) return u'&';
  if (value == 0 || value > 0x10FFFF) {
    // The reference is quoted in the message cut to 40 units, with "..." after it when cut.
    const std::size_t length = std::min<std::size_t>(end + 1 - start, 40);
    WString text(characters_.begin() + static_cast<std::ptrdiff_t>(start),
                 characters_.begin() + static_cast<std::ptrdiff_t>(start + length));
    if (length < end + 1 - start) text += u"...";
    return halt(MSG_InvalidCharacterReference, 380, text);
  }
  // The character itself in place of the reference: its second unit at the ";".
  value -= 0x10000;
  // Example: "&#x1F600;" leaves 0xF600 after the subtraction, so D83D goes out now and DE00 is
  // written over the ';' to go out next; the units in between are passed over.
  characters_[end] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
  characterPosition_ = end;
  return static_cast<char16_t>(0xD800 + (value >> 10));
}

// Appends one decoded unit. It refuses U+FFFE and U+FFFF, Qt's end marks, with a decoding failure
// at `offset`. The caller must have made room.
bool QtInputSource::put(char16_t unit, std::uint64_t offset, const char16_t* encoding) {
  if (unit == 0xFFFE || unit == 0xFFFF) {
    fail(encoding, offset);
    return false;
  }
  characters_[characterCount_++] = unit;
  return true;
}

char16_t* QtInputSource::room(std::size_t count) {
  // Grows to at least twice the size, so appends cost amortized constant time; the pointer
  // answered stays valid until the next growth.
  if (characters_.size() < characterCount_ + count) characters_.resize(std::max(characterCount_ + count, characters_.size() * 2));
  return characters_.data() + characterCount_;
}

// Dispatches on the encoding detectEncoding chose. The single-byte decoders need no `atEnd`, since
// each byte is a whole character.
void QtInputSource::decode(bool atEnd) {
  switch (decoding_) {
    case Decoding::Utf8: decodeUtf8(atEnd); break;
    case Decoding::Utf16LittleEndian: decodeUtf16(true, atEnd); break;
    case Decoding::Utf16BigEndian: decodeUtf16(false, atEnd); break;
    case Decoding::Latin1: decodeSingleBytes(0xFF); break;
    case Decoding::Ascii: decodeSingleBytes(0x7F); break;
    case Decoding::Codec: decodeWithCodec(atEnd); break;
  }
}

// Each byte is its own code point. A byte above `limit`, possible only for US-ASCII, fails at its
// offset and keeps the units before it: ASCII bytes 41 E9 give 'A' and then fail at E9.
void QtInputSource::decodeSingleBytes(std::uint8_t limit) {
  const char16_t* name = limit == 0x7F ? u"US-ASCII" : u"ISO-8859-1";
  char16_t* out = room(byteCount_ - bytePosition_);
  for (; bytePosition_ < byteCount_; ++bytePosition_) {
    const std::uint8_t byte = bytes_[bytePosition_];
    if (byte > limit) {
      characterCount_ = static_cast<std::size_t>(out - characters_.data());
      return fail(name, bytesOffset_ + bytePosition_);
    }
    *out++ = byte;
  }
  characterCount_ = static_cast<std::size_t>(out - characters_.data());
}

// Decodes whole sequences from bytePosition_ on and leaves an incomplete one at the chunk's end
// for the next read; when `atEnd` is set, such a sequence is a failure instead.
void QtInputSource::decodeUtf8(bool atEnd) {
  const std::size_t size = byteCount_;
  std::size_t p = bytePosition_;
  // No sequence gives more units than it has bytes.
  room(size - p);
  while (p < size) {
    const std::uint8_t lead = bytes_[p];
    const std::uint64_t offset = bytesOffset_ + p;
    if (lead < 0x80) {
      characters_[characterCount_++] = lead;
      ++p;
      continue;
    }
    std::size_t need = 0;
    std::uint32_t code = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      need = 1;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      need = 2;
      code = lead & 0x0Fu;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      need = 3;
      code = lead & 0x07u;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
      // A continuation byte (80-BF), C0, C1 or F5-FF cannot lead a sequence.
      bytePosition_ = p;
      return fail(u"UTF-8", offset);
    }
    // For example, a chunk that ends in E2 82 stops here with bytePosition_ at E2, and readMore
    // then moves those bytes to the front.
    if (p + need >= size && !atEnd) break;  // the rest comes with the next chunk
    for (std::size_t i = 1; i <= need; ++i) {
      const std::uint8_t next = p + i < size ? bytes_[p + i] : 0;
      // Only the first continuation byte has the narrowed range. E0 80 80, an overlong form, fails
      // at the offset of its lead byte.
      if (p + i >= size || next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
        bytePosition_ = p;
        return fail(u"UTF-8", offset);
      }
      // For example, E2 82 AC builds 0x02, then 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3Fu);
    }
    // A four-byte sequence becomes a surrogate pair, which still fits the room of one unit per
    // byte.
    if (code >= 0x10000) {
      code -= 0x10000;
      characters_[characterCount_++] = static_cast<char16_t>(0xD800 + (code >> 10));
      characters_[characterCount_++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else if (!put(static_cast<char16_t>(code), offset, u"UTF-8")) {
      bytePosition_ = p;
      return;
    }
    p += need + 1;
  }
  bytePosition_ = p;
}

namespace {

// Whether a unit needs a closer look: a surrogate, or U+FFFE or U+FFFF.
bool isSpecialUnit(char16_t unit) { return static_cast<char16_t>(unit - 0xD800) < 0x800 || unit >= 0xFFFE; }

// Whether any of the four 16-bit lanes of `word` is zero.
constexpr bool hasZeroLane(std::uint64_t word) {
  // The usual zero-lane test: a borrow can only spread upward from a lane that is zero, so the
  // result is nonzero exactly when some lane is zero.
  return ((word - 0x0001000100010001u) & ~word & 0x8000800080008000u) != 0;
}

// The units of `count` byte pairs; answers how many lead the first special unit (all when none is).
std::size_t copyUnits(const std::uint8_t* bytes, std::size_t count, bool littleEndian, char16_t* out) {
  // Writes each unit it converts to `out`, the first special one included, which decodeUtf16 then
  // reads at out[answer].
  std::size_t i = 0;
  // On a little-endian host, little-endian data already has the memory layout of char16_t, so
  // whole blocks are copied as they are.
  if (littleEndian && std::endian::native == std::endian::little) {
#if defined(__SSE2__)
    // Eight units at a time, on the same tests as below.
    const __m128i surrogateMask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i lowest = _mm_set1_epi16(1);
    const __m128i ones = _mm_set1_epi16(-1);
    for (; i + 8 <= count; i += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
      // A unit is a surrogate when masking with F800 gives D800, and it is U+FFFE or U+FFFF when
      // ORing in 1 gives FFFF.
      const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(units, surrogateMask), surrogate),
                                           _mm_cmpeq_epi16(_mm_or_si128(units, lowest), ones));
      if (_mm_movemask_epi8(special) != 0) break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), units);
    }
#endif
    // Four units at a time: a surrogate has D8-DF in its high byte, U+FFFE and U+FFFF are FFFF with
    // the lowest bit set.
    for (; i + 4 <= count; i += 4) {
      std::uint64_t word;
      std::memcpy(&word, bytes + 2 * i, sizeof word);
      if (hasZeroLane((word & 0xF800F800F800F800u) ^ 0xD800D800D800D800u) ||
          hasZeroLane((word | 0x0001000100010001u) ^ 0xFFFFFFFFFFFFFFFFu))
        break;
      std::memcpy(out + i, &word, sizeof word);
    }
    // Converts, one at a time, the block that stopped a loop or the last one to three units; count
    // is cut to these, so the scan below stops inside them.
    for (std::size_t j = i; j < count && j < i + 4; ++j) out[j] = static_cast<char16_t>(bytes[2 * j] | bytes[2 * j + 1] << 8);
    count = std::min(count, i + 4);
  } else {
    for (std::size_t j = 0; j < count; ++j) {
      const std::uint8_t* pair = bytes + 2 * j;
      out[j] = static_cast<char16_t>(littleEndian ? pair[0] | pair[1] << 8 : pair[1] | pair[0] << 8);
    }
  }
  while (i < count && !isSpecialUnit(out[i])) ++i;
  return i;
}

}  // namespace

// Copies runs of plain units quickly and looks only at the special ones: a high surrogate followed
// by a low one passes as a pair, and anything else fails at its byte offset.
void QtInputSource::decodeUtf16(bool littleEndian, bool atEnd) {
  const char16_t* name = littleEndian ? u"UTF-16LE" : u"UTF-16BE";
  const std::size_t size = byteCount_;
  const std::uint8_t* bytes = bytes_.data();
  // At most one unit per two bytes, and a pair uses four bytes for its two units.
  char16_t* const out = room((size - bytePosition_) / 2);
  std::size_t written = 0;
  std::size_t p = bytePosition_;
  while (p + 1 < size) {
    const std::size_t plain = copyUnits(bytes + p, (size - p) / 2, littleEndian, out + written);
    written += plain;
    p += 2 * plain;
    if (p + 1 >= size) break;
    const char16_t unit = out[written];
    const std::uint64_t offset = bytesOffset_ + p;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // The low half has not been read yet, so the bytes stay for the next chunk and fail only at
      // the stream's end.
      if (p + 3 >= size) {
        characterCount_ += written;
        bytePosition_ = p;
        if (atEnd) fail(name, offset);
        return;
      }
      const std::uint8_t* pair = bytes + p + 2;
      // For example, the little-endian bytes 3D D8 00 DE give D83D, then DE00: U+1F600.
      const auto second = static_cast<char16_t>(littleEndian ? pair[0] | pair[1] << 8 : pair[1] | pair[0] << 8);
      if (second >= 0xDC00 && second <= 0xDFFF) {
        out[written++] = unit;
        out[written++] = second;
        p += 4;
        continue;
      }
    }
    // A lone surrogate, or U+FFFE or U+FFFF, which the parser takes for its end marks.
    characterCount_ += written;
    bytePosition_ = p;
    return fail(name, offset);
  }
  characterCount_ += written;
  bytePosition_ = p;
  // A single byte left over at the end of the stream is half a character.
  if (atEnd && p < size) fail(name, bytesOffset_ + p);
}

// Qt's decoder keeps partial sequences across calls, so every byte read is consumed here.
void QtInputSource::decodeWithCodec(bool atEnd) {
  const char* data = reinterpret_cast<const char*>(bytes_.data() + bytePosition_);
  const int count = static_cast<int>(byteCount_ - bytePosition_);
  const std::uint64_t offset = bytesOffset_ + bytePosition_;
  const QString text = decoder_->toUnicode(data, count);
  bytePosition_ = byteCount_;
  const WString name = toWString(QString::fromLatin1(codec_->name()));
  // A truncated sequence shows only at the end, as needsMoreData; the offset given is where this
  // call's bytes began.
  if (decoder_->hasFailure() || (atEnd && decoder_->needsMoreData())) return fail(name.c_str(), offset);
  room(static_cast<std::size_t>(text.size()));
  // put refuses U+FFFE and U+FFFF here, as it does for the built-in decoders.
  for (QChar c : text)
    if (!put(c.unicode(), offset, name.c_str())) return;
}

ZOR_QT_XML_END

}  // namespace zor::xml
