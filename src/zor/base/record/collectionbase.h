// A collection that is itself an element and keeps its elements in a nested array.
#pragma once

#include <cstdint>

#include "zor/base/record/collectioninterface.h"
#include "zor/base/record/element.h"

namespace zor::base {

// The elements are the members of the nested array "elements": each stored under its name. Names are
// unique without regard to case; a name that is empty or taken in any letter case is replaced by
// makeUniqueName.
//
// Every mutation holds the record's write lock and sends its events after releasing it: first the
// event of the operation itself (sent to the listeners and handed up the object tree), then the events
// it queued, in order. Nothing is sent for noNotification.
class CollectionBase : public Element, public CollectionInterface {
 public:
  static constexpr Uid classUid = classid::CollectionBase;
  Uid getClassId() const override { return classUid; }
  bool isKindOf(Uid uid) const override {
    return uid == classUid || Element::isKindOf(uid) || CollectionInterface::isKindOf(uid);
  }
  WString getClassName() const override { return u"CollectionBase"; }

  CollectionBase(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid);
  // The cloning constructor: the record with its elements, the interface settings, no listeners.
  CollectionBase(const CollectionBase& source, bool copyElements, CloneContext* cloneContext);
  ~CollectionBase() override;

  // --- CollectionInterface ------------------------------------------------------------------------------
  std::uint32_t getElementCount() const override;
  // Without regard to case.
  bool containsName(const WString& name) const override;
  std::uint32_t indexOf(const WString& name) const override;
  // A member of "elements" that is not an element is the fatal error of a failed downcast.
  SmartPointer<Element> getElement(std::uint32_t index) override;
  SmartPointer<Element> getConstElement(std::uint32_t index) const override;
  using Element::getElement;
  // The name corrected when needed, the element added, told its name (notifyRenamed with ""), then
  // afterElementAdded; event ElementAdded, then the queued ones.
  std::uint32_t add(const WString& name, const SmartPointer<Element>& element, const Iid& originator) override;
  // With releaseLinks the links into and onto the element are detached first; ElementRemoved is
  // queued, then afterElementRemoved runs.
  void remove(std::uint32_t index, bool releaseLinks, const Iid& originator) override;
  // "".
  WString getText() const override;
  // The collection's own element name.
  WString getName() const override;
  std::int32_t getSenderClassUid() const override;
  // Each event also goes up the object tree.
  void sendEvents(ChangeEventList& events) override;

  // --- Operations of the collection ---------------------------------------------------------------------
  // Empties "elements", then adds a copy of each element of other (made with cloneWithLinks) under its
  // name: no name check, no hooks, no collection events.
  virtual void copyFrom(CollectionBase& other, const Iid& originator);
  // With clearFirst, clear first; then moves the elements of other here one by one, in order: each is
  // removed from other (links released, originator undefinedIid) and added here under its name.
  virtual void takeOver(CollectionBase& other, bool clearFirst, const Iid& originator);
  // Removes the elements from the last to the first, each with its links released.
  virtual void clear(const Iid& originator);
  // add at a position.
  virtual void insert(std::uint32_t index, const WString& name, const SmartPointer<Element>& element,
                      const Iid& originator);
  // The new name, trimmed of blanks and with control characters made "_" when asked, must not be
  // empty ("Empty names are not allowed.") nor be the name of another element in any letter case ("Can
  // not rename ..."); a change of case alone is always allowed. Event ElementRenamed.
  virtual void renameElement(const WString& oldName, const WString& newName, bool trimBlanks,
                             bool replaceControlCharacters, const Iid& originator);
  // A name that no element has, made from `name`.
  virtual WString makeUniqueName(const Element& element, const WString& name) = 0;
  // Hooks, called under the write lock; they may queue events.
  virtual void afterElementAdded(std::uint32_t index, const Iid& originator, ChangeEventList& events);
  virtual void afterElementInserted(std::uint32_t index, const Iid& originator, ChangeEventList& events);
  virtual void afterElementRemoved(const SmartPointer<Element>& element, const WString& name, const Iid& originator,
                                   ChangeEventList& events);

  // Leaves a name that is not empty and not taken in any letter case; otherwise makeUniqueName
  // replaces it. Its failure is raised as "Name '[%1|Name]' can not be generated." with the failure as
  // cause.
  void correctNameIfNecessary(const Element& element, WString& name);
  // The array under "elements"; "Item 'elements' not found." before it exists.
  SmartPointer<Array> getElementsArray() const;

  // The element dump, then "*** CollectionBase elements (start) ***", "[i] " and the dump of each
  // element, and "*** CollectionBase elements (end) *** ", each line ending in CR LF.
  void dump(TextWriter& writer) const override;

  // Empty: a collection adds nothing to display paths.
  DisplayName getDisplayName() const override;

  // The merge goes into "elements" instead of the record itself, under the record's write lock; then one
  // whole-record change.
  std::uint32_t update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                       const Iid& originator) override;

  // The modified mark of a new collection: adds an empty "elements" array, then marks the record
  // modified.
  void setModifiedAsNew();
  // Under the write lock: the back pointer and the interface settings.
  void configure(PathNode* backPointer, bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid);

  // The update bracket also keeps a back pointer to anything other than an array element node aside
  // and clears it until the outermost bracket ends.
  bool beginUpdate() override;
  void endUpdate(const Iid& originator) override;

  // While the record is modified and no writer holds its lock, a CustomizableChange from an element
  // (path of at least two components, change kind other than 3) becomes event MemberChanged and an
  // ArrayChange Link or Unlink of an element (path of two components) becomes event LinkChanged; then
  // the notification goes on as for any record.
  void onNotifyBack(Notification& event) override;

 protected:
  // A collection event sent by this record.
  SmartPointer<ChangeEvent> makeEvent(const Iid& originator, std::int32_t kind, const WString& text1,
                                      const WString& text2 = WString()) const;
  void queueEvent(ChangeEventList& events, const Iid& originator, std::int32_t kind, const WString& text1,
                  const WString& text2 = WString()) const;
  // Sends the event to the listeners, then up the object tree.
  void sendImmediate(const Iid& originator, std::int32_t kind, const WString& text1, const WString& text2 = WString());
  // Detaches the links into the element's arrays and onto the element itself.
  static void releaseLinks(Element& element);

 private:
  // The array's own removal stays out of the collection's interface, which removes elements only
  // through remove(index, releaseLinks, originator).
  using Array::remove;

  std::uint32_t addOrInsert(const std::uint32_t* index, const WString& name, const SmartPointer<Element>& element,
                            const Iid& originator);

  PathNode* savedBackPointer_ = nullptr;
};

}  // namespace zor::base
