/*
 * Tests for CollectionFacade through Probes, a facade that creates Probe elements and clones by
 * copy construction. The facade holds an inner Collection, made by initialize and owned by the
 * facade; the tests check that this ownership holds after clone and read. They also check that the
 * facade passes the collection's events on with its own sender class uid and announces replace and
 * clear itself. Further tests cover writing the collection as a single member, rooting element
 * paths at the facade and the dump layout.
 */
#include "zor/base/record/collectionfacade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/base/record/collectionfakes.h"
#include "zor/base/array/array.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/codec/wstringwriter.h"

namespace zor::base {
namespace {

using test::EventLog;
using test::namesOf;

class Probes : public CollectionFacade {
 public:
  // The two base flags show up in the dump test as "Can be empty: false" and "Supports default:
  // true".
  Probes() : CollectionFacade(false, true) {}
  Probes(const Probes&) = default;
  SmartPointer<Element> createElement() override { return SmartPointer<Element>(new test::Probe()); }
  WString getText() const override { return u"Probes"; }
  WString getName() const override { return u"probes"; }
  std::int32_t getSenderClassUid() const override { return 0; }

 protected:
  // The clone is a copy-constructed Probes; CopiesOwnTheirCollection checks it still ends up
  // owning a separate collection.
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new Probes(*this)); }
};

SmartPointer<Probes> makeProbes() {
  SmartPointer<Probes> probes(new Probes());
  // Initializing with prefix "Probe" gives the facade its first element, Probe1, which becomes the
  // default.
  probes->initialize(u"Probe");
  return probes;
}

TEST(CollectionFacade, InitializeGivesANonEmptyFacadeItsFirstDefault) {
  SmartPointer<Probes> probes = makeProbes();
  EXPECT_TRUE(probes->isModified());
  ASSERT_TRUE(probes->getCollection().isValid());
  EXPECT_EQ(probes->getCollection()->getOwner(), static_cast<PathNode*>(probes.getBody()));
  EXPECT_EQ(namesOf(*probes), std::vector<std::string>{"Probe1"});
  EXPECT_EQ(probes->getDefaultOrFirst()->getName(), u"Probe1");
  EXPECT_EQ(probes->getDefault()->getTypeText(), u"Probe");
  EXPECT_TRUE(probes->isKindOf(0x20039));
  EXPECT_TRUE(probes->isKindOf(0x20013));
  EXPECT_TRUE(probes->isKindOf(0x2007D));
}

TEST(CollectionFacade, PassesCollectionEventsOnAndAnnouncesItsOwn) {
  SmartPointer<Probes> probes = makeProbes();
  EventLog log;
  log.listenTo(*probes);
  const Iid caller;

  // The new element is named Probe2 and made the default; the events' sender is the inner
  // collection, but they carry the facade's uid 0x20039.
  probes->addNewElement(caller);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"2 Probe2", "9 Probe2"}));
  EXPECT_EQ(log.events[0]->getSender(), probes->getCollection()->getIid());
  EXPECT_EQ(log.events[0]->getSenderClassUid(), 0x20039);

  log.clear();
  SmartPointer<Element> element = probes->getElement(0);
  element->setModified();
  element->addInt(u"x", 1, caller);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"3 Probe1 131137", "14"}));

  log.clear();
  // Replacing keeps the name Probe1 but swaps in a plain Element; this event's sender is the
  // facade, not the collection.
  probes->replaceElement(0, true, SmartPointer<Element>(new Element()), caller);
  EXPECT_EQ(log.lines, std::vector<std::string>{"6 Probe1"});
  EXPECT_EQ(log.events[0]->getSender(), probes->getIid());
  EXPECT_EQ(namesOf(*probes), (std::vector<std::string>{"Probe1", "Probe2"}));
  EXPECT_EQ(probes->getElement(0)->getTypeText(), u"");

  log.clear();
  probes->clear(caller);
  EXPECT_EQ(log.lines, std::vector<std::string>{"14"});
  EXPECT_EQ(probes->getElementCount(), 0u);
}

TEST(CollectionFacade, CopiesOwnTheirCollection) {
  SmartPointer<Probes> probes = makeProbes();
  probes->addNewElement(noNotification);
  SmartPointer<Storable> cloned = probes->clone();
  auto* copy = dynamic_cast<Probes*>(cloned.getBody());
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->getCollection().isValid());
  EXPECT_NE(copy->getCollection().getBody(), probes->getCollection().getBody());
  EXPECT_EQ(copy->getCollection()->getOwner(), static_cast<PathNode*>(copy));
  EXPECT_EQ(namesOf(*copy), (std::vector<std::string>{"Probe1", "Probe2"}));
  EXPECT_EQ(copy->getDefault()->getName(), u"Probe2");
  EXPECT_EQ(copy->getDefault().getBody(), copy->getElement(1).getBody());

  EventLog log;
  log.listenTo(*copy);
  // Copying from a fresh one-element facade leaves only Probe1 and logs the same single line that
  // clear produced.
  copy->copyFrom(*makeProbes(), Iid());
  EXPECT_EQ(namesOf(*copy), std::vector<std::string>{"Probe1"});
  EXPECT_EQ(log.lines, std::vector<std::string>{"14"});
}

TEST(CollectionFacade, StoresAndReadsItsCollection) {
  SmartPointer<Probes> probes = makeProbes();
  Array stored;
  // The write gives a single member, "collection", which is the facade's collection object;
  // reading takes that object and makes the reader its owner.
  probes->write(stored);
  ASSERT_EQ(stored.size(), 1u);
  SmartPointer<Array> collection = stored.getArray(u"collection");
  EXPECT_EQ(collection.getBody(), static_cast<Array*>(probes->getCollection().getBody()));

  SmartPointer<Probes> read(new Probes());
  read->read(stored, false);
  EXPECT_TRUE(read->isModified());
  EXPECT_EQ(read->getCollection().getBody(), probes->getCollection().getBody());
  EXPECT_EQ(read->getCollection()->getOwner(), static_cast<PathNode*>(read.getBody()));
}

TEST(CollectionFacade, IsTheRootOfItsPaths) {
  SmartPointer<Probes> probes = makeProbes();
  SharedWStringList path;
  // The path stops at the facade as root, giving "elements.Probe1", and resolvePath turns it back
  // into the link inside the collection's elements array.
  PathNode* root = probes->getElement(0)->determineInternalPath(path, nullptr);
  EXPECT_EQ(root, static_cast<PathNode*>(probes.getBody()));
  EXPECT_EQ(path.join(), u"elements.Probe1");
  EXPECT_EQ(probes->resolvePath(path), probes->getCollection()->getElementsArray()->getLink(u"Probe1"));
}

TEST(CollectionFacade, DumpsItsContentsAndFlags) {
  SmartPointer<Probes> probes = makeProbes();
  WStringWriter writer;
  probes->dump(writer);
  const WString text = writer.toWString();
  // The dump begins with the class name and Iid, then the facade's own contents, lists the
  // elements between start and end markers, and ends with both flags.
  EXPECT_EQ(
      text.rfind(u"CollectionFacade" + probes->getIid().toString() + u"\r\n  Contents:\r\nElement name: NoName\r\n", 0),
      0u);
  EXPECT_NE(text.find(u"*** CollectionBase elements (start) ***\r\n[0] Element name: Probe1\r\n"), WString::npos);
  const WString end =
      u"*** CollectionBase elements (end) *** \r\n  Can be empty: false\r\n  Supports default: true\r\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

}  // namespace
}  // namespace zor::base
