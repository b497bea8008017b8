/*
 * Stores how one quantity is shown: a "Quantity" id, a "Precision" and an optional "Unit" row, all
 * as UInt. The three static checks guard every number both on the way in, in initialise, and on
 * the way out, in getQuantity, getUnit and fillParameterSet; each raises its own message with this
 * class and file. getUnit combines the checked numbers into a unit definition. getSummaryFormat
 * builds on getUnit.
 */
#include "zor/base/settings/dimensionctm.h"

#include <memory>
#include <vector>

#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/unit/unitmanager.h"
#include "zor/base/unit/unittable.h"
#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/dimensionctm";

constexpr const char16_t* quantityKey = u"Quantity";
constexpr const char16_t* precisionKey = u"Precision";
constexpr const char16_t* unitKey = u"Unit";

}  // namespace

DimensionCtm::DimensionCtm() = default;

DimensionCtm::DimensionCtm(std::int32_t quantity, bool withUnit, std::int32_t unit, std::int32_t precision) {
  DimensionCtm::initialise(quantity, withUnit, unit, precision);
}

DimensionCtm::DimensionCtm(const DimensionCtm& source, bool copyElements, CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

DimensionCtm::~DimensionCtm() = default;

QuantityId DimensionCtm::checkQuantity(std::int64_t quantity, const FunctionRecord& function) {
  // Valid ids are 0 to Quantity::count - 1. For example, -1 or Quantity::count itself raises
  // MSG_InvalidQuantityIdentifier.
  if (quantity < 0 || quantity >= Quantity::count) raise(MSG_InvalidQuantityIdentifier, function, CLS_DimensionCtm, kFile, 58);
  return static_cast<QuantityId>(quantity);
}

UnitId DimensionCtm::checkUnit(std::int64_t unit, QuantityId quantity, const FunctionRecord& function) {
  // The sign is tested first because casting a negative unit to uint64 would wrap to a huge value.
  // With a table of 3 units, ids 0 to 2 pass and 3 raises.
  if (unit < 0 || static_cast<std::uint64_t>(unit) >= getUnitTable(quantity).size()) {
    raise(MSG_InvalidUnitIdentifier, function, CLS_DimensionCtm, kFile, 64);
  }
  return static_cast<UnitId>(unit);
}

std::uint8_t DimensionCtm::checkPrecision(std::int64_t precision, const FunctionRecord& function) {
  if (precision < 0 || precision > maximumPrecision) {
    // The numbers come from Int and UInt members.
    const WString text = precision < 0 ? StringConverter::toWString(static_cast<std::int32_t>(precision))
                                       : StringConverter::toWString(static_cast<std::uint32_t>(precision));
    raise(MSG_PrecisionOutOfRange, function, CLS_DimensionCtm, kFile, 71,
          std::make_unique<LogArguments>(untranslatedMark() + text, maximumPrecision));
  }
  return static_cast<std::uint8_t>(precision);
}

void DimensionCtm::initialise(std::int32_t quantity, bool withUnit, std::int32_t unit, std::int32_t precision) {
  const QuantityId checkedQuantity = checkQuantity(quantity, FNC_initialise);
  // Without withUnit, unit 0 is checked instead, so the quantity's table must still hold at least
  // one unit.
  const UnitId checkedUnit = checkUnit(withUnit ? unit : 0, checkedQuantity, FNC_initialise);
  const std::uint8_t checkedPrecision = checkPrecision(precision, FNC_initialise);
  // All three checks run before the first add. A raise therefore leaves the record's elements as
  // they were.
  addUInt(quantityKey, checkedQuantity, noNotification);
  addUInt(precisionKey, checkedPrecision, noNotification);
  // Without withUnit no "Unit" element is added; getUnit then reads unit 0, and fillParameterSet
  // offers no unit parameter.
  if (withUnit) addUInt(unitKey, checkedUnit, noNotification);
  setModified();
}

void DimensionCtm::setDefaults() { initialise(1, true, 0, 2); }

QuantityId DimensionCtm::getQuantity() const {
  ReadLock lock(*this);
  // The stored UInt widens to int64, so the check sees its true value, never a negative one.
  return checkQuantity(getUInt(quantityKey), FNC_getQuantity);
}

SmartPointer<Unit> DimensionCtm::getUnit() const {
  ReadLock lock(*this);
  const QuantityId quantity = checkQuantity(getUInt(quantityKey), FNC_getUnit);
  // A missing "Unit" counts as unit 0, matching what initialise checked when withUnit was false.
  const UnitId unit = checkUnit(contains(unitKey) ? getUInt(unitKey) : 0u, quantity, FNC_getUnit);
  const std::uint8_t precision = checkPrecision(getUInt(precisionKey), FNC_getUnit);
  // Unit::none is passed as the last argument of getUnitDefinition.
  return getUnitDefinition(unit, quantity, precision, Unit::none);
}

void DimensionCtm::fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) {
  ReadLock lock(*this);
  const QuantityId quantity = checkQuantity(getUInt(quantityKey), FNC_fillParameterSet);
  // With only one unit in the table there is nothing to choose, so the unit parameter is added
  // only when the table has two entries or more.
  if (contains(unitKey) && getUnitTable(quantity).size() >= 2) {
    SmartPointer<Array> units(new Array());
    const std::vector<WString> texts = getUnitTexts(quantity);
    for (std::size_t id = 0; id < texts.size(); ++id) {
      // Each unit's text maps to its row index. For example, texts {"mm", "cm"} give the list "mm"
      // → 0 and "cm" → 1.
      units->addUInt(texts[id], static_cast<std::uint32_t>(id), noNotification);
    }
    SmartPointer<UIntParameter> unit(new UIntParameter(unitKey, unitKey, options.isEditable(), options.isVisible(),
                                                       u"Select a unit", WString(), WString(), SmartPointer<Unit>(),
                                                       0, 0, 0, 0xFFFFFFFFu));
    unit->setValueList(units, noNotification);
    set.add(unit, originator);
  }
  SmartPointer<UIntParameter> precision(new UIntParameter(precisionKey, precisionKey, options.isEditable(),
                                                          options.isVisible(), u"Set the precision", WString(),
                                                          WString(), SmartPointer<Unit>(), 0, 0, 0, 0xFFFFFFFFu));
  // The constructor allows the whole UInt range; the maximum is then narrowed to 14 here.
  precision->setMaximum(maximumPrecision, noNotification);
  set.add(precision, originator);
}

SmartPointer<SummaryFormat> DimensionCtm::getSummaryFormat() const {
  ReadLock lock(*this);
  const SmartPointer<Unit> unit = getUnit();
  // Produces for example "Unit: " + translate("mm") + "%1 " + translate("precision: %2"). The list
  // separator and the "Precision" parameter added next are the two filled-in pieces.
  SmartPointer<SummaryFormat> format(new SummaryFormat(untranslatedMark() + translate(u"Unit:") + u" " +
                                                       translate(unit->getAbbreviation()) + u"%1 " +
                                                       translate(u"precision: %2")));
  format->addListSeparator(WString());
  format->addParameter(precisionKey, 0);
  return format;
}

}  // namespace zor::base
