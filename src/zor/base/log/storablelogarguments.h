// Message arguments that can be stored: one wide text per argument, held in an array.
#pragma once

#include "zor/base/memory/smartpointer.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/logitem.h"

namespace zor::base {

// The array holds one WString element without identifier per argument and allows duplicate
// identifiers. Copies copy the array.
class StorableLogArguments : public LogArgumentsBase, public ArraySupport {
  ZOR_IDENTITY(classid::StorableLogArguments, u"StorableLogArguments", LogArgumentsBase)
 public:
  StorableLogArguments();
  StorableLogArguments(const StorableLogArguments& other);
  StorableLogArguments& operator=(const StorableLogArguments&) = delete;
  ~StorableLogArguments() override;

  std::size_t size() const override;
  // The text of argument `index`; out of range raises the array's index error.
  WString getArgument(std::size_t index) const override;
  StorableLogArguments* deepCopy() const override { return new StorableLogArguments(*this); }

  // Replaces the arguments by the texts of the other's arguments, in order.
  void assign(const LogArgumentsBase& other);
  const SmartPointer<Array>& getArray() const { return array_; }

  // A new array allowing duplicate identifiers, written by write, with this class id.
  SmartPointer<Array> toArray() override;
  // Appends clones of the arguments.
  void write(Array& array) override;
  // Takes the text form of every element of `array` (Array's conversions) as the arguments, in order,
  // without identifiers. A failing conversion leaves the arguments unchanged.
  void read(Array& array, bool notify) override;

 private:
  SmartPointer<Array> array_;
};

}  // namespace zor::base
