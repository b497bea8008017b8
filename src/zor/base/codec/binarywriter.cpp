/*
 * Pairs a stream with the native little-endian binary encoder, which setEncoder can swap;
 * getEncoder returns the owned encoder downcast to BinaryEncoder.
 */
#include "zor/base/codec/binarywriter.h"

#include "zor/base/codec/nativebinaryencoder.h"
#include "zor/cloneable.h"

namespace zor::base {

BinaryWriter::BinaryWriter(const SmartPointer<StreamBase>& stream) : Writer(stream, new NativeBinaryEncoder) {}

void BinaryWriter::setEncoder(BinaryEncoder* encoder) { encoder_.reset(encoder); }

BinaryEncoder& BinaryWriter::getEncoder() const { return *downcast<BinaryEncoder>(encoder_.get()); }

}  // namespace zor::base
