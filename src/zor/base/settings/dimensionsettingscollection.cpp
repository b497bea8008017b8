/*
 * Supplies the collection that holds dimension settings records: the base is constructed with the
 * flags (false, true), every new element comes out of createElement with its defaults already set,
 * and cloning goes through the copy constructor.
 */
#include "zor/base/settings/dimensionsettingscollection.h"

#include "zor/base/settings/dimensionsettingselement.h"

namespace zor::base {

DimensionSettingsCollection::DimensionSettingsCollection() : CollectionFacade(false, true) {}

DimensionSettingsCollection::DimensionSettingsCollection(const DimensionSettingsCollection& other)
    : CollectionFacade(other) {}

DimensionSettingsCollection::~DimensionSettingsCollection() = default;

SmartPointer<Element> DimensionSettingsCollection::createElement() {
  SmartPointer<DimensionSettingsElement> element(new DimensionSettingsElement());
  // setDefaults must run before the element is handed out, so a new element already holds its
  // three display settings.
  element->setDefaults();
  return SmartPointer<Element>(element.getBody());
}

WString DimensionSettingsCollection::getText() const { return u"Dimension Settings"; }

WString DimensionSettingsCollection::getName() const { return u"Dimension Settings"; }

std::int32_t DimensionSettingsCollection::getSenderClassUid() const { return classid::DimensionSettingsElement; }

SmartPointer<Storable> DimensionSettingsCollection::createClone() const {
  return SmartPointer<Storable>(new DimensionSettingsCollection(*this));
}

}  // namespace zor::base
