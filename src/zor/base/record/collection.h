// The collection with a name generator and a default element.
#pragma once

#include <cstdint>

#include "zor/base/record/collectionbase.h"
#include "zor/base/record/simplenamegenerator.h"

namespace zor::base {

// Members beside "elements": "Default", the default element (the same element object as in
// "elements"), present only while there is one; "Name generator", the name generator, present only
// inside an update bracket (while the collection is written) and in a freshly read collection until
// setModified takes it out.
//
// A new collection becomes usable through initialize or setNameGenerator; a read one through
// setModified.
class Collection : public CollectionBase {
 public:
  static constexpr Uid classUid = classid::Collection;
  Uid getClassId() const override { return classUid; }
  bool isKindOf(Uid uid) const override { return uid == classUid || CollectionBase::isKindOf(uid); }
  WString getClassName() const override { return u"Collection"; }

  // Can be empty, no default, the class id as sender class uid.
  Collection();
  Collection(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid);
  // The cloning constructor: the record and its elements, and a copy of the source's name generator
  // pointed at the new "elements". The default stays a name until afterRelink.
  Collection(const Collection& source, bool copyElements, CloneContext* cloneContext);
  ~Collection() override;

  // Creates "elements" (setModifiedAsNew), keeps the generator and points it at "elements".
  void setNameGenerator(const SmartPointer<SimpleNameGenerator>& generator);
  // A new generator whose prefix is baseText, then setNameGenerator.
  void initialize(const WString& baseText);
  const SmartPointer<SimpleNameGenerator>& getNameGenerator() const { return generator_; }

  // The default element, or the first one, or null for an empty collection.
  SmartPointer<Element> getDefaultOrFirst();

  // The generator's name (mode keepNumber); it avoids every name of "elements" in any letter case.
  WString makeUniqueName(const Element& element, const WString& name) override;

  // --- The default element ------------------------------------------------------------------------------
  // Null when there is none. Under the read lock.
  SmartPointer<Element> getDefault() override;
  SmartPointer<Element> getConstDefault() const override;
  // The element at index becomes the default unless it is already: event DefaultSet.
  void setDefault(std::uint32_t index, const Iid& originator) override;
  // Removes the element at index; when it was the default, the element named newDefaultName becomes
  // the default first and the event is DefaultReplaced (removed name, newDefaultName), otherwise
  // ElementRemoved.
  void removeAndReplaceDefault(std::uint32_t index, bool releaseLinks, const WString& newDefaultName,
                               const Iid& originator) override;
  // Hooks, called under the write lock.
  virtual void afterDefaultSet(std::uint32_t index, ChangeEventList& events, const Iid& originator);
  virtual void afterDefaultCleared(const Iid& originator, ChangeEventList& events);

  // With a default: the first element of a collection that was empty becomes the default.
  void afterElementAdded(std::uint32_t index, const Iid& originator, ChangeEventList& events) override;
  void afterElementInserted(std::uint32_t index, const Iid& originator, ChangeEventList& events) override;
  // A removed default is replaced by the first element left: the events queued so far go, then
  // DefaultSet and DefaultReplaced are queued, or DefaultRemoved when no element is left.
  void afterElementRemoved(const SmartPointer<Element>& element, const WString& name, const Iid& originator,
                           ChangeEventList& events) override;

  // The base operations, then the default: the element named like other's default, or, when other has
  // none, the element named like the former default; without such an element the default is cleared.
  void copyFrom(CollectionBase& other, const Iid& originator) override;
  void takeOver(CollectionBase& other, bool clearFirst, const Iid& originator) override;

  // A collection clones as a collection. From beforeClone to afterClone the source holds its write lock
  // and keeps the name of its default under "Default" instead of the element, so that the element is
  // copied once; a failed copy puts the element back and releases the lock.
  void createClone(SmartPointer<Array>& out, CloneContext* cloneContext) const override;
  void beforeClone() const override;
  void afterClone() const override;
  // After the nested arrays, the copy's "Default" becomes the element of that name again.
  void afterRelink() override;

  // The bracket also stores the name generator under "Name generator" while it is open.
  bool beginUpdate() override;
  void endUpdate(const Iid& originator) override;
  // After reading: takes the generator out of "Name generator" (a member of another class is the fatal
  // error of a failed downcast), points it at "elements", then marks the record modified.
  void setModified() override;

 private:
  // The "Default" member's element, or null.
  SmartPointer<Element> findDefault() const;
  // The default part of setDefault: queues the event and runs the hook.
  void makeDefault(const SmartPointer<Element>& element, const Iid& originator, ChangeEventList& events);
  void makeFirstDefault(const Iid& originator, ChangeEventList& events);
  // "Default" as the default's name, and back.
  void defaultToName();
  void nameToDefault();
  // The default named `name`, or none when no element has that name.
  void restoreDefault(const WString& name, const Iid& originator);
  // The name of the collection's default; "" without one (or for a collection without defaults).
  static WString defaultNameOf(CollectionBase& collection);

  SmartPointer<SimpleNameGenerator> generator_;
};

}  // namespace zor::base
