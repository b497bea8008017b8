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

#include <string>

namespace host {

enum class NameLookup {
  Found,     // exactly one entry matches
  NotFound,  // no entry matches, or several do
  NoFolder,  // the folder cannot be listed
};

// The entry of the host folder `folder` whose name equals `name` without regard to case (equalNoCase
// of host/names.h), among the entries that are Windows names; `found` takes its name when Found.
NameLookup findNameNoCase(const std::string& folder, const std::string& name, std::string& found);

}  // namespace host
