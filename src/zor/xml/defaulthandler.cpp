/*
 * Gives DefaultHandler empty bodies for every content, DTD and error call, so a subclass overrides
 * only what it needs. Of its own calls, only fatalError acts: it turns a fatal parse error that
 * carries a message into a framework exception.
 */
#include "zor/xml/defaulthandler.h"

#include "zor/exception.h"
#include "zor/xml/records.h"

namespace zor::xml {

DefaultHandler::DefaultHandler() = default;

DefaultHandler::~DefaultHandler() = default;

void DefaultHandler::setDocumentLocator(LocatorBase*) {}
void DefaultHandler::startDocument() {}
void DefaultHandler::endDocument() {}
void DefaultHandler::startPrefixMapping(const WString&, const WString&) {}
void DefaultHandler::endPrefixMapping(const WString&) {}
void DefaultHandler::startElement(const WString&, const WString&, const WString&, const AttributesBase&) {}
void DefaultHandler::endElement(const WString&, const WString&, const WString&) {}
void DefaultHandler::characters(const WString&) {}
void DefaultHandler::ignorableWhitespace(const WString&) {}
void DefaultHandler::processingInstruction(const WString&, const WString&) {}
void DefaultHandler::skippedEntity(const WString&) {}
void DefaultHandler::notationDecl(const WString&, const WString&, const WString&) {}
void DefaultHandler::unparsedEntityDecl(const WString&, const WString&, const WString&, const WString&) {}
// No source: the entity adapter then hands Qt's parser no input source for the entity.
InputSource* DefaultHandler::resolveEntity(const WString&, const WString&) { return nullptr; }
void DefaultHandler::warning(const ParseInfo&) {}
void DefaultHandler::error(const ParseInfo&) {}

void DefaultHandler::fatalError(const ParseInfo& info) {
  // An empty message comes from a parse that an adapter stopped, since every adapter's error text
  // is empty; that adapter already keeps what the handler raised, so nothing is added here.
  if (info.message.empty()) return;
  // The text is every known field of the ParseInfo, one labelled line each, e.g. "Message ... =
  // ..." and "Line ..... = 3".
  raise(MSG_FatalParseError, FNC_fatalError, CLS_DefaultHandler, "xml/defaulthandler", 35,
        makeArguments(WString(1, untranslatedMarkChar) + info.toString()));
}

}  // namespace zor::xml
