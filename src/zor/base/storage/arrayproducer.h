// The holder through which the XML reader hands out the result of a read document.
#pragma once

#include <utility>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

// The dependency list that rebuilds the object tree of a read document.
class ArrayDependencyList;

// Shares the dependency list with the reader's handler. Asking for the item value runs the list's
// construction and answers the document's root.
//
// The constructor and destructor need the complete dependency list and are defined with it; until
// then a producer cannot be made.
class ArrayProducer : public SmartBodyTmpl<Mutex> {
 public:
  explicit ArrayProducer(SmartPointer<ArrayDependencyList> list);
  ArrayProducer(const ArrayProducer&) = delete;
  ArrayProducer& operator=(const ArrayProducer&) = delete;
  ~ArrayProducer() override;

  // The list's getRootValue with the same arguments (out result, conversion handler, log, extra),
  // and its answer.
  template <class... Arguments>
  decltype(auto) getItemValue(Arguments&&... arguments) {
    return rootValueOf(*list_, std::forward<Arguments>(arguments)...);
  }

  const SmartPointer<ArrayDependencyList>& getList() const { return list_; }

 private:
  // Resolved where getItemValue is used, with the complete list.
  template <class List, class... Arguments>
  static decltype(auto) rootValueOf(List& list, Arguments&&... arguments) {
    return list.getRootValue(std::forward<Arguments>(arguments)...);
  }

  SmartPointer<ArrayDependencyList> list_;
};

}  // namespace zor::base
