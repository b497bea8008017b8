/*
 * Exercises TypeInfoList as an ordered collection of TypeInfo entries. Insertion keeps order, and
 * lookup compares whole entries. Copies stay separate after any change. toArray and read carry a
 * list to and from an Array that holds one sub-array per entry.
 */
#include "zor/base/value/typeinfolist.h"

#include <gtest/gtest.h>

#include "zor/base/array/array.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {
namespace {

// Three entries that differ in every field the list compares: a plain type, a type with quantity
// id 1, and a class uid with the Array type.
const TypeInfo intType = TypeInfo::forType(ValueEnum::Int);
const TypeInfo lengthType = TypeInfo::forType(ValueEnum::Double, 1);
const TypeInfo recordType = TypeInfo::forClass(0x2002F, ValueEnum::Array);

TEST(TypeInfoList, InsertsInOrder) {
  TypeInfoList list;
  EXPECT_TRUE(list.isEmpty());
  list.insert(intType);
  list.insert(recordType);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.at(0), intType);
  EXPECT_EQ(list.at(1).getUid(), 0x2002Fu);
  std::size_t count = 0;
  // Range-for must visit both entries, and the test expects each to report a nonzero type, so the
  // count must reach the size.
  for (const TypeInfo& item : list) count += item.getType() != 0 ? 1 : 0;
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(TypeInfoList(lengthType).size(), 1u);
}

TEST(TypeInfoList, ContainsOnlyEntriesEqualInAllThreeFields) {
  TypeInfoList list(lengthType);
  list.insert(recordType);
  EXPECT_TRUE(list.contains(TypeInfo::forType(ValueEnum::Double, 1)));
  // An entry matches only when type, quantity id and uid all agree. Changing any one of them, or
  // leaving out the uid of the record entry, misses.
  EXPECT_FALSE(list.contains(TypeInfo::forType(ValueEnum::Double, 2)));
  EXPECT_FALSE(list.contains(TypeInfo::forType(ValueEnum::Float, 1)));
  EXPECT_TRUE(list.contains(TypeInfo::forClass(0x2002F, ValueEnum::Array)));
  EXPECT_FALSE(list.contains(TypeInfo::forClass(0x20030, ValueEnum::Array)));
  EXPECT_FALSE(list.contains(TypeInfo::forType(ValueEnum::Array)));
}

TEST(TypeInfoList, CopiesAreIndependentAfterAChange) {
  TypeInfoList original(intType);
  TypeInfoList copy(original);
  copy.insert(lengthType);
  EXPECT_EQ(original.size(), 1u);
  EXPECT_EQ(copy.size(), 2u);

  TypeInfoList cleared = original;
  cleared.clear();
  EXPECT_TRUE(cleared.isEmpty());
  EXPECT_EQ(original.size(), 1u);

  SmartPointer<Array> stored = copy.toArray();
  // Reading into a copy of original must leave original itself with its single int entry.
  TypeInfoList read = original;
  read.read(*stored, false);
  EXPECT_EQ(read.size(), 2u);
  EXPECT_EQ(original.size(), 1u);
  EXPECT_TRUE(original.contains(intType));
}

TEST(TypeInfoList, StoredFormRoundTrip) {
  TypeInfoList list(lengthType);
  list.insert(recordType);
  SmartPointer<Array> stored = list.toArray();
  ASSERT_EQ(stored->size(), 2u);
  // Entries are stored unnamed, one sub-array each, with the type, quantityId and uid fields that
  // TypeInfo::writeTo writes.
  EXPECT_FALSE(stored->hasId(0));
  const SmartPointer<Array> first = stored->getArray(0);
  EXPECT_EQ(first->getInt(u"type"), ValueEnum::Double);
  EXPECT_EQ(first->getType(u"quantityId"), ValueEnum::Short);
  EXPECT_EQ(first->getShort(1), 1);
  EXPECT_EQ(first->getInt(u"uid"), 0);
  EXPECT_EQ(stored->getArray(1)->getInt(u"uid"), 0x2002F);

  TypeInfoList read(intType);
  // With true the earlier int entry is gone, so the result holds only the stored entries, in
  // stored order.
  read.read(*stored, true);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.at(0), lengthType);
  EXPECT_EQ(read.at(1), recordType);
}

}  // namespace
}  // namespace zor::base
