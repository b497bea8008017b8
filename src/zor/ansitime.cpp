/*
 * Keeps a calendar time as 32-bit seconds since the epoch, where any negative value counts as
 * invalid, along with a local broken-down copy in local_ that is built only when needed. Getters
 * and formatting call split, which fills local_ from localtime_r and raises MSG_DateNotValid for
 * an invalid time. Each setter changes one field of that copy, and recompute turns it back into
 * seconds through mktime and drops the cache. Every other change of time_ also drops the cache, so
 * local_ never describes an old time.
 */
#include "zor/ansitime.h"

#include <locale.h>

#include <limits>

#include "host/clock.h"
#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor {

namespace {

// Times outside the 32-bit range cannot be held: they become invalid (-1) instead of wrapping.
std::int32_t toTime32(std::int64_t time) {
  if (time < std::numeric_limits<std::int32_t>::min() || time > std::numeric_limits<std::int32_t>::max()) return -1;
  return static_cast<std::int32_t>(time);
}

locale_t cLocale() {
  // Created once; strftime_l with it formats in the C locale, whatever locale the process uses.
  static locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

const WString kInvalidTime = u"Invalid time";

}  // namespace

AnsiTime::AnsiTime() : time_(toTime32(host::currentTime())) {}
AnsiTime::AnsiTime(std::int64_t time) : time_(toTime32(time)) {}
// Only the seconds are copied; this object's cached form is built again on its first read.
AnsiTime::AnsiTime(const AnsiTime& other) : time_(other.time_) {}

AnsiTime& AnsiTime::operator=(const AnsiTime& other) {
  time_ = other.time_;
  local_.reset();
  return *this;
}

AnsiTime::~AnsiTime() = default;

void AnsiTime::invalidate() {
  time_ = -1;
  local_.reset();
}

void AnsiTime::split() const {
  if (local_) return;
  std::tm broken{};
  std::time_t t = time_;
  // Negative times, including the invalid -1, are refused before localtime_r is called.
  if (time_ < 0 || ::localtime_r(&t, &broken) == nullptr) {
    raise(MSG_DateNotValid, FNC_split, CLS_AnsiTime, "ansitime", 0);
  }
  local_ = std::make_unique<std::tm>(broken);
}

const std::tm& AnsiTime::local() const {
  split();
  return *local_;
}

int AnsiTime::getYear() const { return local().tm_year + 1900; }
int AnsiTime::getMonth() const { return local().tm_mon + 1; }
int AnsiTime::getDay() const { return local().tm_mday; }
int AnsiTime::getHour() const { return local().tm_hour; }
int AnsiTime::getMinute() const { return local().tm_min; }
int AnsiTime::getSecond() const { return local().tm_sec; }

void AnsiTime::recompute() {
  std::tm broken = *local_;
  local_.reset();
  std::time_t t = ::mktime(&broken);
  // mktime normalizes fields that are out of range: setMonth(13) in 2020 gives January 2021, and
  // setDay(32) in January gives February 1. A result mktime cannot represent, or one outside 32
  // bits, becomes -1.
  time_ = t == static_cast<std::time_t>(-1) ? -1 : toTime32(static_cast<std::int64_t>(t));
}

void AnsiTime::setYear(int year) {
  split();
  local_->tm_year = year - 1900;
  recompute();
}

void AnsiTime::setMonth(int month) {
  split();
  local_->tm_mon = month - 1;
  recompute();
}

void AnsiTime::setDay(int day) {
  split();
  local_->tm_mday = day;
  recompute();
}

void AnsiTime::setHour(int hour) {
  split();
  local_->tm_hour = hour;
  recompute();
}

void AnsiTime::setMinute(int minute) {
  split();
  local_->tm_min = minute;
  recompute();
}

void AnsiTime::setSecond(int second) {
  split();
  local_->tm_sec = second;
  recompute();
}

void AnsiTime::setDateTime(int hour, int minute, int second, int year, int month, int day) {
  split();
  local_->tm_hour = hour;
  local_->tm_min = minute;
  local_->tm_sec = second;
  local_->tm_year = year - 1900;
  local_->tm_mon = month - 1;
  local_->tm_mday = day;
  // -1 lets mktime decide whether daylight saving applies to the new date. The single-field
  // setters keep the flag of the old time.
  local_->tm_isdst = -1;
  recompute();
}

// Summed in 64 bits: adding 60 minutes to 2147483000 gives 2147486600, which is out of range and
// becomes invalid instead of wrapping.
void AnsiTime::addMinutes(std::int32_t minutes) { setTime(static_cast<std::int64_t>(time_) + minutes * 60LL); }

void AnsiTime::setTime(std::int64_t time) {
  time_ = toTime32(time);
  local_.reset();
}

std::int32_t AnsiTime::compare(const AnsiTime& other) const {
  // The difference is taken modulo 2^32: 100 compared with 40 gives 60, and 40 compared with 100
  // gives -60.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(time_) - static_cast<std::uint32_t>(other.time_));
}

std::int32_t AnsiTime::secondsUntil(const AnsiTime& other) const {
  // Example: from a time of 40 to a time of 100 gives 60.
  return static_cast<std::int32_t>(static_cast<double>(other.time_) - static_cast<double>(time_));
}

WString AnsiTime::formatRaw(const WString& pattern, std::size_t maxChars) const {
  std::string narrowPattern = StringConverter::toString(pattern);
  // A UTF-8 character takes at most 4 bytes, so maxChars 31 gives a 128-byte buffer.
  std::string buffer(4 * maxChars + 4, '\0');
  // strftime_l answers 0 when the result does not fit the buffer, which leaves the text empty.
  std::size_t length = ::strftime_l(buffer.data(), buffer.size(), narrowPattern.c_str(), &local(), cLocale());
  WString text = StringConverter::toWString(buffer.substr(0, length));
  if (text.size() > maxChars) text.clear();  // does not fit
  return text;
}

WString AnsiTime::toDateString() const {
  if (time_ < 0) return kInvalidTime;
  return untranslatedMark() + formatRaw(u"%x", 31);
}

WString AnsiTime::toTimeString() const {
  if (time_ < 0) return kInvalidTime;
  return untranslatedMark() + formatRaw(u"%X", 31);
}

WString AnsiTime::format(const WString& pattern) const {
  if (time_ < 0) return kInvalidTime;
  return untranslatedMark() + formatRaw(translate(pattern), 99);
}

// Goes through format, so an invalid time gives "Invalid time" here too.
WString AnsiTime::toIsoString() const { return format(untranslatedMark() + u"%Y-%m-%dT%H:%M:%S"); }

WString AnsiTime::toString() const {
  if (time_ < 0) return kInvalidTime;
  // Each half is built separately and passed through translate before the two are joined with a
  // space.
  return untranslatedMark() + translate(toDateString()) + u" " + translate(toTimeString());
}

}  // namespace zor
