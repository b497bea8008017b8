// Parameter sets: an ordered, named collection of parameters with the value array they describe, and
// the iterator over a set's parameters.
#pragma once

#include <cstdint>

#include "zor/base/array/arrayiterator.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/parameter/parameter.h"
#include "zor/base/storage/storable.h"
#include "zor/iid.h"

namespace zor::base {

class Array;

// Walks the parameters of a set in order.
class ParameterIterator : public ArrayIterator {
 public:
  explicit ParameterIterator(const SmartPointer<Array>& parameters);

  ParameterIterator& next();
  // The current parameter; an element that is no parameter is the fatal error of a failed downcast.
  SmartPointer<Parameter> get() const;
};

// The parameters are storable elements of an array, each under its parameter's identifier (without
// one when that is empty); a second parameter of the same identifier is refused as the array refuses
// it. The values are not stored: a read keeps them, a copy starts with a new empty array.
//
// Changes are announced as ChangeEvents from the set's instance id, texts (identifier, key, ...):
// read with notify -1 (identifier, "", "", "", ""), setIdentifier 1 (new identifier, "identifier", old
// identifier), setValues 2 (identifier, "values"), setName 3 (identifier, "name"), add 4 (identifier,
// "parameter", the parameter's identifier). Nothing is announced for the originator noNotification.
//
// Stored keys: "identifier", "name" and "parameters" (the array of parameters). The parameters array is
// copied in either direction, the parameters in it shared, so that the set's array is never part of a
// stored tree.
class ParameterSet : public Storable, public ChangeEventSender {
  ZOR_IDENTITY(classid::ParameterSet, u"ParameterSet", Storable)
 public:
  // No identifier, the name the untranslated mark alone, no parameters, an empty value array.
  ParameterSet();
  // Identifier, name and copies of the parameters; a new empty value array and a new instance id.
  ParameterSet(const ParameterSet& other);
  ParameterSet& operator=(const ParameterSet&) = delete;
  ~ParameterSet() override;

  const Iid& getInstanceId() const { return instanceId_; }
  const WString& getIdentifier() const { return identifier_; }
  const WString& getName() const { return name_; }
  const SmartPointer<Array>& getValues() const { return values_; }
  const SmartPointer<Array>& getParameters() const { return parameters_; }
  std::uint32_t getParameterCount() const;

  ParameterIterator getIterator() const;
  // By position (the array's index check) or identifier (the array's "Item '[%1|Identifier]' not
  // found."). An element that is no parameter is the fatal error of a failed downcast.
  SmartPointer<Parameter> getParameter(std::uint32_t index) const;
  SmartPointer<Parameter> getParameter(const WString& identifier) const;

  // Appends the parameter. A taken identifier raises as Array::addStorable does; the set is unchanged
  // and nothing is announced.
  void add(const SmartPointer<Parameter>& parameter, const Iid& originator);
  // Stores and announces a different identifier; with alsoName, setName(id) follows in any case.
  void setIdentifier(const WString& id, bool alsoName, const Iid& originator);
  // Stores and announces a different name.
  void setName(const WString& name, const Iid& originator);
  // Takes the value array (shared); with check, checkValues(originator); then announces it.
  void setValues(const SmartPointer<Array>& values, bool check, const Iid& originator);
  // Each parameter's createValues or checkValues in order, except for members that the values hold as
  // references. The first failure ends the walk.
  void createValues(Array& values, const Iid& originator);
  void checkValues(Array& values, const Iid& originator);
  // checkValues of the set's own values.
  void checkValues(const Iid& originator);
  std::int32_t countVisibleParameters() const;
  // Passed on to every parameter in order.
  void setTransferableDataBehavior(std::int32_t behavior, bool recursive, const Iid& originator);

  void write(Array& array) override;
  // Missing keys: identifier empty, name the identifier read, no parameters. Every element of the
  // stored parameters must be a parameter ("Element [%1|Index] is not a parameter."); the set stays as
  // it was then. The values are kept.
  void read(Array& array, bool notify) override;

 protected:
  SmartPointer<Storable> createClone() const override;

 private:
  void send(std::int32_t kind, const Iid& originator, const WString& key, const WString& text = WString());
  // Each parameter in order, skipping those whose member the values hold as a reference.
  template <class Step>
  void forEachMember(Array& values, Step step) const;

  WString identifier_;
  WString name_;
  SmartPointer<Array> values_;
  SmartPointer<Array> parameters_;
  Iid instanceId_;
};

}  // namespace zor::base
