/*
 * Tests how path nodes work out internal and display paths up a chain of parents, components and
 * records. It also covers which owner each node reports, how a link child resolves paths through
 * its parent, and how notifications climb from owner to owner. The fixtures Tree and RecordTree
 * build fixed chains, each node taking a pointer to the one above it, so every test starts from
 * the same shape. Failures are caught with zor::test::raised and compared field by field against
 * the expected reason, class, function, file and line.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zor/base/link/linkfakes.h"
#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

using test::ComponentNode;
using test::RecordNode;
using test::TestParent;

// Runs the action, requires it to raise, and checks every field of the exception. File and line
// are passed in because the link parent and the link child each report their own throwing site.
void expectBaseNotFound(const std::function<void()>& action, const ClassRecord& cls, const FunctionRecord& function,
                        const char* file, std::int32_t line) {
  // raised gives an empty optional when the action completes, so the ASSERT below stops the helper
  // before the dereferences that follow.
  auto raised = zor::test::raised(action);
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->getReason(), &MSG_SpecifiedBaseNotFound);
  EXPECT_EQ(raised->getReasonText(), u"Specified base not found.");
  EXPECT_EQ(raised->getReason()->number, 215);
  EXPECT_EQ(raised->getClass(), &cls);
  EXPECT_EQ(raised->getFunction(), &function);
  EXPECT_STREQ(raised->getFile(), file);
  EXPECT_EQ(raised->getLine(), line);
  EXPECT_EQ(raised->getType(), logtype::Error);
}

// root array <- "settings" <- array <- "units" <- array <- "[3]", and a link child owned by the last node.
struct Tree {
  // Members are built in declaration order, so each constructor argument such as &root already
  // refers to a constructed node.
  TestParent root;
  ComponentNode settings{u"settings", &root};
  TestParent settingsArray{&settings};
  ComponentNode units{u"units", &settingsArray};
  TestParent unitsArray{&units};
  ComponentNode third{u"[3]", &unitsArray};
  // The link child hangs under the last component, so a full internal walk from it passes all
  // three names.
  LinkChild link{LinkUsage(linkkind::Plain), &third};
};

TEST(PathNode, InternalPathRunsFromTheRootForANullBase) {
  Tree tree;
  SharedWStringList path;
  // With a null base the walk climbs to the top and returns the root. Names are collected root
  // first, which is why "settings" leads the joined text.
  EXPECT_EQ(tree.link.determineInternalPath(path, nullptr), &tree.root);
  EXPECT_EQ(path.join(), u"settings.units.[3]");
  // Three items, one per component. The array parents between them add no item of their own.
  EXPECT_EQ(path.size(), 3u);

  SharedWStringList rootPath;
  EXPECT_EQ(tree.root.determineInternalPath(rootPath, nullptr), &tree.root);
  // The root has nothing above it, so it returns itself with an empty path.
  EXPECT_TRUE(rootPath.isEmpty());
}

TEST(PathNode, InternalPathStopsAtTheBase) {
  Tree tree;
  struct Row {
    PathNode* base;
    const char16_t* path;
  };
  // Each row pairs a base with the path left below it. The array base and its component base both
  // give "units.[3]" because the array adds no name. A base on the link or its own component gives
  // an empty path.
  for (const Row& row : {Row{&tree.settingsArray, u"units.[3]"}, Row{&tree.settings, u"units.[3]"},
                         Row{&tree.unitsArray, u"[3]"}, Row{&tree.third, u""}, Row{&tree.link, u""}}) {
    SharedWStringList path;
    // The node returned is the base that stopped the walk.
    EXPECT_EQ(tree.link.determineInternalPath(path, row.base), row.base);
    EXPECT_EQ(path.join(), row.path);
  }
}

TEST(PathNode, InternalPathWithABaseThatIsNotAboveRaises) {
  Tree tree;
  TestParent elsewhere;
  SharedWStringList path;
  // A node outside the tree is never met on the way up, so the walk reaches the top and raises
  // from the link parent.
  expectBaseNotFound([&] { tree.link.determineInternalPath(path, &elsewhere); }, CLS_LinkParent,
                     FNC_determineInternalPath, "base/linkparent", 188);
  // A base below the node is not above it either.
  expectBaseNotFound([&] { tree.units.determineInternalPath(path, &tree.third); }, CLS_LinkParent,
                     FNC_determineInternalPath, "base/linkparent", 188);

  // A link child without a parent gives null for a null base. Any other base raises from the link
  // child's own code, at a different file and line.
  LinkChild loose;
  EXPECT_EQ(loose.determineInternalPath(path, nullptr), nullptr);
  expectBaseNotFound([&] { loose.determineInternalPath(path, &elsewhere); }, CLS_LinkChild,
                     FNC_determineInternalPath, "base/linkchild", 105);
}

TEST(PathNode, OwnerNodes) {
  Tree tree;
  // The link's owner is the component it was built with, a component's owner is the array above
  // it, and the root has none.
  EXPECT_EQ(tree.link.getOwnerNode(), &tree.third);
  EXPECT_EQ(tree.third.getOwnerNode(), &tree.unitsArray);
  EXPECT_EQ(tree.root.getOwnerNode(), nullptr);
  // setOwnerOnly replaces the owner; setOwner with null then leaves the link with none.
  tree.link.setOwnerOnly(&tree.root);
  EXPECT_EQ(tree.link.getOwnerNode(), &tree.root);
  tree.link.setOwner(nullptr);
  EXPECT_EQ(tree.link.getOwnerNode(), nullptr);
}

TEST(PathNode, LinkChildResolvesThroughItsParent) {
  TestParent parent;
  LinkChild child;
  SharedWStringList empty;
  // Without a parent there is nothing to resolve against, so even an empty path gives null.
  EXPECT_EQ(child.resolvePath(empty), nullptr);
  child.setParent(&parent, true);
  // Once a parent is set, an empty path resolves to the parent itself, while the two-item path
  // "a", "b" from index 0 finds nothing.
  EXPECT_EQ(child.resolvePath(empty), &parent);
  EXPECT_EQ(child.resolvePathFrom(SharedWStringList(u"a.b", u"."), 0), nullptr);
  EXPECT_EQ(parent.resolvePath(empty), &parent);
}

// The display path: "Machine" <- (array) <- unnamed record <- "Probe" [2] <- link child.
struct RecordTree {
  // The outermost record has a null parent, so a display walk with no base ends at it.
  RecordNode machine{DisplayName(u"Machine"), nullptr};
  TestParent array{&machine};
  RecordNode unnamed{DisplayName(), &array};
  // The immediately invoked lambda lets addIndex run on the name before it is handed to the
  // constructor.
  RecordNode probe{[] {
                     DisplayName name(u"Sensor", u"Probe", u"", -1);
                     name.addIndex(2);
                     return name;
                   }(),
                   &unnamed};
  LinkChild link{LinkUsage(linkkind::Plain), &probe};
};

// Formats each display-path item in path order, so tests can compare plain strings instead of name
// objects.
std::vector<WString> formatted(const DisplayPath& path, const DisplayNameFormat& format) {
  std::vector<WString> texts;
  for (std::size_t i = 0; i < path.size(); ++i) texts.push_back(format.format(path.item(i)));
  return texts;
}

TEST(PathNode, DisplayPathReadsFromTheOutermostRecord) {
  RecordTree tree;
  DisplayPath path;
  // The unnamed record contributes no entry, leaving two: Machine and the probe. The prefixed
  // indexed format joins both name parts and appends the index 2.
  EXPECT_EQ(tree.link.determineDisplayPath(path, nullptr), &tree.machine);
  EXPECT_EQ(formatted(path, DisplayNameFormat::prefixedIndexedNameFormat),
            (std::vector<WString>{u"\uE000Machine", u"\uE000Sensor Probe[2]"}));

  DisplayPath fromArray;
  // A walk stopped at the array below Machine keeps only the probe's entry, which the plain name
  // format renders with "Probe" alone.
  EXPECT_EQ(tree.link.determineDisplayPath(fromArray, &tree.array), &tree.array);
  EXPECT_EQ(formatted(fromArray, DisplayNameFormat::nameFormat), (std::vector<WString>{u"\uE000Probe"}));

  DisplayPath second;
  // The value display path ends at the same outermost record and here also holds two items.
  EXPECT_EQ(tree.link.determineValueDisplayPath(second, nullptr), &tree.machine);
  EXPECT_EQ(second.size(), 2u);
}

TEST(PathNode, DisplayPathWithABaseThatIsNotAboveRaises) {
  RecordTree tree;
  TestParent elsewhere;
  DisplayPath path;
  // As with internal paths, an unrelated base raises from the link parent, while the loose link
  // child raises from its own code.
  expectBaseNotFound([&] { tree.link.determineDisplayPath(path, &elsewhere); }, CLS_LinkParent,
                     FNC_determineDisplayPath, "base/linkparent", 207);
  LinkChild loose;
  EXPECT_EQ(loose.determineDisplayPath(path, nullptr), nullptr);
  expectBaseNotFound([&] { loose.determineDisplayPath(path, &elsewhere); }, CLS_LinkChild,
                     FNC_determineDisplayPath, "base/linkchild", 123);
}

}  // namespace
}  // namespace zor::base

namespace zor::base {
namespace {

using test::RecordingNode;

// A node that leaves onNotifyBack to the interface.
class PlainNode : public RecordingNode {
 public:
  // Calls the interface's own onNotifyBack explicitly, which raises because subclasses are
  // expected to override it.
  void onNotifyBack(Notification& event) override { PathNode::onNotifyBack(event); }
};

TEST(PathNode, OnNotifyBackMustBeImplemented) {
  PlainNode node;
  SmartPointer<Notification> event(new Notification(Iid(1, 2), undefinedIid));
  // The raise comes from PathNode itself, so the class, function, file and line checked below are
  // those of the interface.
  auto raised = zor::test::raised([&] { node.onNotifyBack(*event); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->getReason(), &MSG_FunctionMustBeImplementedBySubclass);
  EXPECT_EQ(raised->getReasonText(), u"Function must be implemented by a subclass.");
  EXPECT_EQ(raised->getClass(), &CLS_PathNode);
  EXPECT_EQ(raised->getFunction(), &FNC_onNotifyBack);
  EXPECT_STREQ(raised->getFile(), "base/pathnode");
  EXPECT_EQ(raised->getLine(), 23);
  EXPECT_EQ(raised->getType(), logtype::Error);
}

TEST(PathNode, NotificationsTravelUpToTheOwner) {
  // top is a RecordingNode, which keeps each notification it receives in received.
  RecordingNode top;
  TestParent array(&top);
  ComponentNode node(u"e", &array);
  LinkChild link(LinkUsage(linkkind::Plain), &node);
  SmartPointer<Notification> event(new Notification(Iid(1, 2), undefinedIid));
  // The notification climbs link, component, array, top by owner links, and only top records it.
  link.onNotifyBack(*event);
  ASSERT_EQ(top.received.size(), 1u);
  // Equal bodies show top stored the caller's instance.
  EXPECT_EQ(top.received[0].getBody(), event.getBody());  // the same instance, not a copy

  // A root and a link child without owner end the way quietly.
  TestParent root;
  // A node with no owner has nowhere to pass the notification, so these calls end without raising.
  root.onNotifyBack(*event);
  LinkChild loose;
  loose.onNotifyBack(*event);
  // Two references: the test's own pointer and the one held in top.received. The root and the
  // loose link kept none.
  EXPECT_EQ(event->getReferenceCount(), 2u);
}

}  // namespace
}  // namespace zor::base
