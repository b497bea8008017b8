// Log data that can be stored: the storable base of the data attached to stored log items.
#pragma once

#include <memory>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/records.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/logitem.h"

namespace zor::base {

class Array;

// The stored form of a log data object is an array that allows duplicate identifiers and carries the
// class id, so that a reader can make the class again.
class StorableLogData : public LogDataBase, public ArraySupport {
  ZOR_IDENTITY(classid::StorableLogData, u"StorableLogData", LogDataBase)
 public:
  // A new array allowing duplicate identifiers, written by write, with this class id.
  SmartPointer<Array> toArray() override;
  // U+E000 followed by the dump of toArray().
  WString getText() const override;
  StorableLogData* deepCopy() const override = 0;

  // Whether the class id names a class of stored log data.
  static bool isLogDataClass(Uid uid);
  // The log data stored in `stored`, read with notify false. Stored data comes from files that other
  // users may write: a class id that names no log data class raises "Wrong format: the class
  // [%1|UID] of the stored log data is not a log data class." before anything is made; the class is
  // made by the global object factory.
  static std::unique_ptr<StorableLogData> make(Array& stored);
};

// A new empty array that allows duplicate identifiers, as the storable log parts hold and write them.
SmartPointer<Array> newArrayAllowingDuplicateIds();

// The stored form shared by the storable log parts: a new array allowing duplicate identifiers,
// written by `part`, carrying `uid`.
SmartPointer<Array> toLogPartArray(ArraySupport& part, Uid uid);

}  // namespace zor::base
