// Classes of the stored-form tests, made by a factory of their own namespace (97): a storable, a
// record and an object that is neither.
#pragma once

#include <cstdint>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/record/customizable.h"
#include "zor/base/storage/storable.h"
#include "zor/globalobjectfactory.h"

namespace zor::base::test {

inline constexpr std::int32_t storedNamespace = 97;
inline constexpr Uid noteUid = makeUid(storedNamespace, 1);
inline constexpr Uid recordUid = makeUid(storedNamespace, 2);
inline constexpr Uid strangerUid = makeUid(storedNamespace, 3);

// Keys "text" (WString) and the optional "count" (Int, 0 when missing).
class Note : public Storable {
  ZOR_IDENTITY(noteUid, u"Note", Storable)
 public:
  Note() { ++live(); }
  explicit Note(WString text, std::int32_t count = 0) : text(std::move(text)), count(count) { ++live(); }
  Note(const Note& other) : Storable(other), text(other.text), count(other.count) { ++live(); }
  ~Note() override { --live(); }

  void write(Array& array) override {
    array.addWString(u"text", text, undefinedIid);
    array.addInt(u"count", count, undefinedIid);
  }
  void read(Array& array, bool) override {
    text = array.getWString(u"text");
    count = array.getInt(u"count", 0);
    ++reads;
  }

  static int& live() {
    static int count = 0;
    return count;
  }

  WString text;
  std::int32_t count = 0;
  int reads = 0;

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new Note(*this)); }
};

// A settings record of its own class.
class Record : public Customizable {
  ZOR_IDENTITY(recordUid, u"Record", Customizable)
 public:
  Record() = default;
  Record(const Record& source, bool copyElements, CloneContext* cloneContext)
      : Customizable(source, copyElements, cloneContext) {}
  ZOR_ARRAY_CREATE_CLONE(Record)
};

// Neither storable nor record.
class Stranger : public Identifiable {
  ZOR_IDENTITY_ONLY(strangerUid, u"Stranger")
 public:
  Stranger() { ++live(); }
  ~Stranger() override { --live(); }
  static int& live() {
    static int count = 0;
    return count;
  }
};

inline Identifiable* makeStoredObject(Uid uid) {
  switch (uid) {
    case noteUid: return new Note();
    case recordUid: return static_cast<Customizable*>(new Record());
    case strangerUid: return new Stranger();
    default: return nullptr;
  }
}

inline void registerStoredObjects() {
  GlobalObjectFactory::registerPredefinedFactory(&makeStoredObject, storedNamespace);
}

}  // namespace zor::base::test
