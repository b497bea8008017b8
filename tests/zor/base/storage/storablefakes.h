// Storable classes of the tests, in a namespace of their own (99) that no library uses.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/event/event.h"
#include "zor/base/storage/storable.h"

namespace zor::base::test {

inline constexpr std::int32_t testNamespace = 99;
inline constexpr Uid sampleUid = makeUid(testNamespace, 1);
inline constexpr Uid extendedSampleUid = makeUid(testNamespace, 2);
inline constexpr Uid forgetfulSampleUid = makeUid(testNamespace, 3);
inline constexpr Uid uncopyableSampleUid = makeUid(testNamespace, 4);
inline constexpr Uid notStorableUid = makeUid(testNamespace, 9);

// Counts the live objects of a class, so that a test sees what was deleted.
template <class T>
struct LiveCount {
  LiveCount() { ++live(); }
  LiveCount(const LiveCount&) { ++live(); }
  LiveCount& operator=(const LiveCount&) { return *this; }
  ~LiveCount() { --live(); }
  static int& live() {
    static int live = 0;
    return live;
  }
};

// Keys "name" (WString), "count" (Int) and the optional "enabled" (Bool, false when missing).
class Sample : public Storable, public LiveCount<Sample> {
  ZOR_IDENTITY(sampleUid, u"Sample", Storable)
 public:
  Sample() = default;
  Sample(WString name, std::int32_t count, bool enabled = false) : name(std::move(name)), count(count), enabled(enabled) {}
  Sample(const Sample& other) = default;
  Sample& operator=(const Sample& other) = default;

  void write(Array& array) override {
    array.addWString(u"name", name, undefinedIid);
    array.addInt(u"count", count, undefinedIid);
    array.addBool(u"enabled", enabled, undefinedIid);
  }
  void read(Array& array, bool notify) override {
    name = array.getWString(u"name");
    count = array.getInt(u"count");
    enabled = array.getBool(u"enabled", false);
    lastNotify = notify;
    ++reads;
  }

  WString name;
  std::int32_t count = 0;
  bool enabled = false;
  bool lastNotify = false;
  int reads = 0;

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new Sample(*this)); }
};

// Adds "extra" after the keys of Sample, and reads it after them.
class ExtendedSample : public Sample {
  ZOR_IDENTITY(extendedSampleUid, u"ExtendedSample", Sample)
 public:
  using Sample::Sample;
  ExtendedSample(const ExtendedSample& other) = default;

  void write(Array& array) override {
    Sample::write(array);
    array.add(u"extra", std::make_unique<Double>(extra), undefinedIid);
  }
  void read(Array& array, bool notify) override {
    Sample::read(array, notify);
    extra = array.getDouble(u"extra", 0.0);
  }

  double extra = 0.0;

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new ExtendedSample(*this)); }
};

// A class of its own that forgot to override createClone: its copies are Samples.
class ForgetfulSample : public Sample {
  ZOR_IDENTITY(forgetfulSampleUid, u"ForgetfulSample", Sample)
};

// Cannot be copied.
class UncopyableSample : public Sample {
  ZOR_IDENTITY(uncopyableSampleUid, u"UncopyableSample", Sample)

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(); }
};

// A class that keeps the identity of Storable itself.
class PlainStorable : public Storable, public LiveCount<PlainStorable> {
 public:
  void write(Array&) override {}
  void read(Array&, bool) override {}

 protected:
  SmartPointer<Storable> createClone() const override { return SmartPointer<Storable>(new PlainStorable(*this)); }
};

// An object of the test namespace that is no storable.
class NotStorable : public Identifiable, public LiveCount<NotStorable> {
  ZOR_IDENTITY_ONLY(notStorableUid, u"NotStorable")
};

// The factory of the test namespace: Sample, ExtendedSample, NotStorable; null for the rest.
inline Identifiable* makeTestObject(Uid uid) {
  switch (uid) {
    case sampleUid: return new Sample();
    case extendedSampleUid: return new ExtendedSample();
    case notStorableUid: return new NotStorable();
    default: return nullptr;
  }
}

}  // namespace zor::base::test
