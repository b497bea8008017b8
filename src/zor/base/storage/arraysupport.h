// Objects that write themselves into an array and read themselves back.
#pragma once

#include "zor/base/memory/smartpointer.h"

namespace zor::base {

class Array;

// The save-and-load protocol. write first calls the write of the nearest base class that implements
// the protocol, then adds its own keys (wide texts, unique within the array, in the order of the adds);
// read reads the base's keys first, then its own: required keys with the reads that raise for a missing
// identifier, optional ones with the reads that take a default. A member that is itself storable is
// written as a storable element, a list as a nested array.
class ArraySupport {
 public:
  virtual ~ArraySupport();

  // A new empty array with the object's members written into it.
  virtual SmartPointer<Array> toArray();
  // Appends the object's members to `array`.
  virtual void write(Array& array) = 0;
  // Sets the object's members from `array`, whose elements are only read (a class may keep a shared
  // pointer to a sub-array it takes over). With `notify` the object announces the change afterwards as
  // it does for any other change of its own; classes without change events ignore the flag. Nested
  // objects are read with notify false.
  virtual void read(Array& array, bool notify) = 0;

  // read(array, notify).
  void readFromArray(Array& array, bool notify) { read(array, notify); }
};

}  // namespace zor::base
