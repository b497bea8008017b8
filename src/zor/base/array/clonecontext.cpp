/*
 * Decides for each reference made during a deep copy whether its target lies inside the copied
 * subtree, and collects it in the internal or the external list.
 */
#include "zor/base/array/clonecontext.h"

#include "zor/base/link/linkparentbase.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"
#include "zor/log.h"

namespace zor::base {

CloneContext::CloneContext(const Array* root, PathNode* rootNode, const SharedWStringList& rootPath,
                           bool relinkExternal, bool allowOutsideBase)
    : root_(root),
      rootNode_(rootNode),
      rootPath_(rootPath),
      relinkExternal_(relinkExternal),
      allowOutsideBase_(allowOutsideBase) {}

void CloneContext::addReference(ReferenceValue& copy, const ReferenceValue& source) {
  Reference* reference = copy.getReference();
  if (rootNode_ != nullptr) {
    if (LinkParentBase* base = reference->getBase()) {
      // Where the base sits in the tree: the root itself, or a node found by walking up from it.
      SharedWStringList basePath;
      PathNode* baseRoot = base;
      // Walks up from the base, putting each step in front of basePath; a top other than rootNode_
      // means the base belongs to another tree.
      if (baseRoot != rootNode_) baseRoot = base->determineInternalPath(basePath, nullptr);
      if (baseRoot == rootNode_) {
        SharedWStringList path = basePath;
        path.appendList(reference->getPath());
        // E.g. subtree path ["a"], base path ["a","b"], reference path ["c"]: the joined
        // ["a","b","c"] starts with ["a"], so the reference is internal.
        if (path.startsWith(rootPath_)) {
          if (!allowOutsideBase_ && !basePath.startsWith(rootPath_)) {
            Log::writeItem(MSG_InternalReferencesWithBaseOutside, FNC_Array, CLS_Array, company::Torvel,
                           logtype::InternalError, nullptr, nullptr, "base/array", 86, WString());
          }
          internalReferences_.push_back(InternalReference{&copy, path});
          return;
        }
      }
    }
  }
  // Also reached when there is no root node or no base, so a default context collects nothing in
  // either list.
  if (relinkExternal_ && source.getReference()->isLinked()) externalReferences_.push_back(&copy);
}

}  // namespace zor::base
