/*
 * Implements the copy-on-write list. Copies and assignment take the source's body, so both lists
 * share one body, and every read goes through items() on that shared body. insert, clear and read
 * first call uniqueValue, so the list changes a body of its own. write stores each entry as a
 * fresh nested array, and read rebuilds all entries from the nested arrays and swaps them in at
 * once.
 */
#include "zor/base/value/typeinfolist.h"

#include <algorithm>

#include "zor/base/array/array.h"

namespace zor::base {

TypeInfoList::TypeInfoList() : body_(new Body()) {}

TypeInfoList::TypeInfoList(const TypeInfo& typeInfo) : TypeInfoList() { body_->get().push_back(typeInfo); }

TypeInfoList::TypeInfoList(const TypeInfoList& other) : ArraySupport(other), body_(other.body_.getValidBody()) {}

TypeInfoList& TypeInfoList::operator=(const TypeInfoList& other) {
  body_.assign(other.body_.getValidBody());
  return *this;
}

TypeInfoList::~TypeInfoList() = default;

bool TypeInfoList::contains(const TypeInfo& typeInfo) const {
  const Items& entries = items();
  return std::find(entries.begin(), entries.end(), typeInfo) != entries.end();
}

void TypeInfoList::insert(const TypeInfo& typeInfo) { uniqueValue(body_).push_back(typeInfo); }

void TypeInfoList::clear() { uniqueValue(body_).clear(); }

void TypeInfoList::write(Array& array) {
  for (const TypeInfo& entry : items()) {
    SmartPointer<Array> stored(new Array());
    entry.writeTo(*stored);
    array.addArray(stored, undefinedIid);
  }
}

void TypeInfoList::read(Array& array, bool notify) {
  static_cast<void>(notify);
  Items entries;
  // The new entries are built aside first, so a TypeInfo constructor that raises leaves the list's
  // current entries as they were.
  for (std::uint32_t i = 0; i < array.size(); ++i) entries.emplace_back(*array.getArray(i));
  uniqueValue(body_).swap(entries);
}

}  // namespace zor::base
