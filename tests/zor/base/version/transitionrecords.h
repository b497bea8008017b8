// Helpers of the version-transition tests: records made in one line, and the checks of a failure.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zor/base/records.h"
#include "zor/base/version/versiontransition.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base::test {

namespace kind = transitionkind;

// Classes of the tests, outside every real namespace.
inline constexpr Uid classA = makeUid(0x63, 1);
inline constexpr Uid classB = makeUid(0x63, 2);
inline constexpr Uid classC = makeUid(0x63, 3);
inline constexpr Uid classD = makeUid(0x63, 4);
inline constexpr Uid classE = makeUid(0x63, 5);
inline constexpr Uid classF = makeUid(0x63, 6);

// The records of the tests: makeTransition.
inline VersionTransition transition(std::int32_t kind, Uid uid, Vrmbc vrm, std::int32_t sub,
                                    TransitionFunction callback = nullptr, Vrmbc vrmOfOriginal = {},
                                    std::int32_t subOfOriginal = 0) {
  return makeTransition(kind, uid, vrm, sub, callback, vrmOfOriginal, subOfOriginal);
}

// A version for test messages.
inline std::string printable(const Vrmbc& vrm) { return StringConverter::toString(vrmText(vrm)); }

// The reason text with its arguments filled in, without the untranslated mark.
inline WString reasonText(const LogItemBase& item) {
  WString text = item.getReasonText();
  if (!text.empty() && text.front() == untranslatedMarkChar) text.erase(0, 1);
  return text;
}

// The failure is the message of the function, raised by the class.
inline void expectFailure(const std::optional<Exception>& failure, const MessageRecord& reason,
                          const FunctionRecord& function, const ClassRecord& cls) {
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), &reason) << StringConverter::toString(reasonText(*failure));
  EXPECT_EQ(failure->getFunction(), &function) << StringConverter::toString(failure->getFunctionText(false));
  EXPECT_EQ(failure->getClass(), &cls);
  EXPECT_EQ(failure->getType(), logtype::Error);
  EXPECT_EQ(failure->getCompany(), company::Torvel);
}

}  // namespace zor::base::test
