/*
 * Extends Parameter with an optional shared unit. setDefaultValue stamps the unit's quantity id on
 * a new default before the base stores it. write appends the unit block after the base keys. read
 * resolves the unit first, then runs the base read without notifying, then commits the unit and
 * sends one event. getValidationRangeMessage is a static helper: number kinds pass their own class
 * and their bound texts, and it builds the two-line range message.
 */
#include "zor/base/parameter/numberparameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/numberparameter";

}  // namespace

NumberParameter::NumberParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                 const WString& description, const WString& help, const WString& owner,
                                 SmartPointer<Unit> unit, std::unique_ptr<ValueType> defaultValue,
                                 SmartPointer<Array> valueList)
    : Parameter(identifier, name, editable, visible, description, help, owner, std::move(defaultValue),
                std::move(valueList)),
      unit_(std::move(unit)) {}

QuantityId NumberParameter::getQuantityId() const { return unit_.isValid() ? unit_->getQuantityId() : 0; }

std::uint8_t NumberParameter::getPrecision() const { return unit_->getPrecision(); }

void NumberParameter::setDefaultValue(std::unique_ptr<ValueType> value, const Iid& originator) {
  // This check runs before the quantity id is stamped, so setting the current default again
  // changes nothing; release stops the unique_ptr from deleting the object the parameter still
  // owns.
  if (value.get() == findDefaultValue()) {
    // The parameter owns it already.
    static_cast<void>(value.release());
    return;
  }
  // A null value goes to the base unchanged, and the base then drops the default.
  if (value && unit_.isValid()) value->setQuantityId(unit_->getQuantityId());
  Parameter::setDefaultValue(std::move(value), originator);
}

void NumberParameter::getValidationRangeMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                                const WString& minimumText, const WString& maximumText,
                                                const ClassRecord& cls) {
  const char16_t* firstLine = nullptr;
  if (code == TooSmall) {
    firstLine = u"The specified value is too small.";
  } else if (code == TooBig) {
    firstLine = u"The specified value is too big.";
  } else {
    raise(MSG_InvalidArgument, FNC_getValidationRangeMessage, cls, kFile, 187);
  }
  WString secondLine;
  // An empty text means no bound on that side: minimum "" and maximum "10" gives "The value must
  // be less than or equal to 10". When both texts are empty, this first branch is taken with an
  // empty %1.
  if (minimumText.empty()) {
    secondLine = StringConverter::format(translate(u"The value must be less than or equal to %1"), maximumText);
  } else if (maximumText.empty()) {
    secondLine = StringConverter::format(translate(u"The value must be greater than or equal to %1"), minimumText);
  } else {
    secondLine = StringConverter::format(translate(u"The valid range is: %1 to %2"), minimumText, maximumText);
  }
  record = parameterMessageRecord;
  // The first line is translated here, while the second was translated as a pattern before its
  // numbers were filled in, so the bound texts themselves are never looked up.
  text = untranslatedMark() + translate(firstLine) + u"\n" + secondLine;
}

void NumberParameter::write(Array& array) {
  Parameter::write(array);
  // Without a unit no "unit" key is written, and read treats that missing key as meaning no unit.
  if (!unit_.isValid()) return;
  SmartPointer<Array> unit(new Array());
  // The ids are narrowed to Short and precision and rounding are written as UChar, matching the
  // stored key types described on the class.
  unit->addShort(u"unitId", static_cast<std::int16_t>(unit_->getId()), undefinedIid);
  unit->addShort(u"quantityId", static_cast<std::int16_t>(unit_->getQuantityId()), undefinedIid);
  unit->addUChar(u"precision", unit_->getPrecision(), undefinedIid);
  unit->addUChar(u"rounding", unit_->getRounding(), undefinedIid);
  array.addArray(u"unit", unit, undefinedIid);
}

void NumberParameter::read(Array& array, bool notify) {
  // The unit is resolved into a local before Parameter::read. If the lookup raises, the parameter
  // is left exactly as it was.
  SmartPointer<Unit> unit;
  if (array.contains(u"unit")) {
    const SmartPointer<Array> stored = array.getArray(u"unit");
    unit = getUnitDefinition(stored->getUChar(u"unitId"), stored->getUChar(u"quantityId"),
                             stored->getUChar(u"precision"), stored->getUChar(u"rounding"));
  }
  // The base read runs with notify false, so that only one event goes out, and only after both the
  // base members and the unit are set.
  Parameter::read(array, false);
  // This line is reached only if the base read succeeded, so a failed read keeps the old unit
  // along with the old base members.
  unit_ = std::move(unit);
  if (notify) notifyChange(undefinedIid, WString());
}

}  // namespace zor::base
