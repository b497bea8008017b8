// A writer of text through a character encoder.
#pragma once

#include "zor/base/codec/characterencoderbase.h"
#include "zor/base/codec/writer.h"

namespace zor::base {

class TextWriter : public Writer {
 public:
  // With a new UTF-16 encoder of its own.
  explicit TextWriter(const SmartPointer<StreamBase>& stream);
  // Takes over `encoder` (may be null) and resets its number of replacements.
  TextWriter(const SmartPointer<StreamBase>& stream, CharacterEncoderBase* encoder);

  // Deletes the old encoder unless it is `encoder` itself, takes `encoder` and resets its number
  // of replacements.
  virtual void setEncoder(CharacterEncoderBase* encoder);
  // No encoder, or one of another kind, is a fatal error.
  virtual CharacterEncoderBase& getEncoder() const;
};

}  // namespace zor::base
