// Replaces named parameters in a text by their values; the names and values are the elements of an
// array.
#pragma once

#include <cstdint>

#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

namespace zor::base {

class Array;

// Each element of the parameter array is one parameter: its identifier is the name searched for, its
// value (read as a wide string) the replacement. Elements without identifier or with an empty one name
// nothing and are passed over.
class WStringTemplate {
 public:
  // The most units the text may hold while it is expanded, far above any real use.
  static constexpr std::uint32_t maximumLength = 1024 * 1024;

  // An empty text and a new, empty parameter array.
  WStringTemplate();
  WStringTemplate(const WStringTemplate&) = default;
  WStringTemplate& operator=(const WStringTemplate&) = default;
  virtual ~WStringTemplate();

  void setParameterArray(const SmartPointer<Array>& parameters);

  // expandText with this template's parameters; a missing parameter array is a fatal error.
  WString expand(const WString& text, std::uint32_t limit) const;

  // Repeats the replacement of every parameter name by its value at most `limit` times, and only while
  // a repetition finds a name. A value that holds a parameter name is expanded by the next repetition,
  // not by the one that put it in. A limit of 0 allows as many repetitions as the array has parameters,
  // plus one: enough for every chain of parameters that name each other, while a parameter whose value
  // leads back to its own name stops there instead of growing without end. A replacement that would
  // make the text (names turned into numbered markers, or markers into values) longer than
  // maximumLength raises "The expanded text is longer than [%1|Length] characters." instead.
  static WString expandText(const WString& text, const Array& parameters, std::uint32_t limit);

 private:
  WString text_;
  SmartPointer<Array> parameters_;
};

}  // namespace zor::base
