/*
 * Tests how SimpleNameGenerator picks names that none of its registered Array containers uses.
 * Each test builds arrays whose identifiers stand for taken names and registers them with
 * addContainer or setContainer. It then asks makeUniqueName or isNameUsed. Case is ignored when
 * comparing, also beyond ASCII and beyond U+FFFF. The generator does not keep a container alive
 * once its last SmartPointer goes. Only the prefix is written, read and cloned, never the
 * containers.
 */
#include "zor/base/record/simplenamegenerator.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/event/event.h"

namespace zor::base {
namespace {

// Only the identifiers of the returned array matter: each id becomes an int entry valued 0, added
// with noNotification so nothing is announced while the fixture is built.
SmartPointer<Array> arrayNamed(std::vector<WString> ids) {
  SmartPointer<Array> array(new Array());
  for (const WString& id : ids) array->addInt(id, 0, noNotification);
  return array;
}

// One row of the table: used fills the container, prefix and proposal go to the generator, mode is
// passed to makeUniqueName and expected is its answer; what labels the row in a failure trace.
struct NameCase {
  const char* what;
  std::vector<WString> used;
  WString prefix;
  WString proposal;
  std::int32_t mode;
  WString expected;
};

TEST(SimpleNameGenerator, MakesNamesThatNoContainerUsesWithoutRegardToCase) {
  // Worked rows: "Point" with nothing taken becomes "Point 1"; with "point 1" taken, 1 counts as
  // used despite the case, so 2 follows. A trailing number too big for 32 bits is treated as text,
  // so " 1" is appended, while 4294967295 is kept as a number. The prefix is used only for an
  // empty or digits-only proposal, and no blank goes between it and the number. In these rows
  // modes 1 and 3 give the empty string.
  const std::vector<NameCase> cases = {
      {"text gets a blank and 1", {}, u"", u"Point", 2, u"Point 1"},
      {"other case counts as used", {u"point 1"}, u"", u"Point", 2, u"Point 2"},
      {"letters beyond ASCII too", {u"\u00c4PFEL 1"}, u"", u"\u00e4pfel", 2, u"\u00e4pfel 2"},
      {"beyond U+FFFF case counts", {u"\U00010400 1"}, u"", u"\U00010428", 2, u"\U00010428 1"},
      {"own number kept", {}, u"", u"Point 7", 2, u"Point 7"},
      {"own number taken", {u"Point 7", u"POINT 8"}, u"", u"Point 7", 2, u"Point 9"},
      {"mode 0 restarts", {}, u"", u"Point 7", 0, u"Point 1"},
      {"number without blank stays so", {}, u"", u"Item12", 2, u"Item12"},
      {"trailing blank not doubled", {}, u"", u"Point ", 2, u"Point 1"},
      {"empty proposal takes the prefix", {}, u"Item", u"", 2, u"Item1"},
      {"digits only take the prefix", {}, u"Item", u"12", 2, u"Item12"},
      {"prefix gets no blank", {u"item1"}, u"Item", u"", 2, u"Item2"},
      {"no prefix, no text", {}, u"", u"", 2, u"1"},
      {"too big for 32 bits", {}, u"", u"Point 4294967296", 2, u"Point 4294967296 1"},
      {"largest 32-bit number", {}, u"", u"P4294967295", 2, u"P4294967295"},
      {"mode 1 gives nothing", {}, u"", u"Point", 1, u""},
      {"mode 3 gives nothing", {}, u"", u"Point", 3, u""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh generator per row, so no prefix or container from one row reaches the next.
    SimpleNameGenerator generator;
    generator.setPrefix(c.prefix);
    SmartPointer<Array> names = arrayNamed(c.used);
    generator.addContainer(names);
    EXPECT_EQ(generator.makeUniqueName(c.proposal, c.mode), c.expected);
  }
}

TEST(SimpleNameGenerator, AsksEveryContainerAndForgetsDestroyedOnes) {
  SimpleNameGenerator generator;
  SmartPointer<Array> first = arrayNamed({u"A 1"});
  SmartPointer<Array> second = arrayNamed({u"a 2"});
  generator.addContainer(first);
  generator.addContainer(second);
  // "a 2" in the second container matches "A 2" without regard to case, so 1 and 2 are both taken
  // and 3 is the first free number.
  EXPECT_EQ(generator.makeUniqueName(u"A", 2), u"A 3");

  // Releasing the only reference destroys the second array; the generator then no longer counts "A
  // 2", so it must not hold the container alive.
  second.release();
  EXPECT_FALSE(generator.isNameUsed(u"A 2", false));
  EXPECT_EQ(generator.makeUniqueName(u"A", 2), u"A 2");

  // setContainer replaces the list.
  SmartPointer<Array> third = arrayNamed({u"B 1"});
  generator.setContainer(third);
  EXPECT_FALSE(generator.isNameUsed(u"A 1", false));
  EXPECT_TRUE(generator.isNameUsed(u"b 1", false));
}

// With true the test is the array's own identifier lookup, which matches only the exact case; with
// false the generator compares without regard to case.
TEST(SimpleNameGenerator, LookupByIdentifierIsTheArraysOwnTest) {
  SimpleNameGenerator generator;
  SmartPointer<Array> names = arrayNamed({u"Item"});
  generator.addContainer(names);
  EXPECT_TRUE(generator.isNameUsed(u"Item", true));
  EXPECT_FALSE(generator.isNameUsed(u"item", true));
  EXPECT_TRUE(generator.isNameUsed(u"item", false));
}

TEST(SimpleNameGenerator, StoresThePrefixAndClonesWithoutContainers) {
  SimpleNameGenerator generator;
  generator.setPrefix(u"Item");
  SmartPointer<Array> names = arrayNamed({u"Item1"});
  generator.addContainer(names);

  Array stored;
  // Only the prefix is written, as the single entry "Prefix"; the registered containers are not
  // stored.
  generator.write(stored);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.getWString(u"Prefix"), u"Item");

  SimpleNameGenerator read;
  read.read(stored, true);
  EXPECT_EQ(read.getPrefix(), u"Item");

  // The clone carries the prefix but no containers, so "Item1" is free for the copy, while the
  // original still sees "Item1" in names and moves on to "Item2".
  SmartPointer<Storable> copy = generator.clone();
  auto* copied = dynamic_cast<SimpleNameGenerator*>(copy.getBody());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getPrefix(), u"Item");
  EXPECT_EQ(copied->makeUniqueName(u"", 2), u"Item1");
  EXPECT_EQ(generator.makeUniqueName(u"", 2), u"Item2");

  // "Prefix" is required.
  Array empty;
  // test::raised runs the call, catches the Exception and hands it back, so the reason number of
  // the missing entry can be checked.
  std::optional<Exception> missing = test::raised([&] { read.read(empty, false); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(missing->getReason()->number, 42);
}

}  // namespace
}  // namespace zor::base
