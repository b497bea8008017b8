// A regular expression over Qt's QRegExp: case-sensitive, Qt's default syntax.
#pragma once

#include <cstdint>

#include "zor/autopointer.h"
#include "zor/types.h"

namespace zor::os::qt {

class RegularExpressionPrivateData;

class RegularExpression {
 public:
  explicit RegularExpression(const WString& pattern);
  RegularExpression(RegularExpression&& other) noexcept;
  RegularExpression& operator=(RegularExpression&& other) noexcept;
  ~RegularExpression();

  // The position of the first match from the start of `text`, or -1.
  std::int32_t indexIn(const WString& text);
  // The text captured by group `n` of the last match (0: the whole match).
  WString cap(std::int32_t n) const;

 private:
  AutoPointer<RegularExpressionPrivateData> data_;
};

}  // namespace zor::os::qt
