/*
 * Issues process-unique instance ids from a shared pair of 32-bit counters guarded by a mutex.
 * Each default-constructed Iid takes the next (high, low) value, setCounters rewinds or advances
 * the pair, and languageCode maps interface language numbers to codes.
 */
#include "zor/iid.h"

#include <limits>
#include <mutex>

#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"

namespace zor {

namespace {

struct Counters {
  std::mutex lock;
  std::uint32_t high = 0;
  // Starts at 1, so the first default-constructed Iid is (0, 2).
  std::uint32_t low = 1;
};

Counters& counters() {
  static Counters state;
  return state;
}

}  // namespace

Iid::Iid() {
  constexpr std::uint32_t all = std::numeric_limits<std::uint32_t>::max();
  Counters& state = counters();
  std::lock_guard<std::mutex> guard(state.lock);
  // When low is at its maximum, high is carried and low restarts at 0. For example, after
  // setCounters(0, UINT32_MAX) the next id is (1, 0). Once both counters are at the maximum, the
  // constructor raises "Unable to generate Iid" instead of wrapping.
  if (state.low == all) {
    if (state.high == all) raise(MSG_UnableToGenerateIid, FNC_Iid, CLS_Iid, "iid", 0);
    ++state.high;
    state.low = 0;
  } else {
    ++state.low;
  }
  // Copied while the lock is still held, so two threads cannot receive the same pair.
  high_ = state.high;
  low_ = state.low;
}

// Takes the same lock as the constructor; the next id follows the pair stored here.
void Iid::setCounters(std::uint32_t high, std::uint32_t low) {
  Counters& state = counters();
  std::lock_guard<std::mutex> guard(state.lock);
  state.high = high;
  state.low = low;
}

WString Iid::toString() const {
  return StringConverter::format(u"Iid(%1.%2)", StringConverter::toWString(high_), StringConverter::toWString(low_));
}

WString languageCode(std::int32_t number) {
  static const char16_t* const codes[] = {u"cs", u"nl", u"fr", u"de", u"it", u"ko", u"zh_CN", u"zh_TW"};
  // Valid numbers are 0..7, matching the eight entries above.
  if (number < 0 || number > 7) return u"Unknown";
  return codes[number];
}

}  // namespace zor
