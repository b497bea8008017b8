/*
 * Turns a display name into one line by joining the parts its format's flags select, and keeps
 * display paths as deques of names that copies share until prepend detaches one. format takes the
 * parts in a fixed order: prefix, name, indices, suffix, count. Each part is translated on its
 * own, and the whole line gets the untranslated mark in front.
 */
#include "zor/base/text/displaypath.h"

#include <utility>

#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

DisplayName::DisplayName(WString name) : name_(std::move(name)) {}

DisplayName::DisplayName(WString prefix, WString name, WString suffix, std::int32_t count)
    : prefix_(std::move(prefix)), name_(std::move(name)), suffix_(std::move(suffix)), count_(count) {}

bool DisplayName::isEmpty() const {
  // A count of 0 is still a count, so a name holding only a count of 0 is not empty.
  return prefix_.empty() && name_.empty() && indices_.empty() && suffix_.empty() && count_ == noCount;
}

WString DisplayNameFormat::format(const DisplayName& displayName) const {
  WString text;
  int parts = 0;
  if ((flags_ & prefixFlag) != 0 && displayName.prefixIsSet()) {
    text += translate(displayName.getPrefix());
    parts = 1;
  }
  if ((flags_ & nameFlag) != 0 && !displayName.getName().empty()) {
    // No space goes before the indices, so name "Row" with indices {1, 3} gives "Row[1][3]".
    if (parts > 0) text += u' ';
    text += translate(displayName.getName());
    ++parts;
  }
  const DisplayName::Indices& indices = displayName.getIndices();
  if ((flags_ & indicesFlag) != 0 && !indices.empty()) {
    text += translate(WString(open_));
    for (std::size_t i = 0; i < indices.size(); ++i) {
      text += StringConverter::toWString(indices[i]);
      text += translate(WString(i + 1 < indices.size() ? between_ : close_));
    }
    ++parts;
  }
  if ((flags_ & suffixFlag) != 0 && displayName.suffixIsSet()) {
    if (parts > 0) text += u' ';
    text += translate(displayName.getSuffix());
    ++parts;
  }
  if ((flags_ & countFlag) != 0 && displayName.countIsSet()) {
    if (parts > 0) text += u' ';
    WString pattern;
    if ((flags_ & referencesFlag) != 0)
      pattern = displayName.getCount() == 1 ? u"(%1 reference)" : u"(%1 references)";
    else
      pattern = u"\uE000(%1)";
    // The pattern is translated before the count is put in.
    text += StringConverter::format(translate(pattern), StringConverter::toWString(displayName.getCount()));
    ++parts;
  }
  return untranslatedMark() + text;
}

DisplayPath::DisplayPath() : body_(new Body()) {}

// The copy holds the same body, so no names are copied here.
DisplayPath::DisplayPath(const DisplayPath& other) : body_(other.body_.getValidBody()) {}

DisplayPath& DisplayPath::operator=(const DisplayPath& other) {
  if (this != &other) body_.assign(other.body_.getValidBody());
  return *this;
}

DisplayPath::~DisplayPath() = default;

void DisplayPath::prepend(const DisplayName& displayName) {
  // A copy first: the name may be an item of this path.
  DisplayName copy(displayName);
  // uniqueItems detaches a shared body first, so copies of this path keep their old names.
  uniqueItems().push_front(std::move(copy));
}

bool DisplayPath::isUnique() const { return isSoleHolder(body_); }

DisplayPath::Items& DisplayPath::uniqueItems() { return uniqueValue(body_); }

}  // namespace zor::base
