/*
 * Defines the DTD interfaces' destructors and gives each DtdHandler a QtDtdHandler bound to it,
 * for Qt's parser.
 */
#include "zor/xml/dtdhandler.h"

#include "zor/xml/qt/qthandlers.h"

namespace zor::xml {

DtdHandlerBase::~DtdHandlerBase() = default;

DtdHandler::DtdHandler() : adapter_(std::make_unique<QtDtdHandler>(*this)) {}

DtdHandler::~DtdHandler() = default;

}  // namespace zor::xml
