// A permission described by a constant definition record.
#pragma once

#include <cstdint>

#include "zor/permission.h"

namespace zor::base {

// One record per defined permission; the records live for the whole run.
struct PermissionDefinition {
  const char* name;
  std::uint16_t namespaceId;
  std::uint16_t groupId;
  std::uint16_t index;
  const char16_t* description;
};

class MetaPermission : public Permission {
 public:
  // `definition` is not owned.
  constexpr MetaPermission(const PermissionDefinition* definition, bool active)
      : Permission(active), definition_(definition) {}
  constexpr MetaPermission(const MetaPermission&) = default;

  WString getName() const override;  // the record's name, widened
  std::uint16_t getNamespace() const override { return definition_->namespaceId; }
  std::uint16_t getGroup() const override { return definition_->groupId; }
  std::uint16_t getIndex() const override { return definition_->index; }
  WString getDescription() const override { return definition_->description; }
  // A new MetaPermission on the same record with the same activity.
  MetaPermission* clone() const override { return new MetaPermission(*this); }

  const PermissionDefinition* getDefinition() const { return definition_; }

 private:
  const PermissionDefinition* definition_;
};

}  // namespace zor::base
