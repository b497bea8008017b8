// The dependency list: turns the numbered arrays of a read document back into the object tree.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <queue>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/storage/arraydependencyitem.h"
#include "zor/base/storage/numbertable.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/typeinfo.h"
#include "zor/exception.h"
#include "zor/vrmbc.h"

namespace zor::base {

class ArrayElementNode;
class ConversionHandler;
class Customizable;
class LogSequence;
class Storable;
class VersionTransitionController;

// The caller's second handler object of a read, handed on to the conversion untouched.
using ConversionExtra = SmartPointer<SmartBodyTmpl<Mutex>>;

// The reader fills the list while it parses: one item per numbered array, the elements that refer to
// numbered objects (each holding a placeholder for now) and the references. Asked for the root, the
// list builds the tree once:
// 1. Static phase: every array goes into the elements that refer to it, bottom-up (an array is ready
//    when everything it holds is in place), so that links between numbered objects are array values
//    at first and the tree is one of plain arrays. Arrays are settled through a queue of ready ones
//    in ascending number, one pass over the document. A number used but never defined, arrays that
//    hold each other (or themselves), or arrays nested deeper than maximumDepth levels are refused.
// 2. Old data is data whose STD version is exactly 0.54.0.0.
// 3. Backward pointers: the "bwp" number decides (for old data: the array's current holder).
// 4. References are linked (in mode 0 a reference that cannot be linked is an error, otherwise it is
//    logged and keeps its placeholder).
// 5. Mode 0 only: the stored data is converted when it is older than the running program (convert),
//    then storables and customizables are made through the global object factory by class id and
//    put in place, bottom-up as in step 1.
// A failure is raised as "Unable to construct data." caused by it; only "Conversion aborted." passes
// unchanged.
//
// A reference to a storable names the storable's type (161). It is linked while the element still
// holds the array that stands for the storable, which a typed reference accepts for it (see
// StrictReference), so it stays linked when the storable takes the array's place.
class ArrayDependencyList : public SmartBodyTmpl<Mutex> {
 public:
  // Deeper nesting is refused, so that no walk over the tree runs out of stack.
  static constexpr std::uint32_t maximumDepth = 512;

  struct RootInfo {
    std::uint32_t rootNumber = 0;
    Vrmbc storedTargetVersion;
    Vrmbc storedCurrentVersion;
  };

  // A reference as the document gives it.
  struct ReferenceInfo {
    std::uint32_t baseNumber = 0;
    WString separator = u".";
    WString pathText;
    bool linked = false;
    std::int32_t usage = 1;
    std::uint32_t arrayNumber = 0;
    std::uint32_t elementIndex = 0;
    std::int32_t typeId = 0;
    QuantityId quantityId = 0;
    Uid classUid = 0;

    // The path text split at the separator; an empty text is the empty path.
    SharedWStringList getPath() const;
    // TypeInfo(class uid, type) with a class uid, else TypeInfo(type, quantity id).
    TypeInfo getTypeInfo() const;
  };

  using DynamicItems = std::map<std::uint32_t, std::unique_ptr<DynamicDependencyItem>>;

  ArrayDependencyList();
  ArrayDependencyList(const ArrayDependencyList&) = delete;
  ArrayDependencyList& operator=(const ArrayDependencyList&) = delete;
  ~ArrayDependencyList() override;

  // --- Filled by the reader ----------------------------------------------------------------------------
  // The array takes the class uid as its identity. A number defined twice is refused ("Array
  // [%1|Number] is defined more than once.").
  void addItem(std::uint32_t number, ArrayDependencyItem::Type kind, const SmartPointer<Array>& array, Uid classUid,
               std::uint32_t backwardPointerNumber);
  // The element at elementIndex of array holderNumber refers to object referencedNumber.
  void addDependency(std::uint32_t holderNumber, std::uint32_t elementIndex, std::uint32_t referencedNumber);
  void addReference(const ReferenceInfo& reference) { references_.push_back(reference); }
  void setRootArray(const SmartPointer<Array>& array) { rootArray_ = array; }
  void setRootInfo(const RootInfo& info) { rootInfo_ = info; }
  const RootInfo& getRootInfo() const { return rootInfo_; }
  // 0 builds everything; any other mode only links the arrays.
  void setMode(std::int32_t mode) { mode_ = mode; }
  std::int32_t getMode() const { return mode_; }

  // --- The result --------------------------------------------------------------------------------------
  // constructData (once; a failed construction raises its failure again), then the root: in mode 0 the
  // customizable made for a "cus" root, otherwise the root array.
  SmartPointer<Array>& getRootValue(SmartPointer<Array>& out, ConversionHandler* handler,
                                    const SmartPointer<LogSequence>& log, const ConversionExtra& extra);
  // The steps above, logging into `log` (a new history of 2000 items when null).
  void constructData(ConversionHandler* handler, const SmartPointer<LogSequence>& log, const ConversionExtra& extra);
  // The log of the construction; null before it.
  const SmartPointer<LogSequence>& getLog() const { return log_; }

  // --- For the conversion steps ------------------------------------------------------------------------
  const DynamicItems& getDynamicItems() const { return dynamicItems_; }
  DynamicDependencyItem* findDynamicItem(std::uint32_t number) const;
  DynamicDependencyItem* findDynamicItemOfArray(const Array& array) const;
  // The dynamic item of the array that the node's value holds; null when it holds none of them.
  DynamicDependencyItem* findDynamicItemOfNode(const ArrayElementNode& node) const;
  // Removes the element that the dotted path names (the last component its identifier, the rest the
  // path of the array holding it) below `array`. An array that the element held and that nothing else
  // holds is forgotten, with everything it holds.
  void removeElement(Array& array, const WString& path);
  // The empty path: the node that holds the item's array (null when none). Otherwise the node the path
  // leads to from the item's array; "Path not found." when it leads nowhere or to no element node.
  static ArrayElementNode* getArrayElementNode(ArrayDependencyList& list, DynamicDependencyItem& item,
                                               const SharedWStringList& path);
  // The conversion of the read data, between the linking and the making of objects (mode 0):
  // 1. an SCD version on the black list is logged (Log::write, Internal Error);
  // 2. the handler (the default one when null) decides: current data is left alone, incompatible data
  //    raises "Incompatible data version.", a decision of 4 "Conversion aborted.", any other but 2
  //    "Unknown conversion method.";
  // 3. the version transitions run (runConversion); when they changed something, a given handler's
  //    listeners confirm it ("Conversion aborted." when they refuse) and the conversion is logged
  //    with the handler's log type ("(dev) File conversion was needed." without a handler).
  // What the conversion logs reaches `log` unless the conversion is refused: a refusal leaves the
  // caller's log as it was. Listener failures are logged into `log` as well.
  void convert(const Vrmbc& storedTarget, const Vrmbc& storedCurrent, ConversionHandler* handler,
               const SmartPointer<LogSequence>& log, const ConversionExtra& extra);
  // Attaches the holder links of the dynamic items, then runs a new controller (kept in the list) over
  // them; whether anything changed.
  bool runConversion(const Vrmbc& storedTarget, const SmartPointer<LogSequence>& log, const ConversionExtra& extra);
  // The controller of the last conversion; null before one.
  const SmartPointer<VersionTransitionController>& getController() const { return controller_; }

  // The classes of other libraries whose stored paths start below "elements".
  static bool isDynamicClass(Uid uid);
  // The path of a reference of old data: "elements", p0, ... for the dynamic classes; "elements", p0,
  // "Output data", "Data", p1, ... for usage other than 2; else "Output data", "Data", p0, ...
  static SharedWStringList convertOldReferencePath(const TypeInfo& typeInfo, std::int32_t usage,
                                                   const SharedWStringList& path);

  // --- For the items -----------------------------------------------------------------------------------
  // The static item of the number, made when missing. Items stay where they are while others are made.
  StaticDependencyItem& staticItem(std::uint32_t number);
  // The dynamic item of the number, made from the static item's fields when missing.
  DynamicDependencyItem& dynamicItem(std::uint32_t number);
  // One element of holder `number` got its object in place: its pending count goes down, and at 0 it
  // is ready. In the static phase the nesting depth is checked on the way.
  void holderSettled(std::uint32_t number, std::uint32_t childNumber);
  // The objects made in mode 0; null when none was made for the number.
  SmartPointer<Storable> findStorable(std::uint32_t number) const;
  SmartPointer<Customizable> findCustomizable(std::uint32_t number) const;

 private:
  void runStaticPhase(LogSequence& log);
  void runDynamicPhase();
  void setBackwardPointers(bool oldData, LogSequence& log);
  void resolveReferences(bool oldData, LogSequence& log, bool strict);
  // Links a reference and sets it into its holder; raises when it cannot be linked.
  void linkReference(const ReferenceInfo& info, const SharedWStringList& path);
  void createStorables();
  void createCustomizables();
  template <class T>
  void makeObjects(std::map<std::uint32_t, SmartPointer<T>>& objects, const MessageRecord& refusal,
                   const FunctionRecord& function, std::int32_t line);
  // Forgets the dynamic items of `number` and of everything its array holds.
  void dropDynamicItems(std::uint32_t number);

  SmartPointer<Array> rootArray_;
  RootInfo rootInfo_;
  // The static items in the order they were made, and the position of each number's item; both are
  // emptied when the static phase ends.
  std::deque<StaticDependencyItem> staticItems_;
  NumberTable<std::uint32_t> staticPositions_;
  // How many static items are not settled yet.
  std::size_t unsettled_ = 0;
  DynamicItems dynamicItems_;
  std::map<std::uint32_t, SmartPointer<Customizable>> customizables_;
  std::map<std::uint32_t, SmartPointer<Storable>> storables_;
  NumberTable<const Array*> numbersOfArrays_;
  std::vector<ReferenceInfo> references_;
  std::int32_t mode_ = 0;
  SmartPointer<LogSequence> log_;
  SmartPointer<VersionTransitionController> controller_;
  // The arrays ready to be settled, smallest number first.
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> ready_;
  bool staticPhase_ = false;
  bool constructed_ = false;
  std::unique_ptr<Exception> failure_;
};

}  // namespace zor::base
