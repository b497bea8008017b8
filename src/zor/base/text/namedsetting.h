// Built-in values that a program may replace. Each is a named setting whose default is the built-in
// value; a program or a test may put another value in force for the whole process. The settings of
// the base library are listed below; other libraries declare their own (the built-in secrets).
//
// - supportAddress: where a user sends a data file that cannot be converted; it ends the text of the
//   failure "Impossible conversion. Please send the data file to ...".
#pragma once

#include "zor/types.h"

namespace zor::base {

class NamedSetting {
 public:
  constexpr NamedSetting(const char* name, const char16_t* builtIn) : name_(name), builtIn_(builtIn) {}
  NamedSetting(const NamedSetting&) = delete;
  NamedSetting& operator=(const NamedSetting&) = delete;

  const char* getName() const { return name_; }
  // The value set last, else the built-in value.
  WString getValue() const;
  // Puts another value in force for the whole process.
  void setValue(const WString& value) const;
  // The built-in value is in force again.
  void reset() const;

 private:
  const char* name_;
  const char16_t* builtIn_;
};

namespace namedsettings {
inline constexpr NamedSetting supportAddress{"supportAddress", u"your support contact"};
}  // namespace namedsettings

}  // namespace zor::base
