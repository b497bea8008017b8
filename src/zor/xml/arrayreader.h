// The reader of the XML form of arrays: its SAX handler builds one array per numbered array of the
// document and hands them to a dependency list, which rebuilds the object tree.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "zor/base/event/functor1.h"
#include "zor/base/io/streambase.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/base/storage/arrayproducer.h"
#include "zor/xml/defaulthandler.h"

namespace zor::base {
class LogSequence;
}

namespace zor::xml {

// The elements of the format, each handled by the functors registered under its name (compared
// exactly): "data" (the versions and the root number), "arr", "sto", "cus" (a new array each, which
// the values that follow fill until the next one), "elem" (the position "idx" of the element),
// "id", the link values "array", "storable", "cust", "reference" with "base", "item", "type"; any
// other name is a value of the type it names in lower case ("Invalid tag name." otherwise). Required
// attributes that are missing raise "Attribute not found."; numbers and booleans are read by the
// framework's parsers. Each failure of an element is raised as the element's message ("Invalid
// array tag." and so on) caused by it.
//
// Beyond the format's own rules the handler refuses what would build a wrong tree: a value outside
// every array ("A value lies outside every array."), an element whose "idx" is not its position in
// its array, so that no link lands at another element ("Element index [%1|Index] does not match its
// position [%2|Position]."), an element without value ("Element [%1|Index] holds no value."), an
// identifier after the value or a second one ("The identifier of element [%1|Index] comes after its
// value.", "Element [%1|Index] has more than one identifier."), and an entity that is not resolved,
// so that no data is lost silently. An empty "id" element leaves the element without identifier, as
// an element without "id" is. The processing instruction
// "zor-char N" stands for the unit N, which XML cannot hold as text; Float and Double values also
// read "nan", "inf" and "-inf", the texts the values write for themselves.
class ArrayHandler : public DefaultHandler {
 public:
  struct StartElementInfo {
    const WString& uri;
    const WString& localName;
    const WString& qName;
    const AttributesBase& attributes;
  };
  struct EndElementInfo {
    const WString& uri;
    const WString& localName;
    const WString& qName;
  };

  ArrayHandler();
  ~ArrayHandler() override;

  // The arguments of the read; the mode goes to the dependency list.
  void setReadArguments(std::int32_t mode, base::ConversionHandler* handler,
                        const base::SmartPointer<base::LogSequence>& log, const base::ConversionExtra& extra);
  const base::SmartPointer<base::ArrayDependencyList>& getDependencyList() const { return list_; }

  // Holds the locks of both element tables for its lifetime, so that the events of a whole parse take
  // them again without waiting (they are recursive).
  class TableLocks {
   public:
    explicit TableLocks(ArrayHandler& handler);
    TableLocks(const TableLocks&) = delete;
    TableLocks& operator=(const TableLocks&) = delete;
    ~TableLocks();

   private:
    ArrayHandler& handler_;
    std::thread::id previousStart_;
    std::thread::id previousEnd_;
  };

  void startElement(const WString& uri, const WString& localName, const WString& qName,
                    const AttributesBase& attributes) override;
  void endElement(const WString& uri, const WString& localName, const WString& qName) override;
  void characters(const WString& text) override;
  void processingInstruction(const WString& target, const WString& data) override;
  // Raises "The entity '[%1|Name]' cannot be resolved.".
  void skippedEntity(const WString& name) override;
  // Gives the root array and the root record to the dependency list.
  void endDocument() override;

 private:
  using StartFunctor = base::Functor1Base<bool, const StartElementInfo&>;
  using EndFunctor = base::Functor1Base<bool, const EndElementInfo&>;
  // The functors of each name. A table holds a dozen names, found through a small directory by
  // length and first and last unit.
  template <class Functor>
  struct Table {
    struct Entry {
      WString name;
      std::vector<std::unique_ptr<Functor>> functors;
    };
    static constexpr std::size_t directorySize = 64;
    static std::size_t slotOf(const WString& name) {
      return name.empty() ? 0 : (name.size() * 7 + name.front() * 3 + name.back()) % directorySize;
    }
    // The entry of the name; null when none is registered.
    const Entry* find(const WString& name) const {
      for (std::size_t slot = slotOf(name); directory[slot] != 0; slot = (slot + 1) % directorySize) {
        const Entry& entry = entries[directory[slot] - 1];
        if (entry.name.size() == name.size() && entry.name == name) return &entry;
      }
      return nullptr;
    }
    // The functors of the name, an entry made when missing.
    std::vector<std::unique_ptr<Functor>>& functorsOf(const WString& name) {
      for (Entry& entry : entries)
        if (entry.name == name) return entry.functors;
      std::size_t slot = slotOf(name);
      while (directory[slot] != 0) slot = (slot + 1) % directorySize;
      entries.push_back(Entry{name, {}});
      directory[slot] = static_cast<std::uint8_t>(entries.size());
      return entries.back().functors;
    }

    base::Mutex lock;
    // The thread that holds the lock for a whole parse (TableLocks); the events of that parse need not
    // take it again.
    std::atomic<std::thread::id> holder{};
    std::vector<Entry> entries;
    // Each slot the position of an entry plus one, 0 when free; at most directorySize - 1 names.
    std::array<std::uint8_t, directorySize> directory{};
  };

  // Takes a table's lock for one event unless this thread holds it already for the whole parse.
  template <class Functor>
  class EventLock {
   public:
    explicit EventLock(Table<Functor>& table)
        : table_(table.holder.load(std::memory_order_relaxed) == std::this_thread::get_id() ? nullptr : &table) {
      if (table_ != nullptr) table_->lock.lock();
    }
    EventLock(const EventLock&) = delete;
    EventLock& operator=(const EventLock&) = delete;
    ~EventLock() {
      if (table_ != nullptr) table_->lock.unlock();
    }

   private:
    Table<Functor>* table_;
  };

  struct ElementRecord {
    std::uint32_t index = 0;
    WString id;
    bool hasId = false;
    bool valueStored = false;
    std::int32_t typeId = 0;
    std::uint8_t flags = 4;
    base::QuantityId quantityId = 0;

    // Back to the values above; the identifier keeps its room for the next element.
    void reset() {
      index = 0;
      id.clear();
      hasId = false;
      valueStored = false;
      typeId = 0;
      flags = 4;
      quantityId = 0;
    }
  };

  void buildElementTables();
  void addStart(const WString& name, bool (ArrayHandler::*method)(const StartElementInfo&));
  void addEnd(const WString& name, bool (ArrayHandler::*method)(const EndElementInfo&));

  bool ignoreStart(const StartElementInfo&) { return true; }
  bool ignoreEnd(const EndElementInfo&) { return true; }
  bool startData(const StartElementInfo& info);
  void setVersions(const WString& storedTarget, const WString& storedCurrent);
  bool startArray(const StartElementInfo& info);
  bool startStorable(const StartElementInfo& info);
  bool startCustomizable(const StartElementInfo& info);
  void readArrayHeader(const StartElementInfo& info, base::ArrayDependencyItem::Type kind, bool uidRequired);
  bool startArrayElement(const StartElementInfo& info);
  bool endArrayElement(const EndElementInfo& info);
  bool endId(const EndElementInfo& info);
  bool startLinkValue(const StartElementInfo& info);
  bool endArrayValue(const EndElementInfo& info);
  bool endStorableValue(const EndElementInfo& info);
  bool endCustomizableValue(const EndElementInfo& info);
  void storeLink(base::ArrayDependencyItem::Type kind);
  bool startReference(const StartElementInfo& info);
  bool endReference(const EndElementInfo& info);
  bool endBase(const EndElementInfo& info);
  bool startItem(const StartElementInfo& info);
  bool endItem(const EndElementInfo& info);
  bool startType(const StartElementInfo& info);
  bool endType(const EndElementInfo& info);
  void startValue(const StartElementInfo& info);
  void endValue(const EndElementInfo& info);
  // The type id of a value element's name; "Invalid tag name." unless it is a type name in lower case.
  static std::int32_t getType(const WString& qName);
  // The optional "flags" attribute.
  void readFlags(const AttributesBase& attributes);
  std::unique_ptr<base::ValueType> makeValue(const WString& text) const;
  // Appends the value to the current array at the position "idx" gave.
  void storeValue(std::unique_ptr<base::ValueType> value);

  Table<StartFunctor> startTable_;
  Table<EndFunctor> endTable_;
  base::ArrayDependencyList::RootInfo root_;
  base::SmartPointer<base::Array> current_;
  std::uint32_t currentNumber_ = 0;
  ElementRecord element_;
  base::ArrayDependencyList::ReferenceInfo reference_;
  WString text_;
  base::SmartPointer<base::Array> rootArray_;
  base::SmartPointer<base::ArrayDependencyList> list_;
  std::int32_t mode_ = 0;
  base::ConversionHandler* conversionHandler_ = nullptr;
  base::SmartPointer<base::LogSequence> log_;
  base::ConversionExtra extra_;
};

class ArrayReader : public DefaultReaderTmpl<ArrayHandler> {
 public:
  // parseToProducer, then the producer's root: in mode 0 the customizable made for a "cus" root,
  // otherwise the root array.
  static base::SmartPointer<base::Array>& readFromStream(base::SmartPointer<base::Array>& out,
                                                         const base::SmartPointer<base::StreamBase>& stream,
                                                         std::int32_t mode, base::ConversionHandler* handler,
                                                         const base::SmartPointer<base::LogSequence>& log,
                                                         const base::ConversionExtra& extra);
  // Parses the stream into a new dependency list and answers a producer over it; the tree is built
  // when the producer is asked for the root. Names are taken as written (the parser's namespace
  // processing is off; "xmlns" declarations are attributes that no element asks for).
  static base::SmartPointer<base::ArrayProducer>& parseToProducer(
      base::SmartPointer<base::ArrayProducer>& out, const base::SmartPointer<base::StreamBase>& stream,
      std::int32_t mode, base::ConversionHandler* handler, const base::SmartPointer<base::LogSequence>& log,
      const base::ConversionExtra& extra);
};

}  // namespace zor::xml
