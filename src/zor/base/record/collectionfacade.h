// A storable object that presents a collection it owns.
#pragma once

#include <cstdint>

#include "zor/base/record/collection.h"
#include "zor/base/record/collectioninterface.h"
#include "zor/base/record/modifiable.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/storage/storable.h"

namespace zor::base {

class TextWriter;

// Stored under "collection". The facade is the owner (path node) of its collection and the root of
// its paths: it resolves paths through the collection and adds nothing to display paths. While no
// writer holds its lock it passes the collection's events on to its own listeners unchanged and
// announces a change of the collection's members as event ContentsChanged.
//
// The collection operations forward to the collection, except the text, the name and the sender
// class uid, which a concrete facade gives, as it gives createElement.
class CollectionFacade : public Storable, public PathNode, public CollectionInterface, public Modifiable {
 public:
  static constexpr Uid classUid = classid::CollectionFacade;
  Uid getClassId() const override { return classUid; }
  bool isKindOf(Uid uid) const override {
    return uid == classUid || Storable::isKindOf(uid) || CollectionInterface::isKindOf(uid);
  }
  WString getClassName() const override { return u"CollectionFacade"; }

  // No collection until initialize or read.
  CollectionFacade(bool canBeEmpty, bool supportsDefault);
  // A copy of the other's collection, made with cloneWithLinks, attached to the copy.
  CollectionFacade(const CollectionFacade& other);
  CollectionFacade& operator=(const CollectionFacade&) = delete;
  ~CollectionFacade() override;

  const Iid& getIid() const { return iid_; }
  // Null until initialize or read.
  const SmartPointer<Collection>& getCollection() const { return collection_; }

  // A new collection with the facade's settings and baseText for generated names, attached to the
  // facade; the facade is marked modified. A facade that supports a default and must not be empty
  // gets its first element (addNewElement, noNotification).
  virtual void initialize(const WString& baseText);
  // The collection operations under the facade's write lock, then event ContentsChanged.
  virtual void copyFrom(CollectionFacade& other, const Iid& originator);
  virtual void takeOver(CollectionFacade& other, bool clearFirst, const Iid& originator);
  virtual void clear(const Iid& originator);
  // Puts newElement in the place and under the name of the element at index; event ElementReplaced.
  virtual void replaceElement(std::uint32_t index, bool releaseLinks, const SmartPointer<Element>& newElement,
                              const Iid& originator);
  // A new element of the concrete kind.
  virtual SmartPointer<Element> createElement() = 0;
  // A new element under a generated name, made the default.
  virtual void addNewElement(const Iid& originator);
  // Under the facade's read lock.
  virtual SmartPointer<Element> getDefaultOrFirst();
  // "CollectionFacade" and the instance id, "  Contents:", the collection's dump, "  Can be empty: "
  // and "  Supports default: " with their flags.
  virtual void dump(TextWriter& writer) const;

  // --- CollectionInterface: the collection's answers ------------------------------------------------------
  std::uint32_t getElementCount() const override;
  bool containsName(const WString& name) const override;
  std::uint32_t indexOf(const WString& name) const override;
  SmartPointer<Element> getElement(std::uint32_t index) override;
  SmartPointer<Element> getConstElement(std::uint32_t index) const override;
  SmartPointer<Element> getCurrentElement(Array& array) override;
  SmartPointer<Element> getCurrentElement(const Array& array) const override;
  bool isMember(const Array& array) override;
  std::uint32_t add(const WString& name, const SmartPointer<Element>& element, const Iid& originator) override;
  void remove(std::uint32_t index, bool releaseLinks, const Iid& originator) override;
  SmartPointer<Element> getDefault() override;
  SmartPointer<Element> getConstDefault() const override;
  void setDefault(std::uint32_t index, const Iid& originator) override;
  void addCopyOfDefault(const Iid& originator) override;
  void removeAndReplaceDefault(std::uint32_t index, bool releaseLinks, const WString& newDefaultName,
                               const Iid& originator) override;
  SmartPointer<SortedCollection> getSortedView() override;
  void sendEvents(ChangeEventList& events) override;

  // --- Path node ---------------------------------------------------------------------------------------------
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t index) override;
  // The root: a base other than the facade raises "Specified base not found.".
  PathNode* determineInternalPath(SharedWStringList& path, PathNode* base) override;
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;
  void onNotifyBack(Notification& event) override;
  PathNode* getOwnerNode() const override { return nullptr; }

  // --- Storage -----------------------------------------------------------------------------------------------
  void write(Array& array) override;
  // Takes the array under "collection" as the collection, attaches it and marks the facade modified.
  // No array or one of another class there raises "Incompatible types.".
  void read(Array& array, bool notify) override;

 protected:
  // Makes the collection's events look like the facade's own and makes the facade its owner.
  void attach(const SmartPointer<Collection>& collection);
  // A facade event, sent to the facade's listeners.
  void sendFacadeEvent(const Iid& originator, std::int32_t kind, const WString& text1);
  Collection& collection() const { return *collection_.getValidBody(); }

 private:
  Iid iid_;
  SmartPointer<Collection> collection_;
};

}  // namespace zor::base
