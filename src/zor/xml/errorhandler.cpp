/*
 * Defines the error interfaces' destructors and gives each ErrorHandler a QtErrorHandler bound to
 * it, for Qt's parser.
 */
#include "zor/xml/errorhandler.h"

#include "zor/xml/qt/qthandlers.h"

namespace zor::xml {

ErrorHandlerBase::~ErrorHandlerBase() = default;

ErrorHandler::ErrorHandler() : adapter_(std::make_unique<QtErrorHandler>(*this)) {}

ErrorHandler::~ErrorHandler() = default;

}  // namespace zor::xml
