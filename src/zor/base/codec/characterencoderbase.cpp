/*
 * Turns each value type into wide text and passes it to the subclass's write, so one write per
 * encoding serves every encode overload. The class also keeps a 32-bit count of replaced
 * characters, and that count refuses to wrap around.
 */
#include "zor/base/codec/characterencoderbase.h"

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

std::int32_t CharacterEncoderBase::encode(const void* value, StreamBase& stream) {
  return write(StringConverter::pointerToHexWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(const char* value, StreamBase& stream) {
  return write(StringConverter::mbsToWcs(value), stream);
}

std::int32_t CharacterEncoderBase::encode(const char16_t* value, StreamBase& stream) {
  return write(WString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(const std::string& value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(const WString& value, StreamBase& stream) { return write(value, stream); }

// The u'.' argument sets the decimal character, so 2.5 becomes the characters '2' '.' '5' before
// write encodes them.
std::int32_t CharacterEncoderBase::encode(double value, StreamBase& stream) {
  return write(StringConverter::toWString(value, u'.'), stream);
}

std::int32_t CharacterEncoderBase::encode(float value, StreamBase& stream) {
  return write(StringConverter::toWString(value, u'.'), stream);
}

std::int32_t CharacterEncoderBase::encode(std::uint32_t value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(std::int32_t value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(std::uint16_t value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(std::int16_t value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(std::uint8_t value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

// A char is written as its one character, not as its number: 'A' gives the text "A", while the
// uint8_t overload writes 65 in decimal.
std::int32_t CharacterEncoderBase::encode(char value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

std::int32_t CharacterEncoderBase::encode(bool value, StreamBase& stream) {
  return write(StringConverter::toWString(value), stream);
}

// Adds with a wrap check. Unsigned addition wraps modulo 2^32, so a sum smaller than either addend
// means overflow; for example 0xFFFFFFF0 + 0x20 gives 0x10.
void CharacterEncoderBase::addNumberOfReplacements(std::uint32_t count) {
  const std::uint32_t sum = replacements_ + count;
  if (sum < replacements_ || sum < count) {
    // The wrapped sum is never stored, so replacements_ keeps its earlier value when this is
    // raised.
    raise(MSG_TooManyEncodingErrors, FNC_addNumberOfReplacements, CLS_CharacterEncoderBase,
          "base/characterencoderbase", 42);
  }
  replacements_ = sum;
}

}  // namespace zor::base
