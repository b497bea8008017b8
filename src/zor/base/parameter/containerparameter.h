// Container parameters: the description of a member that is itself a value array, by a parameter set
// of its own, shown as a summary instead of edit text; and the container with its own summary format.
#pragma once

#include <cstdint>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/parameter/parameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/value/typeinfolist.h"

namespace zor::base {

// The nested members are described by the parameters of the set. The default value is an empty array
// and there is no value list. Edit text does not apply: it is empty, validates as NotEditableAsText and
// is not read.
//
// A copy has a clone of the set, shares the allowed types and copies the placeholder text.
//
// Stored keys after those of Parameter: "typeInfoList" (the allowed types; read without it the list is
// empty) and "parameterSet" (a copy of the set as a storable, Nil without one; read as a copy when it
// is a parameter set, else as no set). The placeholder text is not stored. A read with notify announces
// the whole description once (empty key) from the parameter's own instance id.
class ContainerParameter : public Parameter {
  ZOR_IDENTITY(classid::ContainerParameter, u"ContainerParameter", Parameter)
 public:
  ContainerParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                     const WString& description, const WString& help, const WString& owner,
                     const TypeInfoList& allowedTypes, SmartPointer<ParameterSet> set);
  ContainerParameter(const ContainerParameter& other);
  ~ContainerParameter() override;

  // Parameter's, then with `recursive` the set's parameters' as well.
  void setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator) override;
  bool providesParameterSet() const override;
  SmartPointer<ParameterSet> getParameterSet() const override;
  // A set with at least one visible parameter.
  bool hasVisibleParameters() const override;
  // "Function not implemented.": containers have no value list.
  void setValueList(SmartPointer<Array> list, const Iid& originator) override;
  // Nothing when the member is present. Without a set a Nil member is added; with one a copy of the
  // default array, filled by the set's createValues.
  void createValues(Array& values, const Iid& originator) override;
  // Without a set nothing. An array member (or the stored form of a storable member) becomes the set's
  // values and is checked there. Any other member is replaced by the set's own values once they have
  // passed the set's check; when the check fails the member stays as it was. A missing member raises
  // "Identifier '[%1|Identifier]' does not exist.".
  void checkValues(Array& values, const Iid& originator) override;
  // A copy of the allowed types.
  TypeInfoList getTypeInfo() const override;
  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  // Raises "Invalid argument." for every code.
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // Changes nothing; Valid.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool flag,
                                  const Iid& originator) override;

  // The format of the member's summary; may be null.
  virtual SmartPointer<SummaryFormat> getSummaryFormat(Array& values) = 0;
  // With a set and a format: the format applied to the set's own values. Otherwise empty.
  virtual WString getSummaryText(Array& values);
  // Stores the set (also the same one) and announces "parameterSet".
  virtual void setParameterSet(SmartPointer<ParameterSet> set, const Iid& originator);
  // Drops the set and announces "parameterSet"; nothing without one.
  virtual void clearParameterSet(const Iid& originator);

  const WString& getPlaceholderText() const { return placeholderText_; }

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 private:
  TypeInfoList allowedTypes_;
  SmartPointer<ParameterSet> parameterSet_;
  WString placeholderText_;
};

// A container with a summary format of its own. Copies share the format; it is not stored.
class PSetParameter : public ContainerParameter {
  ZOR_IDENTITY(classid::PSetParameter, u"PSetParameter", ContainerParameter)
 public:
  // As made for reading: empty texts, editable and visible, no set, no allowed types, no format.
  PSetParameter();
  PSetParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                const WString& description, const WString& help, const WString& owner, SmartPointer<ParameterSet> set,
                const TypeInfoList& allowedTypes, SmartPointer<SummaryFormat> format);
  PSetParameter(const PSetParameter& other) = default;

  // The own format, else the shared empty one (empty text, no arguments).
  SmartPointer<SummaryFormat> getSummaryFormat(Array& values) override;
  // Stores the format and announces "summaryFormat".
  virtual void setSummaryFormat(SmartPointer<SummaryFormat> format, const Iid& originator);

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  SmartPointer<SummaryFormat> summaryFormat_;
};

}  // namespace zor::base
