// Small path nodes for the tests of links and paths: a parent that resolves nothing, a node that adds
// a path component, a record that adds a display name; the children of a parent, and the log capture.
#pragma once

#include <utility>
#include <vector>

#include "support/logcapture.h"
#include "zor/base/text/displaypath.h"
#include "zor/base/event/event.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/link/linkparent.h"
#include "zor/base/text/sharedwstringlist.h"

namespace zor::base::test {

class TestParent : public LinkParent {
 public:
  using LinkParent::LinkParent;
  using LinkParent::setNotificationBusy;

  // The empty path designates this node; it holds nothing else.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override {
    return index >= path.size() && index == 0 ? this : nullptr;
  }
};

// Stands for an element node: puts its component in front and goes on with the array that owns it.
class ComponentNode : public TestParent {
 public:
  ComponentNode(WString component, PathNode* owner) : TestParent(owner), component_(std::move(component)) {}

  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override {
    if (base == static_cast<PathNode*>(this)) return base;
    path.prepend(component_);
    return getOwner()->determineInternalPath(path, base);
  }

 private:
  WString component_;
};

// Stands for a settings record: puts its display name in front unless it is empty.
class RecordNode : public TestParent {
 public:
  RecordNode(DisplayName name, PathNode* owner) : TestParent(owner), name_(std::move(name)) {}

  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override {
    if (base == static_cast<PathNode*>(this)) return base;
    if (!name_.isEmpty()) displayPath.prepend(name_);
    return TestParent::determineDisplayPath(displayPath, base);
  }

 private:
  DisplayName name_;
};

// An owner that keeps every notification that comes up to it.
class RecordingNode : public PathNode {
 public:
  std::vector<SmartPointer<Notification>> received;

  bool isKindOf(Uid) const override { return false; }
  PathNode* resolvePathFrom(const SharedWStringList&, std::uint32_t) override { return nullptr; }
  PathNode* determineInternalPath(SharedWStringList&, PathNode*) override { return this; }
  PathNode* determineDisplayPath(DisplayPath&, PathNode*) override { return this; }
  void onNotifyBack(Notification& event) override { received.emplace_back(&event); }
  PathNode* getOwnerNode() const override { return nullptr; }
};

// The parent's children in their order.
inline std::vector<LinkChildBase*> childrenOf(const LinkParent& parent) {
  std::vector<LinkChildBase*> children;
  for (std::uint32_t i = 0; i < parent.getChildCount(); ++i) children.push_back(parent.getChild(i));
  return children;
}

using zor::test::LogCapture;

}  // namespace zor::base::test
