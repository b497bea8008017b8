/*
 * Checks that ArrayDependencyList turns the numbered arrays of a read document into one tree
 * rooted at array 1. It replaces each placeholder with the array it names and links references
 * given by path. The Document helper plays the reader: define registers an array with its kind,
 * class uid and owner number, hold appends a placeholder and records the dependency at that
 * element's index, refer appends a reference placeholder with its ReferenceInfo, and root sets the
 * mode and root data before asking getRootValue. constructionFailure unwraps the
 * MSG_UnableToConstructData wrapper to the specific cause. The tests cover sharing, cycles,
 * undefined numbers, the depth limit and linear running time, object construction per mode, owner
 * pointers, reference linking, old path conversion, and the dynamic items that conversion steps
 * use.
 */
#include "zor/base/storage/arraydependencylist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "support/raised.h"
#include "support/timebound.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/event/event.h"
#include "zor/base/log/loghistory.h"
#include "zor/base/record/customizable.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/storage/arrayproducer.h"
#include "zor/base/storage/storedobjectfakes.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/storablevalue.h"
#include "zor/debugoptions.h"

namespace zor::base {
namespace {

using Type = ArrayDependencyItem::Type;
using zor::test::raised;

// A document as the reader gives it to the list: numbered arrays, placeholders and references.
class Document {
 public:
  // addItem runs before the map is written, so a duplicate number raises there and the map keeps
  // the first array.
  Array& define(std::uint32_t number, Type kind = Type::Array, Uid uid = 0, std::uint32_t owner = 0) {
    SmartPointer<Array> array(new Array());
    list->addItem(number, kind, array, uid, owner);
    arrays[number] = array;
    return *array;
  }
  // Appends to `holder` an element that refers to `number`.
  void hold(std::uint32_t holder, std::uint32_t number, const WString& id = WString(), Type kind = Type::Array) {
    Array& array = *arrays.at(holder);
    // The index is read before the add, so it is the position the new placeholder takes;
    // addDependency needs it to replace exactly that element later.
    const std::uint32_t index = array.size();
    auto placeholder = std::make_unique<DependencyPlaceholder>(number, kind);
    // An empty id adds an unnamed element, which tests then reach by index, for example
    // getValue(0u).
    if (id.empty()) {
      array.add(std::move(placeholder), noNotification);
    } else {
      array.add(id, std::move(placeholder), noNotification);
    }
    list->addDependency(holder, index, number);
  }
  // Appends to `holder` a reference to `path` from `base`.
  void refer(std::uint32_t holder, std::uint32_t base, const WString& path, std::int32_t type, Uid uid = 0) {
    Array& array = *arrays.at(holder);
    // The placeholder sits in `holder` at the next index; the path starts from array `base` and
    // must end at a value of `type` (and class `uid` for objects).
    ArrayDependencyList::ReferenceInfo info;
    info.baseNumber = base;
    info.pathText = path;
    info.arrayNumber = holder;
    info.elementIndex = array.size();
    info.typeId = type;
    info.classUid = uid;
    // Number 0 with kind Reference keeps the element slot filled; in lenient mode an unlinkable
    // reference leaves this placeholder in place.
    array.add(std::make_unique<DependencyPlaceholder>(0, Type::Reference), noNotification);
    list->addReference(info);
  }
  // The default versions are current data: mode 0 converts nothing.
  SmartPointer<Array> root(std::int32_t mode, Vrmbc storedTarget = Vrmbc(1, 3, 0, 10)) {
    list->setMode(mode);
    // With no array 1 the root is null, which the list reports as MSG_RootArrayNotDefined naming
    // number 1.
    list->setRootArray(arrays.count(1) != 0 ? arrays.at(1) : SmartPointer<Array>());
    // Only the first version varies in these tests; Vrmbc(0, 54, 0, 0) is the value the tests use
    // for old data.
    list->setRootInfo({1, storedTarget, Vrmbc(1, 4, 1, 53)});
    SmartPointer<Array> result;
    // The result is both filled in and returned; the log collects the notes of the build.
    return list->getRootValue(result, nullptr, log, ConversionExtra());
  }

  // The map keeps every defined array alive, so tests can compare bodies after linking; the log
  // keeps up to 2000 items.
  SmartPointer<ArrayDependencyList> list{new ArrayDependencyList()};
  std::map<std::uint32_t, SmartPointer<Array>> arrays;
  SmartPointer<LogSequence> log{new LogHistory(2000)};
};

// The reason of the failure of constructData, which every failure causes, and its arguments.
const MessageRecord* constructionFailure(Document& document, std::int32_t mode = 0,
                                         std::vector<WString>* arguments = nullptr) {
  // Any exception counts as a failure; when nothing is raised the function returns null, so a
  // check against an expected reason fails.
  std::optional<Exception> failure = raised([&] { document.root(mode); });
  if (!failure) return nullptr;
  // Every construction failure is expected to arrive wrapped in MSG_UnableToConstructData, with
  // the specific reason as its cause.
  EXPECT_EQ(failure->getReason(), &MSG_UnableToConstructData);
  if (failure->getCause() == nullptr) return nullptr;
  if (arguments != nullptr) *arguments = zor::test::argumentsOf(*failure->getCause());
  return failure->getCause()->getReason();
}

class ArrayDependencyListTest : public ::testing::Test {
 protected:
  // Registers the test object classes once for the suite, so the note, record and stranger uids
  // can be made.
  static void SetUpTestSuite() { test::registerStoredObjects(); }
};

// Array 3 is held three times, twice by the root and once by array 4, and becomes one shared body.
// Array 2 is held inside 3, so the leaf is reachable through every holder.
TEST_F(ArrayDependencyListTest, LinksArraysBottomUpAndSharesAnArrayHeldTwice) {
  Document document;
  document.define(1);
  document.define(2).addInt(u"leaf", 7, noNotification);
  document.define(3);
  document.define(4);
  document.hold(1, 3, u"first");
  document.hold(4, 3, u"other");
  document.hold(1, 3, u"second");
  document.hold(3, 2, u"inner");
  document.hold(1, 4, u"fourth");
  SmartPointer<Array> root = document.root(1);
  // The root is the very array defined as 1, not a copy.
  ASSERT_EQ(root.getBody(), document.arrays[1].getBody());
  SmartPointer<Array> first = root->getArray(u"first");
  EXPECT_EQ(first.getBody(), root->getArray(u"second").getBody());
  EXPECT_EQ(first.getBody(), root->getArray(u"fourth")->getArray(u"other").getBody());
  EXPECT_EQ(first->getArray(u"inner")->getInt(u"leaf"), 7);
  EXPECT_EQ(root->getType(0), ValueEnum::Array);
}

// Flags set on the placeholder element before linking must survive its replacement by the linked
// array.
TEST_F(ArrayDependencyListTest, KeepsTheFlagsOfTheElementsItReplaces) {
  Document document;
  document.define(1);
  document.define(2);
  document.hold(1, 2);
  document.arrays[1]->getValue(0u)->setFlags(1);
  SmartPointer<Array> root = document.root(1);
  EXPECT_EQ(root->getFlags(0), 1);
}

TEST_F(ArrayDependencyListTest, RefusesDocumentsThatCannotFormATree) {
  // Each document as its arrays ("define") and the numbers each one holds.
  const struct {
    const char* name;
    std::vector<std::uint32_t> defined;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> holds;
    std::int32_t mode;
    const MessageRecord* reason;
    // Each failure carries exactly one argument, this number as text.
    const char16_t* number;  // the number the failure names
  } cases[] = {
      {"an array that holds itself", {1}, {{1, 1}}, 0, &MSG_ArraysHoldEachOther, u"1"},
      // The smallest number of an array that waits for one of a cycle is named, its holders included.
      {"arrays that hold each other", {1, 2, 3}, {{1, 2}, {2, 3}, {3, 2}}, 1, &MSG_ArraysHoldEachOther, u"1"},
      {"two cycles beside the root", {1, 9, 8, 5, 4, 3}, {{9, 8}, {8, 9}, {5, 4}, {4, 5}, {1, 3}}, 0,
       &MSG_ArraysHoldEachOther, u"4"},
      {"a number that names no array", {1}, {{1, 9}}, 0, &MSG_ArrayNotDefined, u"9"},
      {"numbers that name no array, the smallest named", {1, 3}, {{1, 9}, {3, 7}, {1, 3}}, 0, &MSG_ArrayNotDefined,
       u"7"},
      {"no root array", {2}, {}, 0, &MSG_RootArrayNotDefined, u"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    for (std::uint32_t number : c.defined) document.define(number);
    for (const auto& [holder, number] : c.holds) document.hold(holder, number);
    std::vector<WString> arguments;
    // Example: in "two cycles beside the root", 9 and 8 hold each other and so do 5 and 4. Neither
    // cycle is reachable from 1, and the smallest cycle member, 4, is named.
    EXPECT_EQ(constructionFailure(document, c.mode, &arguments), c.reason);
    EXPECT_EQ(arguments, std::vector<WString>{WString(u"\uE000") + c.number});
  }
  {
    SCOPED_TRACE("a number defined twice");
    Document document;
    document.define(1);
    // A duplicate number is refused at once by define, not later at construction.
    std::optional<Exception> failure = raised([&] { document.define(1); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->getReason(), &MSG_ArrayDefinedTwice);
  }
}

TEST_F(ArrayDependencyListTest, RefusesNestingBeyondTheLimitInTimeProportionalToTheDocument) {
  auto chain = [](std::uint32_t length) {
    auto document = std::make_unique<Document>();
    for (std::uint32_t number = 1; number <= length; ++number) document->define(number);
    for (std::uint32_t number = 1; number < length; ++number) document->hold(number, number + 1);
    return document;
  };
  // A chain of maximumDepth + 1 arrays, root included, is the longest one accepted; one array more
  // is refused as too deep.
  std::unique_ptr<Document> deepest = chain(ArrayDependencyList::maximumDepth + 1);
  EXPECT_NO_THROW(deepest->root(0));
  std::unique_ptr<Document> tooDeep = chain(ArrayDependencyList::maximumDepth + 2);
  EXPECT_EQ(constructionFailure(*tooDeep), &MSG_ArraysNestedTooDeeply);

  // A long cycle and a wide document are settled in one pass.
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Document> cycle = chain(20000);
  // The closing hold leads back to the root, so the chain becomes a cycle and is refused as one.
  cycle->hold(20000, 1);
  EXPECT_EQ(constructionFailure(*cycle), &MSG_ArraysHoldEachOther);
  Document wide;
  wide.define(1);
  for (std::uint32_t number = 2; number < 20000; ++number) {
    wide.define(number);
    wide.hold(1, number);
  }
  // Numbers 2 to 19999 give 19998 children of the root.
  EXPECT_EQ(wide.root(0)->size(), 19998u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(5)));
}

// In mode 0 storable 2, held twice, is made into one Note object. It is read once (reads == 1),
// filled from its "text" and "count" elements, and shared by "a" and "b".
TEST_F(ArrayDependencyListTest, MakesStorablesOnceAndPutsThemInPlaceInModeZero) {
  Document document;
  document.define(1);
  Array& stored = document.define(2, Type::Storable, test::noteUid);
  stored.addWString(u"text", u"hello", noNotification);
  stored.addInt(u"count", 3, noNotification);
  document.hold(1, 2, u"a", Type::Storable);
  document.hold(1, 2, u"b", Type::Storable);
  SmartPointer<Array> root = document.root(0);
  SmartPointer<Storable> a = root->getStorable(u"a");
  ASSERT_TRUE(a.isValid());
  EXPECT_EQ(a.getBody(), root->getStorable(u"b").getBody());
  auto* note = dynamic_cast<test::Note*>(a.getBody());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text, u"hello");
  EXPECT_EQ(note->count, 3);
  EXPECT_EQ(note->reads, 1);
}

// In mode 1 no objects are made: the record root stays a plain Array carrying the record uid as
// its identity, and the storable stays an Array with the note uid.
TEST_F(ArrayDependencyListTest, LeavesTheArraysOfStorablesAndRecordsInOtherModes) {
  Document document;
  document.define(1, Type::Customizable, test::recordUid);
  document.define(2, Type::Storable, test::noteUid).addWString(u"text", u"x", noNotification);
  document.hold(1, 2, u"note", Type::Storable);
  SmartPointer<Array> root = document.root(1);
  EXPECT_EQ(root->getClassId(), classid::Array);
  EXPECT_EQ(root->getIdentity(), test::recordUid);
  EXPECT_EQ(root->getType(u"note"), ValueEnum::Array);
  EXPECT_EQ(root->getArray(u"note")->getIdentity(), test::noteUid);
}

// In mode 0 the record root is a new object that takes over the elements, leaving array 1 empty.
// The nested record 2, whose owner number is 1, gets the root as its parent, is marked modified
// and keeps its plain child array.
TEST_F(ArrayDependencyListTest, MakesARecordRootWithTheElementsReadAndNestedRecords) {
  Document document;
  document.define(1, Type::Customizable, test::recordUid).addInt(u"size", 4, noNotification);
  document.define(2, Type::Customizable, test::recordUid, 1).addWString(u"name", u"inner", noNotification);
  document.define(3).addBool(u"on", true, noNotification);
  document.hold(1, 2, u"child", Type::Customizable);
  document.hold(2, 3, u"list");
  SmartPointer<Array> root = document.root(0);
  ASSERT_EQ(root->getClassId(), test::recordUid);
  EXPECT_EQ(document.arrays[1]->size(), 0u);
  EXPECT_EQ(root->getInt(u"size"), 4);
  SmartPointer<Array> child = root->getArray(u"child");
  ASSERT_EQ(child->getClassId(), test::recordUid);
  EXPECT_TRUE(dynamic_cast<Customizable&>(*child).isModified());
  EXPECT_EQ(child->getWString(u"name"), u"inner");
  EXPECT_TRUE(child->getArray(u"list")->getBool(u"on"));
  EXPECT_EQ(child->getParentArray().getBody(), root.getBody());
}

// Each wrong kind or unknown uid fails with its own reason. The live counts of Stranger and Note
// stay the same, so no partly made object outlives the failure.
TEST_F(ArrayDependencyListTest, RefusesClassesOfTheWrongKindWithoutFatalError) {
  const struct {
    Type kind;
    Uid uid;
    const MessageRecord* reason;
  } cases[] = {
      {Type::Storable, test::strangerUid, &MSG_NotAStorableClass},
      {Type::Storable, test::recordUid, &MSG_NotAStorableClass},
      {Type::Customizable, test::noteUid, &MSG_NotACustomizableClass},
      {Type::Customizable, test::strangerUid, &MSG_NotACustomizableClass},
      {Type::Storable, makeUid(test::storedNamespace, 50), &MSG_UnableToMakeObject},
      {Type::Customizable, 0, &MSG_UnableToMakeObject},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid);
    // The counts are taken per case, so each case is compared only against itself.
    const int strangers = test::Stranger::live();
    const int notes = test::Note::live();
    Document document;
    document.define(1);
    document.define(2, c.kind, c.uid);
    document.hold(1, 2, u"x", c.kind);
    EXPECT_EQ(constructionFailure(document), c.reason);
    EXPECT_EQ(test::Stranger::live(), strangers);
    EXPECT_EQ(test::Note::live(), notes);
  }
}

// A self-holding root fails the same way on a second request, instead of returning a partial tree.
TEST_F(ArrayDependencyListTest, ABrokenConstructionFailsAgainWhenAskedAgain) {
  Document document;
  document.define(1);
  document.hold(1, 1);
  EXPECT_EQ(constructionFailure(document), &MSG_ArraysHoldEachOther);
  EXPECT_EQ(constructionFailure(document), &MSG_ArraysHoldEachOther);
}

// Array 4 is held by both 2 and 3. Its owner number picks which holder becomes its parent, and 0
// leaves it without one.
TEST_F(ArrayDependencyListTest, TheOwnerNumberDecidesTheBackwardPointer) {
  auto build = [](std::uint32_t owner) {
    auto document = std::make_unique<Document>();
    document->define(1);
    document->define(2);
    document->define(3);
    document->define(4, Type::Array, 0, owner);
    document->hold(1, 2, u"two");
    document->hold(1, 3, u"three");
    document->hold(2, 4, u"shared");
    document->hold(3, 4, u"shared");
    return document;
  };
  auto ownerOf = [](Document& document, Vrmbc version = Vrmbc(1, 4, 1, 53)) {
    SmartPointer<Array> root = document.root(1, version);
    return root->getArray(u"two")->getArray(u"shared")->getParentArray().getBody();
  };
  std::unique_ptr<Document> second = build(3);
  EXPECT_EQ(ownerOf(*second), second->arrays[3].getBody());
  std::unique_ptr<Document> first = build(2);
  EXPECT_EQ(ownerOf(*first), first->arrays[2].getBody());
  std::unique_ptr<Document> none = build(0);
  EXPECT_EQ(ownerOf(*none), nullptr);
  // Old data keeps the array's first holder whatever the number says.
  std::unique_ptr<Document> old = build(3);
  EXPECT_EQ(ownerOf(*old, Vrmbc(0, 54, 0, 0)), old->arrays[2].getBody());
}

// Owner 8 names no array. Construction in mode 1 still succeeds but logs exactly one
// developer-only MSG_ItemHasNoOwner that names the class uid in hex.
TEST_F(ArrayDependencyListTest, LogsAnOwnerNumberThatNamesNoArray) {
  Document document;
  document.define(1);
  document.define(2, Type::Array, 0x20012, 8);
  document.hold(1, 2);
  document.root(1);
  ASSERT_EQ(document.log->size(), 1u);
  std::unique_ptr<LogSequenceIterator> items = document.log->createIterator(true, nullptr);
  EXPECT_EQ(items->current()->getReason(), &MSG_ItemHasNoOwner);
  EXPECT_EQ(items->current()->getType(), logtype::DeveloperOnly);
  EXPECT_EQ(zor::test::argumentsOf(*items->current()), std::vector<WString>{u"\uE0000x00020012"});
}

TEST_F(ArrayDependencyListTest, LogsSharedDataWithTheDeveloperSwitch) {
  // The switch is process-wide; it is reset straight after root() and before any assertion can end
  // the test early.
  debugoption::storageLogSharingInformation = true;
  Document document;
  document.define(1);
  document.define(2, Type::Array, 0x20012);
  document.define(3);
  // The holders are named by array number, then in their order within one array.
  document.hold(3, 2, u"b");
  document.hold(1, 2, u"a");
  // This unnamed element is index 1 of array 1, which is why the holder list reads 'a', '1', 'b'.
  document.hold(1, 2);
  document.hold(1, 3, u"c");
  document.root(1);
  debugoption::storageLogSharingInformation = false;
  ASSERT_EQ(document.log->size(), 1u);
  std::unique_ptr<LogSequenceIterator> items = document.log->createIterator(true, nullptr);
  EXPECT_EQ(items->current()->getReason(), &MSG_DataIsShared);
  EXPECT_EQ(zor::test::argumentsOf(*items->current()),
            (std::vector<WString>{u"\uE0000x00020012", u"\uE000'a', '1', 'b'"}));
}

// The reference sits at index 1 of the root, after "data". Mode 0 refuses an unlinkable path,
// while mode 1 keeps the placeholder and logs one item.
TEST_F(ArrayDependencyListTest, LinksReferencesAndRefusesUnlinkableOnesOnlyInModeZero) {
  auto build = [](const WString& path) {
    auto document = std::make_unique<Document>();
    document->define(1);
    document->define(2).addInt(u"value", 5, noNotification);
    document->hold(1, 2, u"data");
    document->refer(1, 1, path, ValueEnum::Int);
    return document;
  };
  std::unique_ptr<Document> good = build(u"data.value");
  SmartPointer<Array> root = good->root(0);
  EXPECT_EQ(root->getType(1), ValueEnum::Reference);
  EXPECT_EQ(root->getValue(1u)->toInt(false), 5);

  std::unique_ptr<Document> strict = build(u"data.missing");
  EXPECT_EQ(constructionFailure(*strict), &MSG_UnableToLinkReference);

  std::unique_ptr<Document> lenient = build(u"data.missing");
  SmartPointer<Array> kept = lenient->root(1);
  EXPECT_EQ(kept->getType(1), DependencyPlaceholder::typeId);
  EXPECT_EQ(lenient->log->size(), 1u);

  std::unique_ptr<Document> noBase = build(u"data.value");
  // A second reference for the same element uses base 77, which names no array, and fails linking
  // in mode 0.
  noBase->list->addReference([] {
    ArrayDependencyList::ReferenceInfo info;
    info.baseNumber = 77;
    info.arrayNumber = 1;
    info.elementIndex = 1;
    info.pathText = u"data.value";
    info.typeId = ValueEnum::Int;
    return info;
  }());
  EXPECT_EQ(constructionFailure(*noBase), &MSG_UnableToLinkReference);
}

// In both modes the reference links to the link node of the "note" element and carries the note
// class in its type info.
TEST_F(ArrayDependencyListTest, LinksAReferenceToAStorableWhateverTheMode) {
  for (std::int32_t mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Document document;
    document.define(1);
    document.define(2, Type::Storable, test::noteUid).addWString(u"text", u"target", noNotification);
    document.hold(1, 2, u"note", Type::Storable);
    document.refer(1, 1, u"note", ValueEnum::Storable, test::noteUid);
    SmartPointer<Array> root = document.root(mode);
    Reference* reference = root->getValue(1u)->getReference();
    ASSERT_TRUE(reference->isLinked());
    EXPECT_EQ(reference->getTypeInfo(), TypeInfo::forClass(test::noteUid, ValueEnum::Storable));
    EXPECT_EQ(reference->getLinkTarget(), static_cast<LinkParentBase*>(root->getLink(u"note")));
  }
}

TEST_F(ArrayDependencyListTest, ConvertsTheReferencePathsOfOldData) {
  const SharedWStringList path(u"a.b.c", u".");
  EXPECT_EQ(ArrayDependencyList::convertOldReferencePath(TypeInfo::forClass(0x20051, 151), 1, path).join(),
            u"elements.a.b.c");
  // Here "Output data.Data" is inserted after the first path part; with 2 instead of 1 the
  // "elements" prefix is dropped and the insert goes before the whole path.
  EXPECT_EQ(ArrayDependencyList::convertOldReferencePath(TypeInfo::forType(101), 1, path).join(),
            u"elements.a.Output data.Data.b.c");
  EXPECT_EQ(ArrayDependencyList::convertOldReferencePath(TypeInfo::forType(101), 2, path).join(),
            u"Output data.Data.a.b.c");
  EXPECT_TRUE(ArrayDependencyList::convertOldReferencePath(TypeInfo::forType(101), 1, SharedWStringList()).isEmpty());
  for (Uid uid : {0x20051u, 0x70002u, 0x70009u, 0x70033u, 0x80007u, 0x80009u, 0x8000Au, 0x8000Cu, 0xC0000u, 0x110005u})
    EXPECT_TRUE(ArrayDependencyList::isDynamicClass(uid));
  EXPECT_FALSE(ArrayDependencyList::isDynamicClass(0x20052));

  // A reference of old data is found under the converted path.
  auto build = [] {
    auto document = std::make_unique<Document>();
    document->define(1);
    document->define(2);
    document->define(3);
    document->define(4).addInt(u"Data", 9, noNotification);
    document->hold(1, 2, u"elements");
    document->hold(2, 3, u"a");
    document->hold(3, 4, u"Output data");
    document->refer(1, 1, u"a", ValueEnum::Int);
    return document;
  };
  std::unique_ptr<Document> old = build();
  SmartPointer<Array> root = old->root(0, Vrmbc(0, 54, 0, 0));
  EXPECT_EQ(root->getValue(1u)->toInt(false), 9);
  std::unique_ptr<Document> current = build();
  EXPECT_EQ(constructionFailure(*current), &MSG_UnableToLinkReference);
}

// Until a conversion runs, nothing moves the elements and the holders are known by their nodes; once
// it runs, each holder is a link that follows its element, and one that dies leaves no holder node.
TEST_F(ArrayDependencyListTest, HoldersFollowTheirElementsOnceAConversionRuns) {
  Document document;
  document.define(1);
  document.define(2);
  document.hold(1, 2, u"a");
  SmartPointer<Array> root = document.root(1);
  // Before any conversion the holder of array 2 is found through the root's node for "a", and that
  // element has no link yet.
  DynamicDependencyItem& item = *document.list->findDynamicItem(2);
  ArrayElementNode* node = root->getLink(u"a");
  EXPECT_EQ(item.findHolderNode(1), node);
  EXPECT_EQ(root->getLinkCount(u"a"), 0u);

  // Running the conversion gives each holder a link, so moving the element to another array moves
  // its holder with it.
  document.list->runConversion(Vrmbc(1, 3, 0, 10), document.log, ConversionExtra());
  EXPECT_EQ(root->getLinkCount(u"a"), 1u);
  SmartPointer<Array> other(new Array());
  other->adoptElement(root->takeElement(0));
  EXPECT_EQ(item.findHolderNode(1), other->getLink(u"a"));
  // Removing the element leaves no holder node, but the holder entry itself stays listed.
  other->remove(u"a", noNotification);
  EXPECT_EQ(item.findHolderNode(1), nullptr);
  EXPECT_EQ(item.getHolders().size(), 1u);
}

// Array 2 has owner 1. Removing "group.gone" drops the dynamic items of 3 and of 4 beneath it,
// while 2, which still holds "kept", remains.
TEST_F(ArrayDependencyListTest, RemovesElementsForTheConversionSteps) {
  Document document;
  document.define(1);
  document.define(2, Type::Array, 0, 1);
  document.define(3);
  document.define(4);
  document.hold(1, 2, u"group");
  document.hold(2, 3, u"gone");
  document.hold(3, 4, u"below");
  document.arrays[2]->addInt(u"kept", 1, noNotification);
  SmartPointer<Array> root = document.root(1);
  ASSERT_NE(document.list->findDynamicItem(4), nullptr);
  // Dynamic items can be found by number, by their array and by the element node that holds them.
  EXPECT_EQ(document.list->findDynamicItemOfArray(*document.arrays[3])->getNumber(), 3u);
  EXPECT_EQ(document.list->findDynamicItemOfNode(*root->getLink(u"group"))->getNumber(), 2u);

  document.list->removeElement(*root, u"group.gone");
  EXPECT_FALSE(root->getArray(u"group")->contains(u"gone"));
  EXPECT_EQ(document.list->findDynamicItem(3), nullptr);
  EXPECT_EQ(document.list->findDynamicItem(4), nullptr);
  EXPECT_NE(document.list->findDynamicItem(2), nullptr);

  DynamicDependencyItem& group = *document.list->findDynamicItem(2);
  // An empty path gives the node of the item itself; a path that is not found raises
  // MSG_PathNotFound.
  EXPECT_EQ(ArrayDependencyList::getArrayElementNode(*document.list, group, SharedWStringList()),
            root->getLink(u"group"));
  std::optional<Exception> failure = raised([&] {
    ArrayDependencyList::getArrayElementNode(*document.list, group, SharedWStringList(u"nothing", u"."));
  });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_PathNotFound);
}

// The producer gets the root from the list. The list has a log afterwards even though the caller
// passed an empty one.
TEST_F(ArrayDependencyListTest, TheProducerAsksTheListForTheRoot) {
  Document document;
  document.define(1).addInt(u"n", 1, noNotification);
  document.list->setRootArray(document.arrays[1]);
  document.list->setRootInfo({1, Vrmbc(1, 3, 0, 10), Vrmbc(1, 4, 1, 53)});
  SmartPointer<ArrayProducer> producer(new ArrayProducer(document.list));
  SmartPointer<Array> root;
  producer->getItemValue(root, nullptr, SmartPointer<LogSequence>(), ConversionExtra());
  EXPECT_EQ(root.getBody(), document.arrays[1].getBody());
  EXPECT_TRUE(document.list->getLog().isValid());
}

}  // namespace
}  // namespace zor::base
