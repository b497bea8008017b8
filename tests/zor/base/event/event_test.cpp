/*
 * Tests the event class family: the reserved instance ids, class identity and kind checks, how
 * flags survive copying, deep copy and clone, path building in composite notifications, and the
 * text each event dumps. Most tests build events from the shared sender and originator ids and
 * check the results through accessors. Dump text is captured by writing into a WStringWriter.
 * Where a case has several variants, a table of rows drives one loop so each variant gets the same
 * checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/raised.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// Writes the event's dump into a fresh local writer and returns the whole text, so each call
// starts from empty output and can be compared in one step.
WString dumpOf(const Event& event) {
  WStringWriter writer;
  event.dump(writer);
  return writer.toWString();
}

// Shared ids used as sender and originator throughout; in dumps they appear as Iid(3.7) and
// Iid(0.12).
const Iid sender(3, 7);
const Iid originator(0, 12);

// The two reserved ids are distinct, and a default-constructed Iid equals neither of them.
TEST(Event, FixedInstanceIds) {
  EXPECT_EQ(undefinedIid, Iid(0, 0));
  EXPECT_EQ(noNotification, Iid(0, 1));
  EXPECT_NE(undefinedIid, noNotification);
  // Generated ids never hit them.
  Iid generated;
  EXPECT_NE(generated, undefinedIid);
  EXPECT_NE(generated, noNotification);
}

// Each row gives an event, its own class uid and name, and the uids it must report through
// isKindOf. The row's own uid comes first, followed by the uids of the classes above it.
TEST(Event, IdentityOfTheFamily) {
  int data = 0;
  Event event;
  Notification notification(sender, originator);
  CompositeNotification composite(sender, originator);
  ModificationEvent modification(sender, originator, 2, &data);
  ChangeEvent change(sender, originator, 4, u"a", u"b", u"c", u"d", u"e");
  CustomizableChange customizable(sender, originator, 9);
  struct Row {
    const Event* event;
    Uid uid;
    const char16_t* name;
    std::vector<Uid> kinds;
  };
  // ChangeEvent's row lists ModificationEvent's uid, and CustomizableChange's row lists
  // CompositeNotification's uid. The negative checks after the loop keep these two branches apart.
  const Row rows[] = {
      {&event, 0x20001, u"Event", {0x20001, 0x10005}},
      {&notification, 0x2002C, u"Notification", {0x2002C, 0x20001, 0x10005}},
      {&composite, 0x20033, u"CompositeNotification", {0x20033, 0x2002C, 0x20001}},
      {&modification, 0x2003E, u"ModificationEvent", {0x2003E, 0x2002C, 0x20001}},
      {&change, 0x20034, u"ChangeEvent", {0x20034, 0x2003E, 0x2002C, 0x20001, 0x10005}},
      {&customizable, 0x20041, u"CustomizableChange", {0x20041, 0x20033, 0x2002C, 0x20001}},
  };
  // SCOPED_TRACE tags any failure with the row's uid, and a failing kind is streamed in hex.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uid);
    EXPECT_EQ(row.event->getClassId(), row.uid);
    EXPECT_EQ(row.event->getClassName(), row.name);
    for (Uid kind : row.kinds) EXPECT_TRUE(row.event->isKindOf(kind)) << std::hex << kind;
  }
  EXPECT_FALSE(notification.isKindOf(0x20033));
  EXPECT_FALSE(change.isKindOf(0x20033));
  EXPECT_FALSE(customizable.isKindOf(0x2003E));
}

// Flags of 7 become 3 in the copy, so the bit dropped here is 4, and isPosted follows that bit.
// Constructors given a leading flags argument store it, and forms without one start at 0.
TEST(Event, FlagsAreCopiedWithoutThePostedBit) {
  Event event(7);
  EXPECT_EQ(event.getFlags(), 7u);
  EXPECT_TRUE(event.isPosted());
  Event copy(event);
  EXPECT_EQ(copy.getFlags(), 3u);
  EXPECT_FALSE(copy.isPosted());

  // postedFlag is combined with 2. Both deepCopy and copy construction keep only the 2.
  ChangeEvent change(Event::postedFlag | 2, sender, originator, -1, u"", u"", u"", u"", u"");
  EXPECT_TRUE(change.isPosted());
  std::unique_ptr<ChangeEvent> deep(change.deepCopy());
  EXPECT_EQ(deep->getFlags(), 2u);
  EXPECT_EQ(ChangeEvent(change).getFlags(), 2u);
  EXPECT_EQ(Notification(1, sender, originator).getFlags(), 1u);
  EXPECT_EQ(Notification(sender, originator).getFlags(), 0u);
}

// Copy construction makes a separate body with its own count of 1 and does not share or raise the
// original's count.
TEST(Event, CopyIsANewBody) {
  SmartPointer<Notification> original(new Notification(sender, originator));
  SmartPointer<Notification> copy(new Notification(*original));
  EXPECT_EQ(original->getReferenceCount(), 1u);
  EXPECT_EQ(copy->getReferenceCount(), 1u);
}

// Calling deepCopy on Event, Notification or CompositeNotification raises. All three exceptions
// report the same reason, function, class, file, line, type and origin.
TEST(Event, DeepCopyMustBeImplementedBySubclass) {
  Event event;
  Notification notification(sender, 5, originator);
  CompositeNotification composite(sender, originator);
  for (const Event* item : std::initializer_list<const Event*>{&event, &notification, &composite}) {
    // The delete makes sure nothing leaks if a copy were ever returned. The assertion below
    // expects raised to hand back the thrown exception.
    const std::optional<Exception> exception = test::raised([&] { delete item->deepCopy(); });
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->getReason(), &MSG_FunctionMustBeImplementedBySubclass);
    EXPECT_EQ(exception->getReasonText(), u"Function must be implemented by a subclass.");
    EXPECT_EQ(exception->getFunction(), &FNC_deepCopy);
    EXPECT_EQ(exception->getClass(), &CLS_Event);
    EXPECT_STREQ(exception->getFile(), "base/event");
    EXPECT_EQ(exception->getLine(), 66);
    EXPECT_EQ(exception->getType(), logtype::Error);
    EXPECT_EQ(exception->getCompany(), company::Torvel);
  }
  // clone refuses the failing copy with the same exception.
  EXPECT_THROW(notification.clone(), Exception);
}

// The copy made by clone keeps every field, including the data pointer itself, so the copy points
// at the same int as the original.
TEST(Event, CopiesKeepEveryField) {
  int data = 0;
  ModificationEvent modification(sender, 77, originator, 3, &data);
  std::unique_ptr<Cloneable> copied = modification.clone();
  // clone returns a Cloneable, so the result is downcast to reach the ModificationEvent accessors.
  auto* copy = downcast<ModificationEvent>(copied.get());
  EXPECT_EQ(copy->getSender(), sender);
  EXPECT_EQ(copy->getSenderClassUid(), 77);
  EXPECT_EQ(copy->getOriginator(), originator);
  EXPECT_EQ(copy->getKind(), 3);
  EXPECT_EQ(copy->getData(), &data);

  ChangeEvent change(sender, 8, originator, 4, &data, u"a", u"b", u"c", u"d", u"e");
  std::unique_ptr<ChangeEvent> changeCopy = cloneAs<ChangeEvent>(change);
  EXPECT_EQ(changeCopy->getSenderClassUid(), 8);
  EXPECT_EQ(changeCopy->getData(), &data);
  // The texts were built as "a" to "e", so text i is 'a' plus i; for example, i = 2 gives "c".
  for (std::size_t i = 0; i < ChangeEvent::textCount; ++i)
    EXPECT_EQ(changeCopy->getText(i), WString(1, static_cast<char16_t>(u'a' + i)));
  // The short forms carry no data.
  EXPECT_EQ(ChangeEvent(sender, originator, 1, u"", u"", u"", u"", u"").getData(), nullptr);
  EXPECT_EQ(ChangeEvent(1, sender, originator, 1, u"", u"", u"", u"", u"").getData(), nullptr);

  // When constructed with a member name, the path starts with that name as its single component.
  CustomizableChange customizable(sender, originator, u"member", 6);
  std::unique_ptr<CustomizableChange> customizableCopy = cloneAs<CustomizableChange>(customizable);
  EXPECT_EQ(customizableCopy->getChangeKind(), 6);
  ASSERT_NE(customizableCopy->getPath(), nullptr);
  EXPECT_EQ(customizableCopy->getPath()->join(), u"member");
}

// Each added component goes in front. Adding units, then [3], then settings joins as
// settings.[3].units, with "." between components.
TEST(CompositeNotification, PathComponentsArePrepended) {
  CompositeNotification notification(sender, originator);
  // No path object exists until the first component is added.
  EXPECT_EQ(notification.getPath(), nullptr);
  notification.addPathComponent(u"units");
  notification.addPathComponent(u"[3]");
  notification.addPathComponent(u"settings");
  ASSERT_NE(notification.getPath(), nullptr);
  EXPECT_EQ(notification.getPath()->join(), u"settings.[3].units");

  // A copy shares the path until one of them writes.
  CompositeNotification copy(notification);
  // Writing to the copy leaves the original's path unchanged. In the same way, the original's
  // later write of "other" does not reach the copy.
  copy.addPathComponent(u"root");
  EXPECT_EQ(copy.getPath()->join(), u"root.settings.[3].units");
  EXPECT_EQ(notification.getPath()->join(), u"settings.[3].units");
  notification.addPathComponent(u"other");
  EXPECT_EQ(copy.getPath()->join(), u"root.settings.[3].units");

  // Copying a notification that has no path keeps the path null instead of creating an empty one.
  CompositeNotification empty(sender, originator);
  CompositeNotification emptyCopy(empty);
  EXPECT_EQ(emptyCopy.getPath(), nullptr);
}

// The change kind passed in does not matter. The test checks the reason, function, class, file,
// line and type recorded on the raised exception.
TEST(CustomizableChange, TranslateModificationAlwaysRaises) {
  CustomizableChange change(sender, originator, 1);
  const std::optional<Exception> exception = test::raised([&] { change.translateModification(); });
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->getReason(), &MSG_CanNotTranslateModification);
  EXPECT_EQ(exception->getReasonText(), u"Can not translate modification.");
  EXPECT_EQ(exception->getFunction(), &FNC_translateModification);
  EXPECT_EQ(exception->getClass(), &CLS_CustomizableChange);
  EXPECT_STREQ(exception->getFile(), "base/customizablechange");
  EXPECT_EQ(exception->getLine(), 45);
  EXPECT_EQ(exception->getType(), logtype::Error);
}

// Rules shown by the rows: a sender or originator equal to undefinedIid is left out, a sender
// class uid of 0 is left out, and negative uids are printed. ModificationEvent dumps as a
// Notification. CustomizableChange dumps as a CompositeNotification with its path. ChangeEvent
// prints its kind and five quoted texts directly before its notification part, with no separator.
TEST(Event, Dumps) {
  int data = 0;
  // Stands for "no id": fields set to it are left out of the dump.
  const Iid none = undefinedIid;
  struct Row {
    std::function<Event*()> make;
    const char16_t* text;
  };
  const Row rows[] = {
      {[] { return new Event(5); }, u"Event"},
      {[&] { return new Notification(none, none); }, u"Notification"},
      {[&] { return new Notification(sender, none); }, u"Notification, Sender = Iid(3.7)"},
      {[&] { return new Notification(none, 42, none); }, u"Notification, SenderClassUid = 42"},
      {[&] { return new Notification(none, -3, originator); },
       u"Notification, SenderClassUid = -3, Originator = Iid(0.12)"},
      {[&] { return new Notification(sender, 131124, originator); },
       u"Notification, Sender = Iid(3.7), SenderClassUid = 131124, Originator = Iid(0.12)"},
      {[&] { return new Notification(none, noNotification); }, u"Notification, Originator = Iid(0.1)"},
      {[&] { return new ModificationEvent(sender, 9, originator, 2, &data); },
       u"Notification, Sender = Iid(3.7), SenderClassUid = 9, Originator = Iid(0.12)"},
      {[&] { return new CompositeNotification(none, none); }, u"CompositeNotification"},
      {[&] { return new CompositeNotification(sender, originator); },
       u"CompositeNotification, Sender = Iid(3.7), Originator = Iid(0.12)"},
      {[&] {
         // Components are added as "b" and then "a". Because each one is prepended, the path
         // prints as "a.b".
         auto* composite = new CompositeNotification(none, originator);
         composite->addPathComponent(u"b");
         composite->addPathComponent(u"a");
         return composite;
       },
       u"CompositeNotification, Originator = Iid(0.12), Path = L\"a.b\""},
      {[&] { return new CustomizableChange(sender, none, u"member", 3); },
       u"CompositeNotification, Sender = Iid(3.7), Path = L\"member\""},
      {[&] { return new ChangeEvent(none, none, 4, u"a", u"b", u"c", u"d", u"e"); },
       u"ChangeEvent: 4, \"a\", \"b\", \"c\", \"d\", \"e\"Notification"},
      {[&] { return new ChangeEvent(sender, 17, originator, -1, &data, u"x", u"", u"", u"", u""); },
       u"ChangeEvent: -1, \"x\", \"\", \"\", \"\", \"\"Notification, Sender = Iid(3.7), SenderClassUid = 17, "
       u"Originator = Iid(0.12)"},
  };
  for (const Row& row : rows) {
    // The SmartPointer holds each newly made event for the length of one row.
    SmartPointer<Event> event(row.make());
    EXPECT_EQ(dumpOf(*event), row.text);
  }
}

}  // namespace
}  // namespace zor::base
