/*
 * Keeps one time stamp that may be unset, as a UInt element "Time" whose used flag records whether
 * the time was valid. initialise writes the element and switches tracking on. storedTime reads it
 * back under a read lock, and isTimeValid, getTime and getSummaryFormat all start from that value.
 * A cleared used flag yields the invalid AnsiTime(-1); getTime then replaces it with a
 * default-constructed AnsiTime.
 */
#include "zor/base/settings/ansitimecustomizable.h"

#include <cstdint>

#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/value/valueconverter.h"
#include "zor/cloneable.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char16_t* timeKey = u"Time";

}  // namespace

AnsiTimeCustomizable::AnsiTimeCustomizable() = default;

// The qualified call names this class's initialise. A virtual call made inside a constructor would
// reach no override anyway.
AnsiTimeCustomizable::AnsiTimeCustomizable(const AnsiTime& time) { AnsiTimeCustomizable::initialise(time); }

AnsiTimeCustomizable::AnsiTimeCustomizable(const AnsiTimeCustomizable& source, bool copyElements,
                                           CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

AnsiTimeCustomizable::~AnsiTimeCustomizable() = default;

void AnsiTimeCustomizable::initialise(const AnsiTime& time) {
  const bool valid = time.isValid();
  // A valid time is stored as its int64 seconds converted to UInt32. An invalid one stores 0 and
  // the next line clears its used flag, so the 0 never reads back as a time.
  addUInt(timeKey, valid ? ValueConverter::int64ToUInt32(time.toInt64(), false) : 0u, noNotification);
  setUsed(timeKey, valid, noNotification);
  // The adds above pass noNotification, so the record is marked modified only once, after all its
  // elements exist.
  setModified();
}

void AnsiTimeCustomizable::setDefaults() { initialise(AnsiTime()); }

AnsiTime AnsiTimeCustomizable::storedTime() const {
  ReadLock lock(*this);
  // The result stays AnsiTime(-1) unless the used flag is set. The setTime result is then judged
  // by isValid like any other value.
  AnsiTime time(-1);
  if (isUsed(timeKey)) time.setTime(getUInt(timeKey));
  return time;
}

bool AnsiTimeCustomizable::isTimeValid() const { return storedTime().isValid(); }

AnsiTime AnsiTimeCustomizable::getTime() const {
  const AnsiTime time = storedTime();
  return time.isValid() ? time : AnsiTime();
}

SmartPointer<Customizable> AnsiTimeCustomizable::createDeepCopy() const {
  ReadLock lock(*this);
  SmartPointer<Array> copy;
  cloneWithLinks(copy, false, true);
  // cloneWithLinks fills an Array pointer, so the body is downcast back to this class before it is
  // wrapped as a Customizable.
  return SmartPointer<Customizable>(downcast<AnsiTimeCustomizable>(copy.getBody()));
}

void AnsiTimeCustomizable::fillParameterSet(const ParameterOptions& options, ParameterSet& set,
                                            const Iid& originator) {
  static_cast<void>(options);
  // options is ignored. The parameter is always neither editable nor visible and spans the whole
  // UInt range, 0 to 0xFFFFFFFF.
  set.add(SmartPointer<Parameter>(new UIntParameter(timeKey, timeKey, false, false, WString(), WString(), WString(),
                                                    SmartPointer<Unit>(), 0, 0, 0, 0xFFFFFFFFu)),
          originator);
}

SmartPointer<SummaryFormat> AnsiTimeCustomizable::getSummaryFormat() const {
  const AnsiTime time = storedTime();
  // An invalid or unset time yields untranslatedMark() followed by "-" instead of an ISO text.
  return SmartPointer<SummaryFormat>(new SummaryFormat(time.isValid() ? time.toIsoString() : untranslatedMark() + u"-"));
}

}  // namespace zor::base
