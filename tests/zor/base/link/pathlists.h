// Internal paths in the tests: built from their components and read back as a list.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "zor/base/text/sharedwstringlist.h"

namespace zor::base::test {

inline SharedWStringList pathOf(std::initializer_list<WString> items) {
  SharedWStringList path;
  for (const WString& item : items) path.append(item);
  return path;
}

inline std::vector<WString> itemsOf(const SharedWStringList& path) {
  std::vector<WString> items;
  for (std::size_t i = 0; i < path.size(); ++i) items.push_back(path.item(i));
  return items;
}

}  // namespace zor::base::test
