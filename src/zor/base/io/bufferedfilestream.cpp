/*
 * Puts a FileStream of its own behind a BufferedStream of bufferSize bytes and forwards opening to
 * that inner stream.
 */
#include "zor/base/io/bufferedfilestream.h"

#include "zor/base/io/filestream.h"
#include "zor/cloneable.h"

namespace zor::base {

BufferedFileStream::BufferedFileStream()
    : BufferedStream(SmartPointer<StreamBase>(new FileStream()), bufferSize, true) {}

void BufferedFileStream::open(const os::WindowsPath& path, std::int32_t mode) {
  // inner_ is set only by the constructor, so the inner body is always the FileStream made there
  // and the downcast holds.
  downcast<FileStream>(getInner().getValidBody())->open(path, mode);
}

}  // namespace zor::base
