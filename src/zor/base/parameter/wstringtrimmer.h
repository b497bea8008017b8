// Strips one character from either end of the edit text of wide-text parameters.
#pragma once

#include "zor/base/storage/arraysupport.h"
#include "zor/types.h"

namespace zor::base {

// Active when it strips at either end. Stored as "trailing" (Bool), "leading" (Bool) and "what"
// (WChar); a read needs all three ("Item '[%1|Identifier]' not found." for a missing one) and changes
// nothing when it fails.
class WStringTrimmer : public ArraySupport {
 public:
  WStringTrimmer() = default;
  WStringTrimmer(bool trailing, bool leading, char16_t what) : trailing_(trailing), leading_(leading), what_(what) {}
  WStringTrimmer(const WStringTrimmer&) = default;
  WStringTrimmer& operator=(const WStringTrimmer&) = default;
  ~WStringTrimmer() override;

  bool isTrailing() const { return trailing_; }
  bool isLeading() const { return leading_; }
  char16_t getWhat() const { return what_; }
  bool isActive() const { return trailing_ || leading_; }

  // The text without every occurrence of `what` at the ends the trimmer strips; a text made only of it
  // becomes empty.
  WString trim(const WString& text) const;

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 private:
  bool trailing_ = false;
  bool leading_ = false;
  char16_t what_ = u' ';
};

}  // namespace zor::base
