// Display names of settings records, the formats that turn them into one line of text, and display
// paths: the names of the records between a base and a node, outermost first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "zor/base/memory/smartbodywrapper.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/types.h"

namespace zor::base {

class DisplayName {
 public:
  using Indices = std::vector<std::uint32_t>;

  // No prefix, suffix or indices; count -1 (none).
  explicit DisplayName(WString name = {});
  DisplayName(WString prefix, WString name, WString suffix, std::int32_t count);

  const WString& getPrefix() const { return prefix_; }
  const WString& getName() const { return name_; }
  const Indices& getIndices() const { return indices_; }
  const WString& getSuffix() const { return suffix_; }
  std::int32_t getCount() const { return count_; }

  void setPrefix(const WString& prefix) { prefix_ = prefix; }
  void setName(const WString& name) { name_ = name; }
  void setIndices(const Indices& indices) { indices_ = indices; }
  void addIndex(std::uint32_t index) { indices_.push_back(index); }
  void setSuffix(const WString& suffix) { suffix_ = suffix; }
  void setCount(std::int32_t count) { count_ = count; }

  bool prefixIsSet() const { return !prefix_.empty(); }
  bool suffixIsSet() const { return !suffix_.empty(); }
  bool countIsSet() const { return count_ != noCount; }
  // No texts, no indices and no count.
  bool isEmpty() const;

  static constexpr std::int32_t noCount = -1;

 private:
  WString prefix_;
  WString name_;
  Indices indices_;
  WString suffix_;
  std::int32_t count_ = noCount;
};

// Chooses the parts of a display name that make up its line of text.
class DisplayNameFormat {
 public:
  enum Flag : std::uint32_t {
    prefixFlag = 1,
    nameFlag = 2,
    indicesFlag = 4,
    suffixFlag = 8,
    countFlag = 16,
    referencesFlag = 32,  // the count worded as references
  };

  constexpr explicit DisplayNameFormat(std::uint32_t flags) : flags_(flags) {}
  constexpr virtual ~DisplayNameFormat() {}

  std::uint32_t getFlags() const { return flags_; }

  // The selected parts, each translated, as one untranslatable line: "Unit Length", "Row[1][3]",
  // "Probe (2 references)".
  WString format(const DisplayName& displayName) const;

  static const DisplayNameFormat nameFormat;
  static const DisplayNameFormat prefixedNameFormat;
  static const DisplayNameFormat indexedNameFormat;
  static const DisplayNameFormat prefixedIndexedNameFormat;
  static const DisplayNameFormat fullTextFormat;
  static const DisplayNameFormat fullFormat;
  static const DisplayNameFormat indexedNameWithSuffixFormat;
  static const DisplayNameFormat indexedNameWithCountFormat;
  static const DisplayNameFormat fullFormatSecond;

 private:
  std::uint32_t flags_;
  // Untranslatable brackets around and between the indices.
  std::u16string_view open_ = u"\uE000[";
  std::u16string_view between_ = u"\uE000][";
  std::u16string_view close_ = u"\uE000]";
};

// Constant-initialised, so they are usable from any static initialiser.
inline constexpr DisplayNameFormat DisplayNameFormat::nameFormat{nameFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::prefixedNameFormat{prefixFlag | nameFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::indexedNameFormat{nameFlag | indicesFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::prefixedIndexedNameFormat{prefixFlag | nameFlag | indicesFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::fullTextFormat{prefixFlag | nameFlag | indicesFlag |
                                                                     suffixFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::fullFormat{prefixFlag | nameFlag | indicesFlag | suffixFlag |
                                                                 countFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::indexedNameWithSuffixFormat{nameFlag | indicesFlag |
                                                                                  suffixFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::indexedNameWithCountFormat{nameFlag | indicesFlag |
                                                                                 suffixFlag | countFlag};
inline constexpr DisplayNameFormat DisplayNameFormat::fullFormatSecond{prefixFlag | nameFlag | indicesFlag |
                                                                       suffixFlag | countFlag};

// A copy-on-write sequence of display names; copies share the names until one of them changes.
class DisplayPath {
 public:
  using Items = std::deque<DisplayName>;
  using Body = SmartBodyWrapperAdvanced<Items>;

  DisplayPath();
  DisplayPath(const DisplayPath& other);
  DisplayPath& operator=(const DisplayPath& other);
  virtual ~DisplayPath();

  // Puts a copy of the name in front: a walk from the node up to its base calls it innermost first.
  void prepend(const DisplayName& displayName);

  std::size_t size() const { return items().size(); }
  bool isEmpty() const { return items().empty(); }
  // Item 0 is the outermost name.
  const DisplayName& item(std::size_t index) const { return items()[index]; }
  bool isUnique() const;

 private:
  const Items& items() const { return body_.getValidBody()->get(); }
  Items& uniqueItems();

  SmartPointer<Body> body_;
};

}  // namespace zor::base
