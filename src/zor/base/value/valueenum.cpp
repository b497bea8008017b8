/*
 * Maps type names to ids and back through one table whose rows are kept in ascending id order.
 * getType scans the rows in order and compares names through StringConverter, with or without
 * case. getTypeName binary-searches the rows by id, which works only while the table stays sorted.
 * Both raise, rather than return a marker value, when nothing matches.
 */
#include "zor/base/value/valueenum.h"

#include <algorithm>
#include <iterator>

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/valueenum";

struct Row {
  const char16_t* name;
  std::int32_t id;
};

// Ascending ids.
constexpr Row kRows[] = {
    {u"None", ValueEnum::None},       {u"Nil", ValueEnum::Nil},         {u"Bool", ValueEnum::Bool},
    {u"Char", ValueEnum::Char},       {u"UChar", ValueEnum::UChar},     {u"WChar", ValueEnum::WChar},
    {u"Short", ValueEnum::Short},     {u"Long", ValueEnum::Long},       {u"ULong", ValueEnum::ULong},
    {u"Float", ValueEnum::Float},     {u"Int", ValueEnum::Int},         {u"UInt", ValueEnum::UInt},
    {u"Double", ValueEnum::Double},   {u"String", ValueEnum::String},   {u"WString", ValueEnum::WString},
    {u"Array", ValueEnum::Array},     {u"Storable", ValueEnum::Storable}, {u"Reference", ValueEnum::Reference},
};

}  // namespace

std::int32_t ValueEnum::getType(const char16_t* name, bool caseSensitive) {
  // A null name skips the scan and raises the same error as an unknown name.
  if (name != nullptr) {
    for (const Row& row : kRows) {
      if (StringConverter::compare(name, row.name, caseSensitive) == 0) return row.id;
    }
  }
  raise(MSG_UnknownTypeName, FNC_getType, CLS_ValueEnum, kFile, 44);
}

const char16_t* ValueEnum::getTypeName(std::int32_t typeId) {
  // Ids outside None..Reference are rejected before the search. An id inside that range but on no
  // row, such as 61, lands on the next row (71) and fails the equality test, so it raises too.
  if (typeId >= None && typeId <= Reference) {
    const Row* end = std::end(kRows);
    const Row* row = std::lower_bound(std::begin(kRows), end, typeId,
                                      [](const Row& r, std::int32_t id) { return r.id < id; });
    if (row != end && row->id == typeId) return row->name;
  }
  raise(MSG_UnknownType, FNC_getTypeName, CLS_ValueEnum, kFile, 56);
}

}  // namespace zor::base
