/*
 * Connects the SAX interfaces to Qt's QXmlSimpleReader: each set call keeps the handler and gives
 * Qt the handler's Qt adapter, through which Qt's events reach it. The stream and system-id
 * overloads of parse both end in the InputSource one, which turns the source into a Qt input
 * source and runs Qt's parse once. Failures that the character source and the adapters recorded
 * during that parse are raised only after Qt has returned, before Qt's own result is looked at.
 */
#include "zor/xml/xmlreader.h"

#include "zor/exception.h"
#include "zor/xml/contenthandler.h"
#include "zor/xml/dtdhandler.h"
#include "zor/xml/entityresolver.h"
#include "zor/xml/errorhandler.h"
#include "zor/xml/inputsource.h"
#include "zor/xml/qt/qthandlers.h"
#include "zor/xml/qt/qtinputsource.h"
#include "zor/xml/records.h"

namespace zor::xml {

ZOR_QT_XML_BEGIN

namespace {

// The file tag passed with each raise from this file.
constexpr const char* kFile = "xml/xmlreader";

// What the adapter of a handler kept; null without handler or when it kept nothing.
template <class Handler>
const ExceptionHandler* adapterOf(Handler* handler) {
  return handler == nullptr ? nullptr : &handler->getQtAdapter();
}

}  // namespace

XmlReaderBase::~XmlReaderBase() = default;

XmlReader::XmlReader() : reader_(std::make_unique<QXmlSimpleReader>()) {}

XmlReader::~XmlReader() = default;

bool XmlReader::feature(const WString& name) const { return reader_->feature(toQString(name)); }

void XmlReader::setFeature(const WString& name, bool value) { reader_->setFeature(toQString(name), value); }

void XmlReader::setEntityResolver(EntityResolver* resolver) {
  entityResolver_ = resolver;
  // Qt holds only the adapter; passing null clears Qt's resolver as well as the stored pointer.
  reader_->setEntityResolver(resolver == nullptr ? nullptr : &resolver->getQtAdapter());
}

void XmlReader::setDtdHandler(DtdHandler* handler) {
  dtdHandler_ = handler;
  reader_->setDTDHandler(handler == nullptr ? nullptr : &handler->getQtAdapter());
}

void XmlReader::setContentHandler(ContentHandler* handler) {
  contentHandler_ = handler;
  reader_->setContentHandler(handler == nullptr ? nullptr : &handler->getQtAdapter());
}

void XmlReader::setErrorHandler(ErrorHandler* handler) {
  errorHandler_ = handler;
  reader_->setErrorHandler(handler == nullptr ? nullptr : &handler->getQtAdapter());
}

void XmlReader::parse(const base::SmartPointer<base::StreamBase>& stream) { parse(InputSource(stream)); }

void XmlReader::parse(const WString& systemId) {
  if (entityResolver_ == nullptr) return;
  InputSource source;
  source.setSystemId(systemId);
  parse(source);
}

void XmlReader::parse(const InputSource& source) {
  std::unique_ptr<QtInputSource> characters = source.toQtInputSource();
  if (!characters) raiseFatal(MSG_NullPointer, FNC_parse, CLS_XmlReader, kFile, 84);
  // False asks Qt for a whole, non-incremental parse; its result is only used after every stored
  // failure has been checked.
  const bool parsed = reader_->parse(characters.get(), false);

  const ExceptionHandler* adapters[] = {adapterOf(contentHandler_), adapterOf(errorHandler_),
                                        adapterOf(dtdHandler_), adapterOf(entityResolver_)};
  // Foreign failures, held as exception_ptr, of the source and of every adapter are rethrown
  // before any stored Exception, so one kept by the entity resolver wins over an Exception kept by
  // the character source.
  if (characters->getOtherFailure()) std::rethrow_exception(characters->getOtherFailure());
  for (const ExceptionHandler* adapter : adapters)
    if (adapter != nullptr && adapter->getOtherFailure()) std::rethrow_exception(adapter->getOtherFailure());
  // Thrown as a new Exception built from the stored one, because the stored object belongs to
  // characters, which is destroyed while this throw unwinds.
  if (const Exception* failure = characters->getFailure()) throw Exception(*failure);
  for (const ExceptionHandler* adapter : adapters)
    if (adapter != nullptr && adapter->getStoredException() != nullptr) throw Exception(*adapter->getStoredException());
  if (!parsed) {
    raise(MSG_FatalParseError, FNC_parse, CLS_XmlReader, kFile, 101,
          makeArguments(WString(1, untranslatedMarkChar) + ParseInfo().toString()));
  }
}

ZOR_QT_XML_END

}  // namespace zor::xml
