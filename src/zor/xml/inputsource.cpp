/*
 * Turns an InputSource into the character source that Qt's parser reads: a byte stream is wrapped
 * as it is, and a system id is opened as a file.
 */
#include "zor/xml/inputsource.h"

#include "zor/base/io/bufferedfilestream.h"
#include "zor/exception.h"
#include "zor/os/windowspath.h"
#include "zor/xml/qt/qtinputsource.h"

namespace zor::xml {

InputSourceBase::~InputSourceBase() = default;

InputSource::~InputSource() = default;

ZOR_QT_XML_BEGIN

std::unique_ptr<QtInputSource> InputSource::toQtInputSource() const {
  if (hasByteStream()) return std::make_unique<QtInputSource>(getByteStream());
  if (!hasSystemId()) return nullptr;
  base::SmartPointer<base::BufferedFileStream> file(new base::BufferedFileStream());
  try {
    // Failing to open the file, e.g. when it is missing, gives no source instead of an exception,
    // so the caller sees null.
    file->open(os::WindowsPath(getSystemId()), 1);
  } catch (const Exception&) {
    return nullptr;
  }
  return std::make_unique<QtInputSource>(base::SmartPointer<base::StreamBase>(file.getBody()));
}

ZOR_QT_XML_END

}  // namespace zor::xml
