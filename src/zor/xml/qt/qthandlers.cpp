/*
 * Implements the four Qt adapters. Each Qt callback converts its QStrings to WStrings, calls the
 * framework handler inside guard and answers guard's result, so a raised exception stays in the
 * adapter and false stops Qt's parser. The content adapter also counts element depth and reuses
 * its text buffers from call to call. The entity adapter turns the resolver's InputSource into a
 * new Qt source.
 */
#include "zor/xml/qt/qthandlers.h"

#include "zor/xml/attributes.h"
#include "zor/xml/contenthandler.h"
#include "zor/xml/dtdhandler.h"
#include "zor/xml/entityresolver.h"
#include "zor/xml/errorhandler.h"
#include "zor/xml/inputsource.h"
#include "zor/xml/qt/qtinputsource.h"
#include "zor/stringconverter.h"
#include "zor/xml/records.h"

namespace zor::xml {

ZOR_QT_XML_BEGIN

namespace {

// Copies the message, the position and both ids; ParseInfo's constructor takes the column before
// the line.
ParseInfo toParseInfo(const QXmlParseException& exception) {
  return ParseInfo(toWString(exception.message()), exception.columnNumber(), exception.lineNumber(),
                   toWString(exception.publicId()), toWString(exception.systemId()));
}

}  // namespace

// Answers `kept` after making it equal `text`. For example, a second call with the qName "item"
// compares four units and copies nothing.
const WString& QtContentHandler::keep(WString& kept, const QString& text) {
  const auto count = static_cast<std::size_t>(text.size());
  if (count == 0) {
    kept.clear();
    return kept;
  }
  // A QChar is one UTF-16 unit, so the QString's data can be read as char16_t.
  const auto* units = reinterpret_cast<const char16_t*>(text.constData());
  // Names and the white space between elements repeat: most often the text is there already.
  if (kept.size() == count && std::char_traits<char16_t>::compare(kept.data(), units, count) == 0) return kept;
  kept.clear();
  kept.append(units, count);
  return kept;
}

void QtContentHandler::setDocumentLocator(QXmlLocator*) {}

bool QtContentHandler::startDocument() {
  return guard([&] { handler_.startDocument(); });
}

bool QtContentHandler::endDocument() {
  return guard([&] { handler_.endDocument(); });
}

bool QtContentHandler::startPrefixMapping(const QString& prefix, const QString& uri) {
  return guard([&] { handler_.startPrefixMapping(toWString(prefix), toWString(uri)); });
}

bool QtContentHandler::endPrefixMapping(const QString& prefix) {
  return guard([&] { handler_.endPrefixMapping(toWString(prefix)); });
}

bool QtContentHandler::startElement(const QString& uri, const QString& localName, const QString& qName,
                                    const QXmlAttributes& attributes) {
  return guard([&] {
    // Counted before the check. With maximumNesting at 3, for example, the fourth nested start
    // makes depth_ 4 and raises; guard keeps that exception and Qt stops.
    if (++depth_ > maximumNesting) {
      raise(MSG_NestedTooDeeply, FNC_startElement, CLS_XmlReader, "xml/qt/qthandlers", 58,
            makeArguments(WString(1, untranslatedMarkChar) + StringConverter::toWString(maximumNesting)));
    }
    // The view refers to Qt's attributes, so it is valid only for this call; a handler copies what
    // it needs.
    const Attributes view(attributes);
    // uri_, localName_ and qName_ are overwritten by the next element call, so the references
    // passed here are valid only during this call.
    handler_.startElement(keep(uri_, uri), keep(localName_, localName), keep(qName_, qName), view);
  });
}

bool QtContentHandler::endElement(const QString& uri, const QString& localName, const QString& qName) {
  // Lowered outside guard, so the depth drops for every end tag Qt reports, whatever the handler
  // does.
  --depth_;
  return guard([&] { handler_.endElement(keep(uri_, uri), keep(localName_, localName), keep(qName_, qName)); });
}

bool QtContentHandler::characters(const QString& text) {
  return guard([&] { handler_.characters(keep(text_, text)); });
}

bool QtContentHandler::ignorableWhitespace(const QString& text) {
  return guard([&] { handler_.ignorableWhitespace(keep(text_, text)); });
}

bool QtContentHandler::processingInstruction(const QString& target, const QString& data) {
  return guard([&] { handler_.processingInstruction(toWString(target), toWString(data)); });
}

bool QtContentHandler::skippedEntity(const QString& name) {
  return guard([&] { handler_.skippedEntity(toWString(name)); });
}

bool QtDtdHandler::notationDecl(const QString& name, const QString& publicId, const QString& systemId) {
  return guard([&] { handler_.notationDecl(toWString(name), toWString(publicId), toWString(systemId)); });
}

bool QtDtdHandler::unparsedEntityDecl(const QString& name, const QString& publicId, const QString& systemId,
                                      const QString& notationName) {
  return guard([&] {
    handler_.unparsedEntityDecl(toWString(name), toWString(publicId), toWString(systemId), toWString(notationName));
  });
}

bool QtEntityResolver::resolveEntity(const QString& publicId, const QString& systemId, QXmlInputSource*& source) {
  // Set to none first, so Qt gets no source when the resolver raises or answers null.
  source = nullptr;
  return guard([&] {
    InputSource* resolved = resolver_.resolveEntity(toWString(publicId), toWString(systemId));
    // The InputSource stays with the resolver; only the new Qt source is released to Qt.
    if (resolved != nullptr) source = resolved->toQtInputSource().release();
  });
}

// The three error callbacks pass Qt's exception on as a ParseInfo. A fatalError that raises, as
// DefaultHandler's does, has its exception kept in this adapter, and the parse stops.
bool QtErrorHandler::warning(const QXmlParseException& exception) {
  return guard([&] { handler_.warning(toParseInfo(exception)); });
}

bool QtErrorHandler::error(const QXmlParseException& exception) {
  return guard([&] { handler_.error(toParseInfo(exception)); });
}

bool QtErrorHandler::fatalError(const QXmlParseException& exception) {
  return guard([&] { handler_.fatalError(toParseInfo(exception)); });
}

ZOR_QT_XML_END

}  // namespace zor::xml
