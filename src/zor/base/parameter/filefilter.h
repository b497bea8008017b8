// The filter list of a file dialog: described wildcard patterns, with the default extension they give.
#pragma once

#include <cstddef>
#include <vector>

#include "zor/base/records.h"
#include "zor/identifiable.h"

namespace zor::base {

// An ordered list of entries, each a description ("Text files") and blank-separated wildcard patterns
// ("*.txt *.log"). Copies are independent.
class FileFilter : public Identifiable {
  ZOR_IDENTITY_ONLY(classid::FileFilter, u"FileFilter")
 public:
  struct Entry {
    WString description;
    WString patterns;
  };

  FileFilter() = default;
  // One entry.
  FileFilter(const WString& description, const WString& patterns);
  FileFilter(const FileFilter&) = default;
  // Replaces all entries.
  FileFilter& operator=(const FileFilter&) = default;
  ~FileFilter() override;

  // Appends an entry.
  virtual void add(const WString& description, const WString& patterns);

  std::size_t size() const { return entries_.size(); }
  const Entry& at(std::size_t index) const { return entries_.at(index); }

  // "%1 (%2)": the translated description and the patterns; empty for an index beyond the entries.
  WString getFilterText(std::size_t index) const;
  // The texts of all entries joined with ";;", as file dialogs take them; empty without entries.
  WString getFilterString() const;
  // The patterns from their second character up to the first blank after it ("*.txt *.log" gives
  // ".txt", "*.*" gives ".*"); empty for an index beyond the entries and for empty patterns.
  WString getDefaultExtension(std::size_t index) const;

  // The list {"All files", "*.*"}.
  static const FileFilter& allFiles();

 private:
  std::vector<Entry> entries_;
};

}  // namespace zor::base
