/*
 * Ties a container parameter to a settings record. The constructor builds a parameter set named
 * after the record's class, lets the record fill it, clears the default value and gives the set
 * the record as its values. getSummaryFormat asks the member's record for its format and wraps any
 * failure in a single message. isEditable can follow the editability of the set's parameters,
 * counted by getEditableMembers. The follow flag is written after the container's keys and, on
 * read, restored after ContainerParameter::read, with one announcement at the end.
 */
#include "zor/base/parameter/customizableparameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/record/customizable.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/customizableparameter";

const SmartPointer<SummaryFormat>& emptyFormat() {
  static const SmartPointer<SummaryFormat> format(new SummaryFormat(WString()));
  return format;
}

TypeInfoList typesOf(const Customizable* record) {
  // A null record gives an empty type list, so the reading constructor has no allowed types.
  return record != nullptr ? TypeInfoList(record->getTypeInfo()) : TypeInfoList();
}

// The record's format; a member that is no record raises "The corresponding value is not a
// Customizable.".
SmartPointer<SummaryFormat> formatOf(const ValueType& member) {
  SmartPointer<Array> array;
  // Only an Array member is converted; any other type leaves array null and reaches the raise
  // below.
  if (member.getType() == ValueEnum::Array) member.toArray(array, false);
  // The isKindOf check ensures that the static_cast below only meets a Customizable.
  if (!array.isValid() || !array->isKindOf(classid::Customizable)) {
    raise(MSG_ValueIsNotACustomizable, FNC_getSummaryFormat, CLS_CustomizableParameter, kFile, 181);
  }
  return static_cast<const Customizable&>(*array).getSummaryFormat();
}

}  // namespace

CustomizableParameter::CustomizableParameter()
    : CustomizableParameter(WString(), WString(), ParameterOptions(true, true), WString(), WString(), WString(),
                            SmartPointer<Customizable>()) {}

CustomizableParameter::CustomizableParameter(const WString& identifier, const WString& name,
                                             const ParameterOptions& options, const WString& description,
                                             const WString& help, const WString& owner,
                                             const SmartPointer<Customizable>& record)
    : ContainerParameter(identifier, name, options.isEditable(), options.isVisible(), description, help, owner,
                         typesOf(record.getBody()), SmartPointer<ParameterSet>()) {
  // Without a record construction ends here, with no set and the empty-array default inherited
  // from ContainerParameter.
  if (!record.isValid()) return;
  SmartPointer<ParameterSet> set(new ParameterSet());
  set->setIdentifier(StringConverter::toWString(record->getClassId()), false, noNotification);
  set->setName(record->getClassName(), noNotification);
  try {
    record->fillParameterSet(options, *set, noNotification);
  } catch (const Exception&) {
    // The set keeps the parameters added before the failure.
  }
  setDefaultValue(nullptr, noNotification);
  set->setValues(record, false, noNotification);
  // The set is installed last, once it is filled and holds the record, and without an
  // announcement.
  setParameterSet(set, noNotification);
}

bool CustomizableParameter::isEditable() const {
  // Example: editable base, flag set, 0 of 3 set parameters editable gives NoneEditable and false;
  // 1 of 3 (SomeEditable), or no set (AllEditable), stays true. A non-editable base always gives
  // false.
  return Parameter::isEditable() && (!editableFollowsChildren_ || getEditableMembers() != NoneEditable);
}

SmartPointer<SummaryFormat> CustomizableParameter::getSummaryFormat(Array& values) {
  try {
    // Every Exception from the lookup or from formatOf, including the not-a-Customizable raise, is
    // re-raised below with "Error getting summary format." and the failure as its cause.
    const ValueType& member = *values.getValue(static_cast<std::uint32_t>(getIndex(values)));
    // Nil and Reference members have no record to ask, so they get the shared empty format instead
    // of an error.
    if (member.getType() == ValueEnum::Nil || member.getType() == ValueEnum::Reference) return emptyFormat();
    return formatOf(member);
  } catch (const Exception& failure) {
    raiseWithContext(failure, MSG_ErrorGettingSummaryFormat, FNC_getSummaryFormat, CLS_CustomizableParameter, kFile,
                     188);
  } catch (const FatalException&) {
    // FatalException passes through unchanged; only ordinary exceptions and unknown throws are
    // wrapped.
    throw;
  } catch (...) {
    // Unknown throws get the same message, but with no cause attached.
    raise(MSG_ErrorGettingSummaryFormat, FNC_getSummaryFormat, CLS_CustomizableParameter, kFile, 193);
  }
}

void CustomizableParameter::setEditableFollowsChildren(bool follows, const Iid& originator) {
  editableFollowsChildren_ = follows;
  // The flag changes what isEditable answers, and the change is announced under "parameterSet",
  // not under a key of its own.
  notifyChange(originator, u"parameterSet");
}

std::int32_t CustomizableParameter::getEditableMembers() const {
  const SmartPointer<ParameterSet> set = getParameterSet();
  // No set counts as all editable, so with the flag set a parameter without a set stays editable.
  if (!set.isValid()) return AllEditable;
  const std::uint32_t count = set->getParameterCount();
  std::uint32_t editable = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (set->getParameter(i)->isEditable()) ++editable;
  }
  // This is checked first, so an empty set (0 of 0) counts as AllEditable, not NoneEditable.
  if (editable == count) return AllEditable;
  return editable == 0 ? NoneEditable : SomeEditable;
}

void CustomizableParameter::write(Array& array) {
  ContainerParameter::write(array);
  array.addBool(u"editable follows children", editableFollowsChildren_, undefinedIid);
}

void CustomizableParameter::read(Array& array, bool notify) {
  // The current flag is the default, so a stored form without the key keeps it; it is assigned
  // only after the base read.
  const bool follows = array.getBool(u"editable follows children", editableFollowsChildren_);
  ContainerParameter::read(array, false);
  editableFollowsChildren_ = follows;
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> CustomizableParameter::createClone() const {
  return SmartPointer<Storable>(new CustomizableParameter(*this));
}

}  // namespace zor::base
