// The settings record of a time stamp that may be unset.
#pragma once

#include "zor/ansitime.h"
#include "zor/base/settings/structured.h"

namespace zor::base {

// Stored keys: "Time" (UInt, the seconds of the time); its element's used flag tells whether the
// time is valid. A stored value that no time can hold (beyond 2^31 - 1) counts as invalid.
class AnsiTimeCustomizable : public Structured {
  ZOR_IDENTITY(classid::AnsiTimeCustomizable, u"AnsiTimeCustomizable", Structured)
 public:
  AnsiTimeCustomizable();
  explicit AnsiTimeCustomizable(const AnsiTime& time);
  AnsiTimeCustomizable(const AnsiTimeCustomizable& source, bool copyElements, CloneContext* cloneContext);
  ~AnsiTimeCustomizable() override;

  ZOR_ARRAY_CREATE_CLONE(AnsiTimeCustomizable)

  // Adds "Time": the time's seconds when it is valid, else 0, with the used flag set to its validity;
  // then tracking on.
  virtual void initialise(const AnsiTime& time);
  // initialise with the current time.
  void setDefaults() override;

  bool isTimeValid() const;
  // The stored time when it is valid; else the current time.
  AnsiTime getTime() const;

  // A deep copy of the record, as an AnsiTimeCustomizable.
  SmartPointer<Customizable> createDeepCopy() const override;
  // One UInt parameter "Time", never editable nor visible.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
  // A new format each call: the ISO text of a valid time ("2008-05-17T12:00:00"), else "-".
  SmartPointer<SummaryFormat> getSummaryFormat() const override;

 private:
  // The stored time; invalid when the used flag is clear or no time holds the value.
  AnsiTime storedTime() const;
};

}  // namespace zor::base
