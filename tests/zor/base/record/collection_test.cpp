/*
 * Tests for Collection: most tests build a collection with makeCollection, attach an EventLog as
 * listener, run one or more operations, then compare the logged event lines, the element names in
 * order and the default element. The table-driven test replays one operation per row on a fresh
 * collection that is seeded without notification, so the log holds only that operation's events.
 * Other tests cover event senders and forwarding to an owner, case-insensitive name uniqueness and
 * its errors, element changes surfacing as collection events, the update bracket that stores the
 * name generator, and cloning, copying, taking over elements and the interface's own errors.
 */
#include "zor/base/record/collection.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zor/base/record/collectionfakes.h"
#include "zor/base/link/linkfakes.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/record/proxyelement.h"
#include "zor/base/records.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using test::EventLog;
using test::makeCollection;
using test::namesOf;
using test::RecordingChild;
using zor::test::raised;

// The reason as a user sees it.
WString shown(const Exception& failure) { return translate(failure.getReasonText()); }

// Returns a new plain Element on each call, so no two rows or tests share an element object.
SmartPointer<Element> newElement() { return SmartPointer<Element>(new Element()); }

// Gives the default element's name, or an empty string when getDefault returns an invalid pointer,
// so rows for emptied collections can expect "".
std::string defaultOf(Collection& collection) {
  const SmartPointer<Element> element = collection.getDefault();
  return element.isValid() ? StringConverter::toString(element->getName()) : std::string();
}

// One row of the operation table: a label for the trace, names added silently before the log
// listens, the operation, and the expected event lines, final names in element order and default
// name ("" when there is none).
struct OperationCase {
  const char* what;
  std::vector<WString> start;
  std::function<void(Collection&)> operation;
  std::vector<std::string> events;
  std::vector<std::string> names;
  std::string defaultName;
};

// Every row gets its own collection, so state left by one row cannot change the events or names of
// the next.
TEST(Collection, OperationsSendTheirEventsInOrder) {
  // A default-constructed Iid passed as the originator; unlike noNotification it makes the
  // operations notify, as the last row's empty log shows by contrast.
  const Iid caller;
  // A name matching an existing one ignoring case gets a suffix ("Item" beside "item" becomes
  // "Item 1"); an empty name is replaced by a generated one ("Item1"); removing the default hands
  // the default to a remaining element; repeating the current name or default sends nothing.
  const std::vector<OperationCase> cases = {
      {"first add makes the default",
       {},
       [&](Collection& c) { c.add(u"a", newElement(), caller); },
       {"2 a", "9 a"},
       {"a"},
       "a"},
      {"second add", {u"a"}, [&](Collection& c) { c.add(u"b", newElement(), caller); }, {"2 b"}, {"a", "b"}, "a"},
      {"name taken in another case",
       {u"item"},
       [&](Collection& c) { c.add(u"Item", newElement(), caller); },
       {"2 Item 1"},
       {"item", "Item 1"},
       "item"},
      {"empty name",
       {},
       [&](Collection& c) { c.add(u"", newElement(), caller); },
       {"2 Item1", "9 Item1"},
       {"Item1"},
       "Item1"},
      {"insert in front",
       {u"a"},
       [&](Collection& c) { c.insert(0, u"b", newElement(), caller); },
       {"2 b"},
       {"b", "a"},
       "a"},
      {"insert a clashing name",
       {u"a"},
       [&](Collection& c) { c.insert(0, u"A", newElement(), caller); },
       {"2 A 1"},
       {"A 1", "a"},
       "a"},
      {"remove another element", {u"a", u"b"}, [&](Collection& c) { c.remove(1, true, caller); }, {"4 b"}, {"a"}, "a"},
      {"remove the default, others left",
       {u"a", u"b"},
       [&](Collection& c) { c.remove(0, true, caller); },
       {"9 b", "10 a b"},
       {"b"},
       "b"},
      {"remove the last element", {u"a"}, [&](Collection& c) { c.remove(0, false, caller); }, {"11 a"}, {}, ""},
      {"rename",
       {u"a"},
       [&](Collection& c) { c.renameElement(u"a", u"b", false, false, caller); },
       {"5 a b"},
       {"b"},
       "b"},
      {"rename in case only",
       {u"a", u"b"},
       [&](Collection& c) { c.renameElement(u"a", u"A", false, false, caller); },
       {"5 a A"},
       {"A", "b"},
       "A"},
      {"rename to the same name",
       {u"a"},
       [&](Collection& c) { c.renameElement(u"a", u"a", false, false, caller); },
       {},
       {"a"},
       "a"},
      {"rename trims and replaces",
       {u"a"},
       [&](Collection& c) { c.renameElement(u"a", u"  x\ty ", true, true, caller); },
       {"5 a x_y"},
       {"x_y"},
       "x_y"},
      {"clear", {u"a", u"b", u"c"}, [&](Collection& c) { c.clear(caller); }, {"4 c", "4 b", "11 a"}, {}, ""},
      {"set default", {u"a", u"b"}, [&](Collection& c) { c.setDefault(1, caller); }, {"9 b"}, {"a", "b"}, "b"},
      {"set the default again", {u"a", u"b"}, [&](Collection& c) { c.setDefault(0, caller); }, {}, {"a", "b"}, "a"},
      {"remove and replace the default",
       {u"a", u"b", u"c"},
       [&](Collection& c) { c.removeAndReplaceDefault(0, true, u"c", caller); },
       {"10 a c", "9 c"},
       {"b", "c"},
       "c"},
      {"remove and replace another",
       {u"a", u"b"},
       [&](Collection& c) { c.removeAndReplaceDefault(1, true, u"a", caller); },
       {"4 b"},
       {"a"},
       "a"},
      {"no notification",
       {u"a"},
       [&](Collection& c) {
         // Each step still takes effect (b added, a removed so b becomes the default, b renamed to
         // c) but the log stays empty.
         c.add(u"b", newElement(), noNotification);
         c.remove(0, true, noNotification);
         c.renameElement(u"b", u"c", false, false, noNotification);
       },
       {},
       {"c"},
       "c"},
  };
  for (const OperationCase& row : cases) {
    SCOPED_TRACE(row.what);
    SmartPointer<Collection> collection = makeCollection();
    // Seeding is silent, and on a default-supporting collection the first seeded name becomes the
    // default, which is why most rows expect "a".
    for (const WString& name : row.start) collection->add(name, newElement(), noNotification);
    EventLog log;
    // Listening starts only after seeding, so the log records the operation's events alone.
    log.listenTo(*collection);
    row.operation(*collection);
    // Checked in this order: event lines as ordered text, then names in element order, then the
    // default's name.
    EXPECT_EQ(log.lines, row.events);
    EXPECT_EQ(namesOf(*collection), row.names);
    EXPECT_EQ(defaultOf(*collection), row.defaultName);
  }
}

TEST(Collection, EventsCarryTheirSenderAndGoUpTheTree) {
  SmartPointer<Collection> collection = makeCollection();
  test::RecordingNode owner;
  // The uid 0x12345 given here is what each event reports as its sender class uid below.
  collection->configure(&owner, true, true, 0x12345);
  EventLog log;
  log.listenTo(*collection);
  const Iid caller;
  collection->add(u"a", newElement(), caller);

  // A first add into an empty default-supporting collection yields two events, matching the "first
  // add makes the default" row.
  ASSERT_EQ(log.events.size(), 2u);
  const ChangeEvent& added = *log.events[0];
  EXPECT_EQ(added.getSender(), collection->getIid());
  EXPECT_EQ(added.getOriginator(), caller);
  EXPECT_EQ(added.getSenderClassUid(), 0x12345);
  // The event's data is the value 0x2007D cast to a pointer, the same value isKindOf accepts in
  // IdentityCoversBothBases.
  EXPECT_EQ(added.getData(), reinterpret_cast<void*>(std::uintptr_t{0x2007D}));
  EXPECT_EQ(added.getText(2), u"");
  // The owner hears the same events, in the same order, after the listeners (and the changes of the
  // elements array before them).
  std::vector<Notification*> heard;
  // Keeping only ChangeEvent kinds drops the owner's other notifications; comparing bodies checks
  // that the owner receives the very same event objects the listener saw.
  for (const SmartPointer<Notification>& event : owner.received) {
    if (event->isKindOf(classid::ChangeEvent)) heard.push_back(event.getBody());
  }
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], log.events[0].getBody());
  EXPECT_EQ(heard[1], log.events[1].getBody());

  SmartPointer<Collection> plain = makeCollection();
  EventLog plainLog;
  plainLog.listenTo(*plain);
  plain->add(u"a", newElement(), caller);
  // Without configure the sender class uid is 0x20037, which is also the collection's class id.
  EXPECT_EQ(plainLog.events.at(0)->getSenderClassUid(), 0x20037);
}

TEST(Collection, WithoutDefaultTheFirstElementStaysPlain) {
  // The false argument gives a collection in which the first add makes no default, so add and
  // remove send one line each and getDefault returns an invalid pointer.
  SmartPointer<Collection> collection = makeCollection(false);
  EventLog log;
  log.listenTo(*collection);
  collection->add(u"a", newElement(), Iid());
  collection->remove(0, true, Iid());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"2 a", "4 a"}));
  EXPECT_FALSE(collection->getDefault().isValid());
}

TEST(Collection, NamesAreUniqueWithoutRegardToCase) {
  SmartPointer<Collection> collection = makeCollection();
  collection->add(u"item", newElement(), noNotification);
  EXPECT_TRUE(collection->containsName(u"ITEM"));
  EXPECT_EQ(collection->indexOf(u"item"), 0u);
  // "ITEM" clashes with "item" and becomes "ITEM 1"; "Item 1" then clashes with "ITEM 1" ignoring
  // case and becomes "Item 2".
  collection->add(u"ITEM", newElement(), noNotification);
  collection->add(u"Item 1", newElement(), noNotification);
  EXPECT_EQ(namesOf(*collection), (std::vector<std::string>{"item", "ITEM 1", "Item 2"}));

  collection->add(u"b", newElement(), noNotification);
  // "B" clashes with "b" ignoring case, so the rename raises reason 202, whose text holds numbered
  // placeholders that translate fills with "item" and "B".
  std::optional<Exception> taken = raised([&] { collection->renameElement(u"item", u"B", false, false, Iid()); });
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->getReason()->number, 202);
  EXPECT_EQ(WString(taken->getReason()->text),
            u"Can not rename '[%1|originalname]' to '[%2|newname]'.\nThe name '[%2|newname]' already exists.\n"
            u"Please specify a different name.");
  EXPECT_EQ(shown(*taken),
            u"Can not rename 'item' to 'B'.\nThe name 'B' already exists.\nPlease specify a different name.");

  // With trimming on, "  " trims to nothing and raises reason 201; the unchanged names show that
  // neither failed rename altered the collection.
  std::optional<Exception> empty = raised([&] { collection->renameElement(u"item", u"  ", true, false, Iid()); });
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->getReason()->number, 201);
  EXPECT_EQ(empty->getReasonText(), u"Empty names are not allowed.");
  EXPECT_EQ(namesOf(*collection), (std::vector<std::string>{"item", "ITEM 1", "Item 2", "b"}));

  // The lock was released: the collection can still be changed.
  collection->renameElement(u"b", u"c", false, false, Iid());
  // Index 3 held "b", so this checks that the rename took effect in place, without reordering the
  // elements.
  EXPECT_EQ(collection->getElement(3)->getName(), u"c");
}

// A collection whose name generator always raises, so any add that needs a generated name fails.
class FailingCollection : public Collection {
 public:
  WString makeUniqueName(const Element&, const WString&) override {
    raise(MSG_FunctionNotImplemented, FNC_error, CLS_CollectionBase, "test", 1);
  }
};

TEST(Collection, AGeneratorFailureIsRaisedWithTheName) {
  SmartPointer<FailingCollection> collection(new FailingCollection());
  collection->initialize(u"Item");
  collection->add(u"a", newElement(), noNotification);
  // "A" clashes with "a", so a generated name is needed; the failure is raised as reason 49 naming
  // "A", with the generator's exception kept as the cause, and the element is not added.
  std::optional<Exception> failure = raised([&] { collection->add(u"A", newElement(), noNotification); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 49);
  EXPECT_EQ(shown(*failure), u"Name 'A' can not be generated.");
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason()->number, 23);
  EXPECT_EQ(collection->getElementCount(), 1u);
}

TEST(Collection, ChangesOfElementsBecomeCollectionEvents) {
  SmartPointer<Collection> collection = makeCollection();
  SmartPointer<Element> element = newElement();
  collection->add(u"a", element, noNotification);
  // The element is marked modified before the log starts listening.
  element->setModified();
  EventLog log;
  log.listenTo(*collection);
  // A second listener on the sender records customizable changes, which appear as the "custom"
  // lines beside the change-event lines.
  collection->getSender().addListener(&log, &EventLog::onCustomizableChange);

  // One change to the element yields a change line naming "a" and a custom line whose path runs
  // through the elements array down to x.
  element->addInt(u"x", 1, Iid());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"3 a 131137", "custom 0 elements.a.x"}));

  log.clear();
  // Attaching a child to the link of "a" and then detaching it yields one line for "a" per step.
  RecordingChild link;
  link.setParent(collection->getElementsArray()->getLink(u"a"), true);
  link.detach(true);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"1 a", "1 a"}));

  // A rename is announced once, as the rename.
  log.clear();
  collection->renameElement(u"a", u"b", false, false, Iid());
  EXPECT_EQ(log.lines, (std::vector<std::string>{"5 a b"}));

  // Nothing while a writer holds the collection's lock.
  log.clear();
  {
    Customizable::UpdateGuard bracket(*collection);
    // Inside the guard the element change produces nothing, and closing the guard adds nothing
    // either, as the empty log shows.
    element->addInt(u"y", 1, Iid());
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST(Collection, ListenerMayReadTheCollectionDuringAChange) {
  SmartPointer<Collection> collection = makeCollection();
  // The reader listens on the elements array itself, so it runs while add is still in progress;
  // the test passes only if reading the count and the default succeeds mid-change.
  struct Reader {
    Collection& collection;
    std::vector<std::uint32_t> counts;
    bool onElementsChange(ArrayChange&) {
      counts.push_back(collection.getElementCount());
      collection.getDefault();
      return true;
    }
  } reader{*collection, {}};
  collection->getElementsArray()->addListener(&reader, &Reader::onElementsChange);
  collection->add(u"a", newElement(), Iid());
  // At least one array change reached the reader during the add.
  EXPECT_FALSE(reader.counts.empty());
}

TEST(Collection, BracketStoresTheGeneratorAndKeepsAForeignOwnerAside) {
  SmartPointer<Collection> collection = makeCollection();
  test::RecordingNode owner;
  collection->configure(&owner, true, true, 0);
  {
    Customizable::UpdateGuard bracket(*collection);
    // While the guard is open the generator is stored as the member "Name generator" and the owner
    // is detached; both are undone when the guard ends.
    EXPECT_TRUE(collection->contains(u"Name generator"));
    EXPECT_EQ(collection->getOwner(), nullptr);
    // The stored member is the live generator object itself.
    EXPECT_EQ(collection->getStorable(u"Name generator").getBody(), collection->getNameGenerator().getBody());
  }
  EXPECT_FALSE(collection->contains(u"Name generator"));
  EXPECT_EQ(collection->getOwner(), &owner);
}

TEST(Collection, ReadCollectionTakesItsGeneratorOnSetModified) {
  // Builds the collection by hand, as it looks after being read: an elements array holding Item1
  // plus a stored generator with prefix "Item", all added silently so it is not yet modified.
  SmartPointer<Collection> collection(new Collection());
  SmartPointer<Array> elements(new Array());
  elements->addArray(u"Item1", SmartPointer<Array>(new Element()), noNotification);
  collection->addArray(u"elements", elements, noNotification);
  SmartPointer<SimpleNameGenerator> stored(new SimpleNameGenerator());
  stored->setPrefix(u"Item");
  collection->addStorable(u"Name generator", SmartPointer<Storable>(stored.getBody()), noNotification);
  EXPECT_FALSE(collection->isModified());

  // setModified is where the stored generator is taken out of the members and becomes the
  // collection's generator.
  collection->setModified();
  EXPECT_TRUE(collection->isModified());
  EXPECT_FALSE(collection->contains(u"Name generator"));
  EXPECT_EQ(collection->getNameGenerator().getBody(), stored.getBody());
  // The generator sees Item1 already present, so an empty requested name yields Item2.
  EXPECT_EQ(collection->makeUniqueName(Element(), u""), u"Item2");
}

TEST(Collection, ClonesAsACollectionWithItsOwnDefaultAndGenerator) {
  SmartPointer<Collection> collection = makeCollection();
  for (const char16_t* name : {u"a", u"b"})
    collection->add(name, SmartPointer<Element>(new test::Probe()), noNotification);
  collection->setDefault(1, noNotification);

  SmartPointer<Array> cloned;
  // cloneWithLinks fills cloned, and the cast checks that the result is a Collection, not just an
  // Array.
  collection->cloneWithLinks(cloned, true, false);
  auto* copy = dynamic_cast<Collection*>(cloned.getBody());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(namesOf(*copy), (std::vector<std::string>{"a", "b"}));
  // Elements are cloned by class (a Probe stays a Probe) but are distinct objects from the
  // source's.
  EXPECT_EQ(copy->getElement(0)->getClassId(), collection->getElement(0)->getClassId());
  EXPECT_NE(copy->getElement(0).getBody(), collection->getElement(0).getBody());
  // Each default is the element of its own collection; the source is free again.
  EXPECT_EQ(copy->getDefault().getBody(), copy->getElement(1).getBody());
  EXPECT_EQ(collection->getDefault().getBody(), collection->getElement(1).getBody());
  // Both the source and the copy keep "Default" with type 151, and cloning leaves the source
  // unlocked.
  EXPECT_EQ(collection->getType(u"Default"), 151);
  EXPECT_EQ(copy->getType(u"Default"), 151);
  EXPECT_FALSE(collection->isWriteLocked());
  EXPECT_TRUE(copy->isModified());

  // The copy's generator looks at the copy's names only.
  ASSERT_TRUE(copy->getNameGenerator().isValid());
  EXPECT_NE(copy->getNameGenerator().getBody(), collection->getNameGenerator().getBody());
  // Two empty names in the copy give Item1 and Item2 while the source still gets Item1, so each
  // generator counts only its own collection's names.
  copy->add(u"", newElement(), noNotification);
  copy->add(u"", newElement(), noNotification);
  collection->add(u"", newElement(), noNotification);
  EXPECT_EQ(namesOf(*copy), (std::vector<std::string>{"a", "b", "Item1", "Item2"}));
  EXPECT_EQ(namesOf(*collection), (std::vector<std::string>{"a", "b", "Item1"}));
}

TEST(Collection, AFailedCloneLeavesTheSourceIntact) {
  SmartPointer<Collection> collection = makeCollection();
  SmartPointer<Element> target(new Element());
  collection->add(u"a", newElement(), noNotification);
  // A proxy cannot be cloned.
  collection->add(u"proxy", SmartPointer<Element>(new ProxyElement(target)), noNotification);
  SmartPointer<Array> cloned;
  // The proxy makes cloning raise; the checks below show the source's lock, "Default" member type
  // and default name are as before.
  std::optional<Exception> failure = raised([&] { collection->cloneWithLinks(cloned, true, false); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(collection->isWriteLocked());
  EXPECT_EQ(collection->getType(u"Default"), 151);
  EXPECT_EQ(collection->getDefault()->getName(), u"a");
}

TEST(Collection, CopyFromCarriesTheDefault) {
  const Iid caller;
  SmartPointer<Collection> source = makeCollection();
  for (const char16_t* name : {u"x", u"y"}) source->add(name, newElement(), noNotification);
  source->setDefault(1, noNotification);
  SmartPointer<Collection> target = makeCollection();
  target->add(u"a", newElement(), noNotification);
  EventLog log;
  log.listenTo(*target);

  // copyFrom replaces "a" with copies of x and y and takes y as the default; the log gets a single
  // line, naming y.
  target->copyFrom(*source, caller);
  EXPECT_EQ(namesOf(*target), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(target->getDefault().getBody(), target->getElement(1).getBody());
  EXPECT_NE(target->getElement(1).getBody(), source->getElement(1).getBody());
  EXPECT_EQ(log.lines, std::vector<std::string>{"9 y"});

  // Without a default in the other collection the former default's name is kept when it is there.
  SmartPointer<Collection> plain = makeCollection(false);
  for (const char16_t* name : {u"y", u"z"}) plain->add(name, newElement(), noNotification);
  target->copyFrom(*plain, caller);
  // "y" was the target's default and exists in plain, so it stays the default, now at index 0.
  EXPECT_EQ(target->getDefault().getBody(), target->getElement(0).getBody());
  SmartPointer<Collection> other = makeCollection(false);
  other->add(u"q", newElement(), noNotification);
  // other has no default and no "y", so the target ends without a default and its "Default" member
  // is removed.
  target->copyFrom(*other, caller);
  EXPECT_FALSE(target->getDefault().isValid());
  EXPECT_FALSE(target->contains(u"Default"));
}

TEST(Collection, TakeOverMovesTheElements) {
  const Iid caller;
  SmartPointer<Collection> source = makeCollection();
  SmartPointer<Element> x = newElement();
  source->add(u"x", x, noNotification);
  source->add(u"y", newElement(), noNotification);
  SmartPointer<Collection> target = makeCollection();
  target->add(u"X", newElement(), noNotification);
  EventLog log;
  log.listenTo(*target);

  // takeOver moves the element objects themselves: the source ends empty, and the target's first
  // element is x itself and becomes the default.
  target->takeOver(*source, true, caller);
  EXPECT_EQ(source->getElementCount(), 0u);
  EXPECT_EQ(namesOf(*target), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(target->getElement(0).getBody(), x.getBody());
  EXPECT_EQ(target->getDefault().getBody(), x.getBody());
  // The line for X comes before the lines for x and y; because X is gone before x arrives, x keeps
  // its name despite the case clash, and as a first add it brings two lines.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"11 X", "2 x", "9 x", "2 y"}));
}

TEST(Collection, AddCopyOfDefault) {
  SmartPointer<Collection> collection = makeCollection();
  SmartPointer<Element> original(new test::Probe());
  collection->add(u"a", original, noNotification);
  original->addInt(u"x", 3, noNotification);
  EventLog log;
  log.listenTo(*collection);
  // The copy keeps the default's class and its x value, gets the generated name Item1 and becomes
  // the new default, logged as an add followed by a default line.
  collection->addCopyOfDefault(Iid());
  EXPECT_EQ(namesOf(*collection), (std::vector<std::string>{"a", "Item1"}));
  const SmartPointer<Element> copy = collection->getDefault();
  EXPECT_EQ(copy->getName(), u"Item1");
  EXPECT_EQ(copy->getTypeText(), u"Probe");
  EXPECT_EQ(copy->getInt(u"x"), 3);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"2 Item1", "9 Item1"}));
}

TEST(Collection, UpdateMergesIntoTheElements) {
  SmartPointer<Collection> collection = makeCollection();
  SmartPointer<Element> element = newElement();
  collection->add(u"a", element, noNotification);
  Array changes;
  SmartPointer<Array> a(new Array());
  a->addInt(u"x", 5, noNotification);
  changes.addArray(u"a", a, noNotification);
  EventLog log;
  collection->getSender().addListener(&log, &EventLog::onCustomizableChange);

  // update merges the changes' member "a" into the element named a instead of adding a member "a"
  // to the collection, and logs one customizable change line.
  collection->update(changes, true, false, false, Iid());
  EXPECT_EQ(element->getInt(u"x"), 5);
  EXPECT_FALSE(collection->contains(u"a"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"custom 0"});
}

TEST(Collection, InterfaceErrorsDependOnDefaultSupport) {
  // Bare implements only the abstract queries, so getDefault and remove fall through to
  // CollectionInterface's own versions.
  struct Bare : CollectionInterface {
    explicit Bare(bool supportsDefault) : CollectionInterface(true, supportsDefault, 0) {}
    std::uint32_t getElementCount() const override { return 0; }
    bool containsName(const WString&) const override { return false; }
    std::uint32_t indexOf(const WString&) const override { return 0; }
    SmartPointer<Element> getElement(std::uint32_t) override { return {}; }
    SmartPointer<Element> getConstElement(std::uint32_t) const override { return {}; }
    WString getText() const override { return {}; }
    WString getName() const override { return {}; }
    std::int32_t getSenderClassUid() const override { return 0; }
  };
  Bare withDefault(true);
  Bare without(false);
  std::optional<Exception> a = raised([&] { withDefault.getDefault(); });
  std::optional<Exception> b = raised([&] { without.remove(0, true, Iid()); });
  ASSERT_TRUE(a.has_value() && b.has_value());
  // With default support getDefault raises 48, and without it remove raises 14, each with the
  // reason text checked below.
  EXPECT_EQ(a->getReason()->number, 48);
  EXPECT_EQ(shown(*a), u"Must be implemented in derived class.");
  EXPECT_EQ(b->getReason()->number, 14);
  EXPECT_EQ(shown(*b), u"Does not support default performance.");
}

TEST(Collection, IdentityCoversBothBases) {
  SmartPointer<Collection> collection = makeCollection();
  EXPECT_EQ(collection->getClassId(), 0x20037u);
  // isKindOf must accept every uid listed and reject 0x2007E.
  for (Uid uid : {0x20037u, 0x20031u, 0x20030u, 0x2002Fu, 0x20018u, 0x2007Du, 0x2007Bu}) {
    EXPECT_TRUE(collection->isKindOf(uid)) << uid;
  }
  EXPECT_FALSE(collection->isKindOf(0x2007E));
  EXPECT_EQ(collection->getClassName(), u"Collection");
  EXPECT_TRUE(collection->getDisplayName().isEmpty());
  EXPECT_EQ(collection->getText(), u"");
}

}  // namespace
}  // namespace zor::base
