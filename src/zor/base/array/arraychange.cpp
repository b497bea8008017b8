/*
 * Builds, adjusts, tracks and dumps ArrayChange notifications. The constructors copy the optional
 * identifiers into owned storage, adjust fills in the position of a change sent before its
 * element's place was known, and enterNode and leaveNode keep the shared list of nodes now
 * forwarding the change. dump writes one line of text.
 */
#include "zor/base/array/arraychange.h"

#include <algorithm>
#include <array>

#include "zor/base/codec/textwriter.h"

namespace zor::base {

namespace {

// The text is copied so the change does not depend on the caller's string; null gives an empty
// optional, which getId1 and getId2 turn back into null.
std::optional<WString> copyOf(const WString* text) {
  return text != nullptr ? std::optional<WString>(*text) : std::nullopt;
}

void dumpId(TextWriter& writer, const char16_t* label, const WString* id) {
  if (id == nullptr) return;
  writer.write(label);
  writer.write(u"\"");
  writer.write(*id);
  writer.write(u"\"");
}

}  // namespace

ArrayChange::ArrayChange(std::int32_t kind, const Iid& sender, const Iid& originator, bool needsAdjustment)
    : CompositeNotification(sender, originator), kind_(kind), needsAdjustment_(needsAdjustment) {}

ArrayChange::ArrayChange(std::int32_t kind, const Iid& sender, std::int32_t index1, const WString* id1,
                         const Iid& originator)
    : CompositeNotification(sender, originator), kind_(kind), index1_(index1), id1_(copyOf(id1)) {}

ArrayChange::ArrayChange(std::int32_t kind, const Iid& sender, std::int32_t index1, const WString* id1,
                         const WString* id2, const Iid& originator)
    : CompositeNotification(sender, originator), kind_(kind), index1_(index1), id1_(copyOf(id1)), id2_(copyOf(id2)) {}

const char16_t* ArrayChange::kindName(std::int32_t kind) {
  // The names follow the kind constants 0 to 16 in order; a new kind needs a name here and a
  // larger size.
  static constexpr std::array<const char16_t*, 17> names = {
      u"General", u"Add",  u"Insert", u"Value", u"Quantity", u"Remove", u"Type",   u"Swap",  u"Id",
      u"TypeConversionMode", u"Size", u"Clear", u"Update", u"Link",     u"Unlink", u"Current", u"Flags"};
  if (kind < 0 || kind >= static_cast<std::int32_t>(names.size())) return nullptr;
  return names[static_cast<std::size_t>(kind)];
}

void ArrayChange::adjust(std::int32_t index1, const WString* id1) {
  index1_ = index1;
  id1_ = copyOf(id1);
  needsAdjustment_ = false;
}

bool ArrayChange::enterNode(const void* node) {
  // The list is made by the first node entered; copies made after that share it through the copied
  // pointer.
  if (passing_ == nullptr) passing_ = std::make_shared<std::vector<const void*>>();
  if (std::find(passing_->begin(), passing_->end(), node) != passing_->end()) return false;
  passing_->push_back(node);
  return true;
}

void ArrayChange::leaveNode(const void* node) {
  if (passing_ == nullptr) return;
  // Leaving a node that is not in the list does nothing.
  auto found = std::find(passing_->begin(), passing_->end(), node);
  if (found != passing_->end()) passing_->erase(found);
}

void ArrayChange::dump(TextWriter& writer) const {
  writer.write(u"ArrayChange, Subject = ");
  if (const char16_t* name = kindName(kind_)) {
    writer.write(name);
  } else {
    writer.writeInt(kind_);
  }
  // -1 means no index, so that part is left out of the dump.
  if (index1_ != -1) {
    writer.write(u", Index1 = ");
    writer.writeInt(index1_);
  }
  if (index2_ != -1) {
    writer.write(u", Index2 = ");
    writer.writeInt(index2_);
  }
  dumpId(writer, u", Id1 = L", getId1());
  dumpId(writer, u", Id2 = L", getId2());
  if (needsAdjustment_) writer.write(u", *** NEEDS ADJUSTMENT ***");
  writer.write(u", ");
  CompositeNotification::dump(writer);
}

}  // namespace zor::base
