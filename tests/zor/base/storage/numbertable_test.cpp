/*
 * Tests NumberTable, which maps integer or pointer keys to 32-bit values. Random inserts, erasures
 * and look-ups are checked step by step against a std::map model. Calling table(key, value)
 * inserts only when the key is absent and returns the stored value, matching map::emplace. A
 * separate case checks that the returned value is a reference that can be assigned.
 */
#include "zor/base/storage/numbertable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace zor::base {
namespace {

// Random entries, look-ups and removals against a map, with keys drawn from a small range (so that
// they collide and removals move entries back) and the extremes 0 and the largest key.
template <class Key, class MakeKey>
void checkAgainstMap(std::uint32_t seed, MakeKey makeKey) {
  // Fixed seeds make every run replay the same sequence, so a failing step number can be
  // reproduced.
  std::mt19937 random(seed);
  NumberTable<Key> table;
  std::map<Key, std::uint32_t> model;
  for (std::uint32_t step = 0; step < 20000; ++step) {
    const Key key = makeKey(random);
    switch (random() % 3) {
      case 0: {
        const std::uint32_t value = static_cast<std::uint32_t>(random());
        // If the key is present, the old value comes back and value is ignored; emplace's result
        // in the model behaves the same.
        const std::uint32_t stored = table(key, value);
        const auto [at, made] = model.emplace(key, value);
        ASSERT_EQ(stored, at->second) << "step " << step;
        break;
      }
      case 1:
        table.erase(key);
        model.erase(key);
        break;
      default: {
        const std::uint32_t* found = table.find(key);
        const auto at = model.find(key);
        ASSERT_EQ(found != nullptr, at != model.end()) << "step " << step;
        if (found != nullptr) {
          ASSERT_EQ(*found, at->second);
        }
      }
    }
    // Checking the size after every step catches an erase of an absent key that changes the count.
    ASSERT_EQ(table.size(), model.size());
  }
  for (const auto& [key, value] : model) {
    const std::uint32_t* found = table.find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
  }
  // After clear, none of the keys the model still holds may be found.
  table.clear();
  EXPECT_TRUE(table.empty());
  for (const auto& entry : model) EXPECT_EQ(table.find(entry.first), nullptr);
}

TEST(NumberTable, NumbersAreFoundThroughGrowthAndRemovals) {
  for (std::uint32_t seed = 1; seed <= 3; ++seed) {
    checkAgainstMap<std::uint32_t>(seed, [](std::mt19937& random) -> std::uint32_t {
      // Draws lie in 0..1199. Draw 0 becomes the largest key and draw 1 becomes key 0, so both
      // extremes occur while the other keys collide often.
      const std::uint32_t draw = static_cast<std::uint32_t>(random() % 1200);
      return draw == 0 ? 0xFFFFFFFFu : draw == 1 ? 0u : draw;
    });
  }
}

TEST(NumberTable, PointersAreFoundThroughGrowthAndRemovals) {
  // The static array gives 900 distinct addresses for use as pointer keys.
  static char objects[900];
  checkAgainstMap<const char*>(7, [](std::mt19937& random) -> const char* { return objects + random() % 900; });
}

TEST(NumberTable, AValuePresentStaysWhenAskedAgain) {
  NumberTable<std::uint32_t> table;
  EXPECT_EQ(table(5, 1), 1u);
  EXPECT_EQ(table(5, 2), 1u);
  // The returned reference writes through: the stored 1 becomes 9, and the argument 0 is ignored.
  table(5, 0) = 9;
  ASSERT_NE(table.find(5), nullptr);
  EXPECT_EQ(*table.find(5), 9u);
  EXPECT_EQ(table.find(6), nullptr);
}

}  // namespace
}  // namespace zor::base
