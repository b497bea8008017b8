/*
 * Checks Cache: a fixed-capacity map that evicts its least recently used entry once it is full,
 * and deletes an evicted or replaced value only when that value was inserted as owned. It also
 * checks that a capacity below two is refused. Each Tracked value writes its name into the
 * fixture's deleted_ set from its destructor, so the set shows which values the cache deleted and
 * when. The hits and misses counters are checked against the sequence of find calls.
 */
#include "zor/base/memory/cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/raised.h"
#include "zor/base/records.h"

namespace zor::base {
namespace {

// A value that records its own deletion.
struct Tracked {
  // Holds a reference to the fixture's set, so a Tracked must not outlive the CacheTest that made
  // it.
  Tracked(std::set<std::string>& deleted, std::string name) : deleted(deleted), name(std::move(name)) {}
  ~Tracked() { deleted.insert(name); }
  std::set<std::string>& deleted;
  std::string name;
};

class CacheTest : public ::testing::Test {
 protected:
  // Returns a heap value for insertion as owned; once inserted, only the cache deletes it.
  Tracked* make(const std::string& name) { return new Tracked(deleted_, name); }
  std::set<std::string> deleted_;
};

TEST_F(CacheTest, EvictsTheLeastRecentlyUsedEntryAndDeletesItWhenOwned) {
  Cache<int, Tracked> cache(2);
  cache.insert(1, make("one"), true);
  cache.insert(2, make("two"), true);
  // The lookup refreshes key 1. This is what makes 2, and not 1, the eviction victim when 3
  // arrives.
  ASSERT_NE(cache.find(1), nullptr);  // 2 is now the least recently used
  cache.insert(3, make("three"), true);
  EXPECT_EQ(cache.find(2), nullptr);
  EXPECT_EQ(cache.find(1)->name, "one");
  EXPECT_EQ(cache.find(3)->name, "three");
  EXPECT_EQ(deleted_, (std::set<std::string>{"two"}));
  EXPECT_EQ(cache.size(), 2u);
  // Finds on 1, 1 and 3 hit, and the find on 2 misses, giving 3 hits and 1 miss.
  EXPECT_EQ(cache.hits(), 3u);
  EXPECT_EQ(cache.misses(), 1u);
}

TEST_F(CacheTest, BorrowedValuesAreNeverDeleted) {
  Tracked borrowed(deleted_, "borrowed");
  {
    Cache<int, Tracked> cache(2);
    cache.insert(1, &borrowed, false);
    cache.insert(2, make("two"), true);
    // At capacity 2, key 1 is the least recent here. Because it was inserted as borrowed, evicting
    // it deletes nothing.
    cache.insert(3, make("three"), true);  // evicts the borrowed value
    EXPECT_TRUE(deleted_.empty());
    // The cache now holds 2 and 3, so this evicts 2 and deletes "two". When the cache is destroyed
    // it deletes "three" but leaves the borrowed value alone.
    cache.insert(4, &borrowed, false);
  }
  EXPECT_EQ(deleted_, (std::set<std::string>{"two", "three"}));
}

TEST_F(CacheTest, AnExistingKeyTakesTheNewValueAndBecomesTheMostRecent) {
  Cache<int, Tracked> cache(2);
  cache.insert(1, make("old"), true);
  cache.insert(2, make("two"), true);
  // Replacing key 1 deletes the owned old value right away. Key 1 becomes most recent, so the
  // order is 2 then 1.
  cache.insert(1, make("new"), true);
  EXPECT_EQ(deleted_, (std::set<std::string>{"old"}));
  cache.insert(3, make("three"), true);  // 2 is the least recent now
  EXPECT_EQ(cache.find(1)->name, "new");
  EXPECT_EQ(cache.find(2), nullptr);
}

TEST_F(CacheTest, RefusesACapacityBelowTwo) {
  for (std::size_t capacity : {0u, 1u}) {
    // Both 0 and 1 must raise InvalidArgument from the constructor.
    auto exception = test::raised([&] { Cache<int, Tracked> cache(capacity); });
    ASSERT_TRUE(exception.has_value());
    EXPECT_EQ(exception->getReason(), &MSG_InvalidArgument);
    EXPECT_EQ(exception->getReasonText(), u"Invalid argument.");
  }
}

}  // namespace
}  // namespace zor::base
