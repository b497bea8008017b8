// The adapters through which Qt's parser calls the framework's handlers. Each converts Qt's texts
// to wide texts and forwards the call (the content adapter into texts it keeps from call to call, so
// that the many calls of a document make no allocation of their own); what the handler raises is kept (ExceptionHandler) and the
// call answers false, which stops the parse. The error text of every adapter is empty: a parse
// stopped by a handler reports a fatal error without message.
#pragma once

#include <cstdint>

#include "zor/xml/qt/exceptionhandler.h"
#include "zor/xml/qt/qtxml.h"

namespace zor::xml {

class ContentHandler;
class DtdHandler;
class EntityResolver;
class ErrorHandler;

ZOR_QT_XML_BEGIN

// An element nested deeper than maximumNesting levels stops the parse ("The document is nested
// deeper than [%1|Limit] levels.").
class QtContentHandler : public QXmlContentHandler, public ExceptionHandler {
 public:
  explicit QtContentHandler(ContentHandler& handler) : handler_(handler) {}

  // Not forwarded.
  void setDocumentLocator(QXmlLocator* locator) override;
  bool startDocument() override;
  bool endDocument() override;
  // Forwarded without keeping what is raised.
  bool startPrefixMapping(const QString& prefix, const QString& uri) override;
  bool endPrefixMapping(const QString& prefix) override;
  bool startElement(const QString& uri, const QString& localName, const QString& qName,
                    const QXmlAttributes& attributes) override;
  bool endElement(const QString& uri, const QString& localName, const QString& qName) override;
  bool characters(const QString& text) override;
  bool ignorableWhitespace(const QString& text) override;
  bool processingInstruction(const QString& target, const QString& data) override;
  bool skippedEntity(const QString& name) override;
  QString errorString() const override { return QString(); }

 private:
  // Qt's text in `kept`, whose room stays for the next call.
  static const WString& keep(WString& kept, const QString& text);

  ContentHandler& handler_;
  std::int32_t depth_ = 0;
  WString uri_;
  WString localName_;
  WString qName_;
  WString text_;
};

class QtDtdHandler : public QXmlDTDHandler, public ExceptionHandler {
 public:
  explicit QtDtdHandler(DtdHandler& handler) : handler_(handler) {}

  bool notationDecl(const QString& name, const QString& publicId, const QString& systemId) override;
  bool unparsedEntityDecl(const QString& name, const QString& publicId, const QString& systemId,
                          const QString& notationName) override;
  QString errorString() const override { return QString(); }

 private:
  DtdHandler& handler_;
};

class QtEntityResolver : public QXmlEntityResolver, public ExceptionHandler {
 public:
  explicit QtEntityResolver(EntityResolver& resolver) : resolver_(resolver) {}

  // The resolver's source, made into a new Qt source that Qt takes over; none when it gives none.
  bool resolveEntity(const QString& publicId, const QString& systemId, QXmlInputSource*& source) override;
  QString errorString() const override { return QString(); }

 private:
  EntityResolver& resolver_;
};

class QtErrorHandler : public QXmlErrorHandler, public ExceptionHandler {
 public:
  explicit QtErrorHandler(ErrorHandler& handler) : handler_(handler) {}

  bool warning(const QXmlParseException& exception) override;
  bool error(const QXmlParseException& exception) override;
  bool fatalError(const QXmlParseException& exception) override;
  QString errorString() const override { return QString(); }

 private:
  ErrorHandler& handler_;
};

ZOR_QT_XML_END

}  // namespace zor::xml
