// Units: the fixed definition of a table row, a unit with its precision and rounding, and the shared
// caches that make each of them once.
#pragma once

#include <cstdint>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/unit/quantity.h"
#include "zor/base/value/typeinfo.h"
#include "zor/types.h"

namespace zor::base {

struct UnitTableRow;

// The row index of a unit in its quantity's table.
using UnitId = std::uint16_t;

// A unit as numbers are shown and edited in it. A value in base units is value * factor + offset.
// Units are immutable and shared.
class Unit : public SmartBodyTmpl<Mutex> {
 public:
  // The precision or rounding that stands for none.
  static constexpr std::uint8_t none = 255;

  ~Unit() override;

  virtual bool isReference() const;
  virtual UnitId getId() const = 0;
  virtual QuantityId getQuantityId() const = 0;
  // Decimals shown; none for no fixed number.
  virtual std::uint8_t getPrecision() const = 0;
  virtual std::uint8_t getRounding() const = 0;
  // withSeparator: the display symbol (marked untranslatable: the separator and the symbol, each
  // translated); without: the symbol as the table holds it.
  virtual const WString& getSymbol(bool withSeparator) const = 0;
  virtual const WString& getUnitName() const = 0;
  virtual const WString& getUnitsName() const = 0;
  virtual const WString& getAbbreviation() const = 0;
  virtual double getOffset() const = 0;
  virtual double getFactor() const = 0;
  // Diagnostic text, one field per line.
  virtual WString dump() const = 0;
};

// The properties of a unit, for the kinds that answer all of them.
#define ZOR_UNIT_PROPERTY_OVERRIDES                                   \
  UnitId getId() const override;                                      \
  QuantityId getQuantityId() const override;                          \
  std::uint8_t getPrecision() const override;                         \
  std::uint8_t getRounding() const override;                          \
  const WString& getSymbol(bool withSeparator) const override;        \
  const WString& getUnitName() const override;                        \
  const WString& getUnitsName() const override;                       \
  const WString& getAbbreviation() const override;                    \
  double getOffset() const override;                                  \
  double getFactor() const override;

// One row of a unit table with its quantity.
class FixedUnitDefinition : public SmartBodyTmpl<Mutex> {
 public:
  // The display symbol is made now, from the texts as they translate at this moment.
  FixedUnitDefinition(UnitId id, const UnitTableRow& row, SmartPointer<Quantity> quantity);

  UnitId getId() const { return id_; }
  const SmartPointer<Quantity>& getQuantity() const { return quantity_; }
  double getOffset() const { return offset_; }
  double getFactor() const { return factor_; }
  const WString& getRawSymbol() const { return rawSymbol_; }
  const WString& getDisplaySymbol() const { return displaySymbol_; }
  const WString& getUnitName() const { return unitName_; }
  const WString& getUnitsName() const { return unitsName_; }
  const WString& getAbbreviation() const { return abbreviation_; }

 private:
  UnitId id_;
  double offset_;
  double factor_;
  WString rawSymbol_;
  WString displaySymbol_;
  WString unitName_;
  WString unitsName_;
  WString abbreviation_;
  SmartPointer<Quantity> quantity_;
};

// A table row shown with a precision and a rounding.
class UnitDefinition : public Unit {
 public:
  UnitDefinition(std::uint8_t precision, std::uint8_t rounding, SmartPointer<FixedUnitDefinition> definition);

  ZOR_UNIT_PROPERTY_OVERRIDES
  // "UnitDefinition", then the labelled fields: id, quantity (with its name), offset, factor,
  // precision and rounding ("None" for none), and the four texts in double quotes.
  WString dump() const override;

 private:
  std::uint8_t precision_;
  std::uint8_t rounding_;
  SmartPointer<FixedUnitDefinition> definition_;
};

// The shared definition of row unitId of the quantity's table. A quantity id from 14 on raises
// "Invalid quantity identifier.", a unit id beyond the table "Invalid unit identifier.".
SmartPointer<FixedUnitDefinition> getFixedUnitDefinition(UnitId unitId, QuantityId quantity);
// The shared unit of that row with the precision and rounding; the ids are checked as above.
SmartPointer<Unit> getUnitDefinition(UnitId unitId, QuantityId quantity, std::uint8_t precision,
                                     std::uint8_t rounding);

}  // namespace zor::base
