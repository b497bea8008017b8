// The source of the external entities a document names.
#pragma once

#include <memory>

#include "zor/types.h"

namespace zor::xml {

class InputSource;
class QtEntityResolver;

class EntityResolverBase {
 public:
  virtual ~EntityResolverBase();
  // The source to read for the entity, still owned by the resolver; null for none (the entity is
  // then skipped, see ContentHandlerBase::skippedEntity).
  virtual InputSource* resolveEntity(const WString& publicId, const WString& systemId) = 0;
};

// An entity resolver that Qt's parser can call: it owns the adapter that Qt talks to.
class EntityResolver : public EntityResolverBase {
 public:
  EntityResolver();
  EntityResolver(const EntityResolver&) = delete;
  EntityResolver& operator=(const EntityResolver&) = delete;
  ~EntityResolver() override;

  // Replaces the source made last by a new one holding the system and public ids, and answers it.
  InputSource* resolveEntity(const WString& publicId, const WString& systemId) override;

  QtEntityResolver& getQtAdapter() const { return *adapter_; }

 private:
  std::unique_ptr<QtEntityResolver> adapter_;
  std::unique_ptr<InputSource> lastSource_;
};

}  // namespace zor::xml
