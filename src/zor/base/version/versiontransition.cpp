/*
 * Implements the argument entry handed to conversion steps, the naming, classification and dump of
 * transition records, and the text and failure helpers they share. The entry forwards element
 * removal to its document's dependency list. The kind checks rely on the reference kinds forming
 * one run of values at the end of the kind list. dump writes through any TextWriter, and dumpText
 * backs it with a string writer.
 */
#include "zor/base/version/versiontransition.h"

#include <array>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/codec/textwriter.h"
#include "zor/base/codec/wstringwriter.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/storage/arraydependencylist.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// Every dump line ends with CR LF, whatever the writer.
const WString lineEnd = u"\r\n";

}  // namespace

// --- TransitionEntry ---------------------------------------------------------------------------

TransitionEntry::TransitionEntry() = default;

// A constructed entry starts not failed, unlike the default entry, whose failed flag stays true.
TransitionEntry::TransitionEntry(SmartPointer<ArrayDependencyList> context, SmartPointer<Array> array,
                                 std::uint32_t objectNumber, Uid classId, const Vrmbc& vrm,
                                 SmartPointer<LogSequence> log, Extra extra)
    : context_(std::move(context)),
      array_(std::move(array)),
      objectNumber_(objectNumber),
      classId_(classId),
      vrm_(vrm),
      log_(std::move(log)),
      extra_(std::move(extra)),
      failed_(false) {}

TransitionEntry::~TransitionEntry() = default;

// Uses the context, so it needs an entry built with a list; the default entry's list is null.
void TransitionEntry::removeElement(const WString& path) { context_->removeElement(*array_, path); }

// --- VersionTransition -------------------------------------------------------------------------

WString VersionTransition::kindName(std::int32_t kind) {
  // Indexed by kind value, so the order must follow the transitionkind constants and hold exactly
  // Count names.
  static const std::array<const char16_t*, transitionkind::Count> names{
      u"Birth",          u"Rebirth",         u"Transition",    u"Retransition", u"Limited",
      u"Relimited",      u"Read",            u"Write",         u"Birth (ref)",  u"Transition (ref)",
      u"Limited (ref)",  u"Read (ref)",      u"Write (ref)"};
  // Example: -1 or 13 gives "Unknown"; 8 gives "Birth (ref)".
  if (kind < 0 || kind >= transitionkind::Count) return u"Unknown";
  return names[static_cast<std::size_t>(kind)];
}

bool VersionTransition::isReferenceKind(std::int32_t kind) {
  // Relies on BirthRef through WriteRef being consecutive, 8 to 12.
  return kind >= transitionkind::BirthRef && kind <= transitionkind::WriteRef;
}

std::int32_t VersionTransition::originalKindOf(std::int32_t referenceKind) {
  switch (referenceKind) {
    case transitionkind::BirthRef: return transitionkind::Birth;
    case transitionkind::TransitionRef: return transitionkind::Transition;
    case transitionkind::LimitedRef: return transitionkind::Limited;
    case transitionkind::ReadRef: return transitionkind::Read;
    case transitionkind::WriteRef: return transitionkind::Write;
    // Rebirth, Retransition, Relimited and the plain kinds have no reference form.
    default: return -1;
  }
}

bool VersionTransition::hasStep() const {
  // Transition (ref) and Limited (ref) count as having a step even without a callback; Birth
  // (ref), Read (ref) and Write (ref) need one.
  return callback != nullptr || kind == transitionkind::TransitionRef || kind == transitionkind::LimitedRef;
}

void VersionTransition::dump(TextWriter& writer) const {
  writer.write(u"  _type     = " + getKindName() + lineEnd);
  writer.write(u"  _uid      = " + uidText(uid) + lineEnd);
  writer.write(u"  _vrm      = " + vrmText(vrm) + lineEnd);
  writer.write(u"  _sub      = " + StringConverter::toWString(sub) + lineEnd);
  // Non-reference records stop after four lines.
  if (!isReference()) return;
  writer.write(u"  _vrmOfOriginal = " + vrmText(vrmOfOriginal) + lineEnd);
  writer.write(u"  _subOfOriginal = " + StringConverter::toWString(subOfOriginal) + lineEnd);
  // Null until the registry links the original.
  writer.write(u"  _original      = " + StringConverter::pointerToHexWString(original) + lineEnd);
}

WString VersionTransition::dumpText() const {
  WStringWriter writer;
  dump(writer);
  return writer.toWString();
}

// --- Texts and failures ------------------------------------------------------------------------

WString vrmText(const Vrmbc& vrm) {
  return StringConverter::toWString(vrm.getVersion()) + u"." + StringConverter::toWString(vrm.getRelease()) + u"." +
         StringConverter::toWString(vrm.getModification()) + u"." + StringConverter::toWString(vrm.getBuild());
}

WString uidText(Uid uid) { return u"0x" + StringConverter::uintToHexWString(uid, true, 8); }

void raiseTransitionFailure(const MessageRecord& reason, const FunctionRecord& function, const ClassRecord& cls,
                            const char* file, std::int32_t line, WString comment,
                            std::unique_ptr<LogArguments> arguments, std::unique_ptr<LogDataBase> data) {
  Exception failure(&reason, &function, &cls, company::Torvel, logtype::Error, std::move(arguments),
                    std::move(data), file, line, false, std::move(comment));
  // Throwing ends the call, as the noreturn declaration requires.
  throw failure;
}

}  // namespace zor::base
