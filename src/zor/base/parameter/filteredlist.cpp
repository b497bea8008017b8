/*
 * Gives filtered-list data and the filtered-list parameter their behaviour. The data class runs
 * each inherited add or remove under a write lock on the record. The parameter builds its
 * container base from an optional list, then sets its detail and transfer options. To report a
 * summary format, it finds the list stored under its identifier and asks that list for the format.
 */
#include "zor/base/parameter/filteredlist.h"

#include "zor/base/array/array.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/containerparameter";

}  // namespace

// --- FilteredListData ------------------------------------------------------------------------------------

FilteredListData::~FilteredListData() { clear(undefinedIid); }

// The lock is held for the whole inherited removal and released when the function returns. The two
// add methods below follow the same pattern.
void FilteredListData::remove(std::uint32_t index, const Iid& originator) {
  WriteLock lock(*this);
  Customizable::remove(index, originator);
}

std::int32_t FilteredListData::addArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator) {
  WriteLock lock(*this);
  return Customizable::addArray(id, array, originator);
}

std::int32_t FilteredListData::addReference(const WString& id, const Reference& reference, const Iid& originator) {
  WriteLock lock(*this);
  return Customizable::addReference(id, reference, originator);
}

// --- FilteredListParameter -------------------------------------------------------------------------------

FilteredListParameter::FilteredListParameter()
    : FilteredListParameter(WString(), WString(), ParameterOptions(true, true), WString(), WString(), WString(),
                            nullptr) {}

// The list is only read here for its element types and is not kept. With a list, the base gets
// those types and a new empty ParameterSet. With null, it gets an empty type list and a null set
// pointer.
FilteredListParameter::FilteredListParameter(const WString& identifier, const WString& name,
                                             const ParameterOptions& options, const WString& description,
                                             const WString& help, const WString& owner, const FilteredList* list)
    : ContainerParameter(identifier, name, options.isEditable(), options.isVisible(), description, help, owner,
                         list != nullptr ? list->getElementTypes() : TypeInfoList(),
                         list != nullptr ? SmartPointer<ParameterSet>(new ParameterSet()) : SmartPointer<ParameterSet>()),
      sharedData_(options.getSharedData()) {
  setDetailOption(1, undefinedIid);
  setTransferableDataBehavior(6, false, undefinedIid);
}

SmartPointer<SummaryFormat> FilteredListParameter::getSummaryFormat(Array& values) {
  SmartPointer<Array> array;
  // If the member is missing or is not an array, array stays empty. Its body is then null, the
  // dynamic_cast yields null, and the call raises. A stored array of another record kind raises
  // the same way.
  if (values.contains(getIdentifier()) && values.getType(getIdentifier()) == ValueEnum::Array) {
    values.getValue(getIdentifier())->toArray(array, false);
  }
  const auto* list = dynamic_cast<const FilteredList*>(array.getBody());
  if (list == nullptr) raise(MSG_SmartPointerDowncastFails, FNC_getSummaryFormat, CLS_FilteredListParameter, kFile, 412);
  return list->getSummaryFormat();
}

// Returns an empty pointer rather than a copy.
SmartPointer<Storable> FilteredListParameter::createClone() const { return SmartPointer<Storable>(); }

}  // namespace zor::base
