/*
 * Implements a Double parameter whose values are held in the storage unit of the unit's quantity
 * and shown in the parameter's own unit. Edit text goes through parse, which reads it and converts
 * it to the storage unit, then through checkRange against minimum and maximum with the epsilon
 * tolerance, and is then stored in the values array. formatValue converts the other way for
 * display. Both directions use the same decimal separator, which is stored along with the bounds.
 */
#include "zor/base/parameter/doubleparameter.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/unit/unitmanager.h"
#include "zor/base/value/basicvalues.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

// The unit of a parameter that is given none: unit 0 of quantity 0, two decimals.
SmartPointer<Unit> fallbackUnit() { return getUnitDefinition(0, 0, 2, Unit::none); }

SmartPointer<Unit> orFallback(const SmartPointer<Unit>& unit) { return unit.isValid() ? unit : fallbackUnit(); }

// A null unit gives quantity 0 for the default value, matching the quantity of the fallback unit
// that orFallback substitutes.
QuantityId quantityOf(const SmartPointer<Unit>& unit) { return unit.isValid() ? unit->getQuantityId() : 0; }

}  // namespace

DoubleParameter::DoubleParameter()
    : DoubleParameter(WString(), WString(), true, true, WString(), WString(), WString(), SmartPointer<Unit>(), 0,
                      lowest, highest) {}

DoubleParameter::DoubleParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                                 const WString& description, const WString& help, const WString& owner,
                                 SmartPointer<Unit> unit, double defaultValue, double minimum, double maximum,
                                 SmartPointer<Array> valueList, char16_t decimalSeparator)
    : NumberParameter(identifier, name, editable, visible, description, help, owner, orFallback(unit),
                      std::make_unique<Double>(defaultValue, quantityOf(unit)), std::move(valueList)),
      minimum_(minimum),
      maximum_(maximum),
      decimalSeparator_(decimalSeparator) {}

WString DoubleParameter::formatValue(const ValueType& value, bool withUnit) const {
  const Unit& unit = *getUnit();
  const double shown = convertFromDefault(value.toDouble(false), unit);
  const std::uint8_t precision = unit.getPrecision();
  WString text = precision == Unit::none ? StringConverter::toShortestWString(shown, decimalSeparator_)
                                         : StringConverter::toWString(shown, precision, decimalSeparator_);
  // The symbol is translated each time a value is formatted, not once when the parameter is built.
  if (withUnit) text += translate(unit.getSymbol(true));
  return text;
}

std::int32_t DoubleParameter::checkRange(double value) const {
  // Example with minimum 0: -1e-16 is not below -2^-51 (about -4.4e-16), so it is Valid; -1e-15 is
  // below it, so TooSmall.
  if (minimum_ - epsilon > value) return TooSmall;
  if (value > maximum_ + epsilon) return TooBig;
  return Valid;
}

double DoubleParameter::parse(const WString& text) const {
  // Lenient reading turns a text that does not start with a number into 0, so such a text
  // validates whenever 0, converted from the unit, lies in range.
  return UnitManager::convertToDefault(StringConverter::wstringToDouble(text, true, decimalSeparator_), *getUnit());
}

WString DoubleParameter::editValueToWString(Array& values, std::uint32_t index) {
  return formatValue(*values.getValue(index), true);
}

std::int32_t DoubleParameter::validateEditValue(const WString& text) { return checkRange(parse(text)); }

void DoubleParameter::getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) {
  const auto bound = [this](double value, bool unset) {
    // Bounds are formatted as Doubles of the parameter's quantity, so they appear in its unit like
    // any value; an unset bound becomes empty text.
    return unset ? WString() : formatValue(Double(value, getQuantityId()), true);
  };
  // A bound counts as unset when it lies at or beyond the extreme finite double, as with the
  // defaults of the reading constructor.
  getValidationRangeMessage(code, text, record, bound(minimum_, minimum_ <= lowest),
                            bound(maximum_, maximum_ >= highest), CLS_DoubleParameter);
}

std::int32_t DoubleParameter::wstringToEditValue(const WString& text, Array& values, std::uint32_t index,
                                                 bool checkRangeFirst, const Iid& originator) {
  const double value = parse(text);
  // Without checkRangeFirst any number is stored, even one outside the bounds.
  if (checkRangeFirst) {
    const std::int32_t code = checkRange(value);
    if (code != Valid) return code;
  }
  // The value is stored with the quantity's default unit because parse has already converted it
  // into that unit.
  values.setDouble(index, value, UnitManager::getDefaultUnit(getQuantityId()), originator);
  return Valid;
}

void DoubleParameter::write(Array& array) {
  NumberParameter::write(array);
  array.addDouble(u"minimum", minimum_, undefinedIid);
  array.addDouble(u"maximum", maximum_, undefinedIid);
  array.addWChar(u"decimalSeparator", decimalSeparator_, undefinedIid);
}

void DoubleParameter::read(Array& array, bool notify) {
  // The bounds and separator are read into locals first and assigned after NumberParameter::read,
  // so the single announcement comes once all fields are set.
  const double minimum = array.getDouble(u"minimum", lowest);
  const double maximum = array.getDouble(u"maximum", highest);
  const char16_t decimalSeparator = array.getWChar(u"decimalSeparator", u'.');
  NumberParameter::read(array, false);
  // This keeps every DoubleParameter with a unit even when the stored form has none.
  if (!hasUnit()) setUnit(fallbackUnit());
  minimum_ = minimum;
  maximum_ = maximum;
  decimalSeparator_ = decimalSeparator;
  if (notify) notifyChange(undefinedIid, WString());
}

SmartPointer<Storable> DoubleParameter::createClone() const {
  return SmartPointer<Storable>(new DoubleParameter(*this));
}

}  // namespace zor::base
