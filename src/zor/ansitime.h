// A calendar time: 32-bit seconds since the epoch with a cached local broken-down form.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

#include "zor/types.h"

namespace zor {

class AnsiTime {
 public:
  AnsiTime();  // now
  // From a 64-bit time value. A value outside the 32-bit range is stored as invalid (-1).
  explicit AnsiTime(std::int64_t time);
  AnsiTime(const AnsiTime& other);
  AnsiTime& operator=(const AnsiTime& other);
  virtual ~AnsiTime();

  bool isValid() const { return time_ >= 0; }
  void invalidate();
  void split() const;

  int getYear() const;
  int getMonth() const;
  int getDay() const;
  int getHour() const;
  int getMinute() const;
  int getSecond() const;

  void setYear(int year);
  void setMonth(int month);
  void setDay(int day);
  void setHour(int hour);
  void setMinute(int minute);
  void setSecond(int second);
  void setDateTime(int hour, int minute, int second, int year, int month, int day);
  void addMinutes(std::int32_t minutes);

  // Replaces the time; a value outside the 32-bit range makes the time invalid (-1).
  void setTime(std::int64_t time);
  std::int64_t toInt64() const { return time_; }
  std::int32_t getTime() const { return time_; }

  std::int32_t compare(const AnsiTime& other) const;
  std::int32_t secondsUntil(const AnsiTime& other) const;

  WString toDateString() const;
  WString toTimeString() const;
  WString format(const WString& pattern) const;
  WString toIsoString() const;
  WString toString() const;

 private:
  const std::tm& local() const;
  void recompute();
  WString formatRaw(const WString& pattern, std::size_t maxChars) const;

  std::int32_t time_;
  mutable std::unique_ptr<std::tm> local_;
};

}  // namespace zor
