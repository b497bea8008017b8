// What one deep copy of an array tree carries through its nested copies.
#pragma once

#include <vector>

#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

class Array;
class PathNode;
class ReferenceValue;

// One per cloneWithLinks call, on the caller's stack. It says where the copied subtree sits in its
// tree (the tree's root node and the subtree's internal path from it) and collects the reference values
// of the copy that must be re-targeted or resolved again once the copy is complete.
//
// A copied reference is internal when the node it leads to lies inside the copied subtree: its base
// is the tree's root, or a node inside the subtree, and its path, counted from the tree's root, starts
// with the subtree's path. In the copy it is based at the copy's root with the path below it. Any
// other reference keeps base and path; when it was linked it may be resolved again (relinkExternal).
class CloneContext {
 public:
  // A new reference value of the copy whose target lies inside the subtree, with that target's path
  // from the tree's root.
  struct InternalReference {
    ReferenceValue* value;
    SharedWStringList path;
  };

  // Nothing is known of a tree: no reference counts as internal and none is resolved again.
  CloneContext() = default;
  CloneContext(const Array* root, PathNode* rootNode, const SharedWStringList& rootPath, bool relinkExternal,
               bool allowOutsideBase);
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  const Array* getRoot() const { return root_; }
  PathNode* getRootNode() const { return rootNode_; }
  const SharedWStringList& getRootPath() const { return rootPath_; }
  bool getRelinkExternal() const { return relinkExternal_; }
  bool getAllowOutsideBase() const { return allowOutsideBase_; }

  // Sorts `copy`, the unlinked copy of `source` just made for the new array, into the internal or
  // the external references. An internal one whose base lies outside the subtree is reported with the
  // log item "May not have internal references with a base pointer pointing outside." unless
  // allowOutsideBase is set.
  void addReference(ReferenceValue& copy, const ReferenceValue& source);

  const std::vector<InternalReference>& getInternalReferences() const { return internalReferences_; }
  const std::vector<ReferenceValue*>& getExternalReferences() const { return externalReferences_; }

 private:
  const Array* root_ = nullptr;
  PathNode* rootNode_ = nullptr;
  SharedWStringList rootPath_;
  bool relinkExternal_ = false;
  bool allowOutsideBase_ = true;
  std::vector<InternalReference> internalReferences_;
  std::vector<ReferenceValue*> externalReferences_;
};

}  // namespace zor::base

// The createClone of a class derived from Array: a new object of the class made by its clone
// constructor Class(const Class& source, bool copyElements, CloneContext* cloneContext), which passes
// the three arguments on to its base. Every class derived from Array puts it in its public part, so
// that clone finds the class it expects.
#define ZOR_ARRAY_CREATE_CLONE(Class)                                                                     \
  void createClone(::zor::base::SmartPointer<::zor::base::Array>& out, ::zor::base::CloneContext* cloneContext) \
      const override {                                                                                   \
    out = ::zor::base::SmartPointer<::zor::base::Array>(new Class(*this, true, cloneContext));           \
  }
