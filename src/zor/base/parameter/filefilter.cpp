/*
 * Keeps a file dialog's filter entries in the order they were added and turns them into dialog
 * text. Each entry becomes its translated description followed by its untranslated patterns in
 * parentheses, entries are joined by ";;", and a default extension is cut from an entry's
 * patterns.
 */
#include "zor/base/parameter/filefilter.h"

#include "zor/translate.h"

namespace zor::base {

FileFilter::FileFilter(const WString& description, const WString& patterns) { add(description, patterns); }

FileFilter::~FileFilter() = default;

void FileFilter::add(const WString& description, const WString& patterns) { entries_.push_back({description, patterns}); }

WString FileFilter::getFilterText(std::size_t index) const {
  if (index >= entries_.size()) return WString();
  const Entry& entry = entries_[index];
  return translate(entry.description) + u" (" + entry.patterns + u")";
}

WString FileFilter::getFilterString() const {
  WString text;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i != 0) text += u";;";
    text += getFilterText(i);
  }
  return text;
}

WString FileFilter::getDefaultExtension(std::size_t index) const {
  if (index >= entries_.size()) return WString();
  const WString& patterns = entries_[index].patterns;
  if (patterns.size() < 2) return WString();
  const std::size_t blank = patterns.find(u' ', 1);
  return patterns.substr(1, blank == WString::npos ? WString::npos : blank - 1);
}

const FileFilter& FileFilter::allFiles() {
  // The object is allocated once and never deleted, so the returned reference stays valid even for
  // callers that run during static destruction. The function-local static is initialized only
  // once, even when first calls are concurrent.
  static const FileFilter& filter = *new FileFilter(u"All files", u"*.*");
  return filter;
}

}  // namespace zor::base
