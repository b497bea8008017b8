/*
 * Walks the owner chain and keeps each node it has seen, so a cycle is found within one round of
 * the chain, at a cost quadratic in its length.
 */
#include "zor/base/array/arraywalk.h"

#include "zor/base/array/arrayexception.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/records.h"

namespace zor::base {

void checkOwnerChain(const PathNode* node, const FunctionRecord& function) {
  std::vector<const PathNode*> seen;
  for (; node != nullptr; node = node->getOwnerNode()) {
    if (std::find(seen.begin(), seen.end(), node) != seen.end()) {
      raiseArrayException(MSG_ArrayContainsItself, function);
    }
    seen.push_back(node);
  }
}

}  // namespace zor::base
