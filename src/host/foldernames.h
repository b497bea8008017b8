// The entries of host folders found by name without regard to case, through a cache of listings.
//
// A folder is listed once, when a name is first looked up in it; a kernel watch on the folder
// (inotify) then reports every entry created, removed or renamed in it, by this process or any
// other, and the cached names follow those reports before each lookup, so a lookup costs constant
// time on average however many entries the folder holds. The cache knows a folder by its device and
// inode, taken anew at each lookup, so a folder that is moved, replaced or removed is never answered
// from another's listing. When the kernel's report queue overflows, the cache starts afresh. A folder
// whose changes the kernel cannot report in full (a network file system) or that cannot be watched
// is listed at each lookup. The cache is shared by all threads, behind one lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/keyedhash.h"

namespace host {

enum class NameLookup {
  Found,     // exactly one entry matches
  NotFound,  // no entry matches, or several do
  NoFolder,  // the folder cannot be listed
};

// The entry of the host folder `folder` whose name equals `name` without regard to case (equalNoCase
// of host/names.h), among the entries that are Windows names; `found` takes its name when Found.
NameLookup findNameNoCase(const std::string& folder, const std::string& name, std::string& found);

// The names of one folder, found by their key (foldNoCase). Anyone who can write the folder chooses
// its names, so the tables hash under a key of the process, and the names that share one key (that
// differ in case only) are kept so that adding, removing and finding one costs the same however many
// there are.
class FolderNameTable {
 public:
  explicit FolderNameTable(const HashKey& key = HashKey::process());

  // Adding a name that is there, or removing one that is not, changes nothing: reports of changes
  // that the listing already holds are harmless. Names that are no Windows names, "." and ".." are
  // left out.
  void add(const std::string& name);
  void remove(const std::string& name);
  // Found with the name when exactly one name has the key of `name`.
  NameLookup find(const std::string& name, std::string& found) const;

 private:
  struct Hash {
    HashKey key;
    // Not noexcept: the tables then keep each entry's hash beside it instead of hashing it again.
    std::size_t operator()(std::string_view text) const { return static_cast<std::size_t>(keyedHash(text, key)); }
  };
  using NameSet = std::unordered_set<std::string, Hash>;
  // The names of one key: the only one, or all of them when there are several.
  struct Spellings {
    std::string only;
    std::unique_ptr<NameSet> several;
  };

  Hash hash_;
  std::unordered_map<std::string, Spellings, Hash> byKey_;
};

}  // namespace host
