// Walking directory contents: the parser interface, the iterator over a parser, and the wildcard
// match of file names.
#pragma once

#include "zor/autopointer.h"
#include "zor/os/windowspath.h"

namespace zor::os {

// A cursor over the entries of a directory or an archive.
class DirectoryParser {
 public:
  virtual ~DirectoryParser();
  virtual bool equals(const DirectoryParser& other) const = 0;
  virtual void next() = 0;
  // The current entry; valid until the next move.
  virtual const WindowsPath& current() const = 0;
  virtual bool isValid() const = 0;
  virtual bool isDirectory() const = 0;
};

// The owning handle through which callers loop over a parser; without a parser it is the end.
class DirectoryIterator {
 public:
  DirectoryIterator();
  // The entries of a directory (pattern "*").
  DirectoryIterator(const WindowsPath& directory, bool skipDots);
  // Takes ownership of `parser`.
  explicit DirectoryIterator(DirectoryParser* parser);
  DirectoryIterator(DirectoryIterator&& other) noexcept = default;
  DirectoryIterator& operator=(DirectoryIterator&& other) noexcept = default;
  ~DirectoryIterator();

  // The parser's current entry; on the end iterator a fatal error.
  const WindowsPath& getPath() const;
  // Whether the current entry is a directory; on the end iterator a fatal error.
  bool isDirectory() const;
  void next();
  // Deletes the parser once it is exhausted, so that the iterator becomes the end.
  void dropIfExhausted();

  // Iterators are equal when they hold the same parser: every exhausted one equals the end.
  bool operator==(const DirectoryIterator& other) const { return parser_.getPointer() == other.parser_.getPointer(); }
  bool operator!=(const DirectoryIterator& other) const { return !(*this == other); }

 private:
  AutoPointer<DirectoryParser> parser_;
};

// Whether `name` matches `pattern`: "*" any run of characters, "?" one character but never a dot,
// anything else compared in upper case.
bool matchWildcard(const WString& name, const WString& pattern);

}  // namespace zor::os
