// Customizable records: keyed arrays that announce changes of their members to their own listeners
// and to every record above them, with a modified flag, an update bracket and a read-write lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "zor/base/array/array.h"
#include "zor/base/array/clonecontext.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/text/displaypath.h"
#include "zor/base/record/modifiable.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/value/typeinfolist.h"
#include "zor/iid.h"

namespace zor::base {

class CustomizableParameter;
class ParameterOptions;
class ParameterSet;
class SummaryFormat;

// Announcing. A change of a member (after an insert, add or set) is announced as a CustomizableChange
// whose path is the member's identifier, kind 0, sender the record's instance id. The copy of it goes
// up first, to the records above (each adding its path component, each announcing only while it is
// modified and no writer holds its lock), then the change goes to the record's own listeners. Nothing
// is announced while the record is not modified, while any thread holds its write lock (an update
// bracket or an update), or for the originator noNotification.
//
// Locking. beginUpdate/endUpdate hold the write lock in between; UpdateGuard does the same for a
// scope and releases the lock when the scope is left by an exception. The writing thread may read the
// record meanwhile (a listener called during the update included); other threads wait.
class Customizable : public Array, public Modifiable {
  ZOR_IDENTITY(classid::Customizable, u"Customizable", Array)
 public:
  // Empty, not modified, conversion mode Strict (set without announcement).
  Customizable();
  // The cloning constructor: the array part is copied (Array's cloning constructor) under the
  // source's read lock; the modified flag comes with it; no listeners; not updating.
  Customizable(const Customizable& source, bool copyElements, CloneContext* cloneContext);
  ~Customizable() override;

  // A record clones as a record; every derived record puts ZOR_ARRAY_CREATE_CLONE(Class) in its public
  // part with a cloning constructor of the same form, so that it clones as its own class.
  ZOR_ARRAY_CREATE_CLONE(Customizable)

  // The listeners of the record's changes.
  CustomizableChangeSender& getSender() { return sender_; }
  bool isUpdating() const { return updating_.load(std::memory_order_acquire); }

  // --- Array overrides -----------------------------------------------------------------------------------
  // The record's class id, so that the record's TypeInfo names its class.
  Uid getIdentity() const override { return getClassId(); }
  // Type 151 with the record's class id.
  TypeInfo getTypeInfo() const override;
  // Array's merge under the write lock (so the member changes are not announced one by one), then one
  // whole-record change (kind 0, no path) with the originator, whether the record is modified or not.
  // The lock is released when the merge raises.
  std::uint32_t update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                       const Iid& originator) override;
  // Takes the write lock and sets updating; answers true.
  bool beginUpdate() override;
  // Clears updating and releases the write lock; does nothing when the calling thread holds no bracket.
  void endUpdate(const Iid& originator) override;
  // Under the read lock (so it waits for a bracket held by another thread), marks the record modified.
  void setModified() override;
  // onMemberChanged(index, originator).
  void afterInsert(std::uint32_t index, const Iid& originator) override;
  void afterAdd(std::uint32_t index, const Iid& originator) override;
  void afterSet(std::uint32_t index, const Iid& originator) override;

  // The update bracket for a scope: beginUpdate now, endUpdate(originator) when the scope ends. When
  // the scope is left by an exception the bracket ends with noNotification and a failure of that
  // endUpdate is dropped, so that the exception in flight is the one that reaches the caller.
  class UpdateGuard {
   public:
    explicit UpdateGuard(Customizable& record, const Iid& originator = undefinedIid);
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
    ~UpdateGuard() noexcept(false);

   private:
    Customizable& record_;
    Iid originator_;
    int exceptions_;
  };

  // --- Parameters ------------------------------------------------------------------------------------------
  // The record's parameter: a CustomizableParameter over this record, built from the six construction
  // values (identifier, name, options, description, help, owner), whose transferable-data behaviour is
  // set to 1 for the parameter and its members, then to `state` for the parameter alone (without
  // announcement). The record must be held by counted pointers (it is shared with the parameter);
  // one that is not raises "Invalid argument." and is left alone.
  virtual void createParameter(SmartPointer<CustomizableParameter>& out, const WString& identifier,
                               const WString& name, const ParameterOptions& options, const WString& description,
                               const WString& help, const WString& owner, std::int32_t state);
  // Adds one parameter per member to the set, each with the options' flags unless the record decides
  // otherwise; nothing here.
  virtual void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator);
  // The format of the record's summary; null here.
  virtual SmartPointer<SummaryFormat> getSummaryFormat() const;
  // A deep copy of the record (references into it lead into the copy); null here.
  virtual SmartPointer<Customizable> createDeepCopy() const;
  // createParameter(out, identifier, name, options, description, "", "", 1), then adds the parameter
  // to the set with the originator.
  void addParameterTo(SmartPointer<CustomizableParameter>& out, const WString& identifier, const WString& name,
                      const ParameterOptions& options, const WString& description, ParameterSet& set,
                      const Iid& originator);

  // --- Links and references --------------------------------------------------------------------------------
  // Whether an element of the record, or of an array nested in it at any depth, is the target of a link
  // (its node has link children).
  virtual bool isLinked();
  // The reference values at any depth whose reference does not resolve (resolving links those that
  // can), counted when their kind (the low 7 bits of the usage byte) is selected: note the order of
  // the kinds, 1, 4, 5, 2, 3. Other kinds are not counted.
  virtual std::uint32_t countUnresolvedReferences(bool kind1, bool kind4, bool kind5, bool kind2, bool kind3);
  // A reference to this record in its owner array, with its path from the tree's root (which is its
  // base), linked at once when `resolve` is set, of link kind `kind`. Without owner array, an empty
  // unresolved reference.
  virtual ArrayElementReference getSelfReference(bool resolve, std::uint8_t kind);
  // The same with the path from `base` (the root when null). The record's TypeInfo must equal
  // `typeInfo` ("Unmatching types."), and the record must be held in an array ("Customizable must have
  // owner."); the type is tested first.
  virtual ArrayElementReference referTo(const TypeInfo& typeInfo, PathNode* base, bool resolve, std::uint8_t kind);
  // The record's TypeInfo when it is held in an array; else empty.
  virtual TypeInfoList getTypeInfoList() const;

  // --- Display --------------------------------------------------------------------------------------------
  // Empty here; elements give their names.
  virtual DisplayName getDisplayName() const;
  // A fixed text that names the kind of record; empty here.
  virtual WString getTypeText() const;
  // The same text, under the name the settings records use for it.
  WString getKindText() const { return getTypeText(); }
  // A record with a display name puts it in front, then the walk goes on as for any array.
  PathNode* determineDisplayPath(DisplayPath& displayPath, PathNode* base) override;

  // --- Structure ------------------------------------------------------------------------------------------
  // Gives every nested array whose back pointer points at this array itself (instead of at an element
  // node) a proper element node, by taking it out and putting it back at the same position with its
  // identifier and flags, with noNotification; plain nested arrays are walked the same way. Answers
  // the number of elements.
  virtual std::uint32_t relinkNestedArrays();

  // --- Announcing -----------------------------------------------------------------------------------------
  // Hands a copy of the change up to the owner (with passUp), then the change to the own listeners.
  virtual void deliverChange(CustomizableChange& change, bool passUp);
  // A change of the whole record (no path).
  void sendChange(const Iid& originator, std::int32_t changeKind);
  // A change of one member.
  void sendMemberChange(const WString& memberId, const Iid& originator, std::int32_t changeKind);
  // What the after-hooks do: announces the change of the element at index when the record is modified
  // and no writer holds its lock. An element without identifier is named "[n]".
  void onMemberChanged(std::uint32_t index, const Iid& originator);
  // A CustomizableChange from below goes to the own listeners and on up only while the record is
  // modified and no writer holds its lock; everything else is handled as by any array.
  void onNotifyBack(Notification& event) override;

 protected:
  // A new CustomizableParameter over this record, for createParameter; a record that is not held by
  // counted pointers raises "Invalid argument.".
  SmartPointer<CustomizableParameter> newParameter(const WString& identifier, const WString& name,
                                                   const ParameterOptions& options, const WString& description,
                                                   const WString& help, const WString& owner);

 private:
  Customizable(const Customizable& source, bool copyElements, CloneContext* cloneContext, const ReadLock& sourceLock);

  CustomizableChangeSender sender_;
  std::atomic<bool> updating_{false};
};

}  // namespace zor::base
