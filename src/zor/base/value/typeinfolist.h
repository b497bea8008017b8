// A copy-on-write list of value descriptors: the value types a parameter or record accepts.
#pragma once

#include <cstddef>
#include <vector>

#include "zor/base/memory/smartbodywrapper.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/base/value/typeinfo.h"

namespace zor::base {

// Copies share one body; each change first gives the changing list a body of its own. One list must
// not be changed from two threads at once. Stored as one nested array per entry (TypeInfo::writeTo),
// without identifiers.
class TypeInfoList : public ArraySupport {
 public:
  using Items = std::vector<TypeInfo>;

  // Empty.
  TypeInfoList();
  // One entry.
  explicit TypeInfoList(const TypeInfo& typeInfo);
  // Shares the other's body.
  TypeInfoList(const TypeInfoList& other);
  TypeInfoList& operator=(const TypeInfoList& other);
  ~TypeInfoList() override;

  // Whether an entry equals typeInfo in type, quantity id and class id.
  bool contains(const TypeInfo& typeInfo) const;
  // Puts a copy at the end.
  void insert(const TypeInfo& typeInfo);
  void clear();

  std::size_t size() const { return items().size(); }
  bool isEmpty() const { return items().empty(); }
  const TypeInfo& at(std::size_t index) const { return items().at(index); }
  Items::const_iterator begin() const { return items().begin(); }
  Items::const_iterator end() const { return items().end(); }

  void write(Array& array) override;
  // Replaces the entries by those of the array's nested arrays, in order; the flag is ignored.
  void read(Array& array, bool notify) override;

 private:
  using Body = SmartBodyWrapperAdvanced<Items>;

  const Items& items() const { return body_.getValidBody()->get(); }

  SmartPointer<Body> body_;
};

}  // namespace zor::base
