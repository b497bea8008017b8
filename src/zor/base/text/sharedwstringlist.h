// A copy-on-write list of wide strings with a separator: the dotted paths of links, references,
// notifications and display names.
#pragma once

#include <cstddef>
#include <deque>

#include "zor/base/memory/smartbodywrapper.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

namespace zor::base {

class SharedWStringList {
 public:
  using Items = std::deque<WString>;
  using Body = SmartBodyWrapperAdvanced<Items>;

  // Stands for the separator inside a joined item.
  static constexpr char16_t escapeCharacter = u'\uE001';

  SharedWStringList();
  // The items of split(text, separator).
  explicit SharedWStringList(const WString& text, const WString& separator = WString());
  SharedWStringList(const SharedWStringList& other);
  SharedWStringList& operator=(const SharedWStringList& other);

  std::size_t size() const { return items().size(); }
  const WString& item(std::size_t index) const { return items()[index]; }
  bool isEmpty() const { return items().empty(); }

  // The items joined by the separator, each separator inside an item written as the escape character.
  WString join() const;
  const WString& getSeparator() const { return separator_; }
  // Items without regard to case; a tie at the first item is broken by the separators.
  int compare(const SharedWStringList& other) const;
  bool operator<(const SharedWStringList& other) const { return compare(other) < 0; }
  bool operator!=(const SharedWStringList& other) const { return compare(other) != 0; }
  // Each item of `other` equals exactly the item at the same index here.
  bool startsWith(const SharedWStringList& other) const;

  void append(const WString& item);
  void prepend(const WString& item);
  void appendList(const SharedWStringList& other);
  // Removes min(n, size) items from the end.
  void removeLast(std::size_t n);
  void clear();
  // The last item, removed; the list must not be empty.
  WString takeLast();

  bool isUnique() const;

  // An empty separator gives the whole text as one item; an empty text gives one empty item.
  static Items split(const WString& text, const WString& separator);

 private:
  const Items& items() const { return body_.getValidBody()->get(); }
  // Copies a shared body first, so that other holders keep their items.
  Items& uniqueItems();

  SmartPointer<Body> body_;
  WString separator_ = u".";
};

}  // namespace zor::base
