// Parameters of numbers with a quantity: the unit they are shown and edited in, and the range message
// that all number kinds share.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "zor/base/parameter/parameter.h"
#include "zor/base/unit/unit.h"
#include "zor/logrecords.h"

namespace zor::base {

// The member is stored in the default unit of its quantity; the unit is the one edit text is in.
// Copies share the unit.
//
// Stored keys after those of Parameter: "unit", only when there is one, an array of "unitId" (Short),
// "quantityId" (Short), "precision" (UChar) and "rounding" (UChar). Read without "unit", the parameter
// has no unit.
class NumberParameter : public Parameter {
  ZOR_IDENTITY(classid::NumberParameter, u"NumberParameter", Parameter)
 public:
  NumberParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                  const WString& description, const WString& help, const WString& owner, SmartPointer<Unit> unit,
                  std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList);
  NumberParameter(const NumberParameter& other) = default;

  SmartPointer<Unit> getUnit() const { return unit_; }
  bool hasUnit() const { return unit_.isValid(); }
  // The unit's quantity id; 0 without unit.
  QuantityId getQuantityId() const;
  // The unit's precision; without unit the fatal error of a null pointer.
  std::uint8_t getPrecision() const;

  // A value given with a unit present takes the unit's quantity id first.
  void setDefaultValue(std::unique_ptr<ValueType> value, const Iid& originator) override;

  // The text of a validation message for the codes TooSmall and TooBig: the translated first line
  // ("The specified value is too small." / "... too big."), a line break, then the range: "The value
  // must be less than or equal to %1" without a minimum text, "... greater than or equal to %1" without
  // a maximum text, else "The valid range is: %1 to %2" (each pattern translated, then filled). The
  // whole text is marked untranslatable; the record is parameterMessageRecord. Any other code raises
  // "Invalid argument." naming the given class.
  static void getValidationRangeMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                        const WString& minimumText, const WString& maximumText, const ClassRecord& cls);

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 protected:
  void setUnit(SmartPointer<Unit> unit) { unit_ = std::move(unit); }

 private:
  SmartPointer<Unit> unit_;
};

}  // namespace zor::base
