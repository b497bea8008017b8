// The log item that owns its records and can be stored as an array.
#pragma once

#include <cstdint>
#include <string>

#include "zor/base/records.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/logitem.h"

namespace zor::base {

// The framework's log items point at static records; an item read back from a file has none. This
// item keeps copies of its records' numbers and texts and records of its own that point at them.
// Its stored form is a plain array (no class id) with the keys, in this order: "reasonId" and
// "reasonText", "function", "class", "namespaceId" and "namespaceText" (each only when the item has
// the record), "company", "type", "time", "count", "important", "description", "data" (only for
// stored log data and wide-text data), "arguments" (only when there are some), "file", "line" and
// "previous" (the cause, only when there is one).
//
// Stored items come from files that other users may write. A read either takes every member from
// the array or, when it fails, leaves the item as it was: "count", "description" and "file" are
// required, and causes nest at most maximumCauseDepth levels below the item. "data" that names no
// class of stored log data, or that does not read, is dropped: the item is read without data and a
// developer log item tells why. Writing leaves out the causes below the maximum depth, so that every
// written item can be read back.
class StorableLogItem : public LogItemBase, public ArraySupport {
  ZOR_IDENTITY(classid::StorableLogItem, u"StorableLogItem", LogItemBase)
 public:
  static constexpr std::int32_t maximumCauseDepth = 64;

  // Company 1, type Error, no arguments, data or records, line 0, empty texts.
  StorableLogItem();
  StorableLogItem(const StorableLogItem& other);
  // setFrom(other).
  explicit StorableLogItem(const LogItemBase& other);
  StorableLogItem& operator=(const StorableLogItem& other);
  ~StorableLogItem() override;

  // Takes the other item's records (numbers and texts), source file and members.
  void setFrom(const LogItemBase& other);

  const MessageRecord* getReason() const override;
  const FunctionRecord* getFunction() const override;
  const ClassRecord* getClass() const override;
  const NamespaceRecord* getNamespace() const override;
  // Null for an empty name.
  const char* getFile() const override;
  StorableLogItem* deepCopy() const override { return new StorableLogItem(*this); }

  void write(Array& array) override;
  // The flag is not used.
  void read(Array& array, bool notify) override;

  // The stored form of any log item: a stored log item writes itself, any other item is written
  // through a stored log item set from it.
  static SmartPointer<Array> storedFormOf(const LogItemBase& item);

 private:
  // The records' numbers and texts.
  struct Texts {
    bool hasReason = false;
    std::int32_t reasonNumber = 0;
    WString reasonText;
    bool hasFunction = false;
    std::string functionName;
    bool hasClass = false;
    std::string className;
    bool hasNamespace = false;
    std::int32_t namespaceNumber = 0;
    std::string namespaceName;
    std::string file;
  };

  // Points the records at the texts.
  void linkRecords();
  void writeAt(Array& array, std::int32_t depth) const;
  static SmartPointer<Array> storedFormOf(const LogItemBase& item, std::int32_t depth);
  void readAt(const Array& array, std::int32_t depth);

  Texts texts_;
  MessageRecord reason_{};
  FunctionRecord function_{};
  ClassRecord class_{};
  NamespaceRecord namespace_{};
};

}  // namespace zor::base
