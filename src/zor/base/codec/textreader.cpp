/*
 * Decodes a stream block by block into a fixed character buffer and scans it one character at a
 * time for the delimiter. fill_ marks how much of the buffer holds decoded text, and position_
 * marks the next character to examine. isEndOfFile refills only when position_ reaches fill_,
 * while readLine refills as it scans. readAll alternates the two until the end.
 */
#include "zor/base/codec/textreader.h"

#include "zor/base/records.h"
#include "zor/base/codec/utf16decoder.h"
#include "zor/exception.h"

namespace zor::base {

TextReader::TextReader(const SmartPointer<StreamBase>& stream, bool stripDelimiter, const WString& delimiter)
    : TextReader(stream, SmartPointer<CharacterDecoderBase>(new Utf16Decoder), stripDelimiter, delimiter) {}

TextReader::TextReader(const SmartPointer<StreamBase>& stream, const SmartPointer<CharacterDecoderBase>& decoder,
                       bool stripDelimiter, const WString& delimiter)
    : stream_(stream),
      decoder_(decoder),
      buffer_(std::make_unique<char16_t[]>(bufferSize)),
      stripDelimiter_(stripDelimiter),
      delimiter_(delimiter) {}

bool TextReader::isEndOfFile() {
  MutexLocker locker(lock_);
  // A block decoded here stays in the buffer, so the next readLine starts from it without decoding
  // again.
  if (!endOfFile_ && position_ >= fill_) {
    const std::uint32_t n = decoder_->decode(buffer_.get(), bufferSize, *stream_);
    position_ = 0;
    fill_ = n;
    if (n == 0) endOfFile_ = true;
  }
  return endOfFile_;
}

WString TextReader::readLine() {
  MutexLocker locker(lock_);
  if (endOfFile_) raise(MSG_EndOfFileReached, FNC_readLine, CLS_TextReader, "base/textreader", 79);

  WString line;
  std::uint32_t start = position_;
  std::uint32_t matched = 0;
  const auto length = static_cast<std::uint32_t>(delimiter_.size());
  while (matched < length) {
    if (position_ >= fill_) {
      // Keep the partly matched delimiter at the buffer's beginning and decode behind it.
      line.append(buffer_.get() + start, position_ - matched - start);
      // For example, a CR matched just before a block ends is copied to index 0, and the test for
      // LF goes on at index 1.
      delimiter_.copy(buffer_.get(), matched);
      position_ = matched;
      start = 0;
      std::uint32_t n;
      try {
        // Decodes only into the room behind the kept prefix, which is why the delimiter can be at
        // most bufferSize long.
        n = decoder_->decode(buffer_.get() + position_, bufferSize - position_, *stream_);
      } catch (...) {
        // Empties the buffer so a caught failure leaves no half-read block behind; the text
        // already gathered in line is lost with it.
        position_ = fill_ = 0;
        throw;
      }
      fill_ = position_ + n;
      if (n == 0) {
        endOfFile_ = true;
        break;
      }
    }
    matched = buffer_[position_] == delimiter_[matched] ? matched + 1 : 0;
    ++position_;
  }

  std::uint32_t count = position_ - start;
  // When the loop stopped at end of file, matched is below length, so a partial delimiter stays in
  // the line.
  if (matched == length && stripDelimiter_) count -= length;
  line.append(buffer_.get() + start, count);
  return line;
}

WString TextReader::readAll() {
  WString text;
  while (!isEndOfFile()) text += readLine();
  return text;
}

}  // namespace zor::base
