// The SAX reader: parses a document and hands its events to the registered handlers.
#pragma once

#include <memory>

#include "zor/base/io/streambase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

class QXmlSimpleReader;

namespace zor::xml {

class ContentHandler;
class DtdHandler;
class EntityResolver;
class ErrorHandler;
class InputSource;

class XmlReaderBase {
 public:
  virtual ~XmlReaderBase();
  virtual bool feature(const WString& name) const = 0;
  virtual void setFeature(const WString& name, bool value) = 0;
  virtual void setEntityResolver(EntityResolver* resolver) = 0;
  virtual EntityResolver* getEntityResolver() const = 0;
  virtual void setDtdHandler(DtdHandler* handler) = 0;
  virtual DtdHandler* getDtdHandler() const = 0;
  virtual void setContentHandler(ContentHandler* handler) = 0;
  virtual ContentHandler* getContentHandler() const = 0;
  virtual void setErrorHandler(ErrorHandler* handler) = 0;
  virtual ErrorHandler* getErrorHandler() const = 0;
  virtual void parse(const base::SmartPointer<base::StreamBase>& stream) = 0;
  virtual void parse(const WString& systemId) = 0;
  virtual void parse(const InputSource& source) = 0;
};

// The reader over Qt's parser. The handlers are not owned; each must outlive the parses it serves.
// A handler serves one document: what it kept of one parse is still there in the next.
class XmlReader : public XmlReaderBase {
 public:
  XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;
  ~XmlReader() override;

  // Qt's features, by name; the reader keeps Qt's defaults.
  bool feature(const WString& name) const override;
  void setFeature(const WString& name, bool value) override;
  void setEntityResolver(EntityResolver* resolver) override;
  EntityResolver* getEntityResolver() const override { return entityResolver_; }
  void setDtdHandler(DtdHandler* handler) override;
  DtdHandler* getDtdHandler() const override { return dtdHandler_; }
  void setContentHandler(ContentHandler* handler) override;
  ContentHandler* getContentHandler() const override { return contentHandler_; }
  void setErrorHandler(ErrorHandler* handler) override;
  ErrorHandler* getErrorHandler() const override { return errorHandler_; }

  // Parses the stream from its position.
  void parse(const base::SmartPointer<base::StreamBase>& stream) override;
  // Parses the file the system id names; without entity resolver nothing is read.
  void parse(const WString& systemId) override;
  // A source that gives no characters (no stream, a file that does not open) is the fatal error of
  // a null pointer. After the parse, the first failure is raised again: one of the character source
  // (a stream that failed, text that does not decode), then what the content handler, the error
  // handler, the DTD handler and the entity resolver kept, in this order. A parse that Qt ends without
  // success and without any of these raises "Fatal parse error: [%1|error description]." with the
  // text of an empty ParseInfo.
  void parse(const InputSource& source) override;

 private:
  std::unique_ptr<QXmlSimpleReader> reader_;
  EntityResolver* entityResolver_ = nullptr;
  DtdHandler* dtdHandler_ = nullptr;
  ContentHandler* contentHandler_ = nullptr;
  ErrorHandler* errorHandler_ = nullptr;
};

}  // namespace zor::xml
