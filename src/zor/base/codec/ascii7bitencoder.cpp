/*
 * Writes each 16-bit unit as one byte straight to the stream, replacing units of 128 or more with
 * the replacement's low seven bits, or raising when the replacement is 0.
 */
#include "zor/base/codec/ascii7bitencoder.h"

#include "zor/base/records.h"
#include "zor/base/io/streambase.h"
#include "zor/exception.h"

namespace zor::base {

std::int32_t Ascii7BitEncoder::writeHeader(StreamBase&) { return 0; }

std::int32_t Ascii7BitEncoder::write(const WString& text, StreamBase& stream) {
  const char16_t replacement = getReplacementCharacter();
  std::uint32_t replaced = 0;
  for (char16_t c : text) {
    char byte;
    if (c < 128) {
      byte = static_cast<char>(c);
    } else {
      if (replacement == 0) raise(MSG_IllegalCharacter, FNC_write, CLS_Ascii7BitEncoder, "base/ascii7bitencoder", 34);
      // E.g. a replacement of 0xBF gives the byte 0x3F.
      byte = static_cast<char>(replacement & 0x7F);
      ++replaced;
    }
    stream.write(&byte, 1);
  }
  addNumberOfReplacements(replaced);
  return static_cast<std::int32_t>(text.size());
}

}  // namespace zor::base
