/*
 * Gives each EntityResolver its Qt adapter, and a resolveEntity that answers a new source naming
 * the entity by its two ids, kept by the resolver until the next call.
 */
#include "zor/xml/entityresolver.h"

#include "zor/xml/inputsource.h"
#include "zor/xml/qt/qthandlers.h"

namespace zor::xml {

EntityResolverBase::~EntityResolverBase() = default;

EntityResolver::EntityResolver() : adapter_(std::make_unique<QtEntityResolver>(*this)) {}

EntityResolver::~EntityResolver() = default;

InputSource* EntityResolver::resolveEntity(const WString& publicId, const WString& systemId) {
  // Replacing lastSource_ frees the source answered before; by then the adapter has already turned
  // it into a Qt source.
  lastSource_ = std::make_unique<InputSource>();
  lastSource_->setSystemId(systemId);
  lastSource_->setPublicId(publicId);
  return lastSource_.get();
}

}  // namespace zor::xml
