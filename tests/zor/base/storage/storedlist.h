// A dependency list filled the way the XML reader fills it (numbered arrays with class ids, held
// through placeholders), for the tests of the conversion and its steps.
#pragma once

#include <cstdint>
#include <map>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/storage/arraydependencylist.h"

namespace zor::base::test {

class StoredList {
 public:
  using Type = ArrayDependencyItem::Type;

  // Array 1 is the root.
  Array& define(std::uint32_t number, Uid uid = 0) {
    SmartPointer<Array> array(new Array());
    list->addItem(number, Type::Array, array, uid, 0);
    arrays[number] = array;
    return *array;
  }
  // Appends to `holder` the element `id` that holds array `number`.
  void hold(std::uint32_t holder, std::uint32_t number, const WString& id) {
    Array& array = *arrays.at(holder);
    const std::uint32_t index = array.size();
    array.add(id, std::make_unique<DependencyPlaceholder>(number, Type::Array), noNotification);
    list->addDependency(holder, index, number);
  }
  // Builds the tree with the given versions: in mode 1 the arrays are only linked, in mode 0 the data
  // is converted too.
  SmartPointer<Array> build(std::int32_t mode, const Vrmbc& storedTarget = Vrmbc(1, 3, 0, 10),
                            const Vrmbc& storedCurrent = Vrmbc(1, 4, 1, 53), ConversionHandler* handler = nullptr) {
    list->setMode(mode);
    list->setRootArray(arrays.at(1));
    list->setRootInfo({1, storedTarget, storedCurrent});
    SmartPointer<Array> root;
    return list->getRootValue(root, handler, log, ConversionExtra());
  }

  SmartPointer<ArrayDependencyList> list{new ArrayDependencyList()};
  std::map<std::uint32_t, SmartPointer<Array>> arrays;
  SmartPointer<LogSequence> log{new LogHistory(2000)};
};

}  // namespace zor::base::test
