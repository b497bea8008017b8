/*
 * Gives PathNode its shared defaults: resolving from component 0, the value display path as the
 * plain display path, and a raising onNotifyBack. Also defines the backward-pointer destructors.
 */
#include "zor/base/link/pathnode.h"

#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/exception.h"

namespace zor::base {

PathNode::~PathNode() = default;

PathNode* PathNode::resolvePath(const SharedWStringList& path) { return resolvePathFrom(path, 0); }

// Nodes that hold a nested array override this; every other node answers its ordinary display
// path.
PathNode* PathNode::determineValueDisplayPath(DisplayPath& displayPath, PathNode* base) {
  return determineDisplayPath(displayPath, base);
}

void PathNode::onNotifyBack(Notification&) {
  raise(MSG_FunctionMustBeImplementedBySubclass, FNC_onNotifyBack, CLS_PathNode, "base/pathnode", 23);
}

BackwardPointerBase::~BackwardPointerBase() = default;

BackwardPointer::~BackwardPointer() = default;

}  // namespace zor::base
