// The base of all parameters: the description of one member of a value array (identifier, texts,
// flags, default value and an optional list of named allowed values), storable and announcing changes
// of the description.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "zor/base/event/eventsender.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/typeinfolist.h"
#include "zor/base/value/valuetype.h"
#include "zor/iid.h"

namespace zor::base {

class Array;
class ParameterSet;

// The three numbers that come with a validation message; their meaning belongs to the editor that
// shows the message.
using ValidationMessageRecord = std::array<std::uint32_t, 3>;
// The record of every validation message of the number, integer, container and text parameters.
inline constexpr ValidationMessageRecord parameterMessageRecord{2, 6, 0};

// A parameter does not hold the member's value: the operations on values take the value array (and the
// member's position in it). The member is found by its fixed index, or by the identifier when the
// index is -1.
//
// Changes of the description are announced as ChangeEvents from the parameter's instance id, kind -1,
// with the texts identifier, key (the stored key of what changed; empty for the whole description), and
// three empty texts. Nothing is announced for the originator noNotification or without listeners.
//
// Stored keys: "identifier", "name", "editable", "visible", "description", "help", "owner",
// "transferableDataBehavior", "detailOption", then "default" (the default value, of its own type) and
// "valuelist" (an array) only when present. The stored value list is a copy in either direction, so a
// list (such as one shared by many parameters) never becomes part of the stored tree, nor a stored list
// part of the parameter. The index is not stored.
class Parameter : public Storable, public ChangeEventSender {
  ZOR_IDENTITY(classid::Parameter, u"Parameter", Storable)
 public:
  // Validation codes of edit text.
  static constexpr std::int32_t Valid = 0;
  static constexpr std::int32_t TooSmall = 1;
  static constexpr std::int32_t TooBig = 2;
  static constexpr std::int32_t WrongFormat = 3;
  static constexpr std::int32_t NotEditableAsText = 4;
  static constexpr std::int32_t NotInValueList = 5;

  // Index -1, transferable-data behaviour 1, detail option 0, a new instance id.
  Parameter(const WString& identifier, const WString& name, bool editable, bool visible, const WString& description,
            const WString& help, const WString& owner, std::unique_ptr<ValueType> defaultValue,
            SmartPointer<Array> valueList);
  // Every member but the instance id (a new one); the default value and the value list are deep copies.
  Parameter(const Parameter& other);
  Parameter& operator=(const Parameter&) = delete;
  ~Parameter() override;

  // --- The virtual interface ------------------------------------------------------------------------
  virtual bool isEditable() const;
  // Stores and announces ("transferableDataBehavior") a different behaviour; `recursive` is for the
  // parameters that hold others.
  virtual void setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator);
  // Whether the parameter describes a nested value array by a set of its own (false here).
  virtual bool providesParameterSet() const;
  // Null here.
  virtual SmartPointer<ParameterSet> getParameterSet() const;
  // False here.
  virtual bool hasVisibleParameters() const;
  // The default value (still owned by the parameter); without one the value of the value list's first
  // element. Without both, "Function not implemented.".
  virtual ValueType* getDefaultValue() const;
  // Nothing when `list` is the current list. Otherwise the list (shared, as given) becomes the value
  // list and the change is announced ("valuelist"). A list that is held in an array tree stays there
  // and the parameter takes a copy of it.
  virtual void setValueList(SmartPointer<Array> list, const Iid& originator);
  virtual SmartPointer<Array> getValueList() const;
  virtual bool hasValueList() const;
  // Adds a copy of the default value under the identifier when the member is missing, then
  // checkValues. Without a default value, "No default value available for '[%1|Identifier]'.".
  virtual void createValues(Array& values, const Iid& originator);
  // Brings the member into the default value's shape: a member of another type is converted (a
  // reference member is left as it is); one that cannot be converted is replaced by a copy of the
  // default value under its identifier, without a report. A storable member of another class raises
  // "Types do not match."; a different quantity id is set to the default's. Without a default value
  // the failure of createValues; without the member "Identifier '[%1|Identifier]' does not exist.".
  virtual void checkValues(Array& values, const Iid& originator);
  // The default value's type; without one the type of the value list's first element. Without both,
  // "Type information unavailable.".
  virtual TypeInfoList getTypeInfo() const;
  virtual bool isSeparator() const;
  // Nothing when `value` is the current default. Otherwise replaces the default and, unless the
  // originator is noNotification, announces it ("default").
  virtual void setDefaultValue(std::unique_ptr<ValueType> value, const Iid& originator);
  // The edit text of the member at index.
  virtual WString editValueToWString(Array& values, std::uint32_t index) = 0;
  virtual std::int32_t validateEditValue(const WString& text) = 0;
  // Valid when the text equals the translated identifier of an element of the value list, else
  // NotInValueList.
  virtual std::int32_t validateValueListEditValue(const WString& text);
  virtual void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) = 0;
  // Parses the edit text into the member at index; answers the validation code. The meaning of `flag`
  // belongs to the kind.
  virtual std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool flag,
                                          const Iid& originator) = 0;

  // --- Storage -----------------------------------------------------------------------------------------
  void write(Array& array) override;
  // Missing keys take their defaults ("name": the identifier read; "editable", "visible": true;
  // "transferableDataBehavior": 1; other numbers 0, texts empty; no default value, no value list).
  // With notify the whole description is announced (empty key, undefinedIid). A failure leaves the
  // parameter as it was.
  void read(Array& array, bool notify) override;

  // --- Non-virtual operations ---------------------------------------------------------------------------
  // The fixed index, or the position of the element named by the identifier; -1 when there is none.
  std::int32_t getIndex(const Array& values) const;
  // validateValueListEditValue with a value list, else validateEditValue.
  std::int32_t validate(const WString& text);
  // The member's display text (index -1: getIndex). Without a value list its edit text; with one the
  // identifier (untranslated) of the first element whose value equals the member's; none equal raises
  // "Value is not in list.".
  WString valueToWString(Array& values, std::int32_t index = -1);
  // Stores and announces ("detailOption") a different option.
  void setDetailOption(std::int32_t option, const Iid& originator);
  // The change event of the description: kind -1, texts identifier, key, text1, text2, text3.
  void notifyChange(const Iid& originator, const WString& key, const WString& text1 = WString(),
                    const WString& text2 = WString(), const WString& text3 = WString());

  const Iid& getInstanceId() const { return instanceId_; }
  const WString& getIdentifier() const { return identifier_; }
  const WString& getName() const { return name_; }
  bool isVisible() const { return visible_; }
  const WString& getDescription() const { return description_; }
  const WString& getHelp() const { return help_; }
  const WString& getOwner() const { return owner_; }
  std::int32_t getTransferableDataBehavior() const { return transferableDataBehavior_; }
  std::int32_t getDetailOption() const { return detailOption_; }

 protected:
  // The default value itself; null without one.
  ValueType* findDefaultValue() const { return defaultValue_.get(); }

 private:
  // Raises "No default value available for '[%1|Identifier]'." without a default value.
  const ValueType& requireDefaultValue(const FunctionRecord& function, std::int32_t line) const;
  // The unconvertible member at index is replaced by a copy of the default value.
  void resetMember(Array& values, std::uint32_t index, const TypeInfo& type, const Iid& originator) const;

  Iid instanceId_;
  WString identifier_;
  std::int32_t index_ = -1;
  WString name_;
  bool editable_;
  bool visible_;
  WString description_;
  WString help_;
  WString owner_;
  std::int32_t transferableDataBehavior_ = 1;
  std::int32_t detailOption_ = 0;
  std::unique_ptr<ValueType> defaultValue_;
  SmartPointer<Array> valueList_;
};

}  // namespace zor::base
