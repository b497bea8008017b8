/*
 * Defines the out-of-line destructors of the locator and content interfaces, and gives each
 * ContentHandler its own QtContentHandler, bound to it, for Qt's parser to call through
 * getQtAdapter.
 */
#include "zor/xml/contenthandler.h"

#include "zor/xml/qt/qthandlers.h"

namespace zor::xml {

LocatorBase::~LocatorBase() = default;

ContentHandlerBase::~ContentHandlerBase() = default;

ContentHandler::ContentHandler() : adapter_(std::make_unique<QtContentHandler>(*this)) {}

ContentHandler::~ContentHandler() = default;

}  // namespace zor::xml
