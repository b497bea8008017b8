/*
 * Tests for Element and ProxyElement: how an element gets its name, description and display name
 * with and without an owning array, and how a rename reaches link children and sender listeners.
 * They also cover how elements clone as their own class and how a proxy shows its target while
 * keeping its own iid and name. Each test builds an Array owner and adds elements with
 * noNotification, so the setup itself sends nothing. Where links matter, a RecordingChild is
 * attached to the owner's link for the element and detached again before the test ends.
 */
#include "zor/base/record/element.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "zor/base/record/collectionfakes.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/record/listelement.h"
#include "zor/base/record/proxyelement.h"
#include "zor/base/record/reference.h"

namespace zor::base {
namespace {

using test::EventLog;
using test::ListEntry;
using test::Probe;
using test::RecordingChild;
using zor::test::raised;

// An element held by no array falls back to fixed placeholder texts, and its display name carries
// DisplayName::noCount; a ListEntry reports a count of 0 instead and answers isKindOf for several
// class ids.
TEST(Element, OutsideAnyArrayHasNoNameAndNoCount) {
  SmartPointer<Element> element(new Element());
  EXPECT_EQ(element->getName(), u"No name available");
  EXPECT_EQ(element->getDescription(), u"No description available.");
  const DisplayName name = element->getDisplayName();
  EXPECT_EQ(name.getName(), u"\uE000No name available");
  EXPECT_EQ(name.getCount(), DisplayName::noCount);

  SmartPointer<Element> entry(new ListEntry());
  EXPECT_EQ(entry->getDisplayName().getCount(), 0);
  EXPECT_EQ(entry->getClassId(), 0x20049u);
  EXPECT_TRUE(entry->isKindOf(0x20030));
  EXPECT_TRUE(entry->isKindOf(0x2002F));
  EXPECT_TRUE(entry->isKindOf(0x20018));
  // For a plain entry getElement returns the entry itself, whereas a ProxyElement returns its
  // target.
  EXPECT_EQ(entry->getElement().getBody(), entry.getBody());
}

TEST(Element, HeldElementIsNamedByItsIdentifierAndCountsItsLinks) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> probe(new Probe());
  // Adding under an identifier is what gives the element a name; with noNotification the add sends
  // no change.
  owner->addArray(u"tip", probe, noNotification);
  EXPECT_EQ(probe->getName(), u"tip");
  DisplayName name = probe->getDisplayName();
  EXPECT_EQ(name.getPrefix(), u"Probe");
  EXPECT_EQ(name.getName(), u"\uE000tip");
  EXPECT_EQ(name.getSuffix(), u"");
  EXPECT_EQ(name.getCount(), DisplayName::noCount);
  // The prefixed format puts the prefix before the name with a space between them, so "Probe" and
  // "tip" give "Probe tip" behind the leading marker character.
  EXPECT_EQ(DisplayNameFormat::prefixedIndexedNameFormat.format(name), u"\uE000Probe tip");

  RecordingChild link;
  // One link child on the owner's link for "tip" raises the display-name count from noCount to 1.
  link.setParent(owner->getLink(u"tip"), true);
  EXPECT_EQ(probe->getDisplayName().getCount(), 1);
  // The link child is detached so that the owner's link has no child left when the test ends.
  link.detach(true);
}

TEST(Element, HolderWithoutIdentifierIsAnError) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> element(new Element());
  // An ArrayValue added with add() holds the element without an identifier, so getName has nothing
  // to return and raises.
  owner->add(std::make_unique<ArrayValue>(SmartPointer<Array>(element.getBody())), noNotification);
  // raised runs the lambda and returns the exception it threw, or an empty optional if nothing was
  // thrown.
  std::optional<Exception> failure = raised([&] { element->getName(); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 24);
}

TEST(Element, RenameGoesToReferencesThenToListenersAsOwnChange) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> element(new Element());
  // "first" takes index 0, so the renamed element sits at index 1, which the rename change must
  // report as its first index.
  owner->addInt(u"first", 1, noNotification);
  owner->addArray(u"old", element, noNotification);
  RecordingChild link;
  link.setParent(owner->getLink(u"old"), true);
  EventLog log;
  element->getSender().addListener(&log, &EventLog::onCustomizableChange);

  // setId renames the entry without sending anything; the announcement comes only from
  // notifyRenamed below.
  owner->setId(u"old", u"new", noNotification);
  const Iid caller;
  // The old identifier and the caller's iid are passed on: the change carries the element's iid as
  // sender and caller as originator.
  element->notifyRenamed(u"old", caller);

  // The rename first, then the record's own change on its way up.
  ASSERT_EQ(link.received.size(), 2u);
  auto* change = dynamic_cast<ArrayChange*>(link.received[0].getBody());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->getKind(), ArrayChange::Id);
  EXPECT_EQ(change->getIndex1(), 1);
  EXPECT_EQ(*change->getId1(), u"old");
  EXPECT_EQ(*change->getId2(), u"new");
  EXPECT_EQ(change->getSender(), element->getIid());
  EXPECT_EQ(change->getOriginator(), caller);

  auto* own = dynamic_cast<CustomizableChange*>(link.received[1].getBody());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->getChangeKind(), 3);

  // The listener registered on the element's sender sees only the record's own change, not the
  // rename.
  ASSERT_EQ(log.lines, std::vector<std::string>{"custom 3"});
  link.detach(true);
}

TEST(Element, RenameChangeCarriesTheElementsOwnIid) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> element(new Element());
  owner->addArray(u"a", element, noNotification);
  std::vector<SmartPointer<CustomizableChange>> changes;
  // Keeper keeps a reference to every CustomizableChange it is handed, so the test can read the
  // changes after notifyRenamed returns.
  struct Keeper {
    std::vector<SmartPointer<CustomizableChange>>& changes;
    bool keep(CustomizableChange& change) {
      changes.emplace_back(&change);
      return true;
    }
  } keeper{changes};
  element->getSender().addListener(&keeper, &Keeper::keep);
  // An empty old identifier and a default Iid still produce exactly one change, with the element's
  // own iid as both sender and originator and no path.
  element->notifyRenamed(u"", Iid());
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0]->getSender(), element->getIid());
  EXPECT_EQ(changes[0]->getOriginator(), element->getIid());
  EXPECT_EQ(changes[0]->getChangeKind(), 3);
  EXPECT_EQ(changes[0]->getPath(), nullptr);
}

TEST(Element, RenameWithoutNotificationSendsNothingAndUnheldRaises) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> element(new Element());
  owner->addArray(u"a", element, noNotification);
  RecordingChild link;
  link.setParent(owner->getLink(u"a"), true);
  EventLog log;
  element->getSender().addListener(&log, &EventLog::onCustomizableChange);
  // With noNotification the rename reaches neither the link child nor the listener.
  element->notifyRenamed(u"x", noNotification);
  EXPECT_TRUE(link.received.empty());
  EXPECT_TRUE(log.lines.empty());
  link.detach(true);

  SmartPointer<Element> loose(new Element());
  // A loose element accepts noNotification silently, but asking it to notify with undefinedIid
  // raises.
  loose->notifyRenamed(u"x", noNotification);
  std::optional<Exception> failure = raised([&] { loose->notifyRenamed(u"x", undefinedIid); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 26);
}

TEST(Element, ElementsCloneAsTheirOwnClass) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> element(new Element());
  SmartPointer<Element> entry(new ListEntry());
  owner->addArray(u"plain", element, noNotification);
  owner->addArray(u"entry", entry, noNotification);
  element->addInt(u"x", 7, noNotification);
  element->setModified();

  SmartPointer<Array> copy;
  // Cloning the owner copies each held element as a new object of its own class id, keeping its
  // values and modified flag but not its iid.
  owner->cloneWithLinks(copy, true, false);
  const SmartPointer<Array> plain = copy->getArray(u"plain");
  EXPECT_EQ(plain->getClassId(), 0x20030u);
  EXPECT_NE(plain.getBody(), static_cast<Array*>(element.getBody()));
  EXPECT_EQ(plain->getInt(u"x"), 7);
  EXPECT_TRUE(dynamic_cast<Element&>(*plain).isModified());
  EXPECT_EQ(copy->getArray(u"entry")->getClassId(), 0x20049u);
  EXPECT_NE(dynamic_cast<Element&>(*plain).getIid(), element->getIid());
}

TEST(ProxyElement, CannotBeCloned) {
  SmartPointer<Element> target(new Element());
  SmartPointer<ProxyElement> proxy(new ProxyElement(target));
  SmartPointer<Array> copy;
  // A proxy refuses to be cloned and raises instead of producing a copy.
  std::optional<Exception> failure = raised([&] { proxy->cloneWithLinks(copy, true, false); });
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason()->number, 10);
}

TEST(ProxyElement, ShowsItsTargetButKeepsItsOwnNameAndIid) {
  SmartPointer<Array> owner(new Array());
  SmartPointer<Element> target(new Probe());
  owner->addArray(u"tip", target, noNotification);
  RecordingChild link;
  link.setParent(owner->getLink(u"tip"), true);

  SmartPointer<ProxyElement> proxy(new ProxyElement(target));
  // The caption is built from the target's prefix and name, here "Probe tip".
  EXPECT_EQ(proxy->getCaption(), u"Probe tip");
  EXPECT_EQ(proxy->getClassId(), 0x20083u);
  // The proxy counts the one RecordingChild attached to the target's link.
  EXPECT_EQ(proxy->getOwnLinkCount(1), 1u);
  EXPECT_EQ(proxy->getDisplayName().getName(), u"\uE000tip");
  EXPECT_EQ(proxy->getElement().getBody(), target.getBody());
  EXPECT_NE(proxy->getIid(), target->getIid());
  // Not yet held by any array, the proxy has no name of its own and uses the placeholder, although
  // its display name is the target's.
  EXPECT_EQ(proxy->getName(), u"No name available");

  SmartPointer<Array> view(new Array());
  view->addArray(u"shown", SmartPointer<Array>(proxy.getBody()), noNotification);
  // Once added to view under "shown", the proxy is named by that identifier rather than by the
  // target's "tip".
  EXPECT_EQ(proxy->getName(), u"shown");
  link.detach(true);
}

TEST(ProxyElement, SelfReferenceResolvesToTheTarget) {
  SmartPointer<Array> root(new Array());
  SmartPointer<Array> list(new Array());
  root->addArray(u"list", list, noNotification);
  SmartPointer<Element> target(new Element());
  list->addArray(u"a", target, noNotification);
  SmartPointer<ProxyElement> proxy(new ProxyElement(target));
  SmartPointer<Array> view(new Array());
  view->addArray(u"a", SmartPointer<Array>(proxy.getBody()), noNotification);

  // Although the proxy is held in view, its self reference resolves through the target: the path
  // is the target's place "list.a" below root, and the linked item is list's link for "a".
  ArrayElementReference reference = proxy->getSelfReference(true, linkkind::Plain);
  EXPECT_EQ(reference.getPath().join(), u"list.a");
  EXPECT_EQ(reference.getLinkedItemOrNull(), list->getLink(u"a"));
}

}  // namespace
}  // namespace zor::base
