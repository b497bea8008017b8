// A list of value descriptors.
#pragma once

#include <cstddef>
#include <vector>

#include "zor/base/value/typeinfo.h"

namespace zor::base {

class TypeInfoList {
 public:
  using Items = std::vector<TypeInfo>;

  // Empty.
  TypeInfoList() = default;

  // Puts a copy at the end.
  void append(const TypeInfo& typeInfo) { items_.push_back(typeInfo); }

  std::size_t size() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  const TypeInfo& at(std::size_t index) const { return items_.at(index); }
  Items::const_iterator begin() const { return items_.begin(); }
  Items::const_iterator end() const { return items_.end(); }

 private:
  Items items_;
};

}  // namespace zor::base
