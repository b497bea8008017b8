// Helpers of the clone, compare, dump and merge tests: array trees, a short text of an array's
// contents, classes derived from Array with and without their own createClone.
#pragma once

#include <string>

#include "zor/base/link/pathlists.h"
#include "zor/base/array/array.h"
#include "zor/base/array/clonecontext.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

inline SmartPointer<Array> newArray() { return SmartPointer<Array>(new Array()); }

// "{a=Int:1 b=WString:x [2]=Array:{...}}": identifier (or "[n]"), type name and text of each element,
// nested arrays spelled out.
inline std::string contents(const Array& array) {
  std::string text = "{";
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    if (i != 0) text += " ";
    text += array.hasId(i) ? StringConverter::toString(array.getId(i)) : "[" + std::to_string(i) + "]";
    const ValueType& value = *array.getValue(i);
    text += "=" + StringConverter::toString(WString(value.getTypeName())) + ":";
    if (value.getType() == ValueEnum::Array) {
      SmartPointer<Array> nested;
      value.toArray(nested, false);
      text += nested.isValid() ? contents(*nested) : "null";
    } else {
      std::string valueText;
      text += value.toString(valueText);
    }
  }
  return text + "}";
}

inline constexpr Uid recordArrayUid = makeUid(99, 40);
inline constexpr Uid forgetfulArrayUid = makeUid(99, 41);

// A record built on Array with a member of its own, copied by its clone constructor.
class RecordArray : public Array {
  ZOR_IDENTITY(recordArrayUid, u"RecordArray", Array)
 public:
  RecordArray() = default;
  RecordArray(const RecordArray& source, bool copyElements, CloneContext* cloneContext)
      : Array(source, copyElements, cloneContext), tag(source.tag) {}
  ZOR_ARRAY_CREATE_CLONE(RecordArray)

  int tag = 0;
};

// A class derived from Array that does not override createClone.
class ForgetfulArray : public Array {
  ZOR_IDENTITY(forgetfulArrayUid, u"ForgetfulArray", Array)
};

// Holds `array` in an element of itself for its lifetime, so that the array contains itself, and
// takes it out again at the end (the shared holder would otherwise keep it alive for good).
class SelfHolding {
 public:
  explicit SelfHolding(const SmartPointer<Array>& array) : array_(array) {
    array_->addArray(u"self", array_, noNotification);
  }
  SelfHolding(const SelfHolding&) = delete;
  SelfHolding& operator=(const SelfHolding&) = delete;
  ~SelfHolding() { array_->remove(u"self", noNotification); }

 private:
  SmartPointer<Array> array_;
};

}  // namespace zor::base::test
