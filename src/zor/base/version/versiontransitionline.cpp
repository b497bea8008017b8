/*
 * Groups the Limited, Relimited, Read and Write transitions registered at one version into a line
 * and checks that they form one consistent step. add keeps every record in arrival order and
 * remembers the last limited-kind record as the base. checkIntegrity validates the group.
 * matchesWritePattern lets a relimited line find the earlier line it repeats, by comparing base
 * class and Write classes.
 */
#include "zor/base/version/versiontransitionline.h"

#include <algorithm>

#include "zor/base/codec/wstringwriter.h"
#include "zor/base/records.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/versiontransitionline";

bool isOneOf(std::int32_t kind, std::int32_t a, std::int32_t b) { return kind == a || kind == b; }

bool isLimitedKind(std::int32_t kind) {
  return kind == transitionkind::Limited || kind == transitionkind::Relimited || kind == transitionkind::LimitedRef;
}

}  // namespace

VersionTransitionLine::~VersionTransitionLine() = default;

void VersionTransitionLine::add(const VersionTransition& record) {
  // A later limited-kind record replaces the base, but both stay members, so checkIntegrity sees
  // every one of them.
  if (isLimitedKind(record.kind)) base_ = &record;
  members_.push_back(&record);
}

Vrmbc VersionTransitionLine::getVrm() const { return base_ != nullptr ? base_->vrm : emptyVrmbc; }

bool VersionTransitionLine::isRelimited() const {
  return base_ != nullptr && base_->kind == transitionkind::Relimited;
}

void VersionTransitionLine::collectUids(bool includeBase, std::set<Uid>& uids) const {
  if (includeBase && base_ != nullptr) uids.insert(base_->uid);
  // Only plain Write members count; Write (ref) and Read members add no uid.
  for (const VersionTransition* member : members_)
    if (member->kind == transitionkind::Write) uids.insert(member->uid);
}

bool VersionTransitionLine::matchesWritePattern(const VersionTransitionLine& other) const {
  if (!isRelimited() || other.base_ == nullptr) return false;
  // Needs the same base class and a strictly lower base version in the other line. For example, a
  // base at 7.2 accepts another line whose base is at 7.1, but not one at 7.2.
  if (base_->uid != other.base_->uid || base_->vrm <= other.base_->vrm) return false;
  std::set<Uid> own;
  std::set<Uid> others;
  collectUids(false, own);
  other.collectUids(false, others);
  return own == others;
}

void VersionTransitionLine::dump(TextWriter& writer) const {
  for (const VersionTransition* member : members_) {
    member->dump(writer);
    writer.write(u"\r\n");
  }
}

WString VersionTransitionLine::dumpText() const {
  WStringWriter writer;
  dump(writer);
  return writer.toWString();
}

void VersionTransitionLine::checkIntegrity(const BranchKeyCounter& countBranchKeysInRange) const {
  auto fail = [this](const MessageRecord& reason, std::int32_t line) {
    raiseTransitionFailure(reason, FNC_checkIntegrity, CLS_VersionTransitionLine, kFile, line, dumpText());
  };

  // Without a base, every member must be a Read kind and share the first member's version; the
  // remaining checks need a base.
  if (base_ == nullptr) {
    for (const VersionTransition* member : members_)
      if (!isOneOf(member->kind, transitionkind::Read, transitionkind::ReadRef)) fail(MSG_LimitedLineWithoutBase, 71);
    for (const VersionTransition* member : members_)
      if (member->vrm != members_.front()->vrm) fail(MSG_LineVrmsNotEqual, 73);
    return;
  }

  if (!isLimitedKind(base_->kind)) fail(MSG_LineBaseNotLimited, 78);

  std::set<Uid> uids;
  std::set<std::int32_t> subs;
  for (const VersionTransition* member : members_) {
    // The base skips the kind checks but still counts in the uid, version and sub-number checks.
    if (member != base_) {
      if (member->isReference()) {
        if (!isOneOf(member->kind, transitionkind::ReadRef, transitionkind::WriteRef))
          fail(MSG_OnlyReadRefAndWriteRefInLine, 85);
        // A reference member must point to an original of the same version as the base's original.
        if (member->original == nullptr || base_->original == nullptr ||
            member->original->vrm != base_->original->vrm)
          fail(MSG_ReferenceLineOriginalsDiffer, 88);
      } else if (!isOneOf(member->kind, transitionkind::Read, transitionkind::Write)) {
        fail(MSG_OnlyReadAndWriteInLine, 90);
      }
    }
    if (!uids.insert(member->uid).second) fail(MSG_LineUidsNotUnique, 93);
    if (member->vrm != base_->vrm) fail(MSG_LineVrmsNotEqual, 94);
    if (!subs.insert(member->sub).second) fail(MSG_DuplicateSubNumbers, 95);
  }

  if (uids.size() < 2) fail(MSG_NotALine, 98);
  // subs is a sorted set, so this demands 1, 2, ..., n. For example, {1, 2, 4} fails at 4, where 3
  // was expected.
  std::int32_t expected = 1;
  for (std::int32_t sub : subs)
    if (sub != expected++) fail(MSG_SubNumbersDiscontinuous, 101);
  if (base_->sub != *subs.rbegin()) fail(MSG_LineBaseSubNotMaximum, 102);
  // With unique, continuous sub-numbers this ties n to the member count. For example, three
  // members with subs {1, 2, 3} need the base at sub 3.
  if (base_->sub != static_cast<std::int32_t>(members_.size())) fail(MSG_LineMemberCountMismatch, 103);
  // Exactly two branch keys from the original's key to the base's key means both keys are
  // registered and none lies between them.
  if (base_->original != nullptr &&
      countBranchKeysInRange(releaseKey(base_->original->vrm), releaseKey(base_->vrm)) != 2)
    fail(MSG_ReferenceLineNotPreviousBranch, 106);
}

}  // namespace zor::base
