/*
 * Splits text at a separator into items, and joins items back with each inner separator written as
 * the escape character. Items live in a deque that copies share. Readers go through items(), and
 * every change goes through uniqueItems, so the other holders keep their items.
 */
#include "zor/base/text/sharedwstringlist.h"

#include <algorithm>

#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// Turns each escape character back into the whole separator, but only for a piece where the scan
// saw one.
WString unescape(const WString& piece, bool escaped, const WString& separator) {
  if (!escaped) return piece;
  return StringConverter::replaceAll(piece, WString(1, SharedWStringList::escapeCharacter), separator);
}

}  // namespace

SharedWStringList::SharedWStringList() : body_(new Body()) {}

// A separator left at its default is stored empty; only the default constructor keeps ".".
SharedWStringList::SharedWStringList(const WString& text, const WString& separator)
    : body_(new Body(std::make_unique<Items>(split(text, separator)))), separator_(separator) {}

SharedWStringList::SharedWStringList(const SharedWStringList& other)
    : body_(other.body_.getValidBody()), separator_(other.separator_) {}

SharedWStringList& SharedWStringList::operator=(const SharedWStringList& other) {
  if (this == &other) return *this;
  body_.assign(other.body_.getValidBody());
  separator_ = other.separator_;
  return *this;
}

WString SharedWStringList::join() const {
  const WString escape(1, escapeCharacter);
  WString result;
  bool first = true;
  for (const WString& item : items()) {
    if (!first) result += separator_;
    first = false;
    // Items {"a.b", "c"} with "." join to "a", escape, "b.c".
    result += StringConverter::replaceAll(item, separator_, escape);
  }
  return result;
}

int SharedWStringList::compare(const SharedWStringList& other) const {
  const Items& mine = items();
  const Items& theirs = other.items();
  const std::size_t n = std::min(mine.size(), theirs.size());
  for (std::size_t i = 0; i < n; ++i) {
    int result = StringConverter::compare(mine[i], theirs[i], false);
    if (result != 0) return result;
    // The separators count only once the first items tie, so lists with different first items
    // ignore them, and an empty list never reaches this test.
    if (i == 0 && separator_ != other.separator_) return separator_ < other.separator_ ? -1 : 1;
  }
  if (mine.size() == theirs.size()) return 0;
  // A list that is a prefix of the other sorts first: {"a"} comes before {"a", "b"}.
  return mine.size() < theirs.size() ? -1 : 1;
}

bool SharedWStringList::startsWith(const SharedWStringList& other) const {
  const Items& mine = items();
  const Items& theirs = other.items();
  if (theirs.size() > mine.size()) return false;
  // Items are compared case-sensitively here, unlike compare, and separators are ignored. An empty
  // `other` always matches.
  return std::equal(theirs.begin(), theirs.end(), mine.begin());
}

void SharedWStringList::append(const WString& item) { uniqueItems().push_back(item); }

void SharedWStringList::prepend(const WString& item) { uniqueItems().push_front(item); }

void SharedWStringList::appendList(const SharedWStringList& other) {
  // A copy first: `other` may be this list or share its body.
  const Items added = other.items();
  Items& mine = uniqueItems();
  mine.insert(mine.end(), added.begin(), added.end());
}

void SharedWStringList::removeLast(std::size_t n) {
  Items& mine = uniqueItems();
  // The count is clamped, so removing 5 items from a list of 3 empties it. Even n of 0 detaches a
  // shared body.
  mine.erase(mine.end() - static_cast<std::ptrdiff_t>(std::min(n, mine.size())), mine.end());
}

void SharedWStringList::clear() { uniqueItems().clear(); }

WString SharedWStringList::takeLast() {
  Items& mine = uniqueItems();
  WString last = std::move(mine.back());
  mine.pop_back();
  return last;
}

bool SharedWStringList::isUnique() const { return isSoleHolder(body_); }

SharedWStringList::Items& SharedWStringList::uniqueItems() { return uniqueValue(body_); }

SharedWStringList::Items SharedWStringList::split(const WString& text, const WString& separator) {
  Items list;
  if (separator.empty()) {
    list.push_back(text);
    return list;
  }
  const std::size_t length = text.size();
  std::size_t start = 0;
  std::size_t position = 0;
  bool escaped = false;
  bool matched = false;
  while (position < length) {
    escaped = false;
    // Scans to the next occurrence of the separator's first character and notes any escape
    // character on the way.
    while (position < length && text[position] != separator[0]) {
      if (text[position] == escapeCharacter) escaped = true;
      ++position;
    }
    const std::size_t candidate = position;
    std::size_t k = 0;
    while (position < length && k < separator.size() && text[position] == separator[k]) {
      ++position;
      ++k;
    }
    // After a partial match, the scan goes on from where the match failed, so "a:b" with "::"
    // stays one item.
    matched = k == separator.size();
    if (matched) {
      list.push_back(unescape(text.substr(start, candidate - start), escaped, separator));
      start = position;
    }
  }
  // A trailing separator yields a trailing empty item: "a.b." with "." splits to {"a", "b", ""}.
  if (matched)
    list.push_back(WString());
  else
    list.push_back(unescape(text.substr(start), escaped, separator));
  return list;
}

}  // namespace zor::base
