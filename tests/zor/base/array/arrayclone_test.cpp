/*
 * Tests how Array copies and compares itself. Copies made through the copy constructor, clone and
 * cloneWithLinks must reproduce elements, settings and derived classes while giving new arrays and
 * leaving listeners behind. References in a copied subtree are rebased at the copy, left at their
 * outside base, or reported to the log, depending on the last two arguments of cloneWithLinks.
 * compare is checked through its result codes and matching modes, and collectUnresolved through
 * the dotted paths it writes into a target array. Arrays that hold themselves are refused by clone
 * and collectUnresolved, but compare handles them without looping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/array/arraytrees.h"
#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/value/textvalues.h"

namespace zor::base {
namespace {

using test::contents;
using test::newArray;
using test::pathOf;
using zor::test::LogCapture;
using zor::test::raised;

// Joins a path's components into one narrow string, so paths compare as readable text.
std::string joined(const SharedWStringList& path) { return StringConverter::toString(path.join()); }

// Checks that something was raised and that it names the given message, the given function and the
// Array class. On a mismatch it prints the reason text and the function name.
void expectArrayFailure(const std::optional<Exception>& failure, const MessageRecord& reason,
                        const FunctionRecord& function) {
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &reason) << StringConverter::toString(failure->getReasonText());
  EXPECT_EQ(failure->getFunction(), &function) << failure->getFunction()->name;
  EXPECT_EQ(failure->getClass(), &CLS_Array);
}

// --- Copies of plain trees ----------------------------------------------------------------------------

TEST(ArrayCloneTest, CopyKeepsContentsStateAndCurrentElementButNotIidOrListeners) {
  // The source allows duplicate identifiers and holds two elements named "a", an unnamed string
  // and a nested array. The copy must keep all of that and the settings, but not the Iid or the
  // listener.
  SmartPointer<Array> source = newArray();
  source->allowDuplicateIds();
  source->addInt(u"a", 1, noNotification);
  source->addInt(u"a", 2, noNotification);
  source->addWString(WString(u"text"), noNotification);
  SmartPointer<Array> inner = newArray();
  inner->addDouble(u"d", 2.5, noNotification);
  source->addArray(u"in", inner, noNotification);
  source->setIdentity(0x20013);
  source->setTypeConversionMode(Array::Force, noNotification);
  source->setCurrent(2, noNotification);
  // The recorder is attached before copying; it must hear nothing from the cloning or from later
  // changes to the copy.
  test::Recorder recorder(*source);

  SmartPointer<Array> copy;
  // Passing true then false: external references would be linked again and bases outside the
  // subtree would be reported, as the reference tests show. This tree has no references.
  source->cloneWithLinks(copy, true, false);

  // Unnamed elements appear as their index in brackets, here [2].
  EXPECT_EQ(contents(*copy), "{a=Int:1 a=Int:2 [2]=WString:text in=Array:{d=Double:2.5}}");
  EXPECT_FALSE(copy->requiresUniqueIds());
  EXPECT_EQ(copy->getIdentity(), 0x20013u);
  EXPECT_EQ(copy->getTypeConversionMode(), Array::Force);
  EXPECT_EQ(copy->getCurrentIndex(), 2u);
  EXPECT_FALSE(copy->getIid() == source->getIid());
  EXPECT_TRUE(recorder.texts.empty());

  // Nested arrays and values are copies: changes on one side stay there.
  SmartPointer<Array> innerCopy = copy->getArray(u"in");
  EXPECT_NE(innerCopy.getBody(), inner.getBody());
  // The nested copy's parent is the copy, not the source array that held inner.
  EXPECT_EQ(innerCopy->getParentArray().getBody(), copy.getBody());
  innerCopy->setInt(0, 7, noNotification);
  copy->setInt(0, 9, noNotification);
  // Quiet changes to the copy and to its nested copy leave the source's contents unchanged.
  EXPECT_EQ(contents(*source), "{a=Int:1 a=Int:2 [2]=WString:text in=Array:{d=Double:2.5}}");
  test::Recorder copyRecorder(*copy);
  // undefinedIid, unlike noNotification, lets the add be heard, and only by the copy's own
  // recorder.
  copy->addInt(u"new", 1, undefinedIid);
  EXPECT_TRUE(recorder.texts.empty());
  EXPECT_FALSE(copyRecorder.texts.empty());
}

TEST(ArrayCloneTest, CopyWithoutElementsTakesTheSettingsOnly) {
  SmartPointer<Array> source = newArray();
  source->addInt(u"a", 1, noNotification);
  source->setCurrent(0, noNotification);
  source->setIdentity(5);
  // With false for the elements, the copy constructor takes the identity but neither the elements
  // nor the current element.
  Array copy(*source, false, nullptr);
  EXPECT_EQ(copy.size(), 0u);
  EXPECT_EQ(copy.getIdentity(), 5u);
  EXPECT_FALSE(copy.hasCurrent());
}

TEST(ArrayCloneTest, CopySharesTheReadWriteMutex) {
  SmartPointer<Array> source = newArray();
  Array copy(*source, true, nullptr);
  // Source and copy hold the same mutex object, so locking one locks the other.
  EXPECT_EQ(copy.getReadWriteMutex().getBody(), source->getReadWriteMutex().getBody());
}

// --- Classes derived from Array -----------------------------------------------------------------------

TEST(ArrayCloneTest, DerivedArraysCloneAsTheirOwnClassAlsoWhenNested) {
  // RecordArray carries an extra tag. A clone must again be a RecordArray with the same tag,
  // whether it is cloned directly or as a nested array.
  SmartPointer<test::RecordArray> record(new test::RecordArray());
  record->tag = 42;
  record->addInt(u"x", 1, noNotification);
  SmartPointer<Array> tree = newArray();
  tree->addArray(u"record", SmartPointer<Array>(record), noNotification);

  SmartPointer<Array> copy;
  record->clone(copy, nullptr);
  ASSERT_EQ(copy->getClassId(), test::recordArrayUid);
  EXPECT_EQ(static_cast<test::RecordArray&>(*copy).tag, 42);
  EXPECT_EQ(contents(*copy), "{x=Int:1}");

  SmartPointer<Array> treeCopy;
  tree->cloneWithLinks(treeCopy, true, false);
  SmartPointer<Array> nested = treeCopy->getArray(u"record");
  EXPECT_NE(nested.getBody(), record.getBody());
  ASSERT_EQ(nested->getClassId(), test::recordArrayUid);
  EXPECT_EQ(static_cast<test::RecordArray&>(*nested).tag, 42);
}

TEST(ArrayCloneTest, ClassWithoutItsOwnCreateCloneIsRefused) {
  // ForgetfulArray is refused with CloneNotImplementedCorrectly both when cloned directly and when
  // nested in a tree, and the output pointer stays empty.
  SmartPointer<Array> forgetful(new test::ForgetfulArray());
  SmartPointer<Array> out;
  expectArrayFailure(raised([&] { forgetful->clone(out, nullptr); }), MSG_CloneNotImplementedCorrectly, FNC_clone);
  EXPECT_FALSE(out.isValid());
  SmartPointer<Array> tree = newArray();
  tree->addArray(u"f", forgetful, noNotification);
  expectArrayFailure(raised([&] { tree->cloneWithLinks(out, true, false); }), MSG_CloneNotImplementedCorrectly,
                     FNC_clone);
}

// --- References -----------------------------------------------------------------------------------------

// root: "n" Int 1, "a" = A: "x" Int 10, "y" WString, then the references added by the tests.
class ArrayCloneReferenceTest : public ::testing::Test {
 protected:
  // Builds root with "n" and the nested array "a" holding "x" and "y". Each test adds its own
  // references.
  ArrayCloneReferenceTest() {
    root->addInt(u"n", 1, noNotification);
    a->addInt(u"x", 10, noNotification);
    a->addWString(u"y", WString(u"why"), noNotification);
    root->addArray(u"a", a, noNotification);
  }

  // Adds to `holder` under `id` a linked element reference based at `base` with `path`.
  Reference& addReference(Array& holder, const WString& id, LinkParentBase* base, const SharedWStringList& path) {
    // The reference is added by value and then read back from holder, so the caller gets the
    // stored reference. The check confirms that it resolved.
    Reference reference(base);
    reference.setPath(path);
    holder.addReference(id, reference, noNotification);
    Reference& added = *holder.getValue(id)->getReference();
    EXPECT_NE(added.getLinkedItemOrNull(), nullptr);
    return added;
  }

  static Reference& referenceIn(Array& array, const WString& id) { return *array.getValue(id)->getReference(); }
  // The link node of the element with that identifier; getLinkTarget results are compared against
  // it.
  static LinkParentBase* nodeOf(Array& array, const WString& id) { return array.getLink(id); }

  SmartPointer<Array> root = newArray();
  SmartPointer<Array> a = newArray();
};

// In a whole-tree copy, a reference based at the root is rebased at the copy's root, keeps its
// path "a.x" and leads to the copied x. Nothing is logged.
TEST_F(ArrayCloneReferenceTest, CloneOfTheRootKeepsInternalPathsAndLogsNothing) {
  addReference(*a, u"r", root.getBody(), pathOf({u"a", u"x"}));
  // Collects the log items written while it is alive.
  LogCapture log;
  SmartPointer<Array> copy;
  root->cloneWithLinks(copy, true, false);

  SmartPointer<Array> copiedA = copy->getArray(u"a");
  Reference& copied = referenceIn(*copiedA, u"r");
  EXPECT_EQ(copied.getBase(), static_cast<LinkParentBase*>(copy.getBody()));
  EXPECT_EQ(copied.getLinkTarget(), nodeOf(*copiedA, u"x"));
  EXPECT_EQ(joined(copied.getPath()), "a.x");
  EXPECT_TRUE(log.items().empty());
  // The source still leads into the source.
  EXPECT_EQ(referenceIn(*a, u"r").getLinkTarget(), nodeOf(*a, u"x"));
}

// Cloning only the subtree a: r, based at the root with path a.x, is rebased at the copy with path
// x. s, already based inside, leads to the copy's y. e leads outside and keeps root as both base
// and target.
TEST_F(ArrayCloneReferenceTest, CloneOfASubtreeRebasesInternalReferencesAtTheCopy) {
  addReference(*a, u"r", root.getBody(), pathOf({u"a", u"x"}));  // based at the root
  addReference(*a, u"s", a.getBody(), pathOf({u"y"}));             // based inside the subtree
  addReference(*a, u"e", root.getBody(), pathOf({u"n"}));          // leads out of the subtree
  LogCapture log;
  SmartPointer<Array> copy;
  a->cloneWithLinks(copy, true, false);

  Reference& r = referenceIn(*copy, u"r");
  EXPECT_EQ(r.getBase(), static_cast<LinkParentBase*>(copy.getBody()));
  EXPECT_EQ(joined(r.getPath()), "x");
  EXPECT_EQ(r.getLinkTarget(), nodeOf(*copy, u"x"));

  Reference& s = referenceIn(*copy, u"s");
  EXPECT_EQ(s.getBase(), static_cast<LinkParentBase*>(copy.getBody()));
  EXPECT_EQ(s.getLinkTarget(), nodeOf(*copy, u"y"));

  Reference& e = referenceIn(*copy, u"e");
  EXPECT_EQ(e.getBase(), static_cast<LinkParentBase*>(root.getBody()));
  EXPECT_EQ(e.getLinkTarget(), nodeOf(*root, u"n"));

  // Only the reference based outside the subtree is reported, as an internal error.
  ASSERT_EQ(log.items().size(), 1u);
  // The log item carries the report as its cause, which is read back through a dynamic cast.
  const LogItemBase& item = *log.items()[0];
  const auto* reported = dynamic_cast<const LogItemBase*>(item.getCause());
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->getReason(), &MSG_InternalReferencesWithBaseOutside);
  EXPECT_EQ(reported->getFunction(), &FNC_Array);
  EXPECT_EQ(reported->getType(), logtype::InternalError);
  EXPECT_STREQ(reported->getFile(), "base/array");
  // The recorded source position of the report is checked exactly as the test states it.
  EXPECT_EQ(reported->getLine(), 86);
}

// Each of the two root-based references gives its own log item. With the third argument true
// nothing is logged, and r2 still reaches the copy's z.
TEST_F(ArrayCloneReferenceTest, OutsideBaseIsReportedPerReferenceUnlessAllowed) {
  a->addInt(u"z", 3, noNotification);
  addReference(*a, u"r1", root.getBody(), pathOf({u"a", u"x"}));
  addReference(*a, u"r2", root.getBody(), pathOf({u"a", u"z"}));
  {
    LogCapture log;
    SmartPointer<Array> copy;
    a->cloneWithLinks(copy, true, false);
    EXPECT_EQ(log.items().size(), 2u);
  }
  LogCapture log;
  SmartPointer<Array> copy;
  a->cloneWithLinks(copy, true, true);
  EXPECT_TRUE(log.items().empty());
  EXPECT_EQ(referenceIn(*copy, u"r2").getLinkTarget(), nodeOf(*copy, u"z"));
}

TEST_F(ArrayCloneReferenceTest, ExternalReferencesAreLinkedAgainOnlyWithRelinkExternal) {
  addReference(*a, u"e", root.getBody(), pathOf({u"n"}));
  SmartPointer<Array> copy;
  // With false as the second argument, the external reference is copied unlinked, keeping path "n"
  // and base root.
  a->cloneWithLinks(copy, false, false);
  Reference& e = referenceIn(*copy, u"e");
  EXPECT_FALSE(e.isLinked());
  EXPECT_EQ(joined(e.getPath()), "n");
  EXPECT_EQ(e.getBase(), static_cast<LinkParentBase*>(root.getBody()));
  // It still resolves against its base when asked.
  EXPECT_EQ(e.getLinkedItemOrNull(), nodeOf(*root, u"n"));
}

// A reference that never resolved is still rebased at the copy with its path cut to "missing", and
// it stays unlinked.
TEST_F(ArrayCloneReferenceTest, UnresolvedInternalReferenceStaysUnresolvedInTheCopy) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"missing"}));
  a->addReference(u"r", reference, noNotification);
  SmartPointer<Array> copy;
  a->cloneWithLinks(copy, true, true);
  Reference& r = referenceIn(*copy, u"r");
  EXPECT_FALSE(r.isLinked());
  EXPECT_EQ(joined(r.getPath()), "missing");
  EXPECT_EQ(r.getBase(), static_cast<LinkParentBase*>(copy.getBody()));
}

// An array value copied within a context: the nested array is cloned as its own class, and the
// context collects the copied references for its caller to resolve.
TEST_F(ArrayCloneReferenceTest, ArrayValueClonesItsArrayWithinTheContext) {
  SmartPointer<test::RecordArray> record(new test::RecordArray());
  record->tag = 7;
  addReference(*record, u"e", root.getBody(), pathOf({u"n"}));
  ArrayValue value{SmartPointer<Array>(record)};
  // Flags are set to 0 so the test can check that the copy carries them over.
  value.setFlags(0);

  // The context gathers the references it copied; afterwards it holds exactly the stored value of
  // e, which is left unlinked.
  CloneContext context(nullptr, nullptr, SharedWStringList(), true, true);
  std::unique_ptr<ArrayValue> copy = value.cloneWithContext(&context);
  EXPECT_EQ(copy->getFlags(), 0);
  SmartPointer<Array> copied = copy->getArray();
  ASSERT_TRUE(copied.isValid());
  EXPECT_NE(copied.getBody(), static_cast<Array*>(record.getBody()));
  ASSERT_EQ(copied->getClassId(), test::recordArrayUid);
  EXPECT_EQ(static_cast<test::RecordArray&>(*copied).tag, 7);
  ASSERT_EQ(context.getExternalReferences().size(), 1u);
  EXPECT_EQ(context.getExternalReferences()[0], copied->getValue(u"e"));
  EXPECT_FALSE(referenceIn(*copied, u"e").isLinked());

  // Outside any context nothing is collected; the copy is a copy all the same.
  SmartPointer<Array> plain = value.cloneWithContext(nullptr)->getArray();
  plain->addInt(u"more", 1, noNotification);
  EXPECT_EQ(record->size(), 1u);

  // The clone is class-checked; a missing array stays missing.
  ArrayValue forgetful{SmartPointer<Array>(new test::ForgetfulArray())};
  expectArrayFailure(raised([&] { forgetful.cloneWithContext(&context); }), MSG_CloneNotImplementedCorrectly,
                     FNC_clone);
  // An ArrayValue without an array copies to one that also has no array.
  EXPECT_FALSE(ArrayValue(SmartPointer<Array>()).cloneWithContext(&context)->getArray().isValid());
}

// --- Arrays that contain themselves ---------------------------------------------------------------------

TEST(ArrayCloneTest, ArrayThatContainsItselfIsRefused) {
  SmartPointer<Array> array = newArray();
  array->addInt(u"a", 1, noNotification);
  // SelfHolding makes the array contain itself for the rest of the test. clone then reports
  // FNC_clone, and cloneWithLinks reports its own function.
  test::SelfHolding holding(array);
  SmartPointer<Array> out;
  expectArrayFailure(raised([&] { array->clone(out, nullptr); }), MSG_ArrayContainsItself, FNC_clone);
  expectArrayFailure(raised([&] { array->cloneWithLinks(out, true, false); }), MSG_ArrayContainsItself,
                     FNC_cloneWithLinks);
  EXPECT_FALSE(out.isValid());
}

// One array held under two identifiers becomes two distinct copies, so the copy does not keep that
// sharing.
TEST(ArrayCloneTest, ArrayHeldTwiceIsCopiedTwice) {
  SmartPointer<Array> shared = newArray();
  shared->addInt(u"v", 1, noNotification);
  SmartPointer<Array> tree = newArray();
  tree->addArray(u"first", shared, noNotification);
  tree->addArray(u"second", shared, noNotification);
  SmartPointer<Array> copy;
  tree->cloneWithLinks(copy, true, false);
  EXPECT_EQ(contents(*copy), "{first=Array:{v=Int:1} second=Array:{v=Int:1}}");
  EXPECT_NE(copy->getArray(u"first").getBody(), copy->getArray(u"second").getBody());
}

// --- Comparison -------------------------------------------------------------------------------------------

struct Entry {
  const char16_t* id;  // null: no identifier
  std::int32_t value;
};

// Builds an Int array that allows duplicate identifiers; an entry with a null id adds an unnamed
// element.
SmartPointer<Array> arrayOf(std::initializer_list<Entry> entries) {
  SmartPointer<Array> array = newArray();
  array->allowDuplicateIds();
  for (const Entry& entry : entries) {
    if (entry.id != nullptr) {
      array->addInt(entry.id, entry.value, noNotification);
    } else {
      array->addInt(entry.value, noNotification);
    }
  }
  return array;
}

// allowFewer and matching are passed to compare as its second and fourth arguments, with the third
// fixed to true.
struct CompareCase {
  const char* name;
  SmartPointer<Array> mine;
  SmartPointer<Array> theirs;
  bool allowFewer;
  std::int32_t matching;
  std::int32_t expected;
};

// Most rows come in mirrored pairs whose codes differ only in sign, such as "fewer" -21 and "more"
// 21. With allowFewer, extra elements in mine compare equal, but fewer elements still give -21,
// and a difference in the common part (5 against 1) gives 2. Matching 2 ignores identifiers, and
// matching 1 pairs elements by identifier regardless of position.
TEST(ArrayCompareTest, ResultCodes) {
  const std::vector<CompareCase> cases = {
      {"equal", arrayOf({{u"a", 1}, {u"b", 2}}), arrayOf({{u"a", 1}, {u"b", 2}}), false, 3, 0},
      {"fewer", arrayOf({{u"a", 1}}), arrayOf({{u"a", 1}, {u"b", 2}}), false, 3, -21},
      {"more", arrayOf({{u"a", 1}, {u"b", 2}}), arrayOf({{u"a", 1}}), false, 3, 21},
      {"more allowed", arrayOf({{u"a", 1}, {u"b", 2}}), arrayOf({{u"a", 1}}), true, 3, 0},
      {"fewer not allowed either", arrayOf({{u"a", 1}}), arrayOf({{u"a", 1}, {u"b", 2}}), true, 3, -21},
      {"more, difference on the common part", arrayOf({{u"a", 5}, {u"b", 2}}), arrayOf({{u"a", 1}}), true, 3, 2},
      {"smaller value", arrayOf({{u"a", 1}}), arrayOf({{u"a", 2}}), false, 3, -2},
      {"identifier orders first", arrayOf({{u"a", 1}}), arrayOf({{u"b", 1}}), false, 3, -11},
      {"identifier orders last", arrayOf({{u"b", 1}}), arrayOf({{u"a", 1}}), false, 3, 11},
      {"mine has an identifier", arrayOf({{u"a", 1}}), arrayOf({{nullptr, 1}}), false, 3, 11},
      {"theirs has an identifier", arrayOf({{nullptr, 1}}), arrayOf({{u"a", 1}}), false, 3, -11},
      {"by position ignores identifiers", arrayOf({{u"a", 1}}), arrayOf({{u"b", 1}}), false, 2, 0},
      {"by identifier in any order", arrayOf({{u"a", 1}, {u"b", 2}}), arrayOf({{u"b", 2}, {u"a", 1}}), false, 1, 0},
      {"by identifier, theirs without", arrayOf({{u"a", 1}}), arrayOf({{nullptr, 1}}), false, 1, 11},
      {"by identifier, missing here", arrayOf({{u"a", 1}}), arrayOf({{u"b", 1}}), false, 1, -11},
      {"by identifier, value", arrayOf({{u"a", 3}, {u"b", 2}}), arrayOf({{u"b", 2}, {u"a", 1}}), false, 1, 2},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(c.mine->compare(*c.theirs, c.allowFewer, true, c.matching), c.expected) << c.name;
  }
}

TEST(ArrayCompareTest, ValuesOfDifferentTypesOrderByTypeId) {
  SmartPointer<Array> withBool = newArray();
  withBool->addBool(u"a", true, noNotification);
  SmartPointer<Array> withInt = arrayOf({{u"a", 1}});
  // Bool against Int gives -1 and the reverse gives 1, whatever the values.
  EXPECT_EQ(withBool->compare(*withInt, false, true, 3), -1);
  EXPECT_EQ(withInt->compare(*withBool, false, true, 3), 1);
}

TEST(ArrayCompareTest, NestedArraysCompareByContentOnlyWithRecurse) {
  SmartPointer<Array> mine = newArray();
  mine->addArray(u"n", arrayOf({{u"x", 1}}), noNotification);
  SmartPointer<Array> theirs = newArray();
  theirs->addArray(u"n", arrayOf({{u"x", 2}}), noNotification);
  SmartPointer<Array> longer = newArray();
  longer->addArray(u"n", arrayOf({{u"x", 1}, {u"y", 2}}), noNotification);

  // Nested arrays are compared element by element: a value difference gives -2, and a longer
  // nested array gives -21 as at the top level.
  EXPECT_EQ(mine->compare(*theirs, false, true, 3), -2);
  EXPECT_EQ(mine->compare(*longer, false, true, 3), -21);
  // With the third argument false, nested contents are not compared and the result is 0, yet
  // operator== still finds the arrays different.
  EXPECT_EQ(mine->compare(*theirs, false, false, 3), 0);
  EXPECT_FALSE(*mine == *theirs);
}

// Two trees built the same way are equal, and so is a cloneWithLinks copy; one change in the
// copy's nested array makes them differ.
TEST(ArrayCompareTest, IndependentlyBuiltTreesAreEqual) {
  auto build = [] {
    SmartPointer<Array> tree = newArray();
    tree->addWString(u"w", WString(u"text"), noNotification);
    SmartPointer<Array> inner = arrayOf({{u"x", 1}, {nullptr, 2}});
    tree->addArray(u"in", inner, noNotification);
    return tree;
  };
  SmartPointer<Array> one = build();
  SmartPointer<Array> two = build();
  EXPECT_TRUE(*one == *two);
  SmartPointer<Array> copy;
  one->cloneWithLinks(copy, true, false);
  EXPECT_TRUE(*copy == *one);
  copy->getArray(u"in")->setInt(1, 3, noNotification);
  EXPECT_FALSE(*copy == *one);
}

TEST(ArrayCompareTest, ReferenceValuesCannotBeCompared) {
  SmartPointer<Array> one = newArray();
  one->addReference(u"r", Reference(), noNotification);
  SmartPointer<Array> two = newArray();
  two->addReference(u"r", Reference(), noNotification);
  // Comparing arrays that hold references raises FunctionNotImplemented from compare, even when
  // reached through operator==.
  const std::optional<Exception> failure = raised([&] { static_cast<void>(*one == *two); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_FunctionNotImplemented);
  EXPECT_EQ(failure->getFunction(), &FNC_compare);
}

// Arrays that hold themselves still compare to an end; changing two's "a" to 2 then gives -2.
TEST(ArrayCompareTest, ArraysThatContainThemselvesCompareWithoutEnd) {
  SmartPointer<Array> one = arrayOf({{u"a", 1}});
  SmartPointer<Array> two = arrayOf({{u"a", 1}});
  test::SelfHolding holdingOne(one);
  test::SelfHolding holdingTwo(two);
  EXPECT_TRUE(*one == *two);
  two->setInt(0, 2, noNotification);
  EXPECT_EQ(one->compare(*two, false, true, 3), -2);
}

// --- Unresolved references and empty values -----------------------------------------------------------------

TEST(ArrayCollectUnresolvedTest, NamesEachFindByItsPathFromTheRoot) {
  // Target gets one Int per finding, named by its dotted path from the root. Nils get 1, the
  // unresolved "bad" gets 171, and the resolved "good" is absent.
  SmartPointer<Array> root = newArray();
  root->addInt(u"n", 1, noNotification);
  root->addNil(u"empty", noNotification);
  Reference good(root.getBody());
  good.setPath(pathOf({u"n"}));
  root->addReference(u"good", good, noNotification);
  Reference bad(root.getBody());
  bad.setPath(pathOf({u"nowhere"}));
  root->addReference(u"bad", bad, noNotification);
  SmartPointer<Array> inner = newArray();
  inner->addInt(u"i", 1, noNotification);
  inner->addNil(noNotification);
  root->addArray(u"in", inner, noNotification);

  struct Case {
    bool recurse, references, nils;
    const char* expected;
  };
  // The three flags switch recursion into nested arrays, reporting unresolved references and
  // reporting nils. Each case drops the findings of the flag it turns off.
  for (const Case& c : {Case{true, true, true, "{empty=Int:1 bad=Int:171 in.[1]=Int:1}"},
                        Case{false, true, true, "{empty=Int:1 bad=Int:171}"},
                        Case{true, false, true, "{empty=Int:1 in.[1]=Int:1}"},
                        Case{true, true, false, "{bad=Int:171}"}}) {
    SmartPointer<Array> target = newArray();
    // The recorder on the target confirms that it is filled without notifications.
    test::Recorder recorder(*target);
    root->collectUnresolved(c.recurse, c.references, c.nils, *target);
    EXPECT_EQ(contents(*target), c.expected);
    EXPECT_TRUE(recorder.texts.empty());
  }
  // A nested array starts the paths at the root all the same.
  SmartPointer<Array> target = newArray();
  // Started on inner, the paths still begin at the root, giving "in.[1]".
  inner->collectUnresolved(true, true, true, *target);
  EXPECT_EQ(contents(*target), "{in.[1]=Int:1}");
}

// The shared array's nil is reported once, under the first identifier that holds it.
TEST(ArrayCollectUnresolvedTest, ArrayHeldTwiceIsCollectedOnce) {
  SmartPointer<Array> shared = newArray();
  shared->addNil(u"nil", noNotification);
  SmartPointer<Array> root = newArray();
  root->addArray(u"first", shared, noNotification);
  root->addArray(u"second", shared, noNotification);
  SmartPointer<Array> target = newArray();
  root->collectUnresolved(true, true, true, *target);
  EXPECT_EQ(contents(*target), "{first.nil=Int:1}");
}

TEST(ArrayCollectUnresolvedTest, ArrayThatContainsItselfIsRefused) {
  SmartPointer<Array> array = newArray();
  array->addNil(u"nil", noNotification);
  // A self-holding array is refused with ArrayContainsItself, reported by collectUnresolved.
  test::SelfHolding holding(array);
  SmartPointer<Array> target = newArray();
  expectArrayFailure(raised([&] { array->collectUnresolved(true, true, true, *target); }), MSG_ArrayContainsItself,
                     FNC_collectUnresolved);
}

}  // namespace
}  // namespace zor::base
