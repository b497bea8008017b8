// Version lines: the Limited, Relimited, Read and Write transitions of several classes that share one
// version, with the rules that make them one consistent step.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "zor/base/version/versiontransition.h"

namespace zor::base {

class VersionTransitionLine {
 public:
  // The number of registered branch keys (version * 256 + release) from low to high, both included.
  using BranchKeyCounter = std::function<std::int32_t(std::uint32_t low, std::uint32_t high)>;

  VersionTransitionLine() = default;
  VersionTransitionLine(const VersionTransitionLine&) = delete;
  VersionTransitionLine& operator=(const VersionTransitionLine&) = delete;
  virtual ~VersionTransitionLine();

  // Appends the record; a Limited, Relimited or Limited (ref) record becomes the base (a later one
  // replaces an earlier one).
  void add(const VersionTransition& record);

  const VersionTransition* getBase() const { return base_; }
  // Every record added, in order; the base is one of them.
  const std::vector<const VersionTransition*>& getMembers() const { return members_; }
  // The base's version; 0.0.0.0 without base.
  Vrmbc getVrm() const;
  // The base is a Relimited transition.
  bool isRelimited() const;
  // With includeBase the base's uid, and the uid of every Write member.
  void collectUids(bool includeBase, std::set<Uid>& uids) const;
  // For a relimited line only: the other line's base is of the same class and of a lower version, and
  // both lines have the same classes as Write members (bases excluded).
  bool matchesWritePattern(const VersionTransitionLine& other) const;

  // The dump of each member, each followed by a line end.
  void dump(TextWriter& writer) const;
  WString dumpText() const;

  // Raises, with the line's dump as comment, at the first broken rule:
  // - without base, only Read and Read (ref) members of one version;
  // - with base: the base is Limited, Relimited or Limited (ref); the other members are Read or Write,
  //   or, as references, Read (ref) or Write (ref) of the base's original line; uids, versions and
  //   sub-numbers as a line needs them (at least two classes, sub-numbers 1..n with the base last);
  //   a reference line refers to the data branch just before it.
  void checkIntegrity(const BranchKeyCounter& countBranchKeysInRange) const;

 private:
  const VersionTransition* base_ = nullptr;
  std::vector<const VersionTransition*> members_;
};

}  // namespace zor::base
