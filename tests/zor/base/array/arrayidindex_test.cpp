#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayidindex.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/basicvalues.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

// What an array must answer by identifier: the element entered first among those that carry it. The
// model keeps, per position, the identifier and the order in which it was entered.
struct Model {
  struct Slot {
    std::optional<WString> id;
    std::uint64_t entered = 0;
    std::int32_t value = 0;
  };
  std::vector<Slot> slots;
  std::uint64_t entries = 0;

  // The position that the array must answer for `id`; -1 for none.
  std::int64_t positionOf(const WString& id) const {
    std::int64_t found = -1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (slots[i].id != id) continue;
      if (found < 0 || slots[i].entered < slots[static_cast<std::size_t>(found)].entered)
        found = static_cast<std::int64_t>(i);
    }
    return found;
  }
};

WString name(std::uint32_t number) { return u"id" + StringConverter::toWString(number); }

// Random additions, insertions, removals, renamings and elements turned into nodes, each checked
// against the model for every identifier in use: the array must find the same element whether it looks
// its identifiers up in its index (more than a handful of elements) or looks through its elements.
void checkAgainstModel(bool duplicates, std::uint32_t seed, std::uint32_t steps, std::uint32_t names) {
  std::mt19937 random(seed);
  auto pick = [&](std::uint32_t bound) { return static_cast<std::uint32_t>(random() % bound); };
  Array array;
  if (duplicates) array.allowDuplicateIds();
  Model model;
  std::int32_t next = 0;
  for (std::uint32_t step = 0; step < steps; ++step) {
    const std::uint32_t size = array.size();
    const std::uint32_t operation = pick(size < 4 ? 2 : 10);
    const WString id = name(pick(names));
    const bool taken = model.positionOf(id) >= 0;
    if (operation <= 3) {
      // Add at the end (without identifier now and then), or insert before a position.
      const bool withId = pick(8) != 0;
      if (withId && taken && !duplicates) continue;
      const std::uint32_t position = operation == 1 && size > 0 ? pick(size) : size;
      const std::int32_t value = next++;
      if (position == size) {
        if (withId) {
          array.addInt(id, value, undefinedIid);
        } else {
          array.addInt(value, undefinedIid);
        }
      } else if (withId) {
        array.insert(position, id, std::make_unique<Int>(value), undefinedIid);
      } else {
        array.insert(position, std::make_unique<Int>(value), undefinedIid);
      }
      Model::Slot slot{withId ? std::optional<WString>(id) : std::nullopt, withId ? model.entries++ : 0, value};
      model.slots.insert(model.slots.begin() + position, slot);
    } else if (operation <= 5) {
      const std::uint32_t position = pick(size);
      array.remove(position, undefinedIid);
      model.slots.erase(model.slots.begin() + position);
    } else if (operation <= 7) {
      // A renamed element is entered again: it comes after the others with its new identifier.
      const std::uint32_t position = pick(size);
      Model::Slot& slot = model.slots[position];
      if (slot.id == id || (taken && !duplicates)) continue;
      if (slot.id) {
        array.setId(*slot.id, id, undefinedIid);
        // setId by identifier renames the element that the identifier finds.
        Model::Slot& renamed = model.slots[static_cast<std::size_t>(model.positionOf(*slot.id))];
        renamed.id = id;
        renamed.entered = model.entries++;
      } else {
        continue;
      }
    } else {
      // A path that ends at a plain element turns it into a node in its place.
      const std::uint32_t position = pick(size);
      SharedWStringList path;
      path.append(StringConverter::indexToWString(position));
      ASSERT_NE(array.resolvePath(path), nullptr);
      ASSERT_TRUE(array.getLink(position) != nullptr);
    }
    ASSERT_EQ(array.size(), model.slots.size());
    for (std::uint32_t n = 0; n < names; ++n) {
      const std::int64_t expected = model.positionOf(name(n));
      ASSERT_EQ(array.contains(name(n)), expected >= 0) << "step " << step << ", identifier " << n;
      if (expected < 0) continue;
      ASSERT_EQ(array.getIndex(name(n)), static_cast<std::uint32_t>(expected)) << "step " << step << ", identifier " << n;
      ASSERT_EQ(array.getInt(name(n)), model.slots[static_cast<std::size_t>(expected)].value);
    }
  }
}

TEST(ArrayIdIndex, UniqueIdentifiersAreFoundThroughGrowthRemovalsRenamingsAndNodes) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) checkAgainstModel(false, seed, 1200, 150);
}

TEST(ArrayIdIndex, AmongEqualIdentifiersTheOneEnteredFirstIsFound) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) checkAgainstModel(true, seed, 1500, 12);
}

TEST(ArrayIdIndex, SmallArraysAreLookedThroughAndGrowIntoTheIndex) {
  // Few elements, so that the array crosses the size at which it starts to index, in both directions.
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    checkAgainstModel(false, seed, 300, 10);
    checkAgainstModel(true, seed, 300, 4);
  }
}

TEST(ArrayIdIndex, EmptyIdentifierIsAnIdentifierOfItsOwn) {
  Array array;
  for (std::int32_t i = 0; i < 20; ++i) array.addInt(i, undefinedIid);
  array.addInt(u"", 100, undefinedIid);
  EXPECT_TRUE(array.contains(u""));
  EXPECT_EQ(array.getIndex(u""), 20u);
  EXPECT_FALSE(array.hasId(0));
  EXPECT_TRUE(array.hasId(20));
}

}  // namespace
}  // namespace zor::base
