// The parameter of a member that is a settings record: its set describes the record's members and
// its summary is the record's own.
#pragma once

#include <cstdint>

#include "zor/base/parameter/containerparameter.h"
#include "zor/base/parameter/parameteroptions.h"

namespace zor::base {

class Customizable;

// Built over a record, the set is named after the record's class (identifier its class id in
// decimal, name its class name), filled by the record's fillParameterSet (a failure there is dropped
// and the set keeps what was added) and describes the record itself. The record is held by counted
// pointers through the set. Such a parameter has no default value, so it cannot create a missing
// member. Built without a record (as for reading) it has no set and no allowed types.
//
// With editableFollowsChildren the parameter is editable only while at least one parameter of the
// set is.
//
// Stored keys after those of ContainerParameter: "editable follows children" (Bool; read without it
// the flag keeps its value).
class CustomizableParameter : public ContainerParameter {
  ZOR_IDENTITY(classid::CustomizableParameter, u"CustomizableParameter", ContainerParameter)
 public:
  // getEditableMembers.
  static constexpr std::int32_t AllEditable = 1;
  static constexpr std::int32_t NoneEditable = 0;
  static constexpr std::int32_t SomeEditable = 2;

  // As made for reading: empty texts, editable and visible, no record.
  CustomizableParameter();
  CustomizableParameter(const WString& identifier, const WString& name, const ParameterOptions& options,
                        const WString& description, const WString& help, const WString& owner,
                        const SmartPointer<Customizable>& record);
  CustomizableParameter(const CustomizableParameter& other) = default;

  bool isEditable() const override;
  // Nil and Reference members: the shared empty format. Otherwise the record's format; a member that
  // is no record, and every failure in getting the format, raises "Error getting summary format."
  // with the failure as its cause.
  SmartPointer<SummaryFormat> getSummaryFormat(Array& values) override;
  // Stores the flag and announces "parameterSet".
  virtual void setEditableFollowsChildren(bool follows, const Iid& originator);
  // Without a set AllEditable; else by the set's parameters: all editable (an empty set included)
  // AllEditable, none NoneEditable, else SomeEditable.
  virtual std::int32_t getEditableMembers() const;

  bool getEditableFollowsChildren() const { return editableFollowsChildren_; }

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  bool editableFollowsChildren_ = true;
};

}  // namespace zor::base
