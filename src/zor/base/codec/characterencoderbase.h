// Text encoders: every value is written as its wide text in the encoder's character form.
#pragma once

#include <cstdint>

#include "zor/base/codec/encoderbase.h"

namespace zor::base {

class CharacterEncoderBase : public EncoderBase {
 public:
  // `replacement` stands for characters the encoding cannot hold; 0 means none.
  explicit CharacterEncoderBase(char16_t replacement) : replacement_(replacement) {}

  // The texts are those of StringConverter: a pointer in upper-case hexadecimal at the full pointer
  // width, a null narrow text as "NULL", numbers in decimal ("." as the decimal character), a char
  // as its one character, a bool as "true" or "false". The wide zero-terminated text must not be
  // null. Each returns what write returns.
  std::int32_t encode(const void* value, StreamBase& stream) override;
  std::int32_t encode(const char* value, StreamBase& stream) override;
  std::int32_t encode(const char16_t* value, StreamBase& stream) override;
  std::int32_t encode(const std::string& value, StreamBase& stream) override;
  std::int32_t encode(const WString& value, StreamBase& stream) override;
  std::int32_t encode(double value, StreamBase& stream) override;
  std::int32_t encode(float value, StreamBase& stream) override;
  std::int32_t encode(std::uint32_t value, StreamBase& stream) override;
  std::int32_t encode(std::int32_t value, StreamBase& stream) override;
  std::int32_t encode(std::uint16_t value, StreamBase& stream) override;
  std::int32_t encode(std::int16_t value, StreamBase& stream) override;
  std::int32_t encode(std::uint8_t value, StreamBase& stream) override;
  std::int32_t encode(char value, StreamBase& stream) override;
  std::int32_t encode(bool value, StreamBase& stream) override;

  // Puts the characters of `text` on the stream; returns the number of bytes written.
  virtual std::int32_t write(const WString& text, StreamBase& stream) = 0;

  char16_t getReplacementCharacter() const { return replacement_; }
  std::uint32_t getNumberOfReplacements() const { return replacements_; }
  // Refuses ("Too many encoding errors.") a sum beyond 32 bits and keeps the number then.
  void addNumberOfReplacements(std::uint32_t count);
  void resetNumberOfReplacements() { replacements_ = 0; }

 private:
  char16_t replacement_;
  std::uint32_t replacements_ = 0;
};

}  // namespace zor::base
