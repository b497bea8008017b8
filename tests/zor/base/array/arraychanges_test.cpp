// The changes each mutator sends, end to end: through nested arrays, through the references that link
// to the changed elements, with their originators, and not at all under noNotification.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/record/strictreference.h"

namespace zor::base {
namespace {

using test::HookedArray;
using test::Recorder;
using Journal = std::vector<std::string>;

// Originator passed to every mutator in the loud runs. Each recorded change except Link and Unlink
// must carry it.
const Iid caller(7, 72);

// Splits dotted text into path components, so "in.x" becomes "in" and "x".
SharedWStringList pathOf(const WString& text) { return SharedWStringList(text, u"."); }

// Makes a reference value of the given type (Int by default) that resolves `path` against `base`
// through a plain link.
std::unique_ptr<ReferenceValue> referenceTo(Array& base, const WString& path, std::int32_t type = ValueEnum::Int) {
  return std::make_unique<ReferenceValue>(
      ArrayElementReference(TypeInfo::forType(type), pathOf(path), &base, linkkind::Plain));
}

// outer (O, with hooks)       side (S)
//   [0] "a"  Int 1              [0]      -> outer "a"
//   [1] "in" inner (I)          [1] "s"  -> outer "in.[1]"
//         [0] "x" Int 5
//         [1]     Int 6
//   [2] "r"  -> outer "in.x"
// All three references are linked. Hooks and changes go into one journal: "O: Add 3 b @b".
struct Tree {
  // outer is a HookedArray that writes into this tree's journal. journal is declared before outer,
  // so it is constructed before outer binds a reference to it.
  Tree() : outer(new HookedArray(journal)), inner(new Array()), side(new Array()) {
    // Every setup step is quiet, and no recorder is attached yet.
    const Iid& quiet = noNotification;
    outer->addInt(u"a", 1, quiet);
    outer->addArray(u"in", inner, quiet);
    outer->add(u"r", referenceTo(*outer, u"in.x"), quiet);
    inner->addInt(u"x", 5, quiet);
    inner->addInt(6, quiet);
    side->add(referenceTo(*outer, u"a"), quiet);
    side->add(u"s", referenceTo(*outer, u"in.[1]"), quiet);
    // Asking each reference for its linked item resolves it, so all three references are linked
    // before any row mutates the tree. The cast gives the initializer list one element type.
    for (Array* array : {static_cast<Array*>(outer.getBody()), side.getBody()}) {
      for (std::uint32_t i = 0; i < array->size(); ++i) {
        if (array->getType(i) == ValueEnum::Reference) array->getValue(i)->getReference()->getLinkedItem();
      }
    }
    recorders.push_back(std::make_unique<Recorder>(*outer, &journal, "O"));
    recorders.push_back(std::make_unique<Recorder>(*inner, &journal, "I"));
    recorders.push_back(std::make_unique<Recorder>(*side, &journal, "S"));
    // Hooks write even under noNotification, so the setup's hook lines are dropped here and each
    // row's journal starts empty.
    journal.clear();
  }
  // Detaches the recorders, each of which removes its listener, before the array members are
  // released.
  ~Tree() { recorders.clear(); }

  Journal journal;
  SmartPointer<HookedArray> outer;
  SmartPointer<Array> inner;
  SmartPointer<Array> side;
  std::vector<std::unique_ptr<Recorder>> recorders;
};

// Link and Unlink changes come from the link machinery, not from the caller's mutator, so the
// check below expects them to carry no originator.
bool isLinkChange(std::int32_t kind) { return kind == ArrayChange::Link || kind == ArrayChange::Unlink; }

// Hooks, and the Link and Unlink changes the link machinery sends on its own, stay under noNotification.
Journal withoutNotifications(const Journal& journal) {
  Journal kept;
  for (const std::string& entry : journal) {
    // Lines without ": " are hook lines and are always kept; recorder lines are kept only for Link
    // or Unlink. For example, the outer add row keeps "beforeAdd 3 b" and "afterAdd 3" but drops
    // "O: Add 3 b @b" and "O: Size".
    if (entry.find(": ") == std::string::npos || entry.find(": Link") != std::string::npos ||
        entry.find(": Unlink") != std::string::npos) {
      kept.push_back(entry);
    }
  }
  return kept;
}

// Each row runs twice on a fresh tree. First it runs with caller as originator, and the journal
// must match exactly. Then it runs under noNotification, and only the hook and link lines of the
// loud run may remain.
TEST(ArrayChanges, EveryMutatorAnnouncesItselfThroughTheTree) {
  struct Row {
    const char* name;
    std::function<void(Tree&, const Iid&)> change;
    Journal expected;
  };
  // Expected lines follow the order in which hooks and listeners fire. A change in inner is heard
  // again by outer with "in" prefixed to its path. The holder of a reference linked to the changed
  // element hears it too, before or after the array itself depending on the mutator.
  const Row rows[] = {
      {"add to outer", [](Tree& t, const Iid& o) { t.outer->addInt(u"b", 2, o); },
       {"beforeAdd 3 b", "afterAdd 3", "O: Add 3 b @b", "O: Size"}},
      {"add to inner", [](Tree& t, const Iid& o) { t.inner->addInt(7, o); },
       {"I: Add 2 @[2]", "O: Add 2 @in.[2]", "I: Size", "O: Size @in"}},
      {"insert into inner", [](Tree& t, const Iid& o) { t.inner->insert(0, u"w", std::make_unique<Int>(0), o); },
       {"I: Insert 0 w @w", "O: Insert 0 w @in.w", "I: Size", "O: Size @in"}},
      {"set a linked element", [](Tree& t, const Iid& o) { t.outer->setInt(0, 3, o); },
       {"beforeSet 0", "S: Value 0 @[0]", "afterSet 0", "O: Value 0 a @a"}},
      {"set a nested linked element", [](Tree& t, const Iid& o) { t.inner->setInt(u"x", 9, o); },
       {"O: Value 2 r @r", "I: Value 0 x @x", "O: Value 0 x @in.x"}},
      {"set with a new identifier",
       [](Tree& t, const Iid& o) {
         const WString id = u"y";
         // Replacing index 1 with a new identifier sends a Value change and then an Id change from
         // no name to "y". Side hears only the Value, through its link "s".
         t.inner->setValue(1, std::make_unique<Int>(1), &id, o);
       },
       {"S: Value 1 s @s", "I: Value 1 @[1]", "O: Value 1 @in.[1]", "I: Id 1>y @[1]", "O: Id 1>y @in.[1]"}},
      {"rename", [](Tree& t, const Iid& o) { t.outer->setId(u"a", u"b", o); }, {"O: Id 0 a>b @a"}},
      {"quantity", [](Tree& t, const Iid& o) { t.outer->setQuantityId(0, 4, o); },
       {"S: Quantity 0 @[0]", "O: Quantity 0 a @a"}},
      {"flags", [](Tree& t, const Iid& o) { t.inner->setFlags(0, 1, o); },
       {"O: Flags 2 r @r", "I: Flags 0 x @x", "O: Flags 0 x @in.x"}},
      {"used", [](Tree& t, const Iid& o) { t.outer->setUsed(u"a", false, o); },
       {"S: Flags 0 @[0]", "O: Flags 0 a @a"}},
      {"type", [](Tree& t, const Iid& o) { t.outer->setType(0, ValueEnum::Double, o); },
       {"S: Type 0 @[0]", "O: Type 0 a @a"}},
      {"conversion mode", [](Tree& t, const Iid& o) { t.inner->setTypeConversionMode(Array::Strict, o); },
       {"I: TypeConversionMode", "O: TypeConversionMode @in"}},
      {"current", [](Tree& t, const Iid& o) { t.inner->setCurrent(1u, o); }, {"I: Current", "O: Current @in"}},
      {"remove a linked element", [](Tree& t, const Iid& o) { t.outer->remove(u"a", o); },
       {"S: Remove 0 @[0]", "O: Remove 0 a @a", "S: Unlink 0 @[0]", "O: Size"}},
      {"remove a nested linked element", [](Tree& t, const Iid& o) { t.inner->remove(1, o); },
       {"S: Remove 1 s @s", "I: Remove 1 @[1]", "O: Remove 1 @in.[1]", "S: Unlink 1 s @s", "I: Size",
        "O: Size @in"}},
      {"remove the current element",
       [](Tree& t, const Iid& o) {
         // Making x current quietly first means that removing it sends Current changes ahead of
         // the removal and of r's Unlink.
         t.inner->setCurrent(0u, noNotification);
         t.inner->remove(u"x", o);
       },
       {"I: Current", "O: Current @in", "O: Remove 2 r @r", "I: Remove 0 x @x", "O: Remove 0 x @in.x",
        "O: Unlink 2 r @r", "I: Size", "O: Size @in"}},
      {"clear", [](Tree& t, const Iid& o) { t.inner->clear(o); },
       {"O: Unlink 2 r @r", "S: Unlink 1 s @s", "I: Clear", "O: Clear @in", "I: Size", "O: Size @in"}},
      {"a new link",
       [](Tree& t, const Iid& o) {
         t.side->add(u"t", referenceTo(*t.outer, u"in", ValueEnum::Array), o);
         // Resolving the new reference is what links it. Outer's linkAdded hook and Link change
         // therefore come after side's Add and Size.
         t.side->getValue(u"t")->getReference()->getLinkedItem();
       },
       {"S: Add 2 t @t", "S: Size", "linkAdded 1 in", "O: Link 1 in @in"}},
      {"a link that goes", [](Tree& t, const Iid& o) { t.side->remove(u"s", o); },
       {"S: Remove 1 s @s", "I: Unlink 1 @[1]", "O: Unlink 1 @in.[1]", "S: Size"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Keeps the loud run's journal, so the quiet run can be compared with its hook and link lines.
    Journal loud;
    {
      // The first tree lives inside this block, so its recorders and arrays are gone before the
      // quiet run builds a second tree.
      Tree tree;
      row.change(tree, caller);
      EXPECT_EQ(tree.journal, row.expected);
      loud = tree.journal;
      for (const auto& recorder : tree.recorders) {
        for (const SmartPointer<ArrayChange>& change : recorder->changes) {
          // Every change heard in the loud run carries caller, except link changes, which carry
          // undefinedIid.
          EXPECT_EQ(change->getOriginator(), isLinkChange(change->getKind()) ? undefinedIid : caller)
              << test::describe(*change);
          // No change that reaches a listener may still need adjustment.
          EXPECT_FALSE(change->needsAdjustment()) << test::describe(*change);
        }
      }
    }
    Tree tree;
    // The same mutation under noNotification must still run the hooks and the link machinery's own
    // changes, and nothing else.
    row.change(tree, noNotification);
    EXPECT_EQ(tree.journal, withoutNotifications(loud));
  }
}

// The sender of a change is the array that changed, wherever it is heard; a link's copy keeps it.
TEST(ArrayChanges, TheSenderIsTheArrayThatChanged) {
  Tree tree;
  // One set on inner is heard three times: by inner, by outer through nesting, and by outer
  // through reference r. Every copy names inner as sender.
  tree.inner->setInt(u"x", 1, caller);
  for (const auto& recorder : tree.recorders) {
    for (const SmartPointer<ArrayChange>& change : recorder->changes) {
      EXPECT_EQ(change->getSender(), tree.inner->getIid()) << test::describe(*change);
    }
  }
  EXPECT_EQ(tree.journal.size(), 3u);
}

// A before-hook's veto cancels every kind of change quietly; the value handed in is deleted.
TEST(ArrayChanges, VetoesInBeforeHooksCancelQuietly) {
  Tree tree;
  // Only hooks whose name starts with "before" raise the veto; rfind at position 0 tests for that
  // prefix.
  tree.outer->refuse = [](const std::string& hook) {
    if (hook.rfind("before", 0) == 0) test::raiseVeto();
  };
  // A vetoed add returns -1 instead of an index.
  EXPECT_EQ(tree.outer->addInt(u"b", 2, caller), -1);
  tree.outer->insert(0, std::make_unique<Int>(0), caller);
  tree.outer->setInt(0, 9, caller);
  tree.outer->setInt(u"a", 9, caller);
  // Only the before-hooks ran: no after-hook and no recorder line follows a veto. The set by
  // identifier shows the element's identifier "a" in its hook line.
  EXPECT_EQ(tree.journal, (Journal{"beforeAdd 3 b", "beforeInsert 0", "beforeSet 0", "beforeSet 0 a"}));
  EXPECT_EQ(tree.outer->size(), 3u);
  // Nothing was added or set, so outer keeps three elements and "a" keeps 1.
  EXPECT_EQ(tree.outer->getInt(u"a"), 1);
}

// Taken identifiers are refused with the message of each mutator; nothing changes and nothing is sent.
TEST(ArrayChanges, DuplicatesAreRefusedWithTheirMessages) {
  // reason, function and cause are compared by address with the records in the raised Exception; a
  // null cause skips the cause check.
  struct Row {
    const char* name;
    std::function<void(Tree&)> change;
    const MessageRecord* reason;
    const FunctionRecord* function;
    const MessageRecord* cause;
    Journal hooks;
  };
  // Identifier that the set row passes by address; the row's lambda captures it by reference.
  const WString taken = u"a";
  // add and insert run their before-hook and then fail with ElementAlreadyExists as the cause. set
  // runs its hook and names no cause. rename and adopt fail before any hook.
  const Row rows[] = {
      {"add", [](Tree& t) { t.outer->addInt(u"a", 2, caller); }, &MSG_UnableToAdd, &FNC_addElement,
       &MSG_ElementAlreadyExists, {"beforeAdd 3 a"}},
      {"insert", [](Tree& t) { t.outer->insert(1, u"a", std::make_unique<Int>(2), caller); }, &MSG_UnableToInsert,
       &FNC_insertValue, &MSG_ElementAlreadyExists, {"beforeInsert 1 a"}},
      {"set", [&](Tree& t) { t.outer->setValue(2, std::make_unique<Int>(2), &taken, caller); }, &MSG_UnableToSet,
       &FNC_setValue, nullptr, {"beforeSet 2 a"}},
      {"rename", [](Tree& t) { t.outer->setId(u"in", u"a", caller); }, &MSG_UnableToSet, &FNC_setId, nullptr, {}},
      {"adopt", [](Tree& t) {
         SmartPointer<Array> other(new Array());
         other->addInt(u"a", 0, noNotification);
         // The element taken from other carries identifier "a", which outer already holds.
         t.outer->adoptElement(other->takeElement(0));
       },
       &MSG_ElementAlreadyExists, &FNC_adoptElement, nullptr, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Tree tree;
    try {
      row.change(tree);
      // Reaching this line means the mutator returned without raising.
      ADD_FAILURE() << "not refused";
    } catch (const Exception& failure) {
      EXPECT_EQ(failure.getReason(), row.reason);
      EXPECT_EQ(failure.getFunction(), row.function);
      EXPECT_EQ(failure.getClass(), &CLS_Array);
      if (row.cause != nullptr) {
        ASSERT_NE(failure.getCause(), nullptr);
        EXPECT_EQ(failure.getCause()->getReason(), row.cause);
      }
    }
    // The refused call leaves outer with three elements and "a" at index 0 with value 1.
    EXPECT_EQ(tree.journal, row.hooks);
    EXPECT_EQ(tree.outer->size(), 3u);
    EXPECT_EQ(tree.outer->getIndex(u"a"), 0u);
    EXPECT_EQ(tree.outer->getInt(u"a"), 1);
  }
}

}  // namespace
}  // namespace zor::base
