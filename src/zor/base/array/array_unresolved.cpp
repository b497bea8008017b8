// The collection of unresolved references and empty values of an array tree.
#include <algorithm>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arraywalk.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {

namespace {

// The arrays the collection running on this thread has visited. Each is collected once, so that an
// array held in two places (or inside itself) adds its entries once.
thread_local std::vector<const Array*>* visitedArrays = nullptr;

class Visit {
 public:
  Visit() : outermost_(visitedArrays == nullptr) {
    if (outermost_) visitedArrays = &own_;
  }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;
  ~Visit() {
    if (outermost_) visitedArrays = nullptr;
  }
  // False when the array was visited before.
  bool enter(const Array* array) {
    if (std::find(visitedArrays->begin(), visitedArrays->end(), array) != visitedArrays->end()) return false;
    visitedArrays->push_back(array);
    return true;
  }

 private:
  bool outermost_;
  std::vector<const Array*> own_;
};

}  // namespace

void Array::collectUnresolved(bool recurse, bool references, bool nils, Array& target) const {
  Visit visit;
  if (!visit.enter(this)) return;
  checkOwnerChain(this, FNC_collectUnresolved);
  refreshIndices(false);
  const std::uint32_t count = size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const ArrayElement& element = *elements_[i];
    const ValueType& value = *element.getValue();
    std::int32_t kind = 0;
    switch (value.getType()) {
      case ValueEnum::Array:
        if (recurse) {
          SmartPointer<Array> nested;
          value.toArray(nested, false);
          if (nested.isValid()) nested->collectUnresolved(recurse, references, nils, target);
        }
        break;
      case ValueEnum::Reference:
        if (references && value.getReference()->getLinkedItemOrNull() == nullptr) kind = ValueEnum::Reference;
        break;
      case ValueEnum::Nil:
        if (nils) kind = ValueEnum::Nil;
        break;
      default:
        break;
    }
    if (kind == 0) continue;
    SharedWStringList path;
    path.append(element.getPathComponent());
    const_cast<Array*>(this)->determineInternalPath(path, nullptr);
    target.addInt(path.join(), kind, noNotification);
  }
}

}  // namespace zor::base
