/*
 * Tests NestedArrayIterator, which walks an array and its nested arrays in pre-order. It stops at
 * each element, and at an array element before that array's contents. A type filter of 0 keeps
 * every stop, while another value keeps only stops of that type; leaves-only drops array elements
 * but still walks into them. getDepth gives the level of the current stop, counting the top level
 * as 1, and advancing past the end throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/array/nestedarrayiterator.h"
#include "zor/base/records.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

// Adds an array value sharing `nested`, under an identifier.
void addArrayTo(Array& array, const WString& id, const SmartPointer<Array>& nested, const Iid& originator) {
  array.add(id, std::make_unique<ArrayValue>(nested), originator);
}

SmartPointer<Array> newArray() { return SmartPointer<Array>(new Array()); }

// The identifiers of the stops of the walk, joined by blanks.
std::string walk(const SmartPointer<Array>& array, std::int32_t typeFilter, bool leavesOnly) {
  // A walk with no stop gives an empty string.
  std::string stops;
  for (NestedArrayIterator it(array, typeFilter, leavesOnly); !it.isAtEnd(); ++it) {
    if (!stops.empty()) stops += " ";
    stops += StringConverter::toString(it.getId());
  }
  return stops;
}

// root: a=1, b[ c=2, d[], e[ f=3 ] ], g=4.0, h[ i[ j[ k=5 ] ] ]
SmartPointer<Array> sampleTree() {
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> b = newArray();
  SmartPointer<Array> d = newArray();
  SmartPointer<Array> e = newArray();
  SmartPointer<Array> h = newArray();
  SmartPointer<Array> i = newArray();
  SmartPointer<Array> j = newArray();
  root->addInt(u"a", 1, noNotification);
  addArrayTo(*root, u"b", b, noNotification);
  b->addInt(u"c", 2, noNotification);
  addArrayTo(*b, u"d", d, noNotification);
  addArrayTo(*b, u"e", e, noNotification);
  e->addInt(u"f", 3, noNotification);
  root->addDouble(u"g", 4.0, noNotification);
  addArrayTo(*root, u"h", h, noNotification);
  addArrayTo(*h, u"i", i, noNotification);
  addArrayTo(*i, u"j", j, noNotification);
  j->addInt(u"k", 5, noNotification);
  return root;
}

// name labels the test instance; stops is the expected walk text.
struct WalkCase {
  const char* name;
  std::int32_t typeFilter;
  bool leavesOnly;
  const char* stops;
};

class NestedArrayIteratorWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(NestedArrayIteratorWalk, VisitsTheTreeInPreOrder) {
  const WalkCase& c = GetParam();
  EXPECT_EQ(walk(sampleTree(), c.typeFilter, c.leavesOnly), c.stops);
}

// In LeavesOnly the empty array d adds nothing, and in Arrays the filter still descends into b, h
// and i to reach d, e and j. Ints and IntLeaves agree because every Int is a leaf. The instance
// names come from the cases, so each must be unique and valid for gtest.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestedArrayIteratorWalk,
    ::testing::Values(WalkCase{"Everything", 0, false, "a b c d e f g h i j k"},
                      WalkCase{"LeavesOnly", 0, true, "a c f g k"},
                      WalkCase{"Arrays", ValueEnum::Array, false, "b d e h i j"},
                      WalkCase{"Ints", ValueEnum::Int, false, "a c f k"},
                      WalkCase{"IntLeaves", ValueEnum::Int, true, "a c f k"},
                      WalkCase{"NoMatch", ValueEnum::Reference, false, ""}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(NestedArrayIterator, LeavesOnlyStartsInsideLeadingArrays) {
  SmartPointer<Array> root = newArray();
  SmartPointer<Array> outer = newArray();
  SmartPointer<Array> empty = newArray();
  SmartPointer<Array> inner = newArray();
  addArrayTo(*root, u"outer", outer, noNotification);
  addArrayTo(*outer, u"empty", empty, noNotification);
  addArrayTo(*outer, u"inner", inner, noNotification);
  inner->addInt(u"x", 1, noNotification);
  root->addInt(u"y", 2, noNotification);
  // The leaves walk starts inside outer and inner at x, skipping both arrays on the way and the
  // empty one.
  EXPECT_EQ(walk(root, 0, true), "x y");
  EXPECT_EQ(walk(root, 0, false), "outer empty inner x y");

  // Only arrays, all empty: a walk over leaves has no stop at all.
  SmartPointer<Array> hollow = newArray();
  addArrayTo(*hollow, u"e1", newArray(), noNotification);
  addArrayTo(*hollow, u"e2", newArray(), noNotification);
  // Already at its end after construction, with no stop to visit.
  NestedArrayIterator leaves(hollow, 0, true);
  EXPECT_TRUE(leaves.isAtEnd());
  EXPECT_EQ(walk(hollow, 0, false), "e1 e2");
}

TEST(NestedArrayIterator, DepthFollowsTheLevelsAndTheEndRaises) {
  NestedArrayIterator it(sampleTree(), ValueEnum::Int, false);
  std::vector<std::uint32_t> depths;
  for (; !it.isAtEnd(); ++it) depths.push_back(it.getDepth());
  // a, c, f and k each sit one level deeper than the last, so depth runs from 1 to 4.
  EXPECT_EQ(depths, std::vector<std::uint32_t>({1, 2, 3, 4}));
  try {
    // Advancing an iterator already at its end raises an Exception.
    ++it;
    FAIL() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.getReason()->number, 43);
  }

  NestedArrayIterator empty(newArray(), 0, true);
  EXPECT_TRUE(empty.isAtEnd());
  EXPECT_TRUE(empty.isLeavesOnly());
}

TEST(NestedArrayIterator, AnArrayValueWithoutArrayIsALeaf) {
  SmartPointer<Array> root = newArray();
  // An array value holding no array is a stop in both walks and is not walked into.
  root->add(u"none", std::make_unique<ArrayValue>(SmartPointer<Array>()), noNotification);
  root->addInt(u"x", 1, noNotification);
  EXPECT_EQ(walk(root, 0, false), "none x");
  EXPECT_EQ(walk(root, 0, true), "none x");
}

}  // namespace
}  // namespace zor::base
