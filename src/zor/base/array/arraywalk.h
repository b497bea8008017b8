// The objects a recursive walk over an array tree is inside, per thread: how the walks notice an
// array that contains itself through a shared holder.
#pragma once

#include <algorithm>
#include <vector>

#include "zor/records.h"

namespace zor::base {

class PathNode;

// Walks the owners of `node` up to the root. An owner met twice means an array holds itself (the
// internal paths of the tree have no end): raises the ArrayException "The array contains itself."
// naming `function`.
void checkOwnerChain(const PathNode* node, const FunctionRecord& function);

// One level of a walk of the kind Tag. While it lives, its key counts as entered on this thread; a
// key that is already entered was reached again from inside itself.
template <class Tag, class Key = const void*>
class ArrayWalk {
 public:
  explicit ArrayWalk(const Key& key) : entered_(!isEntered(key)) {
    if (entered_) stack().push_back(key);
  }
  ArrayWalk(const ArrayWalk&) = delete;
  ArrayWalk& operator=(const ArrayWalk&) = delete;
  ~ArrayWalk() {
    if (entered_) stack().pop_back();
  }

  // False when the key was entered already by an enclosing level.
  bool entered() const { return entered_; }

  static bool isEntered(const Key& key) {
    const std::vector<Key>& keys = stack();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  // Whether any level of this kind is open on this thread.
  static bool isActive() { return !stack().empty(); }

 private:
  static std::vector<Key>& stack() {
    thread_local std::vector<Key> keys;
    return keys;
  }

  bool entered_;
};

}  // namespace zor::base
