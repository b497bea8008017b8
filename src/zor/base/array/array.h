// The keyed heterogeneous container of the object model: an ordered sequence of owned values, each
// optionally named by a wide identifier, addressed by position and by identifier.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychange.h"
#include "zor/base/array/arrayelement.h"
#include "zor/base/array/arrayelementnode.h"
#include "zor/base/array/arrayidindex.h"
#include "zor/base/event/event.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/link/linkparent.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/readwritemutex.h"
#include "zor/base/memory/smartbodywrapper.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/value/valuecontainerbase.h"
#include "zor/base/value/valuetype.h"
#include "zor/iid.h"
#include "zor/logitem.h"

namespace zor::base {

class ArrayElementReference;
class CloneContext;
class TextWriter;
class Unit;

// The typed reads and the forms each one has. X(Name, Result, Parameter) gives get<Name>, the C++
// type it answers and the type in which its default is passed.
#define ZOR_ARRAY_READS_BY_INDEX(X)                                                                  \
  X(Bool, bool, bool)                                                                                \
  X(Char, char, char)                                                                                \
  X(Double, double, double)                                                                          \
  X(Float, float, float)                                                                             \
  X(Int, std::int32_t, std::int32_t)                                                                 \
  X(Long, std::int32_t, std::int32_t)                                                                \
  X(Short, std::int16_t, std::int16_t)                                                               \
  X(UChar, std::uint8_t, std::uint8_t)                                                               \
  X(UInt, std::uint32_t, std::uint32_t)                                                              \
  X(ULong, std::uint32_t, std::uint32_t)                                                             \
  X(WChar, char16_t, char16_t)                                                                       \
  X(String, std::string, const std::string&)                                                         \
  X(WString, WString, const WString&)                                                                \
  X(Array, SmartPointer<Array>, const SmartPointer<Array>&)

#define ZOR_ARRAY_READS_BY_ID(X)                                                                     \
  X(Bool, bool, bool)                                                                                \
  X(Int, std::int32_t, std::int32_t)                                                                 \
  X(UChar, std::uint8_t, std::uint8_t)                                                               \
  X(UInt, std::uint32_t, std::uint32_t)                                                              \
  X(WChar, char16_t, char16_t)                                                                       \
  X(String, std::string, const std::string&)                                                         \
  X(WString, WString, const WString&)                                                                \
  X(Array, SmartPointer<Array>, const SmartPointer<Array>&)

#define ZOR_ARRAY_READS_WITH_DEFAULT(X)                                                              \
  X(Bool, bool, bool)                                                                                \
  X(Char, char, char)                                                                                \
  X(Double, double, double)                                                                          \
  X(Int, std::int32_t, std::int32_t)                                                                 \
  X(Long, std::int32_t, std::int32_t)                                                                \
  X(Short, std::int16_t, std::int16_t)                                                               \
  X(UChar, std::uint8_t, std::uint8_t)                                                               \
  X(UInt, std::uint32_t, std::uint32_t)                                                              \
  X(ULong, std::uint32_t, std::uint32_t)                                                             \
  X(WChar, char16_t, char16_t)                                                                       \
  X(WString, WString, const WString&)                                                                \
  X(Array, SmartPointer<Array>, const SmartPointer<Array>&)

#define ZOR_ARRAY_READS_WITH_OUT(X)                                                                  \
  X(Bool, bool, bool)                                                                                \
  X(Int, std::int32_t, std::int32_t)                                                                 \
  X(Long, std::int32_t, std::int32_t)                                                                \
  X(Short, std::int16_t, std::int16_t)                                                               \
  X(UChar, std::uint8_t, std::uint8_t)                                                               \
  X(UInt, std::uint32_t, std::uint32_t)                                                              \
  X(ULong, std::uint32_t, std::uint32_t)                                                             \
  X(WChar, char16_t, char16_t)

// The typed forms of adding and setting for the basic and text values. X(Name, Parameter) gives
// add<Name> / set<Name> and the type of the value passed; each form builds its value class (quantity
// id 0, flag byte 4) and adds or sets it. The forms for arrays, storables and references are declared
// one by one.
#define ZOR_ARRAY_ADDS(X)                                                                            \
  X(Bool, bool)                                                                                      \
  X(Char, char)                                                                                      \
  X(UChar, std::uint8_t)                                                                             \
  X(WChar, char16_t)                                                                                 \
  X(Short, std::int16_t)                                                                             \
  X(ULong, std::uint32_t)                                                                            \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(Long, std::int32_t)                                                                              \
  X(Float, float)                                                                                    \
  X(Double, double)                                                                                  \
  X(String, const std::string&)                                                                      \
  X(WString, const WString&)

#define ZOR_ARRAY_ADDS_WITH_ID(X)                                                                    \
  X(Bool, bool)                                                                                      \
  X(UChar, std::uint8_t)                                                                             \
  X(WChar, char16_t)                                                                                 \
  X(Short, std::int16_t)                                                                             \
  X(ULong, std::uint32_t)                                                                            \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(Long, std::int32_t)                                                                              \
  X(Double, double)                                                                                  \
  X(String, const std::string&)                                                                      \
  X(WString, const WString&)

// The forms offered under the name add, overloaded by the type of the value. A 32-bit int is added as
// Int and an unsigned one as UInt (Long and ULong only by their own names); a character pointer is a
// text, with or without identifier.
#define ZOR_ARRAY_OVERLOADED_ADDS(X)                                                                 \
  X(Bool, bool)                                                                                      \
  X(Char, char)                                                                                      \
  X(UChar, std::uint8_t)                                                                             \
  X(WChar, char16_t)                                                                                 \
  X(Short, std::int16_t)                                                                             \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(Float, float)                                                                                    \
  X(Double, double)                                                                                  \
  X(String, const std::string&)                                                                      \
  X(WString, const WString&)

#define ZOR_ARRAY_OVERLOADED_ADDS_WITH_ID(X)                                                         \
  X(Bool, bool)                                                                                      \
  X(UChar, std::uint8_t)                                                                             \
  X(WChar, char16_t)                                                                                 \
  X(Short, std::int16_t)                                                                             \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(String, const std::string&)                                                                      \
  X(WString, const WString&)

#define ZOR_ARRAY_SETS(X)                                                                            \
  X(Char, char)                                                                                      \
  X(UChar, std::uint8_t)                                                                             \
  X(WChar, char16_t)                                                                                 \
  X(Short, std::int16_t)                                                                             \
  X(ULong, std::uint32_t)                                                                            \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(Long, std::int32_t)                                                                              \
  X(Double, double)                                                                                  \
  X(String, const std::string&)                                                                      \
  X(WString, const WString&)

#define ZOR_ARRAY_SETS_BY_ID(X)                                                                      \
  X(Int, std::int32_t)

// The typed setters that also take the unit the value is given in.
#define ZOR_ARRAY_UNIT_SETS(X)                                                                       \
  X(UChar, std::uint8_t)                                                                             \
  X(Short, std::int16_t)                                                                             \
  X(ULong, std::uint32_t)                                                                            \
  X(Int, std::int32_t)                                                                               \
  X(UInt, std::uint32_t)                                                                             \
  X(Long, std::int32_t)

// Thread rules. An array takes no lock of its own. Any number of threads may read one array at the
// same time (the const operations) while no thread changes it; a change needs exclusive access,
// which the array's owner provides from outside, for instance with the shared read-write mutex the
// array can hold (no array operation takes it). The positions that reads repair in the cache of
// element positions are written atomically, so concurrent readers do not race. resolvePathFrom and
// the non-const getHolder are changes: a path that ends at a plain element turns it into a node.
//
// Errors are ArrayExceptions naming the operation. Reads by position check the position first ("Index
// [%1|Index] is out of range [[%2|Start]..[%3|End]]."), reads by identifier raise "Item
// '[%1|Identifier]' not found." for a missing one. Typed reads follow the conversion mode: Strict
// reads only values of the requested type ("Incompatible types."), Default converts exactly, Force
// always converts; a refused conversion is raised as an ArrayException caused by the value's failure.
class Array : public SmartWeakBodyTmpl<Mutex>,
              public LinkParent,
              public ValueContainerBase,
              public EventSender<ArrayChange> {
  ZOR_IDENTITY(classid::Array, u"Array", LinkParent)
 public:
  // The conversion modes of typed reads.
  static constexpr std::int32_t Strict = 0;
  static constexpr std::int32_t Default = 1;
  static constexpr std::int32_t Force = 2;

  using ReadWriteMutexBody = SmartBodyWrapper<ReadWriteMutex>;

  Array();
  Array(const Array&) = delete;
  // A new array (new iid, no listeners, no owner) sharing source's read-write mutex and taking over
  // its duplicate permission; with copyElements every element is copied within cloneContext (which
  // may be null), then identity, conversion mode and the position of the current element follow.
  Array(const Array& source, bool copyElements, CloneContext* cloneContext);
  Array& operator=(const Array&) = delete;
  // Deletes every element in position order; nothing is announced.
  ~Array() override;

  using SmartWeakBodyTmpl<Mutex>::getLink;

  // --- Identity and state --------------------------------------------------------------------
  // The sender of the array's changes.
  const Iid& getIid() const { return iid_; }
  // The class id of the storable whose stored form this array is; 0 for a plain array.
  virtual Uid getIdentity() const { return identity_; }
  void setIdentity(Uid identity) { identity_ = identity; }
  std::int32_t getTypeConversionMode() const { return typeConversionMode_; }
  // Answers the previous mode.
  std::int32_t setTypeConversionMode(std::int32_t mode, const Iid& originator);
  // While set, no two elements carry equal identifiers.
  bool requiresUniqueIds() const { return uniqueIds_; }
  // For good: there is no way back.
  void allowDuplicateIds() { uniqueIds_ = false; }
  // The shared read-write mutex for outside locking; null when the array holds none.
  SmartPointer<ReadWriteMutexBody> getReadWriteMutex() const;

  // Type 151 with the identity as uid.
  TypeInfo getTypeInfo() const override;

  // Whether a writer of the array's stored form sees the element at index; every one here.
  virtual bool acceptsElement(std::uint32_t index) const { return index < size(); }

  // --- Plain reads -------------------------------------------------------------------------------
  std::uint32_t size() const { return static_cast<std::uint32_t>(elements_.size()); }
  // The value, still owned by the array.
  ValueType* getValue(std::uint32_t index);
  const ValueType* getValue(std::uint32_t index) const;
  ValueType* getValue(const WString& id);
  const ValueType* getValue(const WString& id) const;
  // getValue(index), or the value wrapped by the array of an array value whose array is a value
  // container.
  ValueType* getContainerValue(std::uint32_t index) const;
  std::int32_t getType(std::uint32_t index) const;
  std::int32_t getType(const WString& id) const;
  TypeInfo getTypeInfo(std::uint32_t index) const;
  QuantityId getQuantityId(std::uint32_t index) const;
  bool isQuantifiable(std::uint32_t index) const;
  std::uint8_t getFlags(std::uint32_t index) const;
  bool isUsed(const WString& id) const;
  // The element's identifier; "Element with index [%1|Index] has no identifier." when it has none.
  const WString& getId(std::uint32_t index) const;
  bool hasId(std::uint32_t index) const;
  // Never raises.
  bool contains(const WString& id) const { return locate(id) != nullptr; }
  // The position of findElement(id).
  std::uint32_t getIndex(const WString& id) const;

  // --- Typed reads -------------------------------------------------------------------------------
  // get<T>(index); get<T>(id); get<T>(id, default), which answers the default for a missing
  // identifier (a present value that does not convert still raises); get<T>(id, out, default), which
  // also stores the answer in out.
#define ZOR_ARRAY_DECLARE_READ_AT(Name, Result, Parameter) Result get##Name(std::uint32_t index) const;
#define ZOR_ARRAY_DECLARE_READ_ID(Name, Result, Parameter) Result get##Name(const WString& id) const;
#define ZOR_ARRAY_DECLARE_READ_DEFAULT(Name, Result, Parameter) \
  Result get##Name(const WString& id, Parameter defaultValue) const;
#define ZOR_ARRAY_DECLARE_READ_OUT(Name, Result, Parameter) \
  Result get##Name(const WString& id, Result& out, Parameter defaultValue) const;
  ZOR_ARRAY_READS_BY_INDEX(ZOR_ARRAY_DECLARE_READ_AT)
  ZOR_ARRAY_READS_BY_ID(ZOR_ARRAY_DECLARE_READ_ID)
  ZOR_ARRAY_READS_WITH_DEFAULT(ZOR_ARRAY_DECLARE_READ_DEFAULT)
  ZOR_ARRAY_READS_WITH_OUT(ZOR_ARRAY_DECLARE_READ_OUT)
#undef ZOR_ARRAY_DECLARE_READ_AT
#undef ZOR_ARRAY_DECLARE_READ_ID
#undef ZOR_ARRAY_DECLARE_READ_DEFAULT
#undef ZOR_ARRAY_DECLARE_READ_OUT
  // The text read by identifier, copied into *out.
  const std::string& getString(const WString& id, std::string* out) const;
  const WString& getWString(const WString& id, WString* out) const;
  // The storable of a storable value, shared.
  SmartPointer<Storable> getStorable(std::uint32_t index) const;
  SmartPointer<Storable> getStorable(const WString& id) const;

  // --- Elements, positions and identifiers ------------------------------------------------------
  // Raises "Index [%1|Index] is out of range [[%2|Start]..[%3|End]]." with `function` for a position
  // beyond the end; otherwise the cached positions are valid up to `index` afterwards.
  void checkIndex(std::uint32_t index, const FunctionRecord& function) const;
  // The element that carries `id` (with duplicates, the one entered first). A missing identifier
  // raises "Item '[%1|Identifier]' not found." with `function`, or findElement's record without one.
  ArrayElement* findElement(const WString& id, const FunctionRecord* function = nullptr) const;
  // The element's position, repairing the cache when it is stale.
  std::uint32_t indexOf(const ArrayElement* element) const;
  // Gives every element from the first stale one (from the first one with restart) its position.
  void refreshIndices(bool restart) const;

  // --- The current element -------------------------------------------------------------------------
  virtual bool hasCurrent() const { return current_ != nullptr; }
  virtual void resetCurrent(const Iid& originator);
  virtual void setCurrent(const WString& id, const Iid& originator);
  virtual void setCurrent(std::uint32_t index, const Iid& originator);
  // "Current element not available." without one.
  virtual std::uint32_t getCurrentIndex() const;
  virtual const WString& getCurrentId() const;

  // --- Links of the elements ------------------------------------------------------------------------
  // The element's node; "Value has no links." for a plain element.
  ArrayElementNode* getLink(std::uint32_t index) const;
  ArrayElementNode* getLink(const WString& id) const;
  // The link children registered with the element's node (0 for a plain element), or those of one
  // usage (the low 7 bits of a child's usage byte).
  virtual std::uint32_t getLinkCount(const WString& id, std::uint8_t usage) const;
  virtual std::uint32_t getLinkCount(const WString& id) const;
  virtual std::uint32_t getLinkCount(std::uint32_t index, std::uint8_t usage) const;
  virtual std::uint32_t getLinkCount(std::uint32_t index) const;
  // The same counts for the node that holds this array; 0 without owner.
  virtual std::uint32_t getOwnLinkCount(std::uint8_t usage) const;
  virtual std::uint32_t getOwnLinkCount() const;

  // --- The array in its owner -----------------------------------------------------------------------
  // The array that holds this one through an element node; null for a root.
  SmartPointer<Array> getParentArray() const;
  bool hasElementOwner() const;
  // "Has no owner." for a root; "Has no index." when the position cannot be found.
  std::uint32_t getOwnIndex() const;
  // "Has no owner." for a root; "Element with index [%1|Index] has no identifier." when the holding
  // element has none.
  WString getOwnId() const;
  // The array that owns the element node the internal path leads to; "Path not found." when nothing
  // is found (the empty path included). The const form finds the same array without turning the
  // element at the end of the path into a node.
  virtual SmartPointer<Array> getHolder(const SharedWStringList& path) const;
  virtual SmartPointer<Array> getHolder(const SharedWStringList& path);

  // Each component is an identifier or, when no element carries it, "[n]"; the last one designates
  // its element's node (a plain element becomes one). Null for anything that is not found.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t position) override;
  // A change coming up from an element node below: an ArrayChange goes to this array's listeners;
  // every notification goes on to the owner.
  void onNotifyBack(Notification& event) override;
  // Turns a plain element into a node in place: same position, identifier, value and place among
  // equal identifiers; it stays current when it was.
  ArrayElementNode* makeNode(ArrayElement& element);

  // --- Update brackets (records override them) --------------------------------------------------------
  virtual bool beginUpdate() { return false; }
  virtual void endUpdate(const Iid& originator) { static_cast<void>(originator); }
  virtual void setModified() {}

  // --- Value container: a plain array is none -------------------------------------------------------
  bool isValueContainer() const override { return false; }
  // "Function not implemented."; the value is deleted.
  void setContainerValue(std::unique_ptr<ValueType> value, const Iid& originator) override;
  ValueType* getContainerValue() const override { return nullptr; }
  // "Function not implemented.".
  void removeContainerValue(const Iid& originator) override;
  Reference* getReferenceToContainerValue() override;

  // --- Storage ----------------------------------------------------------------------------------------
  // Stores the value at the end, as a node when it needs one, and answers its position: a silent add
  // that runs no hooks and announces nothing. While identifiers must be unique, a taken one raises
  // "Element '[%1|Identifier]' already exists." and the value is deleted. The value must not be null.
  std::uint32_t appendValue(std::unique_ptr<ValueType> value);
  std::uint32_t appendValue(const WString& id, std::unique_ptr<ValueType> value);

  // === Changes ========================================================================================
  //
  // Every change takes an originator and copies it into the ArrayChanges it sends; noNotification
  // sends nothing (the hooks still run). A change goes to the array's own listeners, then up through
  // the element node that holds the array to the listeners of every enclosing array, each time with a
  // path that starts below that array. A change of an element also goes to the links of the element
  // (kind in hand, position still to be filled in by the first node on the way up).
  //
  // A value handed to a mutator belongs to the array from the call on: it is stored, or deleted when
  // the call fails or is vetoed.
  //
  // Order of a change: before-hook, checks, the change itself, then the links of the element, the
  // after-hook, the element's change and the array's Size change. A before-hook may refuse the change
  // by raising, or cancel it quietly by raising a zor::Exception whose reason is "Veto array change."
  // (the mutator then answers -1 or returns). What an after-hook or a listener raises (a veto
  // included) reaches the caller unchanged AFTER the change was applied: the array keeps the new
  // state and the changes that were still to be sent are not sent. Callers rely on this order.
  //
  // A listener or hook that changes the same array re-enters it; the changes it makes are complete
  // before the outer change sends what it still has to send (which then names the outer element's
  // position and identifier as they were when it was changed).

  // --- Hooks (all do nothing here) ---------------------------------------------------------------------
  virtual void beforeInsert(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator);
  virtual void afterInsert(std::uint32_t index, const Iid& originator);
  virtual void beforeAdd(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator);
  virtual void afterAdd(std::uint32_t index, const Iid& originator);
  virtual void beforeSet(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator);
  virtual void afterSet(std::uint32_t index, const Iid& originator);
  // A link child of kind 1, 2, 4 or 5 was added to or removed from the node of the element.
  virtual void onLinkAdded(std::uint32_t index, const WString* id);
  virtual void onLinkRemoved(std::uint32_t index, const WString* id);
  // Whether `failure` is the quiet cancellation of a change ("Veto array change.").
  static bool isVeto(const LogItemBase& failure);

  // --- Adding ------------------------------------------------------------------------------------------
  // Each answers the new position, or -1 when a before-hook vetoed. A taken identifier (while
  // identifiers must be unique) raises "Unable to add." caused by "Element '[%1|Identifier]' already
  // exists."; every other zor::Exception before the element is stored is raised as "Unable to add."
  // with the failure as cause.
  std::int32_t add(std::unique_ptr<ValueType> value, const Iid& originator);
  std::int32_t add(const WString& id, std::unique_ptr<ValueType> value, const Iid& originator);
  std::int32_t addNil(const Iid& originator);
  std::int32_t addNil(const WString& id, const Iid& originator);
#define ZOR_ARRAY_DECLARE_ADD(Name, Parameter) std::int32_t add##Name(Parameter value, const Iid& originator);
#define ZOR_ARRAY_DECLARE_ADD_ID(Name, Parameter) \
  std::int32_t add##Name(const WString& id, Parameter value, const Iid& originator);
#define ZOR_ARRAY_DECLARE_OVERLOADED_ADD(Name, Parameter) \
  std::int32_t add(Parameter value, const Iid& originator) { return add##Name(value, originator); }
#define ZOR_ARRAY_DECLARE_OVERLOADED_ADD_ID(Name, Parameter)              \
  std::int32_t add(const WString& id, Parameter value, const Iid& originator) { \
    return add##Name(id, value, originator);                              \
  }
  ZOR_ARRAY_ADDS(ZOR_ARRAY_DECLARE_ADD)
  ZOR_ARRAY_ADDS_WITH_ID(ZOR_ARRAY_DECLARE_ADD_ID)
  ZOR_ARRAY_OVERLOADED_ADDS(ZOR_ARRAY_DECLARE_OVERLOADED_ADD)
  ZOR_ARRAY_OVERLOADED_ADDS_WITH_ID(ZOR_ARRAY_DECLARE_OVERLOADED_ADD_ID)
#undef ZOR_ARRAY_DECLARE_ADD
#undef ZOR_ARRAY_DECLARE_ADD_ID
#undef ZOR_ARRAY_DECLARE_OVERLOADED_ADD
#undef ZOR_ARRAY_DECLARE_OVERLOADED_ADD_ID
  // An array value holding (sharing) the array; a storable value holding the storable; a reference
  // value holding a copy of the reference.
  std::int32_t addArray(const SmartPointer<Array>& array, const Iid& originator);
  std::int32_t addArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator);
  std::int32_t addStorable(const SmartPointer<Storable>& storable, const Iid& originator);
  std::int32_t addStorable(const WString& id, const SmartPointer<Storable>& storable, const Iid& originator);
  std::int32_t addReference(const WString& id, const Reference& reference, const Iid& originator);
  std::int32_t add(const SmartPointer<Array>& array, const Iid& originator) { return addArray(array, originator); }
  std::int32_t add(const WString& id, const SmartPointer<Array>& array, const Iid& originator) {
    return addArray(id, array, originator);
  }
  std::int32_t add(const char* text, const Iid& originator) { return addString(std::string(text), originator); }
  std::int32_t add(const char16_t* text, const Iid& originator) { return addWString(WString(text), originator); }
  std::int32_t add(const WString& id, const char* text, const Iid& originator) {
    return addString(id, std::string(text), originator);
  }
  std::int32_t add(const WString& id, const char16_t* text, const Iid& originator) {
    return addWString(id, WString(text), originator);
  }
  // Adds a clone (deep or shallow) of every value of `other` with its identifier, in order; answers
  // what the last add answered (-1 for an empty `other`).
  std::int32_t append(const Array& other, bool deep, const Iid& originator);
  // append(other, true, undefinedIid).
  Array& appendAll(const Array& other);

  // --- Inserting ---------------------------------------------------------------------------------------
  // Before the element at index; inserting at the end is add's job. Every zor::Exception before the
  // element is stored (an index out of range, a taken identifier) is raised as "Unable to insert."
  // with the failure as cause; a veto returns quietly.
  void insert(std::uint32_t index, std::unique_ptr<ValueType> value, const Iid& originator);
  void insert(std::uint32_t index, const WString& id, std::unique_ptr<ValueType> value, const Iid& originator);
  void insertArray(std::uint32_t index, const SmartPointer<Array>& array, const Iid& originator);
  void insertArray(std::uint32_t index, const WString& id, const SmartPointer<Array>& array, const Iid& originator);

  // --- Setting -----------------------------------------------------------------------------------------
  // Replaces the value of the element at index (a plain element becomes a node when the value needs
  // one) and, with an identifier, renames it afterwards. An element whose value is a value container
  // hands the new value to the container instead. An identifier carried by another element (while
  // identifiers must be unique) raises "Unable to set."; a veto returns quietly.
  void setValue(std::uint32_t index, std::unique_ptr<ValueType> value, const WString* id, const Iid& originator);
  // The same for the element that carries `id`.
  void setValue(const WString& id, std::unique_ptr<ValueType> value, const Iid& originator);
#define ZOR_ARRAY_DECLARE_SET(Name, Parameter) \
  void set##Name(std::uint32_t index, Parameter value, const Iid& originator);
#define ZOR_ARRAY_DECLARE_SET_ID(Name, Parameter) \
  void set##Name(const WString& id, Parameter value, const Iid& originator);
  ZOR_ARRAY_SETS(ZOR_ARRAY_DECLARE_SET)
  ZOR_ARRAY_SETS_BY_ID(ZOR_ARRAY_DECLARE_SET_ID)
#undef ZOR_ARRAY_DECLARE_SET
#undef ZOR_ARRAY_DECLARE_SET_ID
  // The value is given in `unit`: it is converted into the default unit of the unit's quantity (a unit
  // of quantity 0 leaves it as it is) and stored with that quantity id. A failed conversion, or a
  // result the type cannot hold exactly, raises "Incompatible conversion result." with the failure as
  // cause and leaves the element unchanged. setDouble has no such check: a failed conversion passes
  // unchanged.
#define ZOR_ARRAY_DECLARE_UNIT_SET(Name, Parameter) \
  void set##Name(std::uint32_t index, Parameter value, const SmartPointer<Unit>& unit, const Iid& originator);
  ZOR_ARRAY_UNIT_SETS(ZOR_ARRAY_DECLARE_UNIT_SET)
#undef ZOR_ARRAY_DECLARE_UNIT_SET
  void setDouble(std::uint32_t index, double value, const SmartPointer<Unit>& unit, const Iid& originator);
  void setArray(std::uint32_t index, const SmartPointer<Array>& array, const Iid& originator);
  void setStorable(std::uint32_t index, const SmartPointer<Storable>& storable, const Iid& originator);
  void setReference(std::uint32_t index, const Reference& reference, const Iid& originator);
  void setArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator);
  void setStorable(const WString& id, const SmartPointer<Storable>& storable, const Iid& originator);

  // --- Identifiers ---------------------------------------------------------------------------------------
  // Renames the element that carries `id`; nothing happens when it carries newId already. A newId
  // carried by another element (while identifiers must be unique) raises "Unable to set.".
  virtual void setId(const WString& id, const WString& newId, const Iid& originator);
  void setId(ArrayElement& element, const WString& newId, const Iid& originator);

  // --- Removing ------------------------------------------------------------------------------------------
  // The position (or identifier) is checked before anything changes. Announces Current when the
  // element was the current one, then Remove to the element's links and for the element (with the
  // position and identifier it had), deletes it (its links let go of it), then Size.
  virtual void remove(const WString& id, const Iid& originator);
  virtual void remove(std::uint32_t index, const Iid& originator);
  // Deletes every element: no change per element; Current (when one was current), Clear and Size.
  void clear(const Iid& originator);
  // Removes the element without hooks or notification and hands it over; a node no longer points
  // back at this array.
  std::unique_ptr<ArrayElement> takeElement(std::uint32_t index);
  // Appends an element taken from another array, without hooks or notification; a node points back
  // at this array from now on. The identifier index and the uniqueness rule apply as for add: a taken
  // identifier raises "Element '[%1|Identifier]' already exists." and the element is deleted.
  std::uint32_t adoptElement(std::unique_ptr<ArrayElement> element);

  // --- Attributes of a value -------------------------------------------------------------------------------
  // Converts the value to the type (forced in Force mode) and answers the old type id. A conversion to
  // Array makes the element a node.
  std::int32_t setType(std::uint32_t index, std::int32_t typeId, const Iid& originator);
  // Announced even when the id does not change. Answers the old id.
  QuantityId setQuantityId(std::uint32_t index, QuantityId quantityId, const Iid& originator);
  // Announced only when the flag byte changes.
  void setFlags(std::uint32_t index, std::uint8_t flags, const Iid& originator);
  void setUsed(const WString& id, bool used, const Iid& originator);

  // --- Links -----------------------------------------------------------------------------------------------
  // Detaches every link child of the element nodes; with recursive, also inside every array that an
  // element node holds.
  void removeAllLinks(bool recursive);
  // Detaches every link child of the node that holds this array; nothing for a root.
  void removeOwnLinks();
  // Hands the event to the links of the element at index; nothing for a plain element or a position
  // beyond the end.
  void notifyLinksAt(std::uint32_t index, Notification& event);

  // A new reference to the element at index, its path leading from `base` (from the tree's root when
  // null); with resolve it is linked at once when the element exists. The index check names
  // getLinkCount.
  std::unique_ptr<ArrayElementReference> getElementReference(std::uint32_t index, LinkParentBase* base, bool resolve,
                                                             std::uint8_t kind);

  // Whether the array is being destroyed: it sends nothing any more.
  bool isDestroying() const { return destroying_; }

  // --- Cloning, comparison and dump ---------------------------------------------------------------------
  // A new copy of this array's own class; every class derived from Array overrides it
  // (ZOR_ARRAY_CREATE_CLONE in clonecontext.h).
  virtual void createClone(SmartPointer<Array>& out, CloneContext* cloneContext) const;
  // Around createClone in clone; nothing here.
  virtual void beforeClone() const;
  virtual void afterClone() const;
  // Around the re-targeting of references in the copy made by cloneWithLinks; passed on to every
  // nested array.
  virtual void beforeRelink();
  virtual void afterRelink();
  // beforeClone, createClone, afterClone; a copy of another class (or none) raises "Clone function is
  // not implemented correctly.". An array that contains itself raises "The array contains itself.".
  void clone(SmartPointer<Array>& out, CloneContext* cloneContext) const;
  // The deep copy: references that lead into the copied subtree lead into the copy.
  SmartPointer<Array>& cloneWithLinks(SmartPointer<Array>& out, bool relinkExternal, bool allowOutsideBase) const;
  // 0 when equal; -21/21 sizes, -11/11 identifiers, else the first value comparison that differs.
  // matching 1 pairs elements by identifier, any other value by position (3 also compares identifiers).
  // Two reference values raise "Function not implemented.". A pair of arrays reached again from inside
  // itself adds no difference.
  std::int32_t compare(const Array& other, bool allowFewer, bool recurse, std::int32_t matching) const;
  // compare(other, false, true, 3) == 0.
  bool operator==(const Array& other) const;
  // The debug text of the array, its elements and nested arrays; lines end in CR LF. Addresses are
  // written at full pointer width. An array reached again from inside itself is not dumped again.
  // Detailed element texts name the quantity of a number; an id that names no quantity is written in
  // decimal.
  void dump(TextWriter& writer, std::uint32_t indent, bool refresh, std::uint32_t first, std::uint32_t last,
            bool details) const;
  // dump(writer, 0, true, 0, 0, true).
  void dump(TextWriter& writer) const;
  // Adds to target an Int per unresolved reference (171) and Nil value (1), named by its internal path
  // from the tree's root (noNotification). An array held in several places is collected once.
  virtual void collectUnresolved(bool recurse, bool references, bool nils, Array& target) const;

  // --- Merging ---------------------------------------------------------------------------------------------
  // Merges other into this array by identifier: nested arrays recursively, storables read themselves,
  // other values are replaced by copies or conversions. Answers the number of elements changed, added
  // or removed, nested merges included, and announces one Update. Removals announce themselves with
  // undefinedIid (nothing under noNotification). What needs no change to check (elements without
  // identifier under removeExtra, missing elements without addMissing and ignoreMissing) fails before
  // anything changes; a later failure keeps the changes made before it, announces them with the Update
  // and passes on.
  virtual std::uint32_t update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                               const Iid& originator);

 protected:
  // --- Notification ------------------------------------------------------------------------------------
  // Each sends nothing for the originator noNotification.
  // A change of the whole array.
  void notify(std::int32_t kind, const Iid& originator);
  // A change of the element, with its position, identifier and path component.
  void notifyElement(std::int32_t kind, const ArrayElement& element, const Iid& originator);
  // A change handed to the links of the element (nothing for a plain element); the array's own
  // listeners do not get it.
  void notifyLinks(std::int32_t kind, ArrayElement& element, const Iid& originator);
  // notifyLinks, then notifyElement.
  void notifyElementAndLinks(std::int32_t kind, ArrayElement& element, const Iid& originator);
  // The element was renamed from oldId (null: it had none).
  void notifyId(const ArrayElement& element, const WString* oldId, const Iid& originator);
  // Delivers to the array's own listeners, then hands the change to the owner node.
  void send(ArrayChange& change);

  // --- The steps of update -------------------------------------------------------------------------------
  // Merges source's value into the element; answers the count it adds.
  std::uint32_t updateElement(ArrayElement& element, const ArrayElement& source, bool addMissing, bool removeExtra,
                              bool ignoreMissing, const Iid& originator);
  // The element holds an array value: the nested array takes source's value.
  std::uint32_t updateArrayValue(ArrayElement& element, const ValueType& source, bool addMissing, bool removeExtra,
                                 bool ignoreMissing, const Iid& originator);
  // The element holds a storable value: the storable reads itself from source's value.
  void updateStorableValue(ArrayElement& element, const ValueType& source);

 private:
  // The holder's critical section is a flag taken by spinning: it is held only while a pointer is
  // copied, and every array has one, so it is kept to a byte.
  class ReadWriteMutexHolder {
   public:
    SmartPointer<ReadWriteMutexBody> get() const;
    void share(const ReadWriteMutexHolder& other);

   private:
    class Section {
     public:
      explicit Section(std::atomic<bool>& busy);
      Section(const Section&) = delete;
      Section& operator=(const Section&) = delete;
      ~Section() { busy_.store(false, std::memory_order_release); }

     private:
      std::atomic<bool>& busy_;
    };

    SmartPointer<ReadWriteMutexBody> body_;
    mutable std::atomic<bool> busy_{false};
  };

  // The element with the identifier (the one entered first among equal ones); null when none.
  ArrayElement* locate(const WString& id) const;
  // locate; with a function record a missing identifier raises "Item '[%1|Identifier]' not found."
  // with the identifier marked untranslatable.
  ArrayElement* lookup(const WString& id, const FunctionRecord* function) const;
  ArrayElement* elementAt(std::uint32_t index, const FunctionRecord& function) const;
  // Enters an element that carries an identifier after every element entered before; leaveId takes
  // it out.
  void enterId(ArrayElement* element);
  void leaveId(const ArrayElement* element);
  // The elements that carry identifiers, in the order they were entered.
  std::vector<ArrayElement*> identifiedInEntryOrder() const;
  // Gives the elements with identifiers the entries 0, 1, ... in their order, so that entries stay
  // below their limit.
  void renumberEntries();
  // An array of more than unindexedLimit elements keeps its identifiers in the index; a smaller one is
  // looked through.
  void updateIndexing();
  static constexpr std::uint32_t unindexedLimit = 8;
  const Array* findHolder(const SharedWStringList& path, std::uint32_t position) const;
  friend class ArrayElementNode;

  // The element whose node is told of a link added or removed: runs the hook and sends Link or Unlink.
  void onNodeLinkChanged(ArrayElementNode& node, bool added);
  // Whether a change would reach anybody: a listener or an owner. Changes nobody hears are not made.
  bool isHeard() const;
  // Builds and sends a change of an element from its position and identifier (null: none).
  void sendElementChange(std::int32_t kind, std::uint32_t index, const WString* id, const Iid& originator);
  // The steps of add, insert, remove and set shared by their forms.
  std::int32_t addElement(std::unique_ptr<ValueType> value, const WString* id, const Iid& originator);
  void insertValue(std::uint32_t index, std::unique_ptr<ValueType> value, const WString* id, const Iid& originator);
  std::unique_ptr<ArrayElement> removeAt(std::uint32_t index, bool erase, const Iid& originator);
  // Makes the element that holds the value (a node when the value needs one).
  std::unique_ptr<ArrayElement> makeElement(std::unique_ptr<ValueType> value, std::uint32_t index);
  // Puts the element at the end and into the identifier index; answers its position.
  std::uint32_t appendElement(std::unique_ptr<ArrayElement> element);
  // The value container that the element's value stands for; null when it is none.
  ValueContainerBase* containerOf(const ArrayElement& element) const;
  // The part of setting that may still be undone or vetoed: the container takes the value (contained
  // is then set), or the before-hook, the check of newId and the new value in the element (which may
  // become a node). Answers the element that holds the value now.
  ArrayElement* putValue(ArrayElement& element, std::uint32_t index, std::unique_ptr<ValueType> value,
                         const WString* newId, const WString* hookId, const Iid& originator, bool& contained);
  // The announcements of setting, then the renaming to newId.
  void finishSet(ArrayElement& element, std::uint32_t index, bool contained, const WString* newId,
                 const Iid& originator);

  Iid iid_;
  mutable std::atomic<std::uint32_t> validIndexCount_{0};
  std::int32_t typeConversionMode_ = Default;
  Uid identity_ = 0;
  std::vector<std::unique_ptr<ArrayElement>> elements_;
  ArrayIdIndex idIndex_;
  std::uint32_t nextEntry_ = 0;
  // Whether idIndex_ holds the identifiers; it stays empty until the array grows beyond unindexedLimit.
  bool indexed_ = false;
  bool uniqueIds_ = true;
  bool destroying_ = false;
  ArrayElement* current_ = nullptr;
  ReadWriteMutexHolder readWriteMutex_;
};

}  // namespace zor::base
