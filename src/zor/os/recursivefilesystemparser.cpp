/*
 * Walks a directory tree depth first using a stack of parsers, one per directory. The constructor
 * pushes the root's parser and runs advance. advance moves the deepest parser until it stands on a
 * file whose name matches the pattern: it descends into each directory it meets and pops each
 * level that runs out. next steps the deepest parser and runs advance again; the walk is over when
 * the stack is empty.
 */
#include "zor/os/recursivefilesystemparser.h"

#include "host/error.h"
#include "host/files.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/os/win32/osfilesystemparser.h"

namespace zor::os {

namespace {

const char* const kFile = "os/recursivefilesystemparser";

// An empty directory text gives the bare name, so the result never starts with a separator.
WindowsPath entryPath(const WindowsPath& directory, const WindowsPath& name) {
  return directory.getText().empty() ? name : directory / name;
}

}  // namespace

RecursiveFileSystemParser::RecursiveFileSystemParser(const WindowsPath& root, const WString& pattern)
    : pattern_(pattern), root_(root) {
  AutoPointer<DirectoryParser> parser(new OsFileSystemParser(root, u"*", true));
  // An invalid root parser leaves the stack empty, so the new parser starts out exhausted.
  if (!parser->isValid()) return;
  stack_.emplace_back(root, std::move(parser));
  advance();
}

RecursiveFileSystemParser::~RecursiveFileSystemParser() = default;

bool RecursiveFileSystemParser::equals(const DirectoryParser& other) const {
  const RecursiveFileSystemParser* parser = downcast<const RecursiveFileSystemParser>(&other);
  return parser->isValid() == isValid();
}

void RecursiveFileSystemParser::next() {
  if (stack_.empty()) return;
  // Only the deepest level moves; advance then descends, pops or filters from there.
  stack_.back().second->next();
  advance();
}

void RecursiveFileSystemParser::advance() {
  for (;;) {
    // A walk over a great many entries stops when the progress of its thread says so.
    if (!host::goOn()) {
      // The Cancelled error is set before the raise, whose last argument carries the system's
      // text.
      host::setLastError(host::error::Cancelled);
      raise(MSG_CanNotFindFiles, FNC_next, CLS_DirectoryParser, kFile, 49, nullptr, detail::systemText());
    }
    DirectoryParser& parser = *stack_.back().second;
    // When a level is done it is dropped. Its parent still stands on the directory just walked, so
    // the parent steps past it.
    if (!parser.isValid()) {
      stack_.pop_back();
      if (stack_.empty()) return;
      stack_.back().second->next();
      continue;
    }
    WindowsPath path = entryPath(stack_.back().first, parser.current());
    // Directories are entered whatever the pattern. The parent stays on the directory until this
    // new level is popped.
    if (parser.isDirectory()) {
      AutoPointer<DirectoryParser> level(new OsFileSystemParser(path, true));
      stack_.emplace_back(path, std::move(level));
      continue;
    }
    // The pattern is tested against the entry's own name, not its path, so it cannot select by
    // folder.
    if (pattern_.empty() || matchWildcard(parser.current().getText(), WindowsPath(pattern_).getText())) {
      const WString& text = path.getText();
      const WString& rootText = root_.getText();
      std::size_t skip = rootText.size();
      // Example: root C:\data (7 characters, no trailing separator) and path C:\data\a\b.txt; with
      // a one-character separator skip is 8, giving a\b.txt.
      if (!rootText.empty() && !root_.endsWithSeparator()) skip += root_.getSeparator().size();
      // A path shorter than the skip yields an empty entry instead of an out-of-range substring.
      entry_.setText(skip <= text.size() ? text.substr(skip) : WString());
      return;
    }
    // A file that does not match is passed over and the loop tests the same level's next entry.
    parser.next();
  }
}

}  // namespace zor::os
