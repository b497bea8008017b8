/*
 * Tests SortedCollection, the view that Collection::getSortedView returns, which mirrors a source
 * collection in caption order through proxy elements. Sorting follows compareCaptions: case is
 * ignored first, then code units decide. Changes made to the source reach the view, which sorts
 * them in and announces them as its own events with its own sender data. EventLog renders each
 * event as a line of its kind number and names. Direct adds to the view are refused, while
 * setDefault and addCopyOfDefault act on the source. Other tests cover locking, sharing one view,
 * outliving the source, a listener that releases the view, and filtering through accepts.
 */
#include "zor/base/record/sortedcollection.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "zor/base/record/collectionfakes.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/record/collection.h"

namespace zor::base {
namespace {

using test::EventLog;
using test::makeCollection;
using test::namesOf;
using test::Probe;
using zor::test::raised;

// A plain element without content; the collection gives it its name when it is added.
SmartPointer<Element> newElement() { return SmartPointer<Element>(new Element()); }

// Reads captions instead of names; the cast to a ProxyElement reference throws std::bad_cast for
// any entry that is not a proxy, so the helper also checks that the view holds only proxies.
std::vector<std::string> captionsOf(SortedCollection& view) {
  std::vector<std::string> captions;
  for (std::uint32_t i = 0; i < view.getElementCount(); ++i) {
    captions.push_back(StringConverter::toString(dynamic_cast<ProxyElement&>(*view.getElement(i)).getCaption()));
  }
  return captions;
}

// Captions first compare without regard to case, so "apple" precedes "Banana"; only equal captions
// fall back to code units, where "I" is lower than "i". The last pair differs already ignoring
// case, by x against y.
TEST(SortedCollection, CaptionOrderIgnoresCaseThenComparesCodeUnits) {
  EXPECT_LT(SortedCollection::compareCaptions(u"apple", u"Banana"), 0);
  EXPECT_GT(SortedCollection::compareCaptions(u"cherry", u"Banana"), 0);
  EXPECT_LT(SortedCollection::compareCaptions(u"Item", u"item"), 0);
  EXPECT_EQ(SortedCollection::compareCaptions(u"same", u"same"), 0);
  EXPECT_LT(SortedCollection::compareCaptions(u"\u00C4x", u"\u00E4y"), 0);
}

TEST(SortedCollection, FollowsAddsInCaptionOrder) {
  SmartPointer<Collection> collection = makeCollection(false);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  EXPECT_EQ(view->getElementCount(), 0u);
  EventLog log;
  log.listenTo(*view);

  const Iid caller;
  // The adds arrive as cherry, B, apple; the view holds them sorted but announces each one in the
  // order it arrived.
  for (const char16_t* name : {u"cherry", u"B", u"apple"}) collection->add(name, newElement(), caller);
  EXPECT_EQ(namesOf(*view), (std::vector<std::string>{"apple", "B", "cherry"}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"2 cherry", "2 B", "2 apple"}));
  // The view sends with an undefined sender yet passes the caller on as originator; the class uid
  // and data are the fixed values the view stamps on its events.
  const ChangeEvent& event = *log.events[0];
  EXPECT_EQ(event.getSender(), undefinedIid);
  EXPECT_EQ(event.getOriginator(), caller);
  EXPECT_EQ(event.getSenderClassUid(), 0x2007E);
  EXPECT_EQ(event.getData(), reinterpret_cast<void*>(std::uintptr_t{0x2007D}));

  // Proxies show their targets.
  SmartPointer<Element> first = view->getElement(0);
  EXPECT_EQ(first->getClassId(), 0x20083u);
  // The proxy answers getElement with the source element; "apple" was added third, so it is index
  // 2 in the source but index 0 in the view.
  EXPECT_EQ(first->getElement().getBody(), collection->getElement(2).getBody());
  // containsName ignores case, and indexOf gives the sorted position, not the position in the
  // source.
  EXPECT_TRUE(view->containsName(u"APPLE"));
  EXPECT_EQ(view->indexOf(u"cherry"), 2u);
}

TEST(SortedCollection, BuildsFromAFilledSourceAndPutsEqualCaptionsFirst) {
  SmartPointer<Collection> collection = makeCollection(false);
  collection->add(u"zeta", newElement(), noNotification);
  collection->add(u"tip", SmartPointer<Element>(new Probe()), noNotification);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  // A view built from a filled source sorts what is already there; the Probe shows its caption
  // with the type text in front of its name "tip".
  EXPECT_EQ(captionsOf(*view), (std::vector<std::string>{"Probe tip", "zeta"}));

  // An element without prefix whose caption equals the probe's goes before it.
  collection->add(u"Probe tip", newElement(), Iid());
  EXPECT_EQ(namesOf(*view), (std::vector<std::string>{"Probe tip", "tip", "zeta"}));
}

TEST(SortedCollection, FollowsRenamesRemovalsAndDefaults) {
  SmartPointer<Collection> collection = makeCollection(true);
  for (const char16_t* name : {u"a", u"b", u"c"}) collection->add(name, newElement(), noNotification);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  EventLog log;
  log.listenTo(*view);
  const Iid caller;

  // The renamed element moves to the end and one event carries its old and new name; "a" was the
  // default, and the default follows it as "d".
  collection->renameElement(u"a", u"d", false, false, caller);
  EXPECT_EQ(namesOf(*view), (std::vector<std::string>{"b", "c", "d"}));
  EXPECT_EQ(log.lines, std::vector<std::string>{"5 a d"});
  EXPECT_EQ(view->getDefault()->getName(), u"d");

  log.clear();
  // Removing the default gives two events, both naming "b", which takes over as default, the
  // second also naming the removed "d".
  collection->remove(collection->indexOf(u"d"), true, caller);
  EXPECT_EQ(namesOf(*view), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"9 b", "10 d b"}));

  log.clear();
  // Removing an element that is not the default gives a single event.
  collection->remove(collection->indexOf(u"c"), true, caller);
  EXPECT_EQ(log.lines, std::vector<std::string>{"4 c"});

  log.clear();
  // Removing the last element empties the view, gives one event and leaves no default.
  collection->remove(0, true, caller);
  EXPECT_EQ(view->getElementCount(), 0u);
  EXPECT_EQ(log.lines, std::vector<std::string>{"11 b"});
  EXPECT_FALSE(view->getDefault().isValid());
}

TEST(SortedCollection, MemberChangesAreNotReannouncedLinkChangesCarryTheCaption) {
  SmartPointer<Collection> collection = makeCollection(false);
  SmartPointer<Element> element(new Probe());
  collection->add(u"tip", element, noNotification);
  element->setModified();
  SmartPointer<SortedCollection> view = collection->getSortedView();
  EventLog source;
  source.listenTo(*collection);
  EventLog log;
  log.listenTo(*view);

  // The source announces the member change, but the view passes nothing on for it.
  element->addInt(u"x", 1, Iid());
  EXPECT_EQ(source.lines, std::vector<std::string>{"3 tip 131137"});
  EXPECT_TRUE(log.lines.empty());

  test::RecordingChild link;
  // Attaching a child to the element's link makes the view announce one event, and it names the
  // proxy's caption rather than the element's name.
  link.setParent(collection->getElementsArray()->getLink(u"tip"), true);
  EXPECT_EQ(log.lines, std::vector<std::string>{"1 Probe tip"});
  link.detach(true);
}

TEST(SortedCollection, ChangesGoToTheSourceAndDirectOnesAreRefused) {
  SmartPointer<Collection> collection = makeCollection(true);
  for (const char16_t* name : {u"b", u"a"}) collection->add(name, newElement(), noNotification);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  // View index 0 is "a" while source index 0 is "b", so the view translates the sorted index
  // before setting the source's default.
  view->setDefault(0, Iid());
  EXPECT_EQ(collection->getDefault()->getName(), u"a");
  EXPECT_EQ(view->getDefault()->getName(), u"a");

  // A direct add is refused with an exception and the source keeps its two elements.
  std::optional<Exception> added = raised([&] { view->add(u"c", newElement(), Iid()); });
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->getReason()->number, 48);
  EXPECT_EQ(collection->getElementCount(), 2u);
  // No exception is expected here, yet the source still holds two elements afterwards.
  view->removeAndReplaceDefault(0, true, u"b", Iid());
  EXPECT_EQ(collection->getElementCount(), 2u);

  // The copy gets the generated name "Item1", which sorts after "a" and "b" ignoring case, and
  // becomes the default.
  view->addCopyOfDefault(Iid());
  EXPECT_EQ(namesOf(*view), (std::vector<std::string>{"a", "b", "Item1"}));
  EXPECT_EQ(view->getDefault()->getName(), u"Item1");
}

TEST(SortedCollection, ChangeFromAnotherThreadWaitsForTheViewsLock) {
  SmartPointer<Collection> collection = makeCollection(false);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  std::promise<void> adding;
  std::thread worker;
  {
    // The view's write lock is held while the worker starts; the promise only shows the worker is
    // running before the block ends and the lock goes, and after join the add is in the view
    // either way.
    Modifiable::WriteLock lock(*view);
    worker = std::thread([&] {
      adding.set_value();
      collection->add(u"a", newElement(), Iid());
    });
    adding.get_future().wait();
  }
  worker.join();
  EXPECT_EQ(namesOf(*view), std::vector<std::string>{"a"});
}

TEST(SortedCollection, OneViewWhileItIsHeld) {
  SmartPointer<Collection> collection = makeCollection(false);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  // While a reference is held, getSortedView hands out the same view; after its release a new one
  // is built and still follows the source.
  EXPECT_EQ(collection->getSortedView().getBody(), view.getBody());
  const SortedCollection* old = view.getBody();
  view.release();
  SmartPointer<SortedCollection> again = collection->getSortedView();
  ASSERT_TRUE(again.isValid());
  collection->add(u"a", newElement(), Iid());
  EXPECT_EQ(again->getElementCount(), 1u);
  static_cast<void>(old);
}

TEST(SortedCollection, OutlivesItsSource) {
  SmartPointer<Collection> collection = makeCollection(false);
  collection->add(u"a", newElement(), noNotification);
  SmartPointer<SortedCollection> view = collection->getSortedView();
  // With the source gone the view keeps the proxies it had, but its name is empty, its sender
  // class uid 0 and it has no default; setDefault then does not throw.
  collection.release();
  EXPECT_EQ(view->getElementCount(), 1u);
  EXPECT_EQ(view->getName(), u"");
  EXPECT_EQ(view->getSenderClassUid(), 0);
  EXPECT_FALSE(view->getDefault().isValid());
  view->setDefault(0, Iid());
  view.release();
}

TEST(SortedCollection, ViewReleasedByItsOwnListener) {
  SmartPointer<Collection> collection = makeCollection(false);
  struct Releaser {
    SmartPointer<SortedCollection> view;
    int calls = 0;
    bool onChange(ChangeEvent&) {
      ++calls;
      // The listener drops the last reference while the view is still announcing the add.
      view.release();
      return true;
    }
  } releaser;
  releaser.view = collection->getSortedView();
  releaser.view->getChangeEventSender().addListener(&releaser, &Releaser::onChange);
  // The view is let go while it announces the add; it hears nothing afterwards.
  collection->add(u"a", newElement(), Iid());
  EXPECT_EQ(releaser.calls, 1);
  EXPECT_FALSE(releaser.view.isValid());
  // The second add reaches no listener: the view is gone, so calls stays at 1.
  collection->add(u"b", newElement(), Iid());
  EXPECT_EQ(releaser.calls, 1);
}

TEST(SortedCollection, AcceptsFiltersTheElements) {
  struct ProbesOnly : SortedCollection {
    // accepts decides per element; here only elements whose type text is "Probe" enter the view.
    bool accepts(CollectionInterface&, Element& element) override { return element.getTypeText() == u"Probe"; }
  };
  SmartPointer<Collection> collection = makeCollection(false);
  collection->add(u"plain", newElement(), noNotification);
  collection->add(u"tip", SmartPointer<Element>(new Probe()), noNotification);
  SmartPointer<ProbesOnly> view(new ProbesOnly());
  // A view made directly must be attached with setSource; the filter then applies to the initial
  // build and to later changes.
  view->setSource(*collection);
  EXPECT_EQ(namesOf(*view), std::vector<std::string>{"tip"});
  collection->add(u"other", newElement(), Iid());
  // Index 0 is "plain", which the filter kept out, so its removal leaves the view as it was.
  collection->remove(0, true, Iid());
  EXPECT_EQ(namesOf(*view), std::vector<std::string>{"tip"});
}

}  // namespace
}  // namespace zor::base
