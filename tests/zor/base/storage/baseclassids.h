// The class ids that the base library's class factory makes.
#pragma once

#include <vector>

#include "zor/types.h"

namespace zor::base::test {

// Builds the vector on the first call as a function-local static, so every later call returns a
// reference to the same object.
inline const std::vector<Uid>& baseClassIds() {
  // The factory tests expect createObject to make each of these ids. The class factory test's list
  // of other ids must therefore stay disjoint from this one.
  static const std::vector<Uid> ids{0x20002, 0x20003, 0x20004, 0x20005, 0x20006, 0x20007, 0x20008,
                                    0x20009, 0x2000A, 0x2000B, 0x2000C, 0x2000D, 0x2000E, 0x2000F,
                                    0x20010, 0x20011, 0x20012, 0x20035, 0x20037, 0x2003A, 0x2003B,
                                    0x2003C, 0x2003D, 0x20040, 0x20042, 0x20044, 0x20046, 0x2004C,
                                    0x2004F, 0x20050, 0x20051, 0x20053, 0x2005C, 0x2006C, 0x2006F,
                                    0x20070, 0x20073, 0x20077, 0x20078, 0x20079};
  return ids;
}

}  // namespace zor::base::test
