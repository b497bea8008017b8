/*
 * Exercises Array, the base library's ordered container of values that may carry identifiers:
 * reads by position and by identifier, typed reads under the Strict, Default and Force conversion
 * modes, duplicate identifiers, the current element, value containers, and the element nodes that
 * dotted paths create. Most failures go through arrayFailure, which runs a call and captures the
 * ArrayException. expectArrayFailure then compares each of the exception's fields with the
 * expected reason, function and arguments. smallArray and Tree build the fixtures, and NestedArray
 * and WrappingArray from the fakes hold an Array as a value. The ownership tests follow weak and
 * smart pointers to see when arrays die and when they lose their owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zor/base/array/arrayfakes.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/textvalues.h"
#include "zor/base/memory/weakpointer.h"
#include "zor/base/link/linkfakes.h"
#include "support/raised.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using test::NestedArray;
using test::WrappingArray;
using zor::test::argumentsOf;

// Prefix that exception arguments carry where they are marked untranslatable: indices always carry
// it, and so do identifiers from some reads. findElement and the reads built on it give
// identifiers without it.
const WString mark = u"\uE000";

// The ArrayException the call raises; a failure when it raises none.
std::optional<ArrayException> arrayFailure(const std::function<void()>& call) {
  // The exception is returned by value so its fields can be read after the catch; an exception of
  // another type passes through and fails the test on its own.
  try {
    call();
  } catch (const ArrayException& failure) {
    return failure;
  }
  // Reached only when the call returned normally; the empty optional then makes the caller's
  // ASSERT_TRUE stop the check.
  ADD_FAILURE() << "no ArrayException";
  return std::nullopt;
}

void expectArrayFailure(const std::optional<ArrayException>& failure, const MessageRecord& reason,
                        const FunctionRecord& function, const std::vector<WString>& arguments = {}) {
  // ASSERT stops only this helper, so a missing exception is reported once instead of an empty
  // optional being dereferenced.
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &reason) << StringConverter::toString(failure->getReasonText());
  EXPECT_EQ(failure->getFunction(), &function) << failure->getFunction()->name;
  EXPECT_EQ(failure->getClass(), &CLS_Array);
  EXPECT_EQ(failure->getType(), logtype::Error);
  EXPECT_EQ(failure->getCompany(), 1);
  EXPECT_EQ(failure->getFile(), nullptr);
  EXPECT_EQ(failure->getLine(), 0);
  EXPECT_EQ(argumentsOf(*failure), arguments);
}

// Splits a dotted path such as "in.deep.[0]" into components, the form resolvePath and getHolder
// take.
SharedWStringList path(const WString& text) { return SharedWStringList(text, u"."); }

// "a" Int 1, "b" Double 2.5, an Int 3 without identifier.
SmartPointer<Array> smallArray() {
  // A new array for each call; index 2 has no identifier, which the range and current-element
  // tests rely on for the last index 2 and for getCurrentId failing.
  SmartPointer<Array> array(new Array());
  array->appendValue(u"a", std::make_unique<Int>(1));
  array->appendValue(u"b", std::make_unique<Double>(2.5));
  array->appendValue(std::make_unique<Int>(3));
  return array;
}

TEST(Array, Identity) {
  Array array;
  // Array's class id; isKindOf also accepts 0x20016, which ArrayElementNode shares, and 0x20014,
  // but not 0x20015, which is ArrayElementNode's own id.
  EXPECT_EQ(array.getClassId(), 0x20018u);
  EXPECT_EQ(array.getClassName(), u"Array");
  EXPECT_TRUE(array.isKindOf(0x20018));
  EXPECT_TRUE(array.isKindOf(0x20016));
  EXPECT_TRUE(array.isKindOf(0x20014));
  EXPECT_FALSE(array.isKindOf(0x20015));
  EXPECT_EQ(array.getTypeConversionMode(), Array::Default);
  // A new array has identity 0, no current element, no valid read-write mutex and no clone; each
  // construction gets its own iid, as the comparison with a temporary shows.
  EXPECT_EQ(array.getIdentity(), 0u);
  EXPECT_TRUE(array.requiresUniqueIds());
  EXPECT_FALSE(array.hasCurrent());
  EXPECT_FALSE(array.getReadWriteMutex().isValid());
  EXPECT_EQ(array.cloneBody(), nullptr);
  EXPECT_NE(array.getIid(), Array().getIid());

  // Once an identity is set, the type info names that class; without one it names only the Array
  // value type.
  array.setIdentity(0x20013);
  EXPECT_EQ(array.getTypeInfo(), TypeInfo::forClass(0x20013, ValueEnum::Array));
  EXPECT_EQ(Array().getTypeInfo(), TypeInfo::forType(ValueEnum::Array));
}

TEST(Array, IsReachedWeakly) {
  // The weak pointer does not keep the array alive: lock gives the body while the SmartPointer
  // lives and an invalid pointer once it has left the scope.
  WeakPointer<Array> weak;
  {
    SmartPointer<Array> array(new Array());
    weak = array.getBody();
    EXPECT_EQ(weak.lock().getBody(), array.getBody());
  }
  EXPECT_FALSE(weak.lock().isValid());
}

// Only arrays and element nodes say what a link to them designates.
TEST(Array, OtherLinkParentsHaveNoTypeInfo) {
  // A link parent that is neither an array nor an element node, so getTypeInfo falls to
  // LinkParentBase, which raises with its own file and line.
  test::TestParent parent;
  try {
    parent.getTypeInfo();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_FunctionMustBeImplementedBySubclass);
    EXPECT_EQ(failure.getClass(), &CLS_LinkParentBase);
    EXPECT_EQ(failure.getFunction(), &FNC_getTypeInfo);
    EXPECT_STREQ(failure.getFile(), "base/linkparentbase");
    EXPECT_EQ(failure.getLine(), 24);
  }
}

TEST(Array, PlainReadsByPositionAndIdentifier) {
  SmartPointer<Array> array = smallArray();
  EXPECT_EQ(array->size(), 3u);
  EXPECT_EQ(array->getType(0u), ValueEnum::Int);
  EXPECT_EQ(array->getType(u"b"), ValueEnum::Double);
  // Both reads give the same ValueType pointer, since identifier "b" resolves to index 1.
  EXPECT_EQ(array->getValue(u"b"), array->getValue(1u));
  EXPECT_EQ(array->getId(1), u"b");
  EXPECT_TRUE(array->hasId(0));
  // Index 2 holds the Int 3 appended without identifier.
  EXPECT_FALSE(array->hasId(2));
  EXPECT_EQ(array->getIndex(u"b"), 1u);
  EXPECT_TRUE(array->contains(u"a"));
  EXPECT_FALSE(array->contains(u"A"));
  EXPECT_TRUE(array->isUsed(u"a"));
  // A plain element carries only usedFlag, and its quantity id is 0.
  EXPECT_EQ(array->getFlags(0), ValueType::usedFlag);
  EXPECT_TRUE(array->isQuantifiable(0));
  EXPECT_EQ(array->getQuantityId(0), 0u);
  EXPECT_EQ(array->getTypeInfo(1u), TypeInfo::forType(ValueEnum::Double));
  // For an element that is not an array wrapping a value, the container value is the element's own
  // value; ValueContainers covers the other case.
  EXPECT_EQ(array->getContainerValue(0), array->getValue(0u));
}

// Every access by position names its own operation and the range, also for an empty array, whose
// end is the unsigned form of -1.
TEST(Array, OutOfRangeNamesTheOperationAndTheBounds) {
  SmartPointer<Array> empty(new Array());
  SmartPointer<Array> three = smallArray();
  const Array& e = *empty;
  const Array& t = *three;
  struct Case {
    const char* what;
    std::function<void()> call;
    const FunctionRecord& function;
    std::vector<WString> arguments;
  };
  // Arguments are the index, the lower bound 0 and the last valid index size - 1; for the empty
  // array 0 - 1 wraps in 32 bits to 4294967295.
  const std::vector<WString> emptyRange{mark + u"0", mark + u"0", mark + u"4294967295"};
  // Each case names the function record its read must report, even where one read is built on
  // another. In three, indices 3, 7 and the largest 32-bit index 4294967295 all report the same
  // range ending at 2.
  const Case cases[] = {
      {"getValue empty", [&] { e.getValue(0u); }, FNC_getValue, emptyRange},
      {"getInt empty", [&] { e.getInt(0u); }, FNC_getInt, emptyRange},
      {"getWString empty", [&] { e.getWString(0u); }, FNC_getWString, emptyRange},
      {"getValue 3 of 3", [&] { t.getValue(3u); }, FNC_getValue, {mark + u"3", mark + u"0", mark + u"2"}},
      {"getBool", [&] { t.getBool(7u); }, FNC_getBool, {mark + u"7", mark + u"0", mark + u"2"}},
      {"getArray", [&] { t.getArray(3u); }, FNC_getArray, {mark + u"3", mark + u"0", mark + u"2"}},
      {"getType", [&] { t.getType(3u); }, FNC_getType, {mark + u"3", mark + u"0", mark + u"2"}},
      {"getId", [&] { t.getId(3); }, FNC_getId, {mark + u"3", mark + u"0", mark + u"2"}},
      {"getLinkCount", [&] { t.getLinkCount(3u); }, FNC_getLinkCount, {mark + u"3", mark + u"0", mark + u"2"}},
      {"largest index", [&] { t.getDouble(4294967295u); }, FNC_getDouble,
       {mark + u"4294967295", mark + u"0", mark + u"2"}},
  };
  // SCOPED_TRACE labels any mismatch with the case name, since all cases share one check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectArrayFailure(arrayFailure(c.call), MSG_IndexOutOfRange, c.function, c.arguments);
  }
  std::optional<ArrayException> failure = arrayFailure([&] { e.getValue(0u); });
  ASSERT_TRUE(failure.has_value());
  // The translated text shows the argument order: index, lower bound, upper bound.
  EXPECT_EQ(translate(failure->getReasonText()), u"Index 0 is out of range [0..4294967295].");
}

// Reads by identifier name the identifier marked untranslatable; findElement and the reads built on
// it name it plainly. Reads with a default do not raise for a missing identifier.
TEST(Array, MissingIdentifier) {
  SmartPointer<Array> array = smallArray();
  const Array& a = *array;
  // getBool, getValue and getArray report the identifier with the untranslatable mark; the reads
  // after them report it plainly.
  expectArrayFailure(arrayFailure([&] { a.getBool(u"x"); }), MSG_ItemNotFound, FNC_getBool, {mark + u"x"});
  expectArrayFailure(arrayFailure([&] { a.getValue(u"x"); }), MSG_ItemNotFound, FNC_getValue, {mark + u"x"});
  expectArrayFailure(arrayFailure([&] { a.getArray(u"x"); }), MSG_ItemNotFound, FNC_getArray, {mark + u"x"});
  expectArrayFailure(arrayFailure([&] { a.findElement(u"x"); }), MSG_ItemNotFound, FNC_findElement, {u"x"});
  // getIndex raises through findElement, so its failure names FNC_findElement rather than
  // getIndex.
  expectArrayFailure(arrayFailure([&] { a.getIndex(u"x"); }), MSG_ItemNotFound, FNC_findElement, {u"x"});
  expectArrayFailure(arrayFailure([&] { a.getType(u"x"); }), MSG_ItemNotFound, FNC_getType, {u"x"});
  expectArrayFailure(arrayFailure([&] { a.isUsed(u"x"); }), MSG_ItemNotFound, FNC_isUsed, {u"x"});
  expectArrayFailure(arrayFailure([&] { a.getLink(u"x"); }), MSG_ItemNotFound, FNC_getLink, {u"x"});
  expectArrayFailure(arrayFailure([&] { a.getLinkCount(u"x", 1); }), MSG_ItemNotFound, FNC_getLinkCount, {u"x"});
  std::optional<ArrayException> failure = arrayFailure([&] { a.getInt(u"x"); });
  ASSERT_TRUE(failure.has_value());
  // The translated message quotes the identifier without the mark.
  EXPECT_EQ(translate(failure->getReasonText()), u"Item 'x' not found.");

  EXPECT_FALSE(a.contains(u"x"));
  // The default-taking forms answer their default only when the identifier is missing.
  EXPECT_TRUE(a.getBool(u"x", true));
  EXPECT_EQ(a.getInt(u"x", -4), -4);
  EXPECT_EQ(a.getWString(u"x", u"fallback"), u"fallback");
  EXPECT_FALSE(a.getArray(u"x", SmartPointer<Array>()).isValid());
  std::int32_t out = 0;
  // getLong also writes its result through out, for the default 9 and for the present "a" holding
  // 1 alike.
  EXPECT_EQ(a.getLong(u"x", out, 9), 9);
  EXPECT_EQ(out, 9);
  EXPECT_EQ(a.getLong(u"a", out, 9), 1);
  EXPECT_EQ(out, 1);
}

// A present value that does not convert raises also through the forms with a default.
TEST(Array, DefaultFormsStillRefuseWhatDoesNotConvert) {
  SmartPointer<Array> array = smallArray();
  // "b" holds Double 2.5, which Default mode cannot make an Int of, so even the default-taking
  // form raises; the array's exception wraps the value's own MSG_CanNotConvert as its cause.
  std::optional<ArrayException> failure = arrayFailure([&] { array->getInt(u"b", 0); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(failure->getFunction(), &FNC_getInt);
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_CanNotConvert);
}

// The typed-read rule under the three modes, with a Double 2.0, a Double 2.5 and an Int 300.
TEST(Array, TypedReadsFollowTheConversionMode) {
  SmartPointer<Array> array(new Array());
  // Indices: two 0, half 1, big 2, long 3; the cases read the same elements both by position and
  // by identifier.
  array->appendValue(u"two", std::make_unique<Double>(2.0));
  array->appendValue(u"half", std::make_unique<Double>(2.5));
  array->appendValue(u"big", std::make_unique<Int>(300));
  array->appendValue(u"long", std::make_unique<Long>(7));
  const Array& a = *array;

  struct Case {
    const char* what;
    std::int32_t mode;
    std::function<double()> read;
    std::optional<double> expected;       // no value: the read raises
    const MessageRecord* reason;          // of the raised exception
    bool caused;                          // the exception wraps the value's failure
  };
  // Strict accepts only the value's own type and raises MSG_IncompatibleTypes without cause.
  // Default converts only when nothing is lost: 2.0 reads as Int 2, but 2.5 as Int and 300 as char
  // raise MSG_CanNotConvert with a cause. Force converts anyway: 2.5 becomes 2, and 300 keeps its
  // low byte, 300 - 256 = 44.
  const Case cases[] = {
      {"strict int of double", Array::Strict, [&] { return a.getInt(0u); }, {}, &MSG_IncompatibleTypes, false},
      {"strict double of double", Array::Strict, [&] { return a.getDouble(0u); }, 2.0, nullptr, false},
      {"strict long of int", Array::Strict, [&] { return a.getLong(u"big", 0); }, {}, &MSG_IncompatibleTypes, false},
      {"strict int of long", Array::Strict, [&] { return a.getInt(3u); }, {}, &MSG_IncompatibleTypes, false},
      {"strict long of long", Array::Strict, [&] { return a.getLong(3u); }, 7, nullptr, false},
      {"strict wstring of int", Array::Strict, [&] { return double(a.getWString(2u).size()); }, {},
       &MSG_IncompatibleTypes, false},
      {"default int of 2.0", Array::Default, [&] { return a.getInt(0u); }, 2, nullptr, false},
      {"default int of 2.5", Array::Default, [&] { return a.getInt(u"half"); }, {}, &MSG_CanNotConvert, true},
      {"default long of int", Array::Default, [&] { return a.getLong(2u); }, 300, nullptr, false},
      {"default char of 300", Array::Default, [&] { return a.getChar(2u); }, {}, &MSG_CanNotConvert, true},
      {"force int of 2.5", Array::Force, [&] { return a.getInt(1u); }, 2, nullptr, false},
      {"force char of 300", Array::Force, [&] { return a.getChar(u"big", 'x'); }, 44, nullptr, false},
      {"force float of 2.5", Array::Force, [&] { return a.getFloat(1u); }, 2.5, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The mode is set afresh for each case on the one shared array, so the cases do not depend on
    // their order.
    array->setTypeConversionMode(c.mode, undefinedIid);
    if (c.expected.has_value()) {
      // Integer results compare as doubles, because read returns every result as a double.
      EXPECT_EQ(c.read(), *c.expected);
      continue;
    }
    try {
      c.read();
      ADD_FAILURE() << "no exception";
    } catch (const ArrayException& failure) {
      EXPECT_EQ(failure.getReason(), c.reason);
      EXPECT_EQ(failure.getClass(), &CLS_Array);
      if (c.caused) {
        ASSERT_NE(failure.getCause(), nullptr);
        EXPECT_EQ(failure.getCause()->getReason(), &MSG_CanNotConvert);
        // The cause comes from the value itself, not from Array.
        EXPECT_NE(failure.getCause()->getClass(), &CLS_Array);
      } else {
        EXPECT_EQ(failure.getCause(), nullptr);
      }
    }
  }
}

// Text reads take no force: every value with a text reads as text unless the mode is Strict.
TEST(Array, TextValuesUnderTheModes) {
  Array array;
  // In Default mode the narrow "12" converts to Int 12 and to wide text, and the wide "x" converts
  // to narrow text, but "x" cannot become an Int.
  array.appendValue(u"narrow", std::make_unique<StringValue>("12"));
  array.appendValue(u"wide", std::make_unique<WStringValue>(u"x"));
  EXPECT_EQ(array.getInt(u"narrow"), 12);
  EXPECT_EQ(array.getWString(u"narrow"), u"12");
  EXPECT_EQ(array.getString(u"wide"), "x");
  expectArrayFailure(arrayFailure([&] { array.getInt(1u); }), MSG_CanNotConvert, FNC_getInt);

  // Under Strict, getString reads only the narrow value and getWString only the wide one, and even
  // the default-taking getInt refuses.
  array.setTypeConversionMode(Array::Strict, undefinedIid);
  EXPECT_EQ(array.getString(0u), "12");
  EXPECT_EQ(array.getWString(1u), u"x");
  expectArrayFailure(arrayFailure([&] { array.getWString(0u); }), MSG_IncompatibleTypes, FNC_getWString);
  expectArrayFailure(arrayFailure([&] { array.getInt(u"narrow", 0); }), MSG_IncompatibleTypes, FNC_getInt);
}

TEST(Array, SetTypeConversionModeAnswersThePreviousMode) {
  Array array;
  // Each call returns the mode it replaces; a new array starts in Default.
  EXPECT_EQ(array.setTypeConversionMode(Array::Force, undefinedIid), Array::Default);
  EXPECT_EQ(array.setTypeConversionMode(Array::Strict, undefinedIid), Array::Force);
  EXPECT_EQ(array.getTypeConversionMode(), Array::Strict);
}

TEST(Array, TextAndArrayReads) {
  SmartPointer<Array> array = smallArray();
  auto nested = std::make_unique<NestedArray>();
  // The inner array's address is taken before the move, because nested is empty afterwards.
  Array* inner = &nested->array();
  array->appendValue(u"in", std::move(nested));

  // Default mode writes numbers as text: Int 1 as "1", Double 2.5 as "2.5"; the forms given a
  // pointer also store that text there.
  EXPECT_EQ(array->getWString(0u), u"1");
  EXPECT_EQ(array->getString(u"b"), "2.5");
  std::string text;
  EXPECT_EQ(array->getString(u"a", &text), "1");
  EXPECT_EQ(text, "1");
  WString wide;
  EXPECT_EQ(array->getWString(u"b", &wide), u"2.5");
  EXPECT_EQ(wide, u"2.5");
  EXPECT_EQ(array->getArray(u"in").getBody(), inner);
  EXPECT_EQ(array->getArray(3u).getBody(), inner);
}

// Reads repair the cache of element positions; several readers may do so at once and all see
// the positions as they are (run under a thread sanitizer to see that they do not race).
TEST(Array, ConcurrentReadersRepairTheIndexCacheAlike) {
  constexpr std::uint32_t count = 500;
  Array array;
  for (std::uint32_t i = 0; i < count; ++i) {
    array.appendValue(u"e" + StringConverter::toWString(std::to_string(i)), std::make_unique<Int>(static_cast<std::int32_t>(i)));
  }
  // Looking up the last identifier leaves cached positions behind; the insert without notification
  // then shifts every element by one, so e<i> moves to i + 1.
  ASSERT_EQ(array.getIndex(u"e" + StringConverter::toWString(std::to_string(count - 1))), count - 1);
  // Every cached position is now one too small.
  array.insert(0, u"first", std::make_unique<Int>(-1), noNotification);

  const Array& reader = array;
  // One counter per thread, so no counter is shared between threads.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&reader, &wrong, t] {
      // Each thread walks the identifiers from another end, so repairs meet.
      for (std::uint32_t k = 0; k < count; ++k) {
        // Even threads walk from e0 upward and odd ones from e499 downward; worked: for t 1 and k
        // 0, i is 499, expected at index 500.
        std::uint32_t i = t % 2 == 0 ? k : count - 1 - k;
        const WString id = u"e" + StringConverter::toWString(std::to_string(i));
        if (reader.getIndex(id) != i + 1 || reader.getInt(id) != static_cast<std::int32_t>(i)) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // All counters zero: every thread saw each identifier at i + 1 with its own value.
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
  EXPECT_EQ(array.getIndex(u"first"), 0u);
}

TEST(Array, DuplicateIdentifiers) {
  Array array;
  array.appendValue(u"a", std::make_unique<Int>(1));
  // While unique identifiers are required, a second "a" raises MSG_ElementAlreadyExists and is not
  // appended, so the size stays 1.
  expectArrayFailure(arrayFailure([&] { array.appendValue(u"a", std::make_unique<Int>(2)); }),
                     MSG_ElementAlreadyExists, FNC_appendValue, {mark + u"a"});
  EXPECT_EQ(array.size(), 1u);

  // After allowDuplicateIds the array holds a 1, b 10, a 2, a 3 at indices 0 to 3.
  array.allowDuplicateIds();
  EXPECT_FALSE(array.requiresUniqueIds());
  array.appendValue(u"b", std::make_unique<Int>(10));
  array.appendValue(u"a", std::make_unique<Int>(2));
  array.appendValue(u"a", std::make_unique<Int>(3));
  // The one entered first answers, however the identifiers are spread.
  EXPECT_EQ(array.findElement(u"a")->getValue(), array.getValue(0u));
  EXPECT_EQ(array.getIndex(u"a"), 0u);
  EXPECT_EQ(array.getInt(u"a"), 1);
  EXPECT_EQ(array.getId(3), u"a");

  // Turning elements into nodes keeps their place among equal identifiers.
  ASSERT_NE(array.resolvePath(path(u"[2]")), nullptr);
  // Resolving "[2]" makes the second "a" a node and resolving "a" makes the first one a node;
  // lookups by identifier must still answer index 0, not the node made first.
  ASSERT_NE(array.resolvePath(path(u"a")), nullptr);
  EXPECT_EQ(array.findElement(u"a"), array.getLink(0u));
  EXPECT_EQ(array.getInt(u"a"), 1);
  EXPECT_EQ(array.getIndex(u"a"), 0u);
}

// A tree: outer {"a" Int 1, "in" {"x" Int 5, Int 6, "deep" {Int 7}}, Int 3}.
struct Tree {
  // outer holds "a" at 0, "in" at 1 and an unnamed Int 3 at 2; inner holds "x" 5, an unnamed 6 and
  // "deep" at 2; deep holds Int 7 at 0. inner and deep are raw pointers reached through outer, and
  // Tree keeps no other hold on them.
  Tree() : outer(new Array()) {
    outer->appendValue(u"a", std::make_unique<Int>(1));
    auto in = std::make_unique<NestedArray>();
    inner = &in->array();
    outer->appendValue(u"in", std::move(in));
    outer->appendValue(std::make_unique<Int>(3));
    inner->appendValue(u"x", std::make_unique<Int>(5));
    inner->appendValue(std::make_unique<Int>(6));
    auto d = std::make_unique<NestedArray>();
    deep = &d->array();
    inner->appendValue(u"deep", std::move(d));
    deep->appendValue(std::make_unique<Int>(7));
  }

  SmartPointer<Array> outer;
  Array* inner;
  Array* deep;
};

TEST(Array, NestedArraysHangOnTheirElementNodes) {
  Tree tree;
  ArrayElementNode* node = tree.outer->getLink(u"in");
  // ArrayElementNode's class id; the node shares kind 0x20016 with Array.
  EXPECT_EQ(node->getClassId(), 0x20015u);
  EXPECT_EQ(node->getClassName(), u"ArrayElementNode");
  EXPECT_TRUE(node->isKindOf(0x20016));
  EXPECT_TRUE(node->isElementNode());
  EXPECT_TRUE(node->isNode());
  // The node knows its array and its index 1, and the nested array's owner is the node itself;
  // through the node, the nested array answers its parent, index and identifier.
  EXPECT_EQ(node->getArray(), tree.outer.getBody());
  EXPECT_EQ(node->getOwnIndex(), 1u);
  EXPECT_EQ(node->getIdCopy(), u"in");
  EXPECT_EQ(node->getTypeInfo(), TypeInfo::forType(ValueEnum::Array));
  EXPECT_EQ(tree.inner->getOwner(), static_cast<PathNode*>(node));

  EXPECT_EQ(tree.inner->getParentArray().getBody(), tree.outer.getBody());
  EXPECT_TRUE(tree.inner->hasElementOwner());
  EXPECT_EQ(tree.inner->getOwnIndex(), 1u);
  EXPECT_EQ(tree.inner->getOwnId(), u"in");
  // deep sits at index 2 of inner.
  EXPECT_EQ(tree.deep->getOwnIndex(), 2u);
  EXPECT_EQ(tree.deep->getParentArray().getBody(), tree.inner);

  // Letting the value go leaves the nested array without owner.
  SmartPointer<Array> kept(tree.inner);
  // kept holds the inner array so that it survives the node's value being replaced by an Int;
  // afterwards it has neither owner nor element owner.
  node->setValue(std::make_unique<Int>(0));
  EXPECT_EQ(kept->getOwner(), nullptr);
  EXPECT_FALSE(kept->hasElementOwner());
}

// A chain far deeper than any call stack holds is destroyed in a loop; an array held elsewhere
// stays, with what it holds, and without owner.
TEST(Array, DeepTreesAreDestroyedWithoutRecursion) {
  constexpr int depth = 20000;
  WeakPointer<Array> leaf;
  SmartPointer<Array> middle;
  {
    SmartPointer<Array> root(new Array());
    SmartPointer<Array> current = root;
    // Each level gets Int "level" and array "next". The array made when level is 10000 receives
    // "level" 10001 on the next pass, hence depth / 2 + 1 below.
    for (int level = 1; level < depth; ++level) {
      SmartPointer<Array> next(new Array());
      current->addInt(u"level", level, noNotification);
      current->addArray(u"next", next, noNotification);
      if (level == depth / 2) middle = next;
      current = next;
    }
    // The array made on the last pass, with no elements; it is reached only through the chain, so
    // holding middle keeps it alive.
    leaf = current.getBody();
  }
  ASSERT_TRUE(middle.isValid());
  // Destroying root detached middle from its owner, while middle and everything below it stayed.
  EXPECT_EQ(middle->getOwner(), nullptr);
  EXPECT_EQ(middle->getInt(u"level"), depth / 2 + 1);
  EXPECT_TRUE(leaf.lock().isValid());
  // Dropping the last hold on middle destroys the rest of the chain down to leaf.
  middle.release();
  EXPECT_FALSE(leaf.lock().isValid());
}

TEST(Array, OwnerQueriesOfARootAndOfAnElementWithoutIdentifier) {
  Tree tree;
  // A root array has no owner: index and identifier queries raise MSG_HasNoOwner, its parent is
  // invalid and its own link count is 0.
  expectArrayFailure(arrayFailure([&] { tree.outer->getOwnIndex(); }), MSG_HasNoOwner, FNC_getOwnIndex);
  expectArrayFailure(arrayFailure([&] { tree.outer->getOwnId(); }), MSG_HasNoOwner, FNC_getOwnId);
  EXPECT_FALSE(tree.outer->getParentArray().isValid());
  EXPECT_FALSE(tree.outer->hasElementOwner());
  EXPECT_EQ(tree.outer->getOwnLinkCount(), 0u);

  // The array held by element 3 of outer, which has no identifier.
  auto held = std::make_unique<NestedArray>();
  Array* anonymous = &held->array();
  // Appended as index 3 without identifier.
  tree.outer->appendValue(std::move(held));
  std::optional<ArrayException> failure = arrayFailure([&] { anonymous->getOwnId(); });
  // The array's failure names getOwnId and the index 3; its cause is the element's own getId
  // failure, with file and line.
  expectArrayFailure(failure, MSG_ElementHasNoIdentifier, FNC_getOwnId, {mark + u"3"});
  const LogItemBase* cause = failure->getCause();
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->getReason(), &MSG_ElementHasNoIdentifier);
  EXPECT_EQ(cause->getClass(), &CLS_ArrayElement);
  EXPECT_EQ(cause->getFunction(), &FNC_getId);
  EXPECT_STREQ(cause->getFile(), "base/arrayelement");
  EXPECT_EQ(cause->getLine(), 24);
  // The index is still known although the identifier is not.
  EXPECT_EQ(anonymous->getOwnIndex(), 3u);
}

TEST(Array, ResolvesIdentifiersBeforeIndexForms) {
  Tree tree;
  Array& outer = *tree.outer;
  struct Case {
    WString path;
    const Array* holder;  // the array whose element the path designates; null: not found
    std::uint32_t index;
  };
  // Each component is tried first as an identifier and then as an index form "[n]". The search
  // ends at an index one past the end, at a component that is neither, or at a plain value in the
  // middle. holder is the array that holds the last element.
  const Case cases[] = {
      {u"a", &outer, 0},
      {u"[2]", &outer, 2},
      {u"in", &outer, 1},
      {u"in.x", tree.inner, 0},
      {u"in.[1]", tree.inner, 1},
      {u"[1].[0]", tree.inner, 0},
      {u"in.deep.[0]", tree.deep, 0},
      {u"[3]", nullptr, 0},           // one past the end
      {u"[7]", nullptr, 0},
      {u"b", nullptr, 0},             // neither identifier nor index form
      {u"[x]", nullptr, 0},
      {u"a.x", nullptr, 0},           // a plain value in the middle
      {u"in.x.y", nullptr, 0},
      {u"in.missing", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringConverter::toString(c.path));
    const SharedWStringList components = path(c.path);
    // The const holder search runs first: it must not depend on nodes made by the resolution.
    if (c.holder == nullptr) {
      // The const and non-const getHolder both raise MSG_PathNotFound for a path that fails, while
      // resolvePath answers null instead.
      expectArrayFailure(arrayFailure([&] { std::as_const(outer).getHolder(components); }), MSG_PathNotFound,
                         FNC_getHolder);
      expectArrayFailure(arrayFailure([&] { outer.getHolder(components); }), MSG_PathNotFound, FNC_getHolder);
      EXPECT_EQ(outer.resolvePath(components), nullptr);
      continue;
    }
    EXPECT_EQ(std::as_const(outer).getHolder(components).getBody(), c.holder);
    // resolvePath makes the last element a node in its holder, which getLink then returns; the
    // const_cast is needed only because the table keeps holder const.
    PathNode* found = outer.resolvePath(components);
    ArrayElementNode* node = const_cast<Array*>(c.holder)->getLink(c.index);
    EXPECT_EQ(found, static_cast<PathNode*>(node));
    EXPECT_EQ(outer.getHolder(components).getBody(), c.holder);
  }
  // The empty path designates the array itself, which holds no element.
  EXPECT_EQ(outer.resolvePath(SharedWStringList()), static_cast<PathNode*>(&outer));
  // getHolder of the empty path raises, since the array itself is the target and no element holds
  // it.
  expectArrayFailure(arrayFailure([&] { outer.getHolder(SharedWStringList()); }), MSG_PathNotFound, FNC_getHolder);
  // A start past the single component of "a" finds nothing and answers null.
  EXPECT_EQ(outer.resolvePathFrom(path(u"a"), 3), nullptr);

  // An identifier that looks like an index form wins over the index.
  Array array;
  array.appendValue(std::make_unique<Int>(10));
  // Element 0 has no identifier and element 1 has the identifier "[0]", so the two readings of the
  // path lead to different elements.
  array.appendValue(u"[0]", std::make_unique<Int>(11));
  PathNode* found = array.resolvePath(path(u"[0]"));
  EXPECT_EQ(found, static_cast<PathNode*>(array.getLink(1u)));
}

TEST(Array, APathEndingAtAPlainElementMakesItANodeInPlace) {
  SmartPointer<Array> held(new Array());
  Array& array = *held;
  array.appendValue(std::make_unique<Int>(1));
  array.appendValue(std::make_unique<Int>(2));
  array.appendValue(u"c", std::make_unique<Int>(3));
  // Element 2 is made current before it becomes a node, to check that the current index and
  // identifier survive that change.
  array.setCurrent(2, undefinedIid);
  // Element 2 is still plain: getLink raises MSG_ValueHasNoLinks, by index and by identifier
  // alike.
  expectArrayFailure(arrayFailure([&] { array.getLink(2u); }), MSG_ValueHasNoLinks, FNC_getLink);
  // The const holder search leaves the element as it is.
  EXPECT_EQ(std::as_const(array).getHolder(path(u"c")).getBody(), &array);
  expectArrayFailure(arrayFailure([&] { array.getLink(u"c"); }), MSG_ValueHasNoLinks, FNC_getLink);

  // Taken before the resolution, this pointer shows that the node keeps the very same value
  // object.
  const ValueType* value = array.getValue(2u);
  PathNode* found = array.resolvePath(path(u"[2]"));
  ArrayElementNode* node = array.getLink(2u);
  EXPECT_EQ(found, static_cast<PathNode*>(node));
  EXPECT_EQ(node->getValue(), value);
  EXPECT_EQ(node->getId(), u"c");
  EXPECT_EQ(node->getArray(), &array);
  EXPECT_EQ(array.findElement(u"c"), node);
  EXPECT_EQ(array.getCurrentIndex(), 2u);
  EXPECT_EQ(array.getCurrentId(), u"c");
  EXPECT_EQ(node->getTypeInfo(), TypeInfo::forType(ValueEnum::Int));

  // The node tells its path from the root.
  SharedWStringList internal;
  // determineInternalPath fills the components from the root down and returns the node it stopped
  // at; an element with an identifier contributes that identifier, and one without contributes its
  // index form, here "[1]".
  EXPECT_EQ(node->determineInternalPath(internal, nullptr), static_cast<PathNode*>(&array));
  EXPECT_EQ(internal.join(), u"c");
  ArrayElementNode* anonymous = static_cast<ArrayElementNode*>(array.resolvePath(path(u"[1]")));
  SharedWStringList second;
  anonymous->determineInternalPath(second, nullptr);
  EXPECT_EQ(second.join(), u"[1]");
}

TEST(Array, InternalPathsOfNestedNodesRunFromTheRoot) {
  Tree tree;
  auto* node = static_cast<ArrayElementNode*>(tree.outer->resolvePath(path(u"in.deep.[0]")));
  ASSERT_NE(node, nullptr);
  SharedWStringList internal;
  EXPECT_EQ(node->determineInternalPath(internal, nullptr), static_cast<PathNode*>(tree.outer.getBody()));
  EXPECT_EQ(internal.join(), u"in.deep.[0]");
  SharedWStringList relative;
  // Given inner as the place to stop, the path runs from inner and inner is returned.
  EXPECT_EQ(node->determineInternalPath(relative, tree.inner), static_cast<PathNode*>(tree.inner));
  EXPECT_EQ(relative.join(), u"deep.[0]");
}

TEST(Array, LinkCounts) {
  Tree tree;
  Array& outer = *tree.outer;
  ArrayElementNode* node = outer.getLink(u"in");
  LinkChild plain;
  LinkChild other(LinkUsage(5, true));
  DynamicDependencyLinkChild dependency;
  // The three children attach to the "in" node: plain with its default usage, other with usage 5,
  // and a dependency child.
  for (LinkChild* child : std::initializer_list<LinkChild*>{&plain, &other, &dependency}) {
    child->setParent(node, true);
  }
  // Without a usage, all three count; with usage 1, 3 or 5 one each, and with 2 none. Since
  // detaching plain empties usage 1, the expectations place plain at 1, other at 5 and the
  // dependency child at 3.
  EXPECT_EQ(outer.getLinkCount(1u), 3u);
  EXPECT_EQ(outer.getLinkCount(u"in"), 3u);
  EXPECT_EQ(outer.getLinkCount(1u, 1), 1u);
  EXPECT_EQ(outer.getLinkCount(u"in", 3), 1u);
  EXPECT_EQ(outer.getLinkCount(u"in", 5), 1u);
  EXPECT_EQ(outer.getLinkCount(u"in", 2), 0u);
  EXPECT_EQ(outer.getLinkCount(0u), 0u);  // a plain element
  EXPECT_EQ(outer.getLinkCount(u"a", 1), 0u);
  // The nested array's own link count is the count of the node that owns it; deep's node has no
  // children.
  EXPECT_EQ(tree.inner->getOwnLinkCount(), 3u);
  EXPECT_EQ(tree.inner->getOwnLinkCount(3), 1u);
  EXPECT_EQ(tree.deep->getOwnLinkCount(), 0u);

  // Detaching plain removes it from both the usage-1 count and the total.
  plain.detach(true);
  EXPECT_EQ(outer.getLinkCount(u"in", 1), 0u);
  EXPECT_EQ(outer.getLinkCount(1u), 2u);
}

TEST(Array, CurrentElement) {
  SmartPointer<Array> array = smallArray();
  // Before any setCurrent, both current queries raise MSG_CurrentElementNotAvailable, under
  // FNC_getIndex and FNC_getId.
  expectArrayFailure(arrayFailure([&] { array->getCurrentIndex(); }), MSG_CurrentElementNotAvailable, FNC_getIndex);
  expectArrayFailure(arrayFailure([&] { array->getCurrentId(); }), MSG_CurrentElementNotAvailable, FNC_getId);
  expectArrayFailure(arrayFailure([&] { array->setCurrent(u"x", undefinedIid); }), MSG_ItemNotFound,
                     FNC_setCurrent, {u"x"});
  // setCurrent checks its index like the reads do: 3 is past the last index 2.
  expectArrayFailure(arrayFailure([&] { array->setCurrent(3, undefinedIid); }), MSG_IndexOutOfRange, FNC_setCurrent,
                     {mark + u"3", mark + u"0", mark + u"2"});

  array->setCurrent(u"b", undefinedIid);
  EXPECT_TRUE(array->hasCurrent());
  EXPECT_EQ(array->getCurrentIndex(), 1u);
  EXPECT_EQ(array->getCurrentId(), u"b");

  // Index 2 has no identifier, so getCurrentId raises the element's own plain Exception, with
  // class CLS_ArrayElement and the index 2.
  array->setCurrent(2, undefinedIid);
  EXPECT_EQ(array->getCurrentIndex(), 2u);
  try {
    array->getCurrentId();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_ElementHasNoIdentifier);
    EXPECT_EQ(failure.getClass(), &CLS_ArrayElement);
    EXPECT_EQ(argumentsOf(failure), std::vector<WString>{mark + u"2"});
  }

  // resetCurrent clears the current element, so hasCurrent is false again.
  array->resetCurrent(undefinedIid);
  EXPECT_FALSE(array->hasCurrent());
}

TEST(Array, ValueContainers) {
  Array array;
  array.appendValue(std::make_unique<Int>(1));
  // A plain array is not a value container: its own container value is null, and setting, removing
  // or referencing one raises MSG_FunctionNotImplemented.
  EXPECT_FALSE(array.isValueContainer());
  EXPECT_EQ(array.getContainerValue(), nullptr);
  expectArrayFailure(arrayFailure([&] { array.setContainerValue(std::make_unique<Int>(2), undefinedIid); }),
                     MSG_FunctionNotImplemented, FNC_setContainerValue);
  expectArrayFailure(arrayFailure([&] { array.removeContainerValue(undefinedIid); }), MSG_FunctionNotImplemented,
                     FNC_removeContainerValue);
  expectArrayFailure(arrayFailure([&] { array.getReferenceToContainerValue(); }), MSG_FunctionNotImplemented,
                     FNC_getReferenceToContainerValue);

  // An array value whose array wraps a value reads as that value; a plain nested array does not.
  auto wrapped = std::make_unique<Double>(4.5);
  const ValueType* inside = wrapped.get();
  // Element 1 is a NestedArray around a WrappingArray holding Double 4.5, and its container value
  // reaches through to that Double; element 2, a plain nested array, and element 0, an Int, give
  // their own values.
  array.appendValue(std::make_unique<NestedArray>(SmartPointer<Array>(new WrappingArray(std::move(wrapped)))));
  array.appendValue(std::make_unique<NestedArray>());
  EXPECT_EQ(array.getContainerValue(1), inside);
  EXPECT_EQ(array.getContainerValue(2), array.getValue(2u));
  EXPECT_EQ(array.getContainerValue(0), array.getValue(0u));
}

TEST(ArrayElement, IdentifierAndPathComponent) {
  // Made with index 4 and no identifier, so its path component is the index form.
  ArrayElement element(std::make_unique<Int>(1), 4);
  EXPECT_FALSE(element.isNode());
  EXPECT_EQ(element.getPathComponent(), u"[4]");
  try {
    element.getId();
    ADD_FAILURE() << "no exception";
  } catch (const ArrayException&) {
    ADD_FAILURE() << "an element raises a plain Exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_ElementHasNoIdentifier);
    EXPECT_EQ(failure.getFunction(), &FNC_getId);
    EXPECT_EQ(failure.getClass(), &CLS_ArrayElement);
    EXPECT_EQ(failure.getType(), logtype::Error);
    EXPECT_EQ(argumentsOf(failure), std::vector<WString>{mark + u"4"});
    EXPECT_EQ(translate(failure.getReasonText()), u"Element with index 4 has no identifier.");
  }
  // Once set, the identifier replaces the index form as the path component.
  element.setId(u"name");
  EXPECT_EQ(element.getPathComponent(), u"name");

  ArrayElement fresh;
  // takeOver moves value, identifier and index into fresh and leaves element without a value.
  fresh.takeOver(element);
  EXPECT_EQ(element.getValue(), nullptr);
  EXPECT_EQ(fresh.getValue()->toInt(false), 1);
  EXPECT_EQ(fresh.getId(), u"name");
  EXPECT_EQ(fresh.getIndex(), 4u);
  // With the identifier cleared, a second takeOver carries that absence over too, so fresh loses
  // its name.
  element.clearId();
  fresh.takeOver(element);
  EXPECT_FALSE(fresh.hasId());
}

}  // namespace
}  // namespace zor::base
