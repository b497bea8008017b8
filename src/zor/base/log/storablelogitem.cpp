/*
 * Converts log items to and from their stored array form and holds them as self-contained copies.
 * The Texts member owns copies of the reason, function, class, namespace and file texts.
 * linkRecords rebuilds the record structs to point into those strings, so it runs after every
 * change of texts_ to keep the getters valid. Writing follows causes recursively up to
 * maximumCauseDepth. Reading collects every value before committing, and data that cannot be
 * rebuilt is dropped rather than failing the item.
 */
#include "zor/base/log/storablelogitem.h"

#include <memory>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/legacylogtime.h"
#include "zor/base/log/logdataarray.h"
#include "zor/base/log/storablelogarguments.h"
#include "zor/base/log/storablelogdata.h"
#include "zor/base/settings/ansitimecustomizable.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/storablelogitem";

const WString reasonIdKey = u"reasonId";
const WString reasonTextKey = u"reasonText";
const WString functionKey = u"function";
const WString classKey = u"class";
const WString namespaceIdKey = u"namespaceId";
const WString namespaceTextKey = u"namespaceText";
const WString companyKey = u"company";
const WString typeKey = u"type";
const WString timeKey = u"time";
const WString countKey = u"count";
const WString importantKey = u"important";
const WString descriptionKey = u"description";
const WString dataKey = u"data";
const WString argumentsKey = u"arguments";
const WString fileKey = u"file";
const WString lineKey = u"line";
const WString previousKey = u"previous";

// Wide-text data is stored as an array: marked texts as "Text" without the mark, others as they are
// and translated.
SmartPointer<Array> wideTextDataArray(const WString& text) {
  LogDataArray data;
  Array& held = *data.getArray();
  if (isUntranslatable(text)) {
    held.addWString(u"Text", translate(text), undefinedIid);
  } else {
    held.addWString(u"Original Text", text, undefinedIid);
    held.addWString(u"Translated Text", translate(text), undefinedIid);
  }
  return data.toArray();
}

// The stored form of the data, null for data that has none.
SmartPointer<Array> dataArray(const LogDataBase& data) {
  // Storable data writes itself, plain wide-text data is rebuilt as a LogDataArray, and any other
  // class yields null, in which case writeAt leaves out "data".
  if (data.isKindOf(classid::StorableLogData)) {
    // Writing leaves the data unchanged.
    return const_cast<StorableLogData*>(downcast<const StorableLogData>(&data))->toArray();
  }
  if (data.isKindOf(zor::classid::LogDataWString)) return wideTextDataArray(data.getText());
  return SmartPointer<Array>();
}

SmartPointer<Array> argumentsArray(const LogArgumentsBase& arguments) {
  if (arguments.isKindOf(classid::StorableLogArguments)) {
    // Writing leaves the arguments unchanged.
    return const_cast<StorableLogArguments*>(downcast<const StorableLogArguments>(&arguments))->toArray();
  }
  // Arguments of other classes are copied as texts into a temporary StorableLogArguments, so that
  // they share its stored form.
  StorableLogArguments copy;
  copy.assign(arguments);
  return copy.toArray();
}

// A time stored as an array is the array of a time record.
AnsiTime recordTime(const Array& stored) {
  // An array that already is a time record is read directly; otherwise its elements are appended
  // into a fresh record.
  if (const auto* record = dynamic_cast<const AnsiTimeCustomizable*>(&stored)) return record->getTime();
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable());
  record->append(stored, true, noNotification);
  return record->getTime();
}

// Older files store the time packed into a UInt. Without a time, the item keeps the time of now.
AnsiTime readTime(const Array& array) {
  if (!array.contains(timeKey)) return AnsiTime();
  // A UInt marks the packed form; any other type is read as a stored time record array.
  if (array.getType(timeKey) == ValueEnum::UInt) return decodeLegacyLogTime(array.getUInt(timeKey));
  return recordTime(*storedArray(array, timeKey, CLS_StorableLogItem));
}

// Data that cannot be made or read, or that is of a class other than stored log data, is dropped:
// the item is kept without data, and a developer log item tells why.
std::unique_ptr<LogDataBase> readData(const Array& array) {
  if (!array.contains(dataKey)) return nullptr;
  try {
    // Only Exception is caught here; an exception of any other type still fails the read of the
    // item.
    return StorableLogData::make(*storedArray(array, dataKey, CLS_StorableLogItem));
  } catch (const Exception& failure) {
    Log::writeItemWithContext(failure, MSG_LogItemDataDropped, FNC_read, CLS_StorableLogItem, company::Torvel,
                              logtype::DeveloperOnly, nullptr, nullptr, kFile, 371, WString());
    return nullptr;
  }
}

std::unique_ptr<LogArgumentsBase> readArguments(const Array& array) {
  if (!array.contains(argumentsKey)) return nullptr;
  // Missing arguments are passed to setAll as null, not as an empty list.
  auto arguments = std::make_unique<StorableLogArguments>();
  arguments->read(*storedArray(array, argumentsKey, CLS_StorableLogItem), false);
  return arguments;
}

}  // namespace

StorableLogItem::StorableLogItem()
    : LogItemBase(company::Torvel, logtype::Error, nullptr, nullptr, 0, false, WString()) {}

StorableLogItem::StorableLogItem(const StorableLogItem& other)
    : LogItemBase(other), ArraySupport(other), texts_(other.texts_) {
  // The records are rebuilt to point into this item's own copy of the texts.
  linkRecords();
}

StorableLogItem::StorableLogItem(const LogItemBase& other) : StorableLogItem() { setFrom(other); }

StorableLogItem& StorableLogItem::operator=(const StorableLogItem& other) {
  if (this == &other) return *this;
  // The texts are copied before anything is assigned, so a failed copy leaves this item unchanged.
  Texts texts = other.texts_;
  LogItemBase::operator=(other);
  texts_ = std::move(texts);
  linkRecords();
  return *this;
}

StorableLogItem::~StorableLogItem() = default;

void StorableLogItem::setFrom(const LogItemBase& other) {
  // Setting an item from itself changes nothing, so the method returns at once.
  if (this == &other) return;
  Texts texts;
  if (const MessageRecord* reason = other.getReason()) {
    texts.hasReason = true;
    texts.reasonNumber = reason->number;
    // Null names and texts become empty strings, while the has-flags still record that the record
    // existed, so the getters return records with empty texts.
    texts.reasonText = reason->text != nullptr ? WString(reason->text) : WString();
  }
  if (const FunctionRecord* function = other.getFunction()) {
    texts.hasFunction = true;
    texts.functionName = function->name != nullptr ? function->name : "";
  }
  if (const ClassRecord* cls = other.getClass()) {
    texts.hasClass = true;
    texts.className = cls->name != nullptr ? cls->name : "";
  }
  if (const NamespaceRecord* nameSpace = other.getNamespace()) {
    texts.hasNamespace = true;
    texts.namespaceNumber = nameSpace->number;
    texts.namespaceName = nameSpace->name != nullptr ? nameSpace->name : "";
  }
  // A null file stays empty, which getFile reports as null again.
  if (const char* file = other.getFile()) texts.file = file;
  LogItemBase::operator=(other);
  texts_ = std::move(texts);
  linkRecords();
}

void StorableLogItem::linkRecords() {
  // The reason, function and class records point to the namespace record only when the item has a
  // namespace.
  const NamespaceRecord* nameSpace = texts_.hasNamespace ? &namespace_ : nullptr;
  namespace_ = NamespaceRecord{texts_.namespaceNumber, texts_.namespaceName.c_str()};
  reason_ = MessageRecord{texts_.reasonNumber, texts_.reasonText.c_str(), nameSpace};
  function_ = FunctionRecord{texts_.functionName.c_str(), nameSpace};
  class_ = ClassRecord{texts_.className.c_str(), nameSpace};
}

const MessageRecord* StorableLogItem::getReason() const { return texts_.hasReason ? &reason_ : nullptr; }

const FunctionRecord* StorableLogItem::getFunction() const { return texts_.hasFunction ? &function_ : nullptr; }

const ClassRecord* StorableLogItem::getClass() const { return texts_.hasClass ? &class_ : nullptr; }

const NamespaceRecord* StorableLogItem::getNamespace() const { return texts_.hasNamespace ? &namespace_ : nullptr; }

// An empty file counts as none, so an item stored with file "" reads back without a file.
const char* StorableLogItem::getFile() const { return texts_.file.empty() ? nullptr : texts_.file.c_str(); }

void StorableLogItem::write(Array& array) { writeAt(array, 0); }

void StorableLogItem::writeAt(Array& array, std::int32_t depth) const {
  if (texts_.hasReason) {
    // Numbers are stored as UInt and cast back to int32 on read.
    array.addUInt(reasonIdKey, static_cast<std::uint32_t>(texts_.reasonNumber), undefinedIid);
    array.addWString(reasonTextKey, texts_.reasonText, undefinedIid);
  }
  if (texts_.hasFunction) array.addString(functionKey, texts_.functionName, undefinedIid);
  if (texts_.hasClass) array.addString(classKey, texts_.className, undefinedIid);
  if (texts_.hasNamespace) {
    array.addUInt(namespaceIdKey, static_cast<std::uint32_t>(texts_.namespaceNumber), undefinedIid);
    array.addString(namespaceTextKey, texts_.namespaceName, undefinedIid);
  }
  // Company, type, time, count, importance, description, file and line are always written; reason,
  // function, class, namespace, data, arguments and cause only when present.
  array.addInt(companyKey, getCompany(), undefinedIid);
  array.addInt(typeKey, getType(), undefinedIid);
  // The time is always written as a record array, never in the packed UInt form that readTime also
  // accepts.
  array.addArray(timeKey, SmartPointer<Array>(new AnsiTimeCustomizable(getTime())), undefinedIid);
  array.addUInt(countKey, getCount(), undefinedIid);
  array.addBool(importantKey, isImportant(), undefinedIid);
  array.addWString(descriptionKey, getComment(), undefinedIid);
  if (const LogDataBase* data = getData()) {
    SmartPointer<Array> stored = dataArray(*data);
    if (stored.isValid()) array.addArray(dataKey, stored, undefinedIid);
  }
  if (const LogArgumentsBase* arguments = getArguments()) array.addArray(argumentsKey, argumentsArray(*arguments), undefinedIid);
  array.addString(fileKey, texts_.file, undefinedIid);
  array.addInt(lineKey, getLine(), undefinedIid);
  const LogItemBase* cause = getCause();
  // Causes past maximumCauseDepth are left out. The top item is at depth 0, so at most
  // maximumCauseDepth causes are written, and the deepest has no "previous", which readAt accepts.
  if (cause != nullptr && depth < maximumCauseDepth) {
    array.addArray(previousKey, storedFormOf(*cause, depth + 1), undefinedIid);
  }
}

SmartPointer<Array> StorableLogItem::storedFormOf(const LogItemBase& item) { return storedFormOf(item, 0); }

SmartPointer<Array> StorableLogItem::storedFormOf(const LogItemBase& item, std::int32_t depth) {
  SmartPointer<Array> stored(new Array());
  if (item.isKindOf(classid::StorableLogItem)) {
    downcast<const StorableLogItem>(&item)->writeAt(*stored, depth);
  } else {
    // Items of other classes are converted through a temporary copy whose texts own the record
    // strings.
    StorableLogItem(item).writeAt(*stored, depth);
  }
  return stored;
}

void StorableLogItem::read(Array& array, bool) { readAt(array, 0); }

void StorableLogItem::readAt(const Array& array, std::int32_t depth) {
  // Everything is read before anything changes.
  Texts texts;
  if (array.contains(namespaceIdKey)) {
    texts.hasNamespace = true;
    texts.namespaceNumber = static_cast<std::int32_t>(array.getUInt(namespaceIdKey));
    texts.namespaceName = array.getString(namespaceTextKey);
  }
  if (array.contains(reasonIdKey)) {
    texts.hasReason = true;
    texts.reasonNumber = static_cast<std::int32_t>(array.getUInt(reasonIdKey));
    texts.reasonText = array.getWString(reasonTextKey);
  }
  if (array.contains(functionKey)) {
    texts.hasFunction = true;
    texts.functionName = array.getString(functionKey);
  }
  if (array.contains(classKey)) {
    texts.hasClass = true;
    texts.className = array.getString(classKey);
  }
  // A missing company, type or line reads as 0, and a missing importance as false.
  const std::int32_t company = array.getInt(companyKey, 0);
  const std::int32_t type = array.getInt(typeKey, 0);
  const AnsiTime time = readTime(array);
  const std::uint32_t count = array.getUInt(countKey);
  const bool important = array.getBool(importantKey, false);
  WString description = array.getWString(descriptionKey);
  std::unique_ptr<LogDataBase> data = readData(array);
  std::unique_ptr<LogArgumentsBase> arguments = readArguments(array);
  texts.file = array.getString(fileKey);
  const std::int32_t line = array.getInt(lineKey, 0);

  std::unique_ptr<LogItemBase> cause;
  // A Nil "previous" is read as no cause.
  if (array.contains(previousKey) && array.getType(previousKey) != ValueEnum::Nil) {
    if (depth >= maximumCauseDepth) {
      // An item at depth maximumCauseDepth that still has a cause fails the whole read before any
      // item in the chain has changed.
      raise(MSG_LogItemCausesTooDeep, FNC_read, CLS_StorableLogItem, kFile, 377, makeArguments(maximumCauseDepth));
    }
    auto previous = std::make_unique<StorableLogItem>();
    // The cause is read into a fresh item, so a failure here leaves this item untouched.
    previous->readAt(*storedArray(array, previousKey, CLS_StorableLogItem), depth + 1);
    cause = std::move(previous);
  }

  // The commit sets the texts first, then runs linkRecords so that the getters point into the new
  // strings, then sets every other field through setAll.
  texts_ = std::move(texts);
  linkRecords();
  setAll(company, type, line, time, std::move(arguments), std::move(data), count, important, std::move(description),
         std::move(cause));
}

}  // namespace zor::base
