// A storable collection of dimension settings elements.
#pragma once

#include "zor/base/record/collectionfacade.h"
#include "zor/base/records.h"

namespace zor::base {

// Never empty; it has a default element. New elements are DimensionSettingsElements with their
// defaults.
class DimensionSettingsCollection : public CollectionFacade {
  ZOR_IDENTITY(classid::DimensionSettingsCollection, u"DimensionSettingsCollection", CollectionFacade)
 public:
  DimensionSettingsCollection();
  // A copy of the other's collection, made under its read lock.
  DimensionSettingsCollection(const DimensionSettingsCollection& other);
  ~DimensionSettingsCollection() override;

  SmartPointer<Element> createElement() override;
  // "Dimension Settings", both.
  WString getText() const override;
  WString getName() const override;
  // The class of the elements.
  std::int32_t getSenderClassUid() const override;

 protected:
  SmartPointer<Storable> createClone() const override;
};

}  // namespace zor::base
