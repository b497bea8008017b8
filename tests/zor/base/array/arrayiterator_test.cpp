/*
 * Tests ArrayIterator, which walks one level of an Array. It can stop only at elements of one
 * value type, reads the current element's value, identifier, type and typed conversions, and
 * raises an out-of-bounds error once it is at its end. The iterator keeps a stack of levels, and
 * two derived iterators use its protected members: start, step, descend, top and pop.
 * UnstartedIterator never starts a level, and DepthFirstIterator overrides step to enter nested
 * arrays and climb back out. The helpers build arrays with put and record each walk through the
 * public isAtEnd, ++ and getIndex loop, so every test compares plain vectors.
 */
#include "zor/base/array/arrayiterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/value/valueenum.h"
#include "zor/base/storage/storablefakes.h"
#include "zor/base/value/valuetesthelpers.h"

namespace zor::base {
namespace {

using test::describe;
using test::narrowText;
using zor::test::raised;

// The class and file part of describe() for the iterator's bounds error; each test puts the reason
// number and the function record's name in front of it.
const std::string kOutOfBounds = " CLS_ArrayIterator base/arrayiterator";

// Every call makes a new Array, so tests and rows never share elements.
SmartPointer<Array> emptyArray() { return SmartPointer<Array>(new Array()); }

// Appends `value` under `id` ("" for none).
void put(Array& array, const WString& id, std::unique_ptr<ValueType> value) {
  // An empty identifier selects the appendValue overload without identifier, which gives elements
  // for which hasId is false.
  if (id.empty()) {
    array.appendValue(std::move(value));
  } else {
    array.appendValue(id, std::move(value));
  }
}

// The positions a walk stops at.
std::vector<std::uint32_t> positions(ArrayIterator& it) {
  std::vector<std::uint32_t> seen;
  // The loop uses up the iterator, so it is at its end afterwards; a filtered iterator reports
  // only the positions of matching elements.
  for (; !it.isAtEnd(); ++it) seen.push_back(it.getIndex());
  return seen;
}

TEST(ArrayIteratorTest, EveryReadAndStepRaisesAtTheEnd) {
  SmartPointer<Array> array = emptyArray();
  put(*array, u"a", std::make_unique<Int>(1));
  // Each row pairs the function name expected in the error text with one operation that must raise
  // at the end; every typed read and the increment are covered.
  const std::vector<std::pair<const char*, std::function<void(ArrayIterator&)>>> operations = {
      {"FNC_getValue", [](ArrayIterator& it) { it.getValue(); }},
      {"FNC_hasId", [](ArrayIterator& it) { it.hasId(); }},
      {"FNC_getId", [](ArrayIterator& it) { it.getId(); }},
      {"FNC_getType", [](ArrayIterator& it) { it.getType(); }},
      {"FNC_getArray", [](ArrayIterator& it) { it.getArray(); }},
      {"FNC_getStorable", [](ArrayIterator& it) { it.getStorable(); }},
      {"FNC_getReference", [](ArrayIterator& it) { it.getReference(); }},
      {"FNC_operatorPrefixIncrement", [](ArrayIterator& it) { ++it; }},
  };
  for (const auto& row : operations) {
    const char* function = row.first;
    const std::function<void(ArrayIterator&)>& operation = row.second;
    SCOPED_TRACE(function);
    // At once on an empty array, and after the last element of another.
    ArrayIterator empty(emptyArray());
    EXPECT_TRUE(empty.isAtEnd());
    // The array holds one element, so a single increment must reach the end; the asserts check
    // this before any operation is tried.
    ArrayIterator walked(array);
    ASSERT_FALSE(walked.isAtEnd());
    ++walked;
    ASSERT_TRUE(walked.isAtEnd());
    // Both iterators get the same checks, and a raised error must leave the iterator at its end
    // rather than move or reset it.
    for (ArrayIterator* it : {&empty, &walked}) {
      auto e = raised([&] { operation(*it); });
      ASSERT_TRUE(e);
      EXPECT_EQ(describe(*e), "43 " + std::string(function) + kOutOfBounds);
      EXPECT_EQ(e->getReason()->text, std::u16string(u"Iterator out of bounds."));
      EXPECT_EQ(e->getLine(), 89);
      EXPECT_EQ(e->getType(), logtype::Error);
      EXPECT_TRUE(it->isAtEnd());
    }
  }
}

// A derived iterator before it started on an array: no level at all.
class UnstartedIterator : public ArrayIterator {
 public:
  // Only the type filter is passed, and start is never called, so the level stack stays empty and
  // getDepth is 0.
  UnstartedIterator() : ArrayIterator(ValueEnum::Int) {}
};

TEST(ArrayIteratorTest, WithoutAnyLevelItIsAtItsEnd) {
  UnstartedIterator it;
  EXPECT_TRUE(it.isAtEnd());
  EXPECT_EQ(it.getDepth(), 0u);
  // With no level at all, getIndex raises the same out-of-bounds error as the value read and the
  // increment.
  for (const auto& [function, operation] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"FNC_getIndex", [&] { it.getIndex(); }},
           {"FNC_getValue", [&] { it.getValue(); }},
           {"FNC_operatorPrefixIncrement", [&] { ++it; }}}) {
    auto e = raised(operation);
    ASSERT_TRUE(e);
    EXPECT_EQ(describe(*e), "43 " + function + kOutOfBounds);
  }
}

TEST(ArrayIteratorTest, TypeFilterStopsOnlyAtMatchingElements) {
  SmartPointer<Array> array = emptyArray();
  put(*array, u"", std::make_unique<Double>(1.5));
  put(*array, u"", std::make_unique<Int>(2));
  put(*array, u"", std::make_unique<Bool>(true));
  put(*array, u"", std::make_unique<Int>(4));
  struct Row {
    std::int32_t filter;
    std::vector<std::uint32_t> positions;
  };
  // A filter of 0 stops at every element. Any other filter stops only where the value has that
  // type; for example, the Int filter on Double, Int, Bool, Int stops at 1 and 3.
  const Row rows[] = {
      {0, {0, 1, 2, 3}},
      {ValueEnum::Int, {1, 3}},
      {ValueEnum::Double, {0}},
      {ValueEnum::Bool, {2}},
      // No match: at the end right after construction, without raising.
      {ValueEnum::WString, {}},
      {ValueEnum::Array, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    // A fresh iterator already stands on the first matching element, or at the end when nothing
    // matches.
    ArrayIterator it(array, row.filter);
    EXPECT_EQ(it.getTypeFilter(), row.filter);
    EXPECT_EQ(positions(it), row.positions);
  }
}

TEST(ArrayIteratorTest, ReadsTheCurrentElement) {
  SmartPointer<Array> nested = emptyArray();
  put(*nested, u"", std::make_unique<Int>(9));
  SmartPointer<Array> array = emptyArray();
  // The second argument is read back below as the value's quantity id, 5.
  put(*array, u"count", std::make_unique<Int>(3, 5));
  put(*array, u"", std::make_unique<WStringValue>(u"free"));
  put(*array, u"nested", std::make_unique<ArrayValue>(nested));
  put(*array, u"sample", std::make_unique<StorableValue>(SmartPointer<Storable>(new test::Sample(u"s", 2))));

  // A started iterator on a non-empty array is at depth 1 and index 0 before any increment.
  ArrayIterator it(array);
  EXPECT_EQ(it.getDepth(), 1u);
  EXPECT_EQ(it.getIndex(), 0u);
  EXPECT_TRUE(it.hasId());
  EXPECT_EQ(it.getId(), u"count");
  EXPECT_EQ(it.getType(), ValueEnum::Int);
  // The iterator hands out the very value pointer the array holds, not a copy.
  EXPECT_EQ(it.getValue(), array->getValue(0));
  EXPECT_EQ(it.getValue()->getQuantityId(), 5);

  ++it;
  EXPECT_FALSE(it.hasId());
  // The array's own error for an element without identifier.
  auto noId = raised([&] { it.getId(); });
  ASSERT_TRUE(noId);
  EXPECT_EQ(noId->getReason()->number, 24);
  EXPECT_EQ(narrowText(*it.getValue()), "free");

  ++it;
  EXPECT_EQ(it.getType(), ValueEnum::Array);
  // getArray yields the nested array object itself, compared here by body.
  EXPECT_EQ(it.getArray().getBody(), nested.getBody());

  ++it;
  EXPECT_EQ(it.getType(), ValueEnum::Storable);
  SmartPointer<Storable> storable = it.getStorable();
  ASSERT_TRUE(storable.isValid());
  // The dynamic_cast proves that the stored Sample itself comes back through getStorable, not only
  // something of the right type.
  EXPECT_EQ(dynamic_cast<test::Sample&>(*storable).name, u"s");

  // Four elements, so the fourth increment reaches the end.
  ++it;
  EXPECT_TRUE(it.isAtEnd());
}

TEST(ArrayIteratorTest, TypedReadsFollowTheConversionMode) {
  SmartPointer<Array> array = emptyArray();
  put(*array, u"n", std::make_unique<Int>(3));
  ArrayIterator it(array);

  // The mode is changed after the iterator was built, yet it still applies, so typed reads go
  // through the array's current mode.
  array->setTypeConversionMode(Array::Strict, noNotification);
  for (const auto& [function, read] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"FNC_getArray", [&] { it.getArray(); }},
           {"FNC_getStorable", [&] { it.getStorable(); }},
           {"FNC_getReference", [&] { it.getReference(); }}}) {
    SCOPED_TRACE(function);
    auto e = raised(read);
    ASSERT_TRUE(e);
    // In Strict mode the error carries the array's class, but a function name equal to the
    // iterator's read.
    EXPECT_EQ(e->getReason()->number, 30);
    EXPECT_EQ(e->getFunction()->name, function);
    EXPECT_EQ(e->getClass()->name, std::string("CLS_Array"));
  }

  // Default mode asks the value, which holds no reference.
  array->setTypeConversionMode(Array::Default, noNotification);
  auto e = raised([&] { it.getReference(); });
  ASSERT_TRUE(e);
  // Here the error comes from the value type class, not from the array.
  EXPECT_EQ(describe(*e), "111 FNC_getReference CLS_ValueType base/valuetype");
  // Force mode converts the Int into an array of one element.
  array->setTypeConversionMode(Array::Force, noNotification);
  SmartPointer<Array> converted = it.getArray();
  ASSERT_EQ(converted->size(), 1u);
  // Force wraps the single Int 3 as element 0 of a new array.
  EXPECT_EQ(converted->getInt(0), 3);
}

TEST(ArrayIteratorTest, KeepsItsArrayAlive) {
  SmartPointer<Array> array = emptyArray();
  put(*array, u"", std::make_unique<Int>(7));
  ArrayIterator it(array);
  // Only the test's pointer is dropped; the iterator's own SmartPointer keeps the array alive, so
  // 7 is still readable.
  array = SmartPointer<Array>();
  EXPECT_EQ(narrowText(*it.getValue()), "7");
}

// A tree: root { a: Int 1, b: Array { Int 2, c: Array { Int 3, String "x" } }, d: Int 4, e: Array {} }.
SmartPointer<Array> sampleTree() {
  // Built bottom up, so each nested array is filled before an ArrayValue wraps it.
  SmartPointer<Array> c = emptyArray();
  put(*c, u"", std::make_unique<Int>(3));
  put(*c, u"", std::make_unique<StringValue>(std::string("x")));
  SmartPointer<Array> b = emptyArray();
  put(*b, u"", std::make_unique<Int>(2));
  put(*b, u"c", std::make_unique<ArrayValue>(c));
  SmartPointer<Array> root = emptyArray();
  put(*root, u"a", std::make_unique<Int>(1));
  put(*root, u"b", std::make_unique<ArrayValue>(b));
  put(*root, u"d", std::make_unique<Int>(4));
  // A default ArrayValue gives "e", which has type Array but nothing to walk inside.
  put(*root, u"e", std::make_unique<ArrayValue>());
  return root;
}

// The Ints of a tree, found with one filtered iterator per level; nested arrays through the Array
// filter. Each as depth:value.
void collectInts(const SmartPointer<Array>& array, int depth, std::vector<std::string>& out) {
  // Each level is walked twice, Ints first and then nested arrays, so a level's Ints come before
  // deeper ones; this gives "0:1", "0:4", then "1:2" and "2:3".
  for (ArrayIterator it(array, ValueEnum::Int); !it.isAtEnd(); ++it) {
    out.push_back(std::to_string(depth) + ":" + narrowText(*it.getValue()));
  }
  // "e" is an array with no elements and adds nothing to the list.
  for (ArrayIterator it(array, ValueEnum::Array); !it.isAtEnd(); ++it) collectInts(it.getArray(), depth + 1, out);
}

TEST(ArrayIteratorTest, PlainIteratorStaysOnItsLevel) {
  SmartPointer<Array> root = sampleTree();
  ArrayIterator all(root);
  // A plain iterator stops only at root's four positions and never enters b or e.
  EXPECT_EQ(positions(all), (std::vector<std::uint32_t>{0, 1, 2, 3}));
  std::vector<std::string> ints;
  collectInts(root, 0, ints);
  EXPECT_EQ(ints, (std::vector<std::string>{"0:1", "0:4", "1:2", "2:3"}));
}

// A depth-first walk made on the iterator's levels: it descends into every nested array after
// visiting the array's own element, and climbs out of exhausted levels.
class DepthFirstIterator : public ArrayIterator {
 public:
  // The base gets only the filter, and the first level is pushed afterwards by start in the body.
  DepthFirstIterator(const SmartPointer<Array>& array, std::int32_t typeFilter) : ArrayIterator(typeFilter) {
    start(array);
  }

  // Counts the array elements whose descent was refused; an acyclic tree must leave it at 0.
  int refusedDescents = 0;

 protected:
  void step() override {
    // If the current element is an array and descend accepts it, the new level begins at its first
    // element and this level does not advance. Otherwise the top level moves one position on.
    const bool entered = getType() == ValueEnum::Array && enter();
    if (!entered) top()->setIndex(top()->getIndex() + 1);
    // Exhausted nested levels are dropped and the level below moves past its array element; depth
    // 1 is never popped, so an exhausted root ends the walk. After "3/1", level 3 is popped, level
    // 2 moves to 2 and is popped, and level 1 moves to "1/2".
    while (getDepth() > 1 && top()->isExhausted()) {
      pop();
      top()->setIndex(top()->getIndex() + 1);
    }
  }

 private:
  bool enter() {
    // A refused descent leaves the element to be visited as a leaf, and step then advances past
    // it.
    if (descend(getArray())) return true;
    ++refusedDescents;
    return false;
  }
};

// The walk as depth/index:type.
std::vector<std::string> walk(ArrayIterator& it) {
  std::vector<std::string> seen;
  for (; !it.isAtEnd(); ++it) {
    // The number after the colon is the element's numeric type code.
    seen.push_back(std::to_string(it.getDepth()) + "/" + std::to_string(it.getIndex()) + ":" +
                   std::to_string(it.getType()));
  }
  return seen;
}

TEST(ArrayIteratorTest, DerivedWalkDescendsIntoNestedArraysWithFilters) {
  SmartPointer<Array> root = sampleTree();
  struct Row {
    std::int32_t filter;
    std::vector<std::string> walk;
  };
  // The Int row is the unfiltered row keeping only its Int entries, so arrays are still entered
  // although they are not stops. Nothing matches Double, so the walk is empty.
  const Row rows[] = {
      {0, {"1/0:101", "1/1:151", "2/0:101", "2/1:151", "3/0:101", "3/1:131", "1/2:101", "1/3:151"}},
      {ValueEnum::Int, {"1/0:101", "2/0:101", "3/0:101", "1/2:101"}},
      {ValueEnum::Array, {"1/1:151", "2/1:151", "1/3:151"}},
      {ValueEnum::String, {"3/1:131"}},
      {ValueEnum::Double, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filter);
    DepthFirstIterator it(root, row.filter);
    EXPECT_EQ(walk(it), row.walk);
    EXPECT_EQ(it.refusedDescents, 0);
  }
}

TEST(ArrayIteratorTest, DescentIntoAnArrayAlreadyBeingWalkedIsRefused) {
  // root { Int 1, inner { Int 2, <root again> }, Int 3 }, the cycle made through a shared holder.
  SmartPointer<Array> root = emptyArray();
  SmartPointer<Array> inner = emptyArray();
  put(*inner, u"", std::make_unique<Int>(2));
  // The holder starts with a null array and is pointed at root afterwards; root does not exist as
  // an element yet, so this closes the cycle.
  put(*inner, u"", std::make_unique<ArrayValue>(SmartPointer<Array>()));
  inner->getValue(1)->fromArray(root, false);
  put(*root, u"", std::make_unique<Int>(1));
  put(*root, u"", std::make_unique<ArrayValue>(inner));
  put(*root, u"", std::make_unique<Int>(3));

  {
    DepthFirstIterator it(root, 0);
    // The element that holds root again is visited as a leaf.
    EXPECT_EQ(walk(it), (std::vector<std::string>{"1/0:101", "1/1:151", "2/0:101", "2/1:151", "1/2:101"}));
    // Exactly one refusal happens: the holder of root, met while root is still on the path.
    EXPECT_EQ(it.refusedDescents, 1);
  }
  {
    DepthFirstIterator it(root, ValueEnum::Int);
    EXPECT_EQ(walk(it), (std::vector<std::string>{"1/0:101", "2/0:101", "1/2:101"}));
  }

  // Only the arrays on the way down are refused: entered from a new root, root itself is walked
  // once below each holder of inner, and inner is refused below it.
  SmartPointer<Array> twice = emptyArray();
  // The second holder is pointed at inner below, after it is added, so twice holds inner twice.
  put(*twice, u"", std::make_unique<ArrayValue>(inner));
  put(*twice, u"", std::make_unique<ArrayValue>(SmartPointer<Array>()));
  twice->getValue(1)->fromArray(inner, false);
  {
    DepthFirstIterator it(twice, ValueEnum::Int);
    // Inside each holder of inner the walk goes into root at depth 3. It stops at Ints 1 and 3 and
    // refuses root's own inner, which gives "3/0" and "3/2" twice and two refusals.
    EXPECT_EQ(walk(it), (std::vector<std::string>{"2/0:101", "3/0:101", "3/2:101", "2/0:101", "3/0:101", "3/2:101"}));
    EXPECT_EQ(it.refusedDescents, 2);
  }

  // Break the cycle, or root would keep itself alive.
  inner->getValue(1)->fromArray(SmartPointer<Array>(), false);
}

TEST(ArrayIteratorTest, TheSameArraySideBySideIsEnteredEachTime) {
  SmartPointer<Array> leaf = emptyArray();
  put(*leaf, u"", std::make_unique<Int>(5));
  SmartPointer<Array> root = emptyArray();
  put(*root, u"", std::make_unique<ArrayValue>(leaf));
  put(*root, u"", std::make_unique<ArrayValue>(leaf));
  DepthFirstIterator it(root, ValueEnum::Int);
  // leaf is walked in full at both positions, because only arrays on the current path are refused,
  // not arrays already visited.
  EXPECT_EQ(walk(it), (std::vector<std::string>{"2/0:101", "2/0:101"}));
  EXPECT_EQ(it.refusedDescents, 0);
}

}  // namespace
}  // namespace zor::base
