// The receiver of a document's content: elements, text, processing instructions.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/types.h"

namespace zor::xml {

class AttributesBase;
class QtContentHandler;

// Where the parser stands in the document.
class LocatorBase {
 public:
  virtual ~LocatorBase();
  virtual std::int32_t getColumnNumber() const = 0;
  virtual std::int32_t getLineNumber() const = 0;
};

// A zor::Exception raised by an operation stops the parse; XmlReader::parse raises it again.
class ContentHandlerBase {
 public:
  virtual ~ContentHandlerBase();
  virtual void setDocumentLocator(LocatorBase* locator) = 0;
  virtual void startDocument() = 0;
  virtual void endDocument() = 0;
  virtual void startPrefixMapping(const WString& prefix, const WString& uri) = 0;
  virtual void endPrefixMapping(const WString& prefix) = 0;
  virtual void startElement(const WString& uri, const WString& localName, const WString& qName,
                            const AttributesBase& attributes) = 0;
  virtual void endElement(const WString& uri, const WString& localName, const WString& qName) = 0;
  virtual void characters(const WString& text) = 0;
  virtual void ignorableWhitespace(const WString& text) = 0;
  virtual void processingInstruction(const WString& target, const WString& data) = 0;
  virtual void skippedEntity(const WString& name) = 0;
};

// A content handler that Qt's parser can call: it owns the adapter that Qt talks to.
class ContentHandler : public ContentHandlerBase {
 public:
  ContentHandler();
  ContentHandler(const ContentHandler&) = delete;
  ContentHandler& operator=(const ContentHandler&) = delete;
  ~ContentHandler() override;

  QtContentHandler& getQtAdapter() const { return *adapter_; }

 private:
  std::unique_ptr<QtContentHandler> adapter_;
};

}  // namespace zor::xml
