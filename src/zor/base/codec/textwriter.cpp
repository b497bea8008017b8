/*
 * Binds a Writer to a character encoder, UTF-16 by default. Whenever an encoder is handed in, its
 * replacement count is cleared, so the count starts from zero with this writer.
 */
#include "zor/base/codec/textwriter.h"

#include "zor/base/codec/utf16encoder.h"
#include "zor/cloneable.h"

namespace zor::base {

TextWriter::TextWriter(const SmartPointer<StreamBase>& stream) : Writer(stream, new Utf16Encoder) {}

TextWriter::TextWriter(const SmartPointer<StreamBase>& stream, CharacterEncoderBase* encoder)
    : Writer(stream, encoder) {
  if (encoder != nullptr) encoder->resetNumberOfReplacements();
}

void TextWriter::setEncoder(CharacterEncoderBase* encoder) {
  encoder_.reset(encoder);
  if (encoder != nullptr) encoder->resetNumberOfReplacements();
}

CharacterEncoderBase& TextWriter::getEncoder() const { return *downcast<CharacterEncoderBase>(encoder_.get()); }

}  // namespace zor::base
