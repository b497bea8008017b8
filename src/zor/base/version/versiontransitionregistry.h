// The version-transition registry: every library declares at start-up, class by class, at which data
// versions its classes came into being and changed their stored form; the registry checks these
// declarations against each other and against the version tables, and then answers which data version
// to write, whether a stored version is known, which conversion steps a class has and which stored
// versions are blocked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <vector>

#include "zor/base/version/versionrange.h"
#include "zor/base/version/versiontransition.h"
#include "zor/base/version/versiontransitionline.h"

namespace zor::base {

// The transitions registered for one class.
struct ClassTransitions {
  struct Entry {
    VersionTransition* record;
    bool superseded;
  };

  Uid uid = 0;
  // The version of the last registered transition of a reference kind other than Read (ref).
  Vrmbc referenceMaximum;
  // The version of the last registered transition of another kind than the reference kinds and Read.
  Vrmbc ownMaximum;
  // In registration order.
  std::vector<Entry> entries;
  // The transitions that have a step, by version (filled when the registration closes).
  std::map<Vrmbc, const VersionTransition*> stepMap;
  // By the version of their start (filled when the registration closes).
  std::map<Vrmbc, VersionRange> blockingRanges;
  // The versions of the class's transitions after the data branch version that no reference
  // transition has claimed.
  std::set<Vrmbc> afterBranch;
};

// One registry's tables. The process-wide registry is one of them, behind VersionTransitionRegistry;
// tests make their own.
//
// Thread rules: the tables are filled once, at start-up, and read-only after closeRegistration.
// A shared mutex guards them all the same: registration and closing take it exclusively, queries
// share it. The conversion steps that closing tries out run under the exclusive lock and must not
// call the registry.
//
// Failures are zor::Exceptions of type Error (class CLS_VersionTransitionRegistry). A failing
// registration leaves nothing of its failing transition behind; the transitions before it stay
// registered.
class VersionTransitionTables {
 public:
  using StepMap = std::map<Vrmbc, const VersionTransition*>;

  VersionTransitionTables();
  VersionTransitionTables(const VersionTransitionTables&) = delete;
  VersionTransitionTables& operator=(const VersionTransitionTables&) = delete;
  ~VersionTransitionTables();

  // Checks and registers the records in order; the first failure raises. The first call checks the
  // framework's version tables. After closeRegistration: "The registration of version transitions is
  // closed.".
  void registerTransitions(VersionTransition* records, std::int32_t count);
  // Ends the registration: checks every version line, collects the step maps and blocking ranges per
  // class and checks them, and refuses a transition newer than the running data version. With
  // releaseWorkData the version lines and the class entries are dropped afterwards. A second call
  // does nothing.
  void closeRegistration(bool releaseWorkData);
  bool isOpen() const;

  // The class's maxima into the out-parameters: always without onlyIfGreater, else only where the
  // class's value is greater. "Maximum VRM for UID [%1|UID] is not found." for a class without
  // transitions.
  void getMaximumVrm(Uid uid, bool onlyIfGreater, Vrmbc& referenceMaximum, Vrmbc& ownMaximum) const;
  // The class's steps by version; null for a class without transitions.
  const StepMap* getStepMap(Uid uid) const;
  // The first blocking range of the class (in version order) that contains vrm; null when none.
  const VersionRange* findBlockingRange(Uid uid, const Vrmbc& vrm) const;
  // After closing: a transition was registered with vrm's version and release, and vrm is not above
  // the greatest of them. Always false while the registration is open.
  bool isKnownVrm(const Vrmbc& vrm) const;
  // After closing: the number of registered version.release keys (version * 256 + release) from low
  // to high, both included. 0 while the registration is open.
  std::int32_t countBranchKeysInRange(std::uint32_t low, std::uint32_t high) const;

  // Drops every table and opens the registration again, as at process start.
  void clear();

 private:
  struct State;

  void registerOne(VersionTransition& record);
  void checkTransition(const VersionTransition& record, ClassTransitions& cls, bool& addedAfterBranch);
  void checkRebirth(const VersionTransition& record, ClassTransitions& cls);
  void checkRetransition(const VersionTransition& record, ClassTransitions& cls);
  void linkReferenceToOriginal(VersionTransition& record, ClassTransitions& cls);
  void checkOriginal(const VersionTransition& reference, const VersionTransition& original,
                     const ClassTransitions& cls);
  void classifyAgainstLast(const VersionTransition& record, const ClassTransitions& cls, bool reference);
  void addToLine(const VersionTransition& record);
  void checkLines();
  void checkRelimitedLine(const VersionTransitionLine& line, const Vrmbc& vrm);
  void checkOriginalTransitionsWithoutReferences(const ClassTransitions& cls);
  void collectStepsAndRanges(ClassTransitions& cls);
  std::int32_t countBranchKeys(std::uint32_t low, std::uint32_t high) const;
  const ClassTransitions* findClass(Uid uid) const;

  mutable std::shared_mutex mutex_;
  std::unique_ptr<State> state_;
};

// The process-wide registry. Libraries register their transitions at start-up on the main thread,
// then start-up closes the registration once; from then on the registry is only read.
class VersionTransitionRegistry {
 public:
  using StepMap = VersionTransitionTables::StepMap;

  static void registerTransitions(VersionTransition* records, std::int32_t count);
  static void closeRegistration(bool releaseWorkData);
  static void getMaximumVrm(Uid uid, bool onlyIfGreater, Vrmbc& referenceMaximum, Vrmbc& ownMaximum);
  static const StepMap* getStepMap(Uid uid);
  static const VersionRange* findBlockingRange(Uid uid, const Vrmbc& vrm);
  static bool isKnownVrm(const Vrmbc& vrm);
  static std::int32_t countBranchKeysInRange(std::uint32_t low, std::uint32_t high);

  // Raises "Transition blocked.": the step of a transition that a later one superseded.
  [[noreturn]] static void throwTransitionBlockedException();
  // The step of a superseded transition must be this exception and nothing else.
  static bool isTransitionBlocked(const LogItemBase& failure);

  // The tables behind the static operations.
  static VersionTransitionTables& tables();

  // For tests: puts other tables in place of the process-wide ones for the scope's lifetime.
  class Substitute {
   public:
    Substitute();
    Substitute(const Substitute&) = delete;
    Substitute& operator=(const Substitute&) = delete;
    ~Substitute();
    VersionTransitionTables& tables() { return tables_; }

   private:
    VersionTransitionTables tables_;
    VersionTransitionTables* previous_;
  };
};

}  // namespace zor::base

// Defines a conversion step for a superseded transition: it refuses to run.
#define TRANSITION_BLOCKED(name)                                        \
  void name(::zor::base::TransitionEntry&) {                            \
    ::zor::base::VersionTransitionRegistry::throwTransitionBlockedException(); \
  }
