// Cuts the decoded text of a stream into lines at a delimiter, through a buffer of 4096 characters.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/codec/characterdecoderbase.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/io/streambase.h"
#include "zor/types.h"

namespace zor::base {

// The delimiter must not be empty, must hold no zero character and at most 4096 characters.
// isEndOfFile and readLine hold the reader's own lock for their whole run, so threads that share a
// reader get whole lines in order.
class TextReader : public SmartBodyTmpl<Mutex> {
 public:
  static constexpr std::uint32_t bufferSize = 4096;

  // With a new UTF-16 decoder of its own.
  TextReader(const SmartPointer<StreamBase>& stream, bool stripDelimiter, const WString& delimiter);
  TextReader(const SmartPointer<StreamBase>& stream, const SmartPointer<CharacterDecoderBase>& decoder,
             bool stripDelimiter, const WString& delimiter);

  // False while a character is left; decodes the next block when the buffer is used up. A failure
  // of that decoding leaves the reader as it was, so the characters of the failed block are lost.
  bool isEndOfFile();
  // The next line, with or without its delimiter as the strip flag says. The last line of a text
  // that does not end with the delimiter is returned whole and sets the end of file state; a
  // delimiter split across two blocks is found like any other. A mismatch does not restart the
  // match, so with CR LF the text CR CR LF ends no line. In the end of file state it fails with
  // "End of file reached.". After a decoding or stream failure the buffer is dropped and the next
  // call goes on where the stream stands.
  WString readLine();
  // The remaining lines joined (without their delimiters when the strip flag is set). Does not
  // hold the lock between lines.
  WString readAll();

 private:
  Mutex lock_;
  SmartPointer<StreamBase> stream_;
  SmartPointer<CharacterDecoderBase> decoder_;
  std::unique_ptr<char16_t[]> buffer_;
  std::uint32_t fill_ = 0;
  std::uint32_t position_ = 0;
  bool stripDelimiter_;
  WString delimiter_;
  bool endOfFile_ = false;
};

}  // namespace zor::base
