/*
 * Writes wide text as raw 16-bit units without conversion, with a separate two-byte FF FE header
 * for callers that ask for it.
 */
#include "zor/base/codec/utf16encoder.h"

#include "zor/base/io/streambase.h"

namespace zor::base {

std::int32_t Utf16Encoder::writeHeader(StreamBase& stream) {
  static constexpr char header[] = {'\xFF', '\xFE'};
  stream.write(header, 2);
  return 2;
}

std::int32_t Utf16Encoder::write(const WString& text, StreamBase& stream) {
  if (text.empty()) return 0;
  const auto count = static_cast<std::uint32_t>(text.size());
  stream.write(text.data(), count);
  return static_cast<std::int32_t>(count * 2);
}

}  // namespace zor::base
