// Elements, collections and listeners for the tests of elements, collections and sorted views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zor/base/array/arraychange.h"
#include "zor/base/record/collection.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/record/element.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/record/listelement.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

// An element whose display name has a prefix.
class Probe : public Element {
 public:
  Probe() = default;
  Probe(const Probe& source, bool copyElements, CloneContext* cloneContext)
      : Element(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(Probe)
  WString getTypeText() const override { return u"Probe"; }
};

class ListEntry : public ListElement {
 public:
  ListEntry() = default;
  ListEntry(const ListEntry& source, bool copyElements, CloneContext* cloneContext)
      : ListElement(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(ListEntry)
  bool isListed() const override { return true; }
};

// A link child that keeps every notification its parent hands to it.
class RecordingChild : public LinkChild {
 public:
  std::vector<SmartPointer<Notification>> received;
  void onParentNotification(Notification& event) override { received.emplace_back(&event); }
};

// One line per event: "kind text1 text2" for collection events, "custom kind path" for record changes,
// "array kind id1 id2" for array changes.
class EventLog {
 public:
  std::vector<std::string> lines;
  std::vector<SmartPointer<ChangeEvent>> events;

  bool onChange(ChangeEvent& event) {
    events.emplace_back(&event);
    std::string line = std::to_string(event.getKind());
    for (std::size_t i = 0; i < 2; ++i) {
      if (!event.getText(i).empty()) line += " " + StringConverter::toString(event.getText(i));
    }
    lines.push_back(line);
    return true;
  }
  bool onCustomizableChange(CustomizableChange& change) {
    std::string line = "custom " + std::to_string(change.getChangeKind());
    if (change.getPath() != nullptr) line += " " + StringConverter::toString(change.getPath()->join());
    lines.push_back(line);
    return true;
  }
  bool onArrayChange(ArrayChange& change) {
    std::string line = "array " + std::to_string(change.getKind());
    if (change.getId1() != nullptr) line += " " + StringConverter::toString(*change.getId1());
    if (change.getId2() != nullptr) line += " " + StringConverter::toString(*change.getId2());
    lines.push_back(line);
    return true;
  }

  void listenTo(CollectionInterface& collection) {
    collection.getChangeEventSender().addListener(this, &EventLog::onChange);
  }
  void clear() {
    lines.clear();
    events.clear();
  }
};

// A collection with a default, named "Item" when no name is given.
inline SmartPointer<Collection> makeCollection(bool supportsDefault = true) {
  SmartPointer<Collection> collection(new Collection(true, supportsDefault, 0));
  collection->initialize(u"Item");
  return collection;
}

inline std::vector<std::string> namesOf(CollectionInterface& collection) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < collection.getElementCount(); ++i) {
    names.push_back(StringConverter::toString(collection.getElement(i)->getName()));
  }
  return names;
}

}  // namespace zor::base::test
