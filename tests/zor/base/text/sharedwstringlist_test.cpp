/*
 * Tests SharedWStringList, a list of strings that splits a text at a separator and joins it back.
 * Separators inside items are marked with an escape character, and copies share one body until a
 * change detaches the changed copy. The tests cover the edge cases of splitting, escaping on join
 * and round trips, and ordering by case-insensitive item comparison with the separator as a
 * tie-breaker. They also cover exact prefix checks, the mutators, and copy-on-write under
 * assignment and on several threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using Items = std::vector<WString>;

// Reads every item by index into a vector for comparison.
Items itemsOf(const SharedWStringList& list) {
  Items items;
  for (std::size_t i = 0; i < list.size(); ++i) items.push_back(list.item(i));
  return items;
}

// Splitting an empty text yields one empty item (see Split), so the list is cleared before each
// item is appended whole, without splitting.
SharedWStringList listOf(const Items& items, const WString& separator = u".") {
  SharedWStringList list(WString(), separator);
  list.clear();
  for (const WString& item : items) list.append(item);
  return list;
}

// e is the escape: in a text it stands for the separator inside an item, so a, e, b.c splits into
// a.b and c. Each row is checked through both the constructor and the static split.
TEST(SharedWStringList, Split) {
  const WString e(1, u'\uE001');
  struct Row {
    WString text;
    WString separator;
    Items items;
  };
  const Row rows[] = {
      {u"base.LogMessageBox", u".", {u"base", u"LogMessageBox"}},
      {u"", u".", {u""}},
      {u"a.", u".", {u"a", u""}},
      {u".a", u".", {u"", u"a"}},
      {u".", u".", {u"", u""}},
      {u"a..b", u".", {u"a", u"", u"b"}},
      {u"abc", u".", {u"abc"}},
      {u"a" + e + u"b.c", u".", {u"a.b", u"c"}},
      {u"c.a" + e + u"b", u".", {u"c", u"a.b"}},
      {u"a::b::c", u"::", {u"a", u"b", u"c"}},
      {u"a:b::c:", u"::", {u"a:b", u"c:"}},
      {u"a::", u"::", {u"a", u""}},
      // The search goes on after a failed partial match, so the overlapping separator is missed.
      {u"aaab", u"aab", {u"aaab"}},
      {u"xaabaab", u"aab", {u"x", u"", u""}},
      // An empty separator keeps the whole text.
      {u"a.b", u"", {u"a.b"}},
      {u"", u"", {u""}},
  };
  for (const Row& row : rows) {
    // Converts to narrow text only for the trace message.
    SCOPED_TRACE(StringConverter::toString(row.text) + " / " + StringConverter::toString(row.separator));
    EXPECT_EQ(itemsOf(SharedWStringList(row.text, row.separator)), row.items);
    Items direct;
    for (const WString& item : SharedWStringList::split(row.text, row.separator)) direct.push_back(item);
    EXPECT_EQ(direct, row.items);
  }
}

TEST(SharedWStringList, EscapeOnlyUndoneInTheStepThatSawIt) {
  // A failed partial match starts a new step and forgets the escape seen before it.
  const WString e(1, u'\uE001');
  // In the second text the escape is turned back into the separator. In the first, the failed
  // partial match at ":c" comes in between, so the escape stays in the item as it is.
  EXPECT_EQ(itemsOf(SharedWStringList(u"a" + e + u"b:c::d", u"::")), (Items{u"a" + e + u"b:c", u"d"}));
  EXPECT_EQ(itemsOf(SharedWStringList(u"a" + e + u"b::d", u"::")), (Items{u"a::b", u"d"}));
}

TEST(SharedWStringList, JoinEscapesTheSeparator) {
  const WString e(1, u'\uE001');
  struct Row {
    Items items;
    WString separator;
    WString joined;
  };
  // An empty list and a list of one empty item both join to the empty text, and splitting that
  // text gives the one empty item. An empty separator joins items directly and escapes nothing.
  const Row rows[] = {
      {{}, u".", u""},
      {{u""}, u".", u""},
      {{u"base", u"LogMessageBox"}, u".", u"base.LogMessageBox"},
      {{u"a.b"}, u".", u"a" + e + u"b"},
      {{u"x", u"a.b.c", u""}, u".", u"x.a" + e + u"b" + e + u"c."},
      {{u"a::b", u"c"}, u"::", u"a" + e + u"b::c"},
      {{u"a", u"b"}, u"", u"ab"},
  };
  for (const Row& row : rows) {
    SharedWStringList list = listOf(row.items, row.separator);
    EXPECT_EQ(list.join(), row.joined);
  }
}

// Items that hold the separator, and empty items at either end, must come back the same after join
// and split with ".".
TEST(SharedWStringList, JoinAndSplitRoundTrip) {
  const Items samples[] = {{u"base", u"LogMessageBox"}, {u"a.b"}, {u"", u"x", u""}, {u"a.b", u"c.d", u"[3]"}};
  for (const Items& items : samples) {
    SharedWStringList list = listOf(items);
    EXPECT_EQ(itemsOf(SharedWStringList(list.join(), u".")), items);
  }
}

// Items compare without regard to case, and a shorter list that is a prefix of the other sorts
// first. Once the first items are equal, the separator decides before the later items: {a, z} with
// "." sorts before {a, a} with "/". Two empty lists are equal whatever their separators.
TEST(SharedWStringList, Compare) {
  struct Row {
    SharedWStringList a;
    SharedWStringList b;
    int sign;
  };
  const Row rows[] = {
      {listOf({u"A", u"b"}), listOf({u"a", u"B"}), 0},
      {listOf({u"a"}), listOf({u"a", u"b"}), -1},
      {listOf({u"a", u"b"}), listOf({u"a"}), 1},
      {listOf({u"a", u"c"}), listOf({u"A", u"b"}), 1},
      {listOf({u"a", u"B"}), listOf({u"a", u"c"}), -1},
      {listOf({}), listOf({}), 0},
      {listOf({}), listOf({u""}), -1},
      // Separators break a tie only once the first items are equal.
      {listOf({u"a", u"z"}, u"."), listOf({u"a", u"a"}, u"/"), -1},
      {listOf({u"a"}, u"/"), listOf({u"a"}, u"."), 1},
      {listOf({u"b"}, u"."), listOf({u"a"}, u"/"), 1},
      {listOf({}, u"/"), listOf({}, u"."), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(StringConverter::toString(row.a.join()) + " <> " + StringConverter::toString(row.b.join()));
    int result = row.a.compare(row.b);
    // Only the sign of compare is fixed, and operator< and operator!= must agree with it.
    EXPECT_EQ(result > 0 ? 1 : result < 0 ? -1 : 0, row.sign);
    EXPECT_EQ(row.a < row.b, row.sign < 0);
    EXPECT_EQ(row.a != row.b, row.sign != 0);
  }
  // The item comparison's own result is passed on.
  EXPECT_EQ(listOf({u"a", u"x"}).compare(listOf({u"a", u"Y"})), StringConverter::compare(u"x", u"Y", false));
}

// startsWith compares whole items exactly, case included, so "ab" does not start with "a". Every
// list starts with the empty list.
TEST(SharedWStringList, StartsWithIsExact) {
  struct Row {
    SharedWStringList list;
    SharedWStringList prefix;
    bool result;
  };
  const Row rows[] = {
      {listOf({u"a", u"b"}), listOf({u"a"}), true},
      {listOf({u"a", u"b"}), listOf({u"A"}), false},
      {listOf({u"a", u"b"}), listOf({u"a", u"b"}), true},
      {listOf({u"a", u"b"}), listOf({u"a", u"b", u"c"}), false},
      {listOf({u"a", u"b"}), listOf({}), true},
      {listOf({}), listOf({}), true},
      {listOf({u"ab"}), listOf({u"a"}), false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.list.startsWith(row.prefix), row.result);
}

// A default list is empty and unique, and its separator is "." as the join shows.
TEST(SharedWStringList, ConstructionAndDefaults) {
  SharedWStringList empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(empty.isUnique());
  empty.append(u"a.b");
  empty.append(u"c");
  EXPECT_EQ(empty.join(), u"a\uE001b.c");  // the default separator is "."
  // Without a separator the text stays one item.
  SharedWStringList whole(u"a.b");
  EXPECT_EQ(itemsOf(whole), (Items{u"a.b"}));
}

// appendList takes items, not text, so the items of a "/" list join with ".". appendList(list)
// reads from the list it grows, going from 6 items to 12. removeLast with a count above the size
// empties the list instead of failing.
TEST(SharedWStringList, Mutators) {
  SharedWStringList list(u"b.c", u".");
  list.prepend(u"a");
  list.append(u"d");
  EXPECT_EQ(itemsOf(list), (Items{u"a", u"b", u"c", u"d"}));
  list.appendList(SharedWStringList(u"e/f", u"/"));
  EXPECT_EQ(list.join(), u"a.b.c.d.e.f");
  list.appendList(list);
  EXPECT_EQ(list.size(), 12u);
  list.removeLast(6);
  EXPECT_EQ(list.join(), u"a.b.c.d.e.f");
  list.removeLast(2);
  EXPECT_EQ(list.join(), u"a.b.c.d");
  EXPECT_EQ(list.takeLast(), u"d");
  EXPECT_EQ(list.join(), u"a.b.c");
  list.removeLast(10);
  EXPECT_TRUE(list.isEmpty());
  list.append(u"x");
  list.clear();
  EXPECT_TRUE(list.isEmpty());
}

TEST(SharedWStringList, CopiesShareUntilOneChanges) {
  SharedWStringList original(u"a.b.c", u".");
  SharedWStringList copy(original);
  EXPECT_FALSE(original.isUnique());
  EXPECT_FALSE(copy.isUnique());
  // Equal item addresses show that one body holds the strings of both copies.
  EXPECT_EQ(&copy.item(0), &original.item(0));  // one body

  // takeLast on a shared copy detaches it, so both end up unique and the original keeps c.
  EXPECT_EQ(copy.takeLast(), u"c");
  EXPECT_TRUE(copy.isUnique());
  EXPECT_TRUE(original.isUnique());
  EXPECT_EQ(original.join(), u"a.b.c");
  EXPECT_EQ(copy.join(), u"a.b");

  struct Change {
    const char* name;
    void (*apply)(SharedWStringList&);
  };
  // Each mutator is applied to a copy that shares its body with original and third. Only that copy
  // detaches, and original stays shared with third.
  const Change changes[] = {
      {"append", [](SharedWStringList& l) { l.append(u"z"); }},
      {"prepend", [](SharedWStringList& l) { l.prepend(u"z"); }},
      {"appendList", [](SharedWStringList& l) { l.appendList(SharedWStringList(u"y.z", u".")); }},
      {"removeLast", [](SharedWStringList& l) { l.removeLast(1); }},
      {"clear", [](SharedWStringList& l) { l.clear(); }},
      {"takeLast", [](SharedWStringList& l) { l.takeLast(); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    SharedWStringList shared = original;
    SharedWStringList third;
    // Assignment rather than copy construction, so both ways of sharing are covered.
    third = shared;
    change.apply(shared);
    EXPECT_EQ(original.join(), u"a.b.c");
    EXPECT_EQ(third.join(), u"a.b.c");
    EXPECT_NE(shared.join(), u"a.b.c");
    EXPECT_TRUE(shared.isUnique());
    EXPECT_FALSE(original.isUnique());  // still shared with `third`
  }
}

TEST(SharedWStringList, AssignmentSharesTheBodyAndSeparator) {
  SharedWStringList a(u"x/y", u"/");
  SharedWStringList b;
  b = a;
  EXPECT_EQ(&b.item(0), &a.item(0));
  EXPECT_EQ(b.join(), u"x/y");
  const SharedWStringList& self = b;
  // Self-assignment through a reference must leave the list intact.
  b = self;
  EXPECT_EQ(b.join(), u"x/y");
  EXPECT_FALSE(a.isUnique());
}

// Eight threads each copy the same const list 200 times and append their own digit, so that many
// copies of one body are made and detached at the same time. Each final result must end with its
// thread's digit, and the original must stay unchanged.
TEST(SharedWStringList, CopiesChangedOnSeveralThreads) {
  const SharedWStringList original(u"a.b.c", u".");
  constexpr int threads = 8;
  std::vector<std::thread> workers;
  std::vector<WString> results(threads);
  for (int t = 0; t < threads; ++t) {
    // t is captured by value so that each thread appends its own digit, and each thread writes
    // only its own result slot.
    workers.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        SharedWStringList mine = original;
        mine.append(WString(1, static_cast<char16_t>(u'0' + t)));
        results[t] = mine.join();
      }
    });
  }
  // Joins every worker before the results are read.
  for (auto& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t)
    EXPECT_EQ(results[t], u"a.b.c." + WString(1, static_cast<char16_t>(u'0' + t)));
  EXPECT_EQ(original.join(), u"a.b.c");
}

}  // namespace
}  // namespace zor::base
