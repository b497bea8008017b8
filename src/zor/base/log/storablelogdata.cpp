/*
 * Provides the array form shared by the storable log parts, their text dump, and the rebuilding of
 * stored log data. make checks the stored class id, has the factory create the object, confirms
 * its class and then reads it.
 */
#include "zor/base/log/storablelogdata.h"

#include "zor/base/array/array.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/base/log/logdataarray.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/storablelogdata";

[[noreturn]] void raiseNotLogData(Uid uid) {
  raise(MSG_NotLogDataClass, FNC_make, CLS_StorableLogData, kFile, 61,
        makeArguments(untranslatedMark() + u"0x" + StringConverter::uintToHexWString(uid, true, 8)));
}

}  // namespace

SmartPointer<Array> newArrayAllowingDuplicateIds() {
  SmartPointer<Array> array(new Array());
  array->allowDuplicateIds();
  return array;
}

SmartPointer<Array> toLogPartArray(ArraySupport& part, Uid uid) {
  SmartPointer<Array> array = newArrayAllowingDuplicateIds();
  part.write(*array);
  array->setIdentity(uid);
  return array;
}

SmartPointer<Array> StorableLogData::toArray() { return toLogPartArray(*this, getClassId()); }

WString StorableLogData::getText() const {
  // Writing leaves the object unchanged.
  SmartPointer<Array> array = const_cast<StorableLogData*>(this)->toArray();
  WStringWriter writer;
  array->dump(writer);
  return untranslatedMark() + writer.toWString();
}

bool StorableLogData::isLogDataClass(Uid uid) { return uid == classid::LogDataArray; }

std::unique_ptr<StorableLogData> StorableLogData::make(Array& stored) {
  const Uid uid = stored.getIdentity();
  // Only LogDataArray counts as log data, so any other id is refused before the factory runs.
  if (!isLogDataClass(uid)) raiseNotLogData(uid);
  std::unique_ptr<Identifiable> object = GlobalObjectFactory::make(uid, true);
  auto* data = dynamic_cast<StorableLogData*>(object.get());
  // The factory made something of another class; `object` still owns it and deletes it as the
  // exception unwinds.
  if (data == nullptr) raiseNotLogData(uid);
  object.release();
  std::unique_ptr<StorableLogData> result(data);
  // If reading fails, `result` deletes the half-built object and the exception propagates.
  result->read(stored, false);
  return result;
}

}  // namespace zor::base
