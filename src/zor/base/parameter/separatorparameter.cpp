/*
 * Implements a parameter without a member. Every edit hook answers Valid, an empty text or an
 * empty type list, or does nothing, and the constructor passes editable as false besides
 * isEditable answering false.
 */
#include "zor/base/parameter/separatorparameter.h"

#include "zor/base/array/array.h"

namespace zor::base {

// Parameter gets editable false, empty description, help and owner, no default value and a null
// value list; only identifier, name and visibility come from the caller.
SeparatorParameter::SeparatorParameter(const WString& identifier, const WString& name, bool visible)
    : Parameter(identifier, name, false, visible, WString(), WString(), WString(), nullptr, SmartPointer<Array>()) {}

SeparatorParameter::SeparatorParameter(const SeparatorParameter& other) = default;

SeparatorParameter::~SeparatorParameter() = default;

bool SeparatorParameter::isEditable() const { return false; }

void SeparatorParameter::createValues(Array&, const Iid&) {}

void SeparatorParameter::checkValues(Array&, const Iid&) {}

TypeInfoList SeparatorParameter::getTypeInfo() const { return TypeInfoList(); }

bool SeparatorParameter::isSeparator() const { return true; }

WString SeparatorParameter::editValueToWString(Array&, std::uint32_t) { return WString(); }

std::int32_t SeparatorParameter::validateEditValue(const WString&) { return Valid; }

// validateEditValue and wstringToEditValue only ever answer Valid, so no code of this parameter
// has a message; any code gets this fixed text and the record is not touched.
void SeparatorParameter::getEditValueValidationMessage(std::int32_t, WString& text, ValidationMessageRecord&) {
  text = u"Should not happen";
}

std::int32_t SeparatorParameter::wstringToEditValue(const WString&, Array&, std::uint32_t, bool, const Iid&) {
  return Valid;
}

bool SeparatorParameter::isUntitled() const { return getName().empty(); }

void SeparatorParameter::read(Array& array, bool notify) {
  // Parameter's keys are read without notification, so a notifying read announces once, with an
  // empty key for the whole description, from the separator's own instance id.
  Parameter::read(array, false);
  if (notify) notifyChange(getInstanceId(), WString());
}

SmartPointer<Storable> SeparatorParameter::createClone() const {
  return SmartPointer<Storable>(new SeparatorParameter(*this));
}

}  // namespace zor::base
