/*
 * Walks a Zipfile's central directory from the index found for a directory onward, in two views.
 * RecursiveZipfileParser yields every descendant whose last path component matches a wildcard
 * pattern. ZipfileParser wraps one of those with an empty pattern and yields the direct children
 * first, then the parent paths of deeper entries. Both advance by next(), which moves one step and
 * calls seek() to land on the next match, so current() and isDirectory() may only be called while
 * isValid() is true. ZipfileParser's directory list fills while the children are walked and is
 * read only after the inner walk ends.
 */
#include "zor/util/zipfileparser.h"

#include <algorithm>
#include <utility>

namespace zor::util {

namespace {

WString lastComponent(const os::WindowsPath& path) {
  os::WindowsPath last;
  last.assignLastComponent(path);
  return last.getText();
}

bool matchesName(const WString& text, const WString& pattern) {
  // An empty pattern matches every name, so os::matchWildcard is only consulted for a non-empty
  // one.
  return pattern.empty() || os::matchWildcard(text, pattern);
}

}  // namespace

RecursiveZipfileParser::RecursiveZipfileParser(base::SmartPointer<Zipfile> zipfile, const os::WindowsPath& directory,
                                               const WString& pattern)
    : zipfile_(std::move(zipfile)), directory_(directory), pattern_(pattern) {
  // count_ is fixed here, so the walk never goes past the number of entries loaded at this moment.
  index_ = zipfile_->indexOf(directory_);
  count_ = zipfile_->getDirectory().getLoadedCount();
  seek();
}

void RecursiveZipfileParser::seek() {
  CentralZipDir& entries = zipfile_->getDirectory();
  // Entries before the first one inside the directory are skipped without ending the walk; inside_
  // records that the run of descendants has begun.
  while (index_ < count_) {
    const ZipEntry& entry = *entries.getEntry(index_);
    if (!os::isInsideDirectory(directory_, entry.path)) {
      // Entries below the directory are neighbours in path order: the first one after them ends
      // the walk.
      if (inside_) {
        index_ = count_;
        return;
      }
    } else {
      inside_ = true;
      // Only the last component is matched, so a pattern such as *.txt finds a.txt at any depth
      // below the directory.
      if (matchesName(lastComponent(entry.path), pattern_)) return;
    }
    ++index_;
  }
}

bool RecursiveZipfileParser::equals(const os::DirectoryParser& other) const {
  const auto* parser = dynamic_cast<const RecursiveZipfileParser*>(&other);
  // Parsers compare equal only on the same Zipfile object at the same index.
  return parser != nullptr && parser->getZipfile() == getZipfile() && parser->index_ == index_;
}

void RecursiveZipfileParser::next() {
  // Calling next() after the end leaves the parser at count_ instead of moving further.
  if (index_ >= count_) return;
  ++index_;
  seek();
}

const os::WindowsPath& RecursiveZipfileParser::current() const {
  return zipfile_->getDirectory().getEntry(index_)->path;
}

bool RecursiveZipfileParser::isDirectory() const { return zipfile_->getDirectory().getEntry(index_)->isDirectory; }

ZipfileParser::ZipfileParser(base::SmartPointer<Zipfile> zipfile, const os::WindowsPath& directory,
                             const WString& pattern)
    : entries_(std::move(zipfile), directory, WString()), directory_(directory), pattern_(pattern) {
  seek();
}

bool ZipfileParser::matchesPattern(const os::WindowsPath& entry, const os::WindowsPath& pattern) {
  return os::matchWildcard(entry.getText(), pattern.getText());
}

bool ZipfileParser::matches(const WString& text) const { return matchesName(text, pattern_); }

void ZipfileParser::seek() {
  for (; entries_.isValid(); entries_.next()) {
    const os::WindowsPath& path = entries_.current();
    os::WindowsPath parent;
    parent.assignParent(path);
    // A parent equal to directory_ makes the entry a direct child. Any other parent is a deeper
    // directory, stored once after a linear search over those already found.
    if (parent.compareText(directory_.getText()) == 0) {
      if (matches(lastComponent(path))) return;
    } else if (std::none_of(directories_.begin(), directories_.end(),
                            [&](const os::WindowsPath& known) { return known.compareText(parent.getText()) == 0; })) {
      directories_.push_back(parent);
    }
  }
  // Runs once the inner walk is exhausted and skips collected directories whose path text does not
  // match the pattern.
  while (directoryIndex_ < directories_.size() && !matches(directories_[directoryIndex_].getText())) {
    ++directoryIndex_;
  }
}

bool ZipfileParser::equals(const os::DirectoryParser& other) const {
  const auto* parser = dynamic_cast<const ZipfileParser*>(&other);
  return parser != nullptr && entries_.equals(parser->entries_) && parser->directoryIndex_ == directoryIndex_;
}

void ZipfileParser::next() {
  // Children come before directories: directoryIndex_ moves only after the inner walk is
  // exhausted.
  if (entries_.isValid()) {
    entries_.next();
  } else if (directoryIndex_ < directories_.size()) {
    ++directoryIndex_;
  }
  seek();
}

const os::WindowsPath& ZipfileParser::current() const {
  return entries_.isValid() ? entries_.current() : directories_[directoryIndex_];
}

bool ZipfileParser::isValid() const { return entries_.isValid() || directoryIndex_ < directories_.size(); }

bool ZipfileParser::isDirectory() const {
  // Every entry of the directory phase is reported as a directory.
  return entries_.isValid() ? entries_.isDirectory() : true;
}

}  // namespace zor::util
