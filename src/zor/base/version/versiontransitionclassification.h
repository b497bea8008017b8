// Which kind of version transition may follow which, within a class.
#pragma once

#include <cstdint>

#include "zor/base/version/versiontransition.h"

namespace zor::base {

// The allowed-order table: rows are the kind of a new transition, columns the kind of its predecessor
// (the transition of the same class it is classified against) and a last column "global", which
// allows the two to lie in different release slots (releaseIndex of their versions). It is read once
// from its text rows. Failures are zor::Exceptions whose comment holds the dumps of the two
// transitions.
class VersionTransitionClassification {
 public:
  // The column of the release-slot rule.
  static constexpr std::int32_t globalColumn = 13;

  // Without predecessor: checkBirth. Otherwise "Invalid transition order." when the table forbids
  // the kind after the predecessor's kind, else checkGlobal.
  static void classify(const VersionTransition& record, const VersionTransition* predecessor);
  // "Transition without birth." for a record that is not a Birth.
  static void checkBirth(const VersionTransition& record);
  // "Transition not allowed after global transition line." when the record's row forbids the global
  // column and the two versions lie in different release slots.
  static void checkGlobal(const VersionTransition& record, const VersionTransition& predecessor);

  // Whether the table lets `kind` follow `predecessorKind` (a column of 0..12), or, for the column
  // globalColumn, cross a release slot. Unknown kinds are allowed nothing.
  static bool isAllowed(std::int32_t kind, std::int32_t column);
  // The column of a predecessor kind; -1 for an unknown kind.
  static std::int32_t columnOf(std::int32_t kind);
};

}  // namespace zor::base
