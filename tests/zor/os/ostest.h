// Helpers of the os tests: the exception an operation raises, and its checks.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/raised.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/stringconverter.h"

namespace zor::os::test {

using zor::test::raised;

inline std::string narrow(const WString& text) { return StringConverter::toString(text); }

// Message number of NS_zor_os, the record of the function, the source file and the system text
// (empty for none).
inline void expectOsFailure(const std::optional<Exception>& exception, std::int32_t message,
                            const FunctionRecord& function, const char* file, const WString& systemText) {
  ASSERT_TRUE(exception.has_value());
  ASSERT_NE(exception->getReason(), nullptr);
  EXPECT_EQ(exception->getReason()->number, message);
  EXPECT_EQ(exception->getReason()->nameSpace, &NS_zor_os);
  EXPECT_EQ(exception->getFunction(), &function);
  EXPECT_EQ(std::string(exception->getFile()), std::string(file));
  EXPECT_EQ(exception->getType(), logtype::Error);
  EXPECT_EQ(exception->getCompany(), company::Torvel);
  if (systemText.empty()) {
    EXPECT_EQ(exception->getData(), nullptr);
  } else {
    ASSERT_NE(exception->getData(), nullptr);
    EXPECT_EQ(narrow(exception->getData()->getText()), narrow(u"\uE000" + systemText));
  }
}

// The reason with the arguments filled in, without the leading mark.
inline std::string reasonText(const Exception& exception) {
  WString text = exception.getReasonText();
  if (!text.empty() && text[0] == u'\uE000') text.erase(0, 1);
  return narrow(text);
}

}  // namespace zor::os::test
