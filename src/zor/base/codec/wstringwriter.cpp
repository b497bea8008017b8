/*
 * Collects UTF-16 text in a memory stream and returns it as a wide string on request.
 */
#include "zor/base/codec/wstringwriter.h"

#include "zor/cloneable.h"

namespace zor::base {

WStringWriter::WStringWriter() : TextWriter(SmartPointer<StreamBase>(new StringStream(4096))) {}

StringStream& WStringWriter::getStringStream() const { return *downcast<StringStream>(stream_.getValidBody()); }

WString WStringWriter::toWString() const { return getStringStream().toWString(); }

}  // namespace zor::base
