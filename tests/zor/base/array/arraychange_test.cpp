/*
 * Tests ArrayChange on its own, with no array involved. It checks the class identity and the
 * default fields of a new change, and the name table for change kinds. It checks the exact
 * one-line text that dump writes for many constructor forms. It also checks that a deep copy or a
 * copy-constructed change can have its index, identifiers and path altered without touching the
 * source. Changes are built directly and read back through their getters or through dumpOf.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zor/base/array/arraychange.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/codec/wstringwriter.h"

namespace zor::base {
namespace {

// Shared sender and originator; their dumped forms Iid(3.7) and Iid(0.12) appear word for word in
// the expected texts below.
const Iid sender(3, 7);
const Iid originator(0, 12);

// Renders an event's dump into a wide string, so the tests can compare whole lines of text.
WString dumpOf(const Event& event) {
  WStringWriter writer;
  event.dump(writer);
  return writer.toWString();
}

// A change built from only a kind, a sender and an originator has no index (-1 for both), no
// identifiers and no adjustment request. isKindOf accepts its own class id and the three other ids
// listed.
TEST(ArrayChange, Identity) {
  ArrayChange change(ArrayChange::Add, sender, originator);
  EXPECT_EQ(change.getClassId(), 0x2002Bu);
  EXPECT_EQ(change.getClassName(), u"ArrayChange");
  EXPECT_TRUE(change.isKindOf(0x2002B));
  EXPECT_TRUE(change.isKindOf(0x20033));
  EXPECT_TRUE(change.isKindOf(0x2002C));
  EXPECT_TRUE(change.isKindOf(0x20001));
  EXPECT_EQ(change.getIndex1(), -1);
  EXPECT_EQ(change.getIndex2(), -1);
  EXPECT_EQ(change.getId1(), nullptr);
  EXPECT_EQ(change.getId2(), nullptr);
  EXPECT_FALSE(change.needsAdjustment());
  EXPECT_EQ(change.getSender(), sender);
  EXPECT_EQ(change.getOriginator(), originator);
}

TEST(ArrayChange, KindNames) {
  const char16_t* names[] = {u"General", u"Add",  u"Insert", u"Value", u"Quantity", u"Remove",
                             u"Type",    u"Swap", u"Id",     u"TypeConversionMode", u"Size", u"Clear",
                             u"Update",  u"Link", u"Unlink", u"Current", u"Flags"};
  // kindName maps each kind from 0 through 16 to its name in this exact table order. It returns
  // null outside that range, as checked at -1 and 17.
  for (std::int32_t kind = 0; kind <= 16; ++kind) EXPECT_EQ(WString(ArrayChange::kindName(kind)), names[kind]);
  EXPECT_EQ(ArrayChange::kindName(-1), nullptr);
  EXPECT_EQ(ArrayChange::kindName(17), nullptr);
}

// Each row makes a change and gives its exact dump. An undefined sender or originator, an index of
// -1, a null identifier and a change that needs no adjustment each leave their field out of the
// text. A kind without a name is written as its number.
TEST(ArrayChange, Dumps) {
  const WString a = u"a";
  const WString b = u"b";
  struct Row {
    std::function<ArrayChange*()> make;
    const char16_t* text;
  };
  const Row rows[] = {
      {[] { return new ArrayChange(ArrayChange::Size, undefinedIid, undefinedIid); },
       u"ArrayChange, Subject = Size, CompositeNotification"},
      {[&] { return new ArrayChange(ArrayChange::Add, sender, 0, &a, originator); },
       u"ArrayChange, Subject = Add, Index1 = 0, Id1 = L\"a\", CompositeNotification, Sender = Iid(3.7), "
       u"Originator = Iid(0.12)"},
      {[&] { return new ArrayChange(ArrayChange::Id, sender, 4, &a, &b, undefinedIid); },
       u"ArrayChange, Subject = Id, Index1 = 4, Id1 = L\"a\", Id2 = L\"b\", CompositeNotification, Sender = Iid(3.7)"},
      {[&] { return new ArrayChange(ArrayChange::Id, sender, 4, nullptr, &b, undefinedIid); },
       u"ArrayChange, Subject = Id, Index1 = 4, Id2 = L\"b\", CompositeNotification, Sender = Iid(3.7)"},
      {[&] { return new ArrayChange(ArrayChange::Value, sender, originator, true); },
       u"ArrayChange, Subject = Value, *** NEEDS ADJUSTMENT ***, CompositeNotification, Sender = Iid(3.7), "
       u"Originator = Iid(0.12)"},
      {[&] { return new ArrayChange(17, undefinedIid, -1, nullptr, undefinedIid); },
       u"ArrayChange, Subject = 17, CompositeNotification"},
      {[&] { return new ArrayChange(-5, undefinedIid, 2, nullptr, undefinedIid); },
       u"ArrayChange, Subject = -5, Index1 = 2, CompositeNotification"},
      {[&] {
         // Path components are added innermost first, so adding "[1]" and then "in" joins to
         // "in.[1]".
         auto* change = new ArrayChange(ArrayChange::Remove, undefinedIid, 1, nullptr, undefinedIid);
         change->addPathComponent(u"[1]");
         change->addPathComponent(u"in");
         return change;
       },
       u"ArrayChange, Subject = Remove, Index1 = 1, CompositeNotification, Path = L\"in.[1]\""},
  };
  for (const Row& row : rows) {
    // The smart pointer takes ownership of the change that the row's factory allocated.
    SmartPointer<ArrayChange> change(row.make());
    EXPECT_EQ(dumpOf(*change), row.text);
  }
}

TEST(ArrayChange, CopiesAreIndependent) {
  const WString a = u"a";
  const WString b = u"b";
  SmartPointer<ArrayChange> original(new ArrayChange(ArrayChange::Link, sender, originator, true));
  original->addPathComponent(u"x");
  // postedFlag is combined with 1 here, but the copy reports only 1, so a deep copy does not keep
  // postedFlag.
  original->setFlags(Event::postedFlag | 1);
  SmartPointer<ArrayChange> copy(original->deepCopy());
  EXPECT_EQ(copy->getKind(), ArrayChange::Link);
  EXPECT_TRUE(copy->needsAdjustment());
  EXPECT_EQ(copy->getFlags(), 1u);
  // adjust sets Index1 and Id1 and clears the copy's needs-adjustment mark.
  copy->adjust(2, &b);
  copy->addPathComponent(u"r");
  EXPECT_EQ(copy->getIndex1(), 2);
  EXPECT_EQ(*copy->getId1(), b);
  EXPECT_FALSE(copy->needsAdjustment());
  // The copy's new component goes in front of the copied "x", giving "r.x", while the original
  // keeps only "x" and still needs adjustment.
  EXPECT_EQ(copy->getPath()->join(), u"r.x");
  EXPECT_TRUE(original->needsAdjustment());
  EXPECT_EQ(original->getIndex1(), -1);
  EXPECT_EQ(original->getPath()->join(), u"x");
  // adjust with a null identifier leaves Id1 null rather than keeping the earlier "b".
  copy->adjust(3, nullptr);
  EXPECT_EQ(copy->getId1(), nullptr);

  ArrayChange named(ArrayChange::Id, sender, 0, &a, &b, originator);
  ArrayChange namedCopy(named);
  EXPECT_EQ(*namedCopy.getId1(), a);
  EXPECT_EQ(*namedCopy.getId2(), b);
  // The copy constructor gives identifiers with the same text at different addresses, so the two
  // changes do not share them.
  EXPECT_NE(namedCopy.getId1(), named.getId1());
}

}  // namespace
}  // namespace zor::base
