/*
 * Reads and writes a TypeInfo as three named fields of an Array. The keys are function-local
 * statics, so each is built once on first use. The constructor sets every field to 0 first and
 * passes that 0 as the default to each getter, so a field missing from the array stays 0.
 */
#include "zor/base/value/typeinfo.h"

#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"

namespace zor::base {
namespace {

const WString& typeKey() {
  static const WString key(u"type");
  return key;
}

const WString& quantityIdKey() {
  static const WString key(u"quantityId");
  return key;
}

const WString& uidKey() {
  static const WString key(u"uid");
  return key;
}

}  // namespace

TypeInfo::TypeInfo(const Array& array) : type_(0), quantityId_(0), uid_(0) {
  type_ = array.getInt(typeKey(), type_);
  // The quantity id travels as a signed short: 65535 is written as -1, and the cast turns the -1
  // read back into 65535 again.
  quantityId_ = static_cast<QuantityId>(array.getShort(quantityIdKey(), static_cast<std::int16_t>(quantityId_)));
  uid_ = static_cast<Uid>(array.getInt(uidKey(), static_cast<std::int32_t>(uid_)));
}

TypeInfo::~TypeInfo() = default;

void TypeInfo::writeTo(Array& array) const {
  array.addInt(typeKey(), type_, noNotification);
  array.addShort(quantityIdKey(), static_cast<std::int16_t>(quantityId_), noNotification);
  array.addInt(uidKey(), static_cast<std::int32_t>(uid_), noNotification);
}

}  // namespace zor::base
