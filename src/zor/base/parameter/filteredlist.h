// Filtered lists: the record kind whose member a filtered-list parameter describes, the
// lock-protected data list of that kind, and the parameter itself.
#pragma once

#include <cstdint>

#include "zor/base/array/clonecontext.h"
#include "zor/base/parameter/containerparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/record/customizable.h"

namespace zor::base {

class Reference;

// A record that lists elements of the types it reports and gives its own summary format.
class FilteredList : public Customizable {
 public:
  FilteredList() = default;
  FilteredList(const FilteredList& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext) {}

  // The types the list's elements may have.
  virtual TypeInfoList getElementTypes() const = 0;
};

// Arrays and references under identifiers. Adding and removing take the record's write lock (so no
// member change is announced one by one), cloning its read lock, so that one thread may copy the list
// while another edits it.
class FilteredListData : public Customizable {
  ZOR_IDENTITY(classid::FilteredListData, u"FilteredListData", Customizable)
 public:
  FilteredListData() = default;
  FilteredListData(const FilteredListData& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext) {}
  // Removes every element (announced with undefinedIid) first.
  ~FilteredListData() override;

  ZOR_ARRAY_CREATE_CLONE(FilteredListData)

  using Array::remove;
  void remove(std::uint32_t index, const Iid& originator) override;
  std::int32_t addArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator);
  std::int32_t addReference(const WString& id, const Reference& reference, const Iid& originator);
};

// The parameter of a member that holds a filtered list. Built over a list, it has an empty set and the
// list's element types as allowed types; without one, neither. It keeps the options' shared data; its
// detail option is 1 and its transferable-data behaviour 6. It cannot be copied: cloning it raises
// "Clone function is not implemented correctly.".
class FilteredListParameter : public ContainerParameter {
  ZOR_IDENTITY(classid::FilteredListParameter, u"FilteredListParameter", ContainerParameter)
 public:
  // As made for reading: empty texts, editable and visible, no list.
  FilteredListParameter();
  FilteredListParameter(const WString& identifier, const WString& name, const ParameterOptions& options,
                        const WString& description, const WString& help, const WString& owner,
                        const FilteredList* list);

  // The format of the list held under the parameter's identifier; any other member raises
  // "SmartPointer downcast fails.".
  SmartPointer<SummaryFormat> getSummaryFormat(Array& values) override;

  const ParameterOptions::SharedData& getSharedData() const { return sharedData_; }

 protected:
  // None.
  SmartPointer<Storable> createClone() const override;

 private:
  ParameterOptions::SharedData sharedData_;
};

}  // namespace zor::base
