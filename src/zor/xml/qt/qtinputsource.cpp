#include "zor/xml/qt/qtinputsource.h"

#include <QTextCodec>
#include <QTextDecoder>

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

bool startsWith(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> mark) {
  if (bytes.size() < mark.size()) return false;
  std::size_t i = 0;
  for (std::uint8_t b : mark)
    if (bytes[i++] != b) return false;
  return true;
}

bool isSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the encoding pseudo-attribute of an XML declaration at the start of `bytes`; empty
// when there is no declaration or it names no encoding.
std::string declaredEncoding(const std::vector<std::uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kDeclarationLimit)));
  if (text.rfind("<?xml", 0) != 0 || text.size() < 6 || !isSpace(static_cast<std::uint8_t>(text[5]))) return {};
  const std::size_t end = text.find("?>");
  if (end == std::string::npos) return {};
  std::size_t at = text.find("encoding", 5);
  if (at == std::string::npos || at > end) return {};
  at += 8;
  while (at < end && isSpace(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at >= end || text[at] != '=') return {};
  ++at;
  while (at < end && isSpace(static_cast<std::uint8_t>(text[at]))) ++at;
  if (at >= end || (text[at] != '"' && text[at] != '\'')) return {};
  const std::size_t close = text.find(text[at], at + 1);
  if (close == std::string::npos || close > end) return {};
  return text.substr(at + 1, close - at - 1);
}

std::string upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

QtInputSource::QtInputSource(base::SmartPointer<base::StreamBase> stream) : stream_(std::move(stream)) {}

QtInputSource::~QtInputSource() = default;

void QtInputSource::failWith(const Exception& failure) {
  if (!pendingFailure_ && !failure_) pendingFailure_ = std::make_unique<Exception>(failure);
  stopped_ = true;
}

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

bool QtInputSource::readMore(std::uint32_t count) {
  if (streamEnded_) return false;
  const std::size_t size = bytes_.size();
  bytes_.resize(size + count);
  std::uint32_t got = 0;
  try {
    got = stream_->read(bytes_.data() + size, count);
  } catch (const Exception& failure) {
    bytes_.resize(size);
    failWith(failure);
    streamEnded_ = true;
    return false;
  } catch (...) {
    bytes_.resize(size);
    if (!otherFailure_) otherFailure_ = std::current_exception();
    stopped_ = true;
    streamEnded_ = true;
    return false;
  }
  bytes_.resize(size + got);
  if (got == 0) streamEnded_ = true;
  return got != 0;
}

void QtInputSource::detectEncoding() {
  try {
    startPosition_ = stream_->getPosition();
  } catch (const Exception& failure) {
    failWith(failure);
  }
  while (!stopped_ && bytes_.size() < 4 && readMore(kChunk)) {
  }
  if (startsWith(bytes_, {0xFF, 0xFE, 0x00, 0x00}) || startsWith(bytes_, {0x00, 0x00, 0xFE, 0xFF})) {
    mode_ = 4;
    decoding_ = Decoding::Latin1;
    markLength_ = 4;
  } else if (startsWith(bytes_, {0xEF, 0xBB, 0xBF})) {
    mode_ = 1;
    decoding_ = Decoding::Utf8;
    markLength_ = 3;
  } else if (startsWith(bytes_, {0xFF, 0xFE}) || startsWith(bytes_, {0xFE, 0xFF})) {
    mode_ = 2;
    decoding_ = bytes_[0] == 0xFF ? Decoding::Utf16LittleEndian : Decoding::Utf16BigEndian;
    markLength_ = 2;
  } else if (startsWith(bytes_, {0x3C, 0x00, 0x3F, 0x00}) || startsWith(bytes_, {0x00, 0x3C, 0x00, 0x3F})) {
    mode_ = 2;
    decoding_ = bytes_[0] == 0x3C ? Decoding::Utf16LittleEndian : Decoding::Utf16BigEndian;
  } else {
    mode_ = 1;
    if (startsWith(bytes_, {'<', '?', 'x', 'm', 'l'})) {
      while (!stopped_ && bytes_.size() < kDeclarationLimit &&
             std::string(bytes_.begin(), bytes_.end()).find("?>") == std::string::npos && readMore(kChunk)) {
      }
    }
    const std::string name = upper(declaredEncoding(bytes_));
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
      try {
        raise(MSG_UnsupportedEncoding, FNC_detectEncoding, CLS_QtInputSource, kFile, 160,
              makeArguments(WString(1, untranslatedMarkChar) + StringConverter::toWString(name)));
      } catch (const Exception& failure) {
        failWith(failure);
      }
    }
  }
  bytePosition_ = markLength_;
}

QChar QtInputSource::next() {
  if (mode_ == 0) detectEncoding();
  if (halted_) return QChar(EndOfDocument);
  while (characterPosition_ >= characters_.size()) {
    if (!fill()) return QChar(EndOfDocument);
  }
  const char16_t character = characters_[characterPosition_++];
  if (!watch(character)) return QChar(EndOfDocument);
  return QChar(character);
}

bool QtInputSource::watchDeclaration(char16_t character) {
  static constexpr char16_t declaration[] = u"<!ELEMENT";
  if (inElementDeclaration_) {
    if (character == u'(' && ++parentheses_ > maximumNesting) {
      halted_ = true;
      try {
        raise(MSG_NestedTooDeeply, FNC_next, CLS_QtInputSource, kFile, 176,
              makeArguments(WString(1, untranslatedMarkChar) + StringConverter::toWString(maximumNesting)));
      } catch (const Exception& failure) {
        if (!failure_) failure_ = std::make_unique<Exception>(failure);
      }
      return false;
    }
    if (character == u')') --parentheses_;
    if (character == u'>') inElementDeclaration_ = false;
    return true;
  }
  if (character == declaration[declarationMatch_]) {
    if (++declarationMatch_ == 9) {
      inElementDeclaration_ = true;
      parentheses_ = 0;
      declarationMatch_ = 0;
    }
  } else {
    declarationMatch_ = character == u'<' ? 1 : 0;
  }
  return true;
}

bool QtInputSource::fill() {
  characters_.clear();
  characterPosition_ = 0;
  while (characters_.empty()) {
    if (stopped_) {
      // The characters before the failure are out: the failure is due now.
      if (pendingFailure_ && !failure_) failure_ = std::move(pendingFailure_);
      return false;
    }
    // What is read is decoded first; more is read only when nothing complete is left.
    if (bytePosition_ < bytes_.size()) decode(streamEnded_);
    if (!characters_.empty() || stopped_) continue;
    if (bytePosition_ > 0) {
      bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(bytePosition_));
      bytesOffset_ += bytePosition_;
      bytePosition_ = 0;
    }
    if (!readMore(kChunk) && !stopped_) {
      if (bytes_.empty()) return false;
      decode(true);
      if (characters_.empty() && !stopped_) return false;
    }
  }
  return true;
}

void QtInputSource::reset() {
  if (mode_ == 0) return;
  try {
    stream_->setPosition(startPosition_);
  } catch (const Exception& failure) {
    failWith(failure);
    return;
  }
  bytes_.clear();
  bytesOffset_ = 0;
  characters_.clear();
  characterPosition_ = 0;
  streamEnded_ = false;
  while (!stopped_ && bytes_.size() < markLength_ && readMore(kChunk)) {
  }
  bytePosition_ = std::min<std::size_t>(markLength_, bytes_.size());
  if (codec_ != nullptr) decoder_.reset(codec_->makeDecoder());
}

bool QtInputSource::put(char16_t unit, std::uint64_t offset, const char16_t* encoding) {
  if (unit == 0xFFFE || unit == 0xFFFF) {
    fail(encoding, offset);
    return false;
  }
  characters_.push_back(unit);
  return true;
}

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

void QtInputSource::decodeSingleBytes(std::uint8_t limit) {
  const char16_t* name = limit == 0x7F ? u"US-ASCII" : u"ISO-8859-1";
  for (; bytePosition_ < bytes_.size(); ++bytePosition_) {
    const std::uint8_t byte = bytes_[bytePosition_];
    if (byte > limit) return fail(name, bytesOffset_ + bytePosition_);
    characters_.push_back(byte);
  }
}

void QtInputSource::decodeUtf8(bool atEnd) {
  const std::size_t size = bytes_.size();
  std::size_t p = bytePosition_;
  while (p < size) {
    const std::uint8_t lead = bytes_[p];
    const std::uint64_t offset = bytesOffset_ + p;
    if (lead < 0x80) {
      characters_.push_back(lead);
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
      bytePosition_ = p;
      return fail(u"UTF-8", offset);
    }
    if (p + need >= size && !atEnd) break;  // the rest comes with the next chunk
    for (std::size_t i = 1; i <= need; ++i) {
      const std::uint8_t next = p + i < size ? bytes_[p + i] : 0;
      if (p + i >= size || next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
        bytePosition_ = p;
        return fail(u"UTF-8", offset);
      }
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      characters_.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      characters_.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else if (!put(static_cast<char16_t>(code), offset, u"UTF-8")) {
      bytePosition_ = p;
      return;
    }
    p += need + 1;
  }
  bytePosition_ = p;
}

void QtInputSource::decodeUtf16(bool littleEndian, bool atEnd) {
  const char16_t* name = littleEndian ? u"UTF-16LE" : u"UTF-16BE";
  const std::size_t size = bytes_.size();
  const std::uint8_t* bytes = bytes_.data();
  const int low = littleEndian ? 0 : 1;
  const int high = 1 - low;
  characters_.reserve(characters_.size() + (size - bytePosition_) / 2);
  std::size_t p = bytePosition_;
  while (p + 1 < size) {
    const auto unit = static_cast<char16_t>(bytes[p + low] | (bytes[p + high] << 8));
    if (unit < 0xD800 || (unit > 0xDFFF && unit < 0xFFFE)) {
      characters_.push_back(unit);
      p += 2;
      continue;
    }
    const std::uint64_t offset = bytesOffset_ + p;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (p + 3 >= size) {
        if (!atEnd) break;
        bytePosition_ = p;
        return fail(name, offset);
      }
      const auto second = static_cast<char16_t>(bytes[p + 2 + low] | (bytes[p + 2 + high] << 8));
      if (second >= 0xDC00 && second <= 0xDFFF) {
        characters_.push_back(unit);
        characters_.push_back(second);
        p += 4;
        continue;
      }
    }
    // A lone surrogate, or U+FFFE or U+FFFF, which the parser takes for its end marks.
    bytePosition_ = p;
    return fail(name, offset);
  }
  bytePosition_ = p;
  // A single byte left over at the end of the stream is half a character.
  if (atEnd && p < size) fail(name, bytesOffset_ + p);
}

void QtInputSource::decodeWithCodec(bool atEnd) {
  const char* data = reinterpret_cast<const char*>(bytes_.data() + bytePosition_);
  const int count = static_cast<int>(bytes_.size() - bytePosition_);
  const std::uint64_t offset = bytesOffset_ + bytePosition_;
  const QString text = decoder_->toUnicode(data, count);
  bytePosition_ = bytes_.size();
  const WString name = toWString(QString::fromLatin1(codec_->name()));
  if (decoder_->hasFailure() || (atEnd && decoder_->needsMoreData())) return fail(name.c_str(), offset);
  for (QChar c : text)
    if (!put(c.unicode(), offset, name.c_str())) return;
}

ZOR_QT_XML_END

}  // namespace zor::xml
