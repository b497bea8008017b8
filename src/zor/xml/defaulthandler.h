// The handler of all four roles that ignores everything but fatal errors, and the reader that owns one.
#pragma once

#include <utility>

#include "zor/xml/contenthandler.h"
#include "zor/xml/dtdhandler.h"
#include "zor/xml/entityresolver.h"
#include "zor/xml/errorhandler.h"
#include "zor/xml/xmlreader.h"

namespace zor::xml {

// Every operation does nothing; resolveEntity gives no source, so no external entity is ever read.
class DefaultHandler : public ContentHandler, public DtdHandler, public EntityResolver, public ErrorHandler {
 public:
  DefaultHandler();
  ~DefaultHandler() override;

  void setDocumentLocator(LocatorBase* locator) override;
  void startDocument() override;
  void endDocument() override;
  void startPrefixMapping(const WString& prefix, const WString& uri) override;
  void endPrefixMapping(const WString& prefix) override;
  void startElement(const WString& uri, const WString& localName, const WString& qName,
                    const AttributesBase& attributes) override;
  void endElement(const WString& uri, const WString& localName, const WString& qName) override;
  void characters(const WString& text) override;
  void ignorableWhitespace(const WString& text) override;
  void processingInstruction(const WString& target, const WString& data) override;
  void skippedEntity(const WString& name) override;

  void notationDecl(const WString& name, const WString& publicId, const WString& systemId) override;
  void unparsedEntityDecl(const WString& name, const WString& publicId, const WString& systemId,
                          const WString& notationName) override;

  InputSource* resolveEntity(const WString& publicId, const WString& systemId) override;

  void warning(const ParseInfo& info) override;
  void error(const ParseInfo& info) override;
  // Nothing for an empty message (a parse that a handler stopped); otherwise raises "Fatal parse
  // error: [%1|error description]." with the text of the ParseInfo, marked untranslated.
  void fatalError(const ParseInfo& info) override;
};

// A reader that owns one handler of its own and registers it in all four roles.
template <class Handler>
class DefaultReaderTmpl : public XmlReader {
 public:
  template <class... Arguments>
  explicit DefaultReaderTmpl(Arguments&&... arguments) : handler_(std::forward<Arguments>(arguments)...) {
    setContentHandler(&handler_);
    setDtdHandler(&handler_);
    setEntityResolver(&handler_);
    setErrorHandler(&handler_);
  }

  Handler& getHandler() { return handler_; }

 private:
  Handler handler_;
};

}  // namespace zor::xml
