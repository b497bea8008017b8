// The static unit tables: one table of rows per quantity, a unit's id being its row index.
#pragma once

#include <span>

#include "zor/base/value/typeinfo.h"
#include "zor/types.h"

namespace zor::base {

// A value in base units is value * factor + offset. Texts marked with U+E000 are never translated;
// every separator is marked and is either a blank or empty.
struct UnitTableRow {
  WString separator;
  WString symbol;
  WString unitName;
  WString unitsName;
  WString abbreviation;
  double offset;
  double factor;
};

// The rows of the quantity's table, in id order (Length and Positive Length share one table); no rows
// for quantity ids from 14 on. The row order is stored data: ids are kept in settings and parameters.
// Built on first use, from any thread.
std::span<const UnitTableRow> getUnitTable(QuantityId quantity);

}  // namespace zor::base
