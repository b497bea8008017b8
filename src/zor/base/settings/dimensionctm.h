// The settings record of how one kind of dimension is shown: its unit and its precision.
#pragma once

#include <cstdint>

#include "zor/base/settings/structured.h"
#include "zor/base/unit/unit.h"

namespace zor::base {

// Stored keys: "Quantity" (UInt, the quantity id), "Precision" (UInt, the decimals shown) and, when
// the unit may be chosen, "Unit" (UInt, the row of the quantity's unit table; unit 0 without it).
// The stored numbers are checked before they are used: a quantity id from 14 on raises "Invalid
// quantity identifier.", a unit beyond the quantity's table "Invalid unit identifier.", a precision
// above 14 "The precision [%1|Precision] is not in the range from 0 to [%2|Maximum].".
class DimensionCtm : public Structured {
  ZOR_IDENTITY(classid::DimensionCtm, u"DimensionCtm", Structured)
 public:
  static constexpr std::uint32_t maximumPrecision = 14;

  DimensionCtm();
  DimensionCtm(std::int32_t quantity, bool withUnit, std::int32_t unit, std::int32_t precision);
  DimensionCtm(const DimensionCtm& source, bool copyElements, CloneContext* cloneContext);
  ~DimensionCtm() override;

  ZOR_ARRAY_CREATE_CLONE(DimensionCtm)

  // Adds "Quantity", "Precision" and, with withUnit, "Unit"; then tracking on. The numbers are checked
  // as the stored ones are.
  virtual void initialise(std::int32_t quantity, bool withUnit, std::int32_t unit, std::int32_t precision);
  // Length in its unit 0 with 2 decimals.
  void setDefaults() override;

  QuantityId getQuantity() const;
  // The unit with the record's precision and no rounding.
  SmartPointer<Unit> getUnit() const;

  // "Unit" (only with a stored unit and a quantity of two units or more; its value list names each
  // unit of the quantity) and "Precision" (0 to 14), both UIntParameters.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
  // A new format each call: "Unit: mm, precision: 2" (the unit's abbreviation, then the list
  // separator and the parameter "Precision").
  SmartPointer<SummaryFormat> getSummaryFormat() const override;

  // The checks of the stored numbers, for the records built on this one; each answers the checked
  // number.
  static QuantityId checkQuantity(std::int64_t quantity, const FunctionRecord& function);
  static UnitId checkUnit(std::int64_t unit, QuantityId quantity, const FunctionRecord& function);
  static std::uint8_t checkPrecision(std::int64_t precision, const FunctionRecord& function);
};

}  // namespace zor::base
