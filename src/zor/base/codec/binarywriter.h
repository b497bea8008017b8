// A writer of values through a binary encoder.
#pragma once

#include "zor/base/codec/encoderbase.h"
#include "zor/base/codec/writer.h"

namespace zor::base {

class BinaryWriter : public Writer {
 public:
  // With a new "BIN-NATIVE" encoder of its own.
  explicit BinaryWriter(const SmartPointer<StreamBase>& stream);

  // Deletes the old encoder unless it is `encoder` itself and takes `encoder`.
  virtual void setEncoder(BinaryEncoder* encoder);
  // No encoder, or one of another kind, is a fatal error.
  virtual BinaryEncoder& getEncoder() const;
};

}  // namespace zor::base
