// The parameter of a Double member: a range in the storage unit and the decimal separator of its edit
// text.
#pragma once

#include <cstdint>
#include <limits>

#include "zor/base/parameter/numberparameter.h"

namespace zor::base {

// Edit text is read leniently (a text that begins with no number reads as 0) with the decimal
// separator, in the parameter's unit, and converted into the storage unit before the range check. It
// is written in fixed point with the unit's precision (a unit without precision gives the fewest
// digits that read back as the same number) and the unit's symbol.
//
// Every DoubleParameter has a unit: constructed or read without one, it takes unit 0 of quantity 0
// with precision 2.
//
// Stored keys after those of NumberParameter: "minimum" and "maximum" (Double; read defaults the
// lowest and the highest finite double) and "decimalSeparator" (WChar; read default '.').
class DoubleParameter : public NumberParameter {
  ZOR_IDENTITY(classid::DoubleParameter, u"DoubleParameter", NumberParameter)
 public:
  static constexpr double lowest = std::numeric_limits<double>::lowest();
  static constexpr double highest = std::numeric_limits<double>::max();
  // The tolerance of the range check, absolute: 2^-51.
  static constexpr double epsilon = 0x1p-51;

  // As made for reading: empty texts, editable and visible, no unit (so the fallback unit), default
  // 0, the whole range, no value list, separator '.'.
  DoubleParameter();
  // The default becomes a Double of the unit's quantity.
  DoubleParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                  const WString& description, const WString& help, const WString& owner, SmartPointer<Unit> unit,
                  double defaultValue, double minimum, double maximum,
                  SmartPointer<Array> valueList = SmartPointer<Array>(), char16_t decimalSeparator = u'.');
  DoubleParameter(const DoubleParameter& other) = default;

  double getMinimum() const { return minimum_; }
  double getMaximum() const { return maximum_; }
  char16_t getDecimalSeparator() const { return decimalSeparator_; }

  // The value (in the storage unit) in the parameter's unit, fixed point; withUnit appends the
  // translated display symbol of the unit.
  WString formatValue(const ValueType& value, bool withUnit) const;
  // TooSmall below minimum - epsilon, TooBig above maximum + epsilon, else Valid.
  std::int32_t checkRange(double value) const;

  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  // The range message with the bounds that are set (formatted with the unit).
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // Stores the number read from the text in the storage unit. With checkRangeFirst a value out of
  // range is not stored and its code is answered.
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool checkRangeFirst,
                                  const Iid& originator) override;

  void write(Array& array) override;
  // Without "unit" the parameter takes the fallback unit.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  // The edit text's number in the storage unit.
  double parse(const WString& text) const;

  double minimum_;
  double maximum_;
  char16_t decimalSeparator_;
};

}  // namespace zor::base
