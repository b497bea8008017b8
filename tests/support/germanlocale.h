// The process locale switched to German (decimal comma) where the machine has it, for a scope; the
// test main's "C" locale afterwards.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

namespace zor::test {

class GermanLocale {
 public:
  GermanLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        present_ = true;
        return;
      }
    }
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;
  ~GermanLocale() { std::setlocale(LC_ALL, "C"); }

  // Whether the machine has the locale.
  bool isPresent() const { return present_; }

 private:
  bool present_ = false;
};

// Runs the body under the "C" locale, then under German where the machine has it.
inline void inCAndGermanLocale(const std::function<void()>& body) {
  {
    SCOPED_TRACE("C locale");
    body();
  }
  const GermanLocale german;
  if (!german.isPresent()) return;
  SCOPED_TRACE("German locale");
  body();
}

}  // namespace zor::test
