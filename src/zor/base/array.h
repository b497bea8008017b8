// The keyed heterogeneous container of the object model: an ordered sequence of owned values, each
// optionally named by a wide identifier, addressed by position and by identifier.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "zor/base/arrayelement.h"
#include "zor/base/arrayelementnode.h"
#include "zor/base/event.h"
#include "zor/base/linkparent.h"
#include "zor/base/mutex.h"
#include "zor/base/readwritemutex.h"
#include "zor/base/smartbodywrapper.h"
#include "zor/base/smartpointer.h"
#include "zor/base/smartweakbody.h"
#include "zor/base/valuecontainerbase.h"
#include "zor/base/valuetype.h"
#include "zor/iid.h"

namespace zor::base {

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
class Array : public SmartWeakBodyTmpl<Mutex>, public LinkParent, public ValueContainerBase {
  ZOR_IDENTITY(classid::Array, u"Array", LinkParent)
 public:
  // The conversion modes of typed reads.
  static constexpr std::int32_t Strict = 0;
  static constexpr std::int32_t Default = 1;
  static constexpr std::int32_t Force = 2;

  using ReadWriteMutexBody = SmartBodyWrapper<ReadWriteMutex>;

  Array();
  Array(const Array&) = delete;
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
  // Stores the value at the end, as a node when it needs one, and answers its position. This is the
  // storage step of adding: it runs no hooks and announces nothing. While identifiers must be unique,
  // a taken one raises "Element '[%1|Identifier]' already exists." and the value is deleted. The value
  // must not be null.
  std::uint32_t appendValue(std::unique_ptr<ValueType> value);
  std::uint32_t appendValue(const WString& id, std::unique_ptr<ValueType> value);

 private:
  // The identifier index orders elements by identifier (16-bit code units); equal identifiers keep
  // the order in which they were entered.
  struct IdOrder {
    using is_transparent = void;
    bool operator()(const ArrayElement* a, const ArrayElement* b) const { return *a->findId() < *b->findId(); }
    bool operator()(const ArrayElement* a, const WString& b) const { return *a->findId() < b; }
    bool operator()(const WString& a, const ArrayElement* b) const { return a < *b->findId(); }
  };
  using IdIndex = std::multiset<ArrayElement*, IdOrder>;

  // A holder of an optional shared read-write mutex, with its own critical section.
  class ReadWriteMutexHolder {
   public:
    SmartPointer<ReadWriteMutexBody> get() const;
    void share(const ReadWriteMutexHolder& other);

   private:
    mutable Mutex mutex_;
    SmartPointer<ReadWriteMutexBody> body_;
  };

  // The first element entered with `id`; null when none.
  ArrayElement* locate(const WString& id) const;
  // locate; with a function record a missing identifier raises "Item '[%1|Identifier]' not found."
  // with the identifier marked untranslatable.
  ArrayElement* lookup(const WString& id, const FunctionRecord* function) const;
  ArrayElement* elementAt(std::uint32_t index, const FunctionRecord& function) const;
  // The entry of this very element in the identifier index.
  IdIndex::iterator findEntry(const ArrayElement* element);
  const Array* findHolder(const SharedWStringList& path, std::uint32_t position) const;
  std::uint32_t append(std::unique_ptr<ValueType> value, const WString* id);
  // The array has no listeners yet: its changes are not announced.
  void notify(std::int32_t kind, const Iid& originator) const;

  Iid iid_;
  mutable std::atomic<std::uint32_t> validIndexCount_{0};
  std::int32_t typeConversionMode_ = Default;
  Uid identity_ = 0;
  IdIndex idIndex_;
  std::vector<std::unique_ptr<ArrayElement>> elements_;
  ReadWriteMutexHolder readWriteMutex_;
  bool uniqueIds_ = true;
  ArrayElement* current_ = nullptr;
};

}  // namespace zor::base
