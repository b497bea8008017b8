// Version transitions: the declaration that a class came into being or changed its stored form at a
// data version, with its optional conversion step.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/logitem.h"
#include "zor/types.h"
#include "zor/vrmbc.h"

namespace zor::base {

class Array;
class ArrayDependencyList;
class LogSequence;
class TextWriter;

// The kinds of a transition. The reference kinds re-declare on the main line a transition that was
// first added on a data branch after the branch version (its original).
namespace transitionkind {
inline constexpr std::int32_t Birth = 0;
inline constexpr std::int32_t Rebirth = 1;
inline constexpr std::int32_t Transition = 2;
inline constexpr std::int32_t Retransition = 3;
inline constexpr std::int32_t Limited = 4;
inline constexpr std::int32_t Relimited = 5;
inline constexpr std::int32_t Read = 6;
inline constexpr std::int32_t Write = 7;
inline constexpr std::int32_t BirthRef = 8;
inline constexpr std::int32_t TransitionRef = 9;
inline constexpr std::int32_t LimitedRef = 10;
inline constexpr std::int32_t ReadRef = 11;
inline constexpr std::int32_t WriteRef = 12;
// Kinds from here on are unknown.
inline constexpr std::int32_t Count = 13;
}  // namespace transitionkind

// The argument of a conversion step: the stored object being converted, in the dependency list of its
// document. The default entry (no list, no array, zeros, version 0.0.0.0, failed) is what the
// registry hands to the steps of superseded transitions, which must refuse to run.
class TransitionEntry {
 public:
  using Extra = SmartPointer<SmartBodyTmpl<Mutex>>;

  TransitionEntry();
  TransitionEntry(SmartPointer<ArrayDependencyList> context, SmartPointer<Array> array, std::uint32_t objectNumber,
                  Uid classId, const Vrmbc& vrm, SmartPointer<LogSequence> log, Extra extra);
  TransitionEntry(const TransitionEntry&) = delete;
  TransitionEntry& operator=(const TransitionEntry&) = delete;
  ~TransitionEntry();

  // The dependency list of the document; null in the default entry.
  const SmartPointer<ArrayDependencyList>& getContext() const { return context_; }
  // The stored object's array; null in the default entry.
  const SmartPointer<Array>& getArray() const { return array_; }
  std::uint32_t getObjectNumber() const { return objectNumber_; }
  Uid getClassId() const { return classId_; }
  // The version of the step being run.
  const Vrmbc& getVrm() const { return vrm_; }
  // The log of the conversion; may be null.
  const SmartPointer<LogSequence>& getLog() const { return log_; }
  // The caller's second handler object of the read; may be null.
  const Extra& getExtra() const { return extra_; }
  void setFailed(bool failed) { failed_ = failed; }
  bool isFailed() const { return failed_; }

  // Removes the element that the dotted path names from the object's array: the last component is
  // its identifier, the others name the sub-array that holds it. The list forgets a removed
  // sub-array that nothing else holds.
  void removeElement(const WString& path);

 private:
  SmartPointer<ArrayDependencyList> context_;
  SmartPointer<Array> array_;
  std::uint32_t objectNumber_ = 0;
  Uid classId_ = 0;
  Vrmbc vrm_;
  SmartPointer<LogSequence> log_;
  Extra extra_;
  bool failed_ = true;
};

// A conversion step: edits the entry's array in place; reports failure by setFailed(true) or by
// raising.
using TransitionFunction = void (*)(TransitionEntry& entry);

// One declaration. Libraries keep static arrays of them and the registry keeps pointers to them, so
// they live until the process ends; the registry sets `original` of a reference transition.
struct VersionTransition {
  std::int32_t kind = transitionkind::Birth;
  Uid uid = 0;
  Vrmbc vrm;
  std::int32_t sub = 0;
  TransitionFunction callback = nullptr;
  // Of the original transition, for the reference kinds; else 0.0.0.0 and 0.
  Vrmbc vrmOfOriginal;
  std::int32_t subOfOriginal = 0;
  const VersionTransition* original = nullptr;

  // "Birth", "Rebirth", ..., "Write (ref)"; "Unknown" for any other value.
  static WString kindName(std::int32_t kind);
  static bool isReferenceKind(std::int32_t kind);
  // The kind that a reference kind re-declares; -1 for the other kinds.
  static std::int32_t originalKindOf(std::int32_t referenceKind);

  WString getKindName() const { return kindName(kind); }
  bool isReference() const { return isReferenceKind(kind); }
  // A callback is set, or the kind is Transition (ref) or Limited (ref).
  bool hasStep() const;
  // One labelled line per field, each ended by the writer's line end.
  void dump(TextWriter& writer) const;
  WString dumpText() const;
};

// A record of a transition table, without its original (the registry links that).
inline VersionTransition makeTransition(std::int32_t kind, Uid uid, const Vrmbc& vrm, std::int32_t sub,
                                        TransitionFunction callback = nullptr, const Vrmbc& vrmOfOriginal = Vrmbc(),
                                        std::int32_t subOfOriginal = 0) {
  VersionTransition record;
  record.kind = kind;
  record.uid = uid;
  record.vrm = vrm;
  record.sub = sub;
  record.callback = callback;
  record.vrmOfOriginal = vrmOfOriginal;
  record.subOfOriginal = subOfOriginal;
  return record;
}

// The version as four dotted decimal parts: "1.3.0.100".
WString vrmText(const Vrmbc& vrm);
// The key of a version's release: version * 256 + release.
inline std::uint32_t releaseKey(const Vrmbc& vrm) { return vrm.getVersion() * 256u + vrm.getRelease(); }
// "0x" and the uid in eight upper-case hexadecimal digits.
WString uidText(Uid uid);

// The failure of a version-transition check: a zor::Exception of type Error with the comment given.
[[noreturn]] void raiseTransitionFailure(const MessageRecord& reason, const FunctionRecord& function,
                                         const ClassRecord& cls, const char* file, std::int32_t line,
                                         WString comment, std::unique_ptr<LogArguments> arguments = nullptr,
                                         std::unique_ptr<LogDataBase> data = nullptr);

}  // namespace zor::base
