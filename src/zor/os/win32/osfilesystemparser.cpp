/*
 * Walks one directory with the host's find-first and find-next search. start opens the search and
 * loads the first entry, next advances it, and each loaded entry leaves its name and directory
 * flag in entry_ and currentIsDirectory_. findHandle_ carries validity: it becomes null when the
 * search matches nothing or runs out, and the destructor closes it only while it is still set.
 */
#include "zor/os/win32/osfilesystemparser.h"

#include "host/error.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/os/records.h"
#include "zor/os/win32/hostcalls.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/osfilesystemparser";

[[noreturn]] void raiseCanNotFindFiles(std::int32_t line) {
  raise(MSG_CanNotFindFiles, FNC_start, CLS_DirectoryParser, kFile, line, nullptr, detail::systemText());
}

}  // namespace

OsFileSystemParser::OsFileSystemParser(const WindowsPath& directory, const WString& pattern, bool skipDots)
    : skipDots_(skipDots) {
  start(directory, pattern.empty() ? WString(u"*") : pattern);
}

OsFileSystemParser::OsFileSystemParser(const WindowsPath& directory, bool skipDots) : skipDots_(skipDots) {
  start(directory, u"*");
}

OsFileSystemParser::~OsFileSystemParser() {
  if (findHandle_ != nullptr) host::findClose(findHandle_);
}

void OsFileSystemParser::take(const host::FindData& data) {
  entry_.setText(detail::fromHostText(data.name));
  currentIsDirectory_ = (data.attributes & host::attribute::Directory) != 0;
}

void OsFileSystemParser::start(const WindowsPath& directory, const WString& pattern) {
  WindowsPath search(directory);
  search.appendComponent(pattern);
  std::string hostPattern;
  host::FindData data;
  if (detail::toHostText(search, hostPattern)) findHandle_ = host::findFirstFile(hostPattern, data);
  if (findHandle_ == nullptr) {
    // A search that matches nothing is not an error; the parser is simply left exhausted.
    if (host::getLastError() == host::error::FileNotFound) return;
    raiseCanNotFindFiles(52);
  }
  take(data);
  skipDotEntries();
}

void OsFileSystemParser::move() {
  host::FindData data;
  if (host::findNextFile(findHandle_, data)) {
    take(data);
    return;
  }
  // Only the end of the listing closes the search quietly; any other error raises with the handle
  // still open.
  if (host::getLastError() != host::error::NoMoreFiles) raiseCanNotFindFiles(71);
  host::findClose(findHandle_);
  findHandle_ = nullptr;
}

void OsFileSystemParser::skipDotEntries() {
  if (!skipDots_) return;
  while (findHandle_ != nullptr && (entry_.compareText(u".") == 0 || entry_.compareText(u"..") == 0)) move();
}

void OsFileSystemParser::next() {
  move();
  skipDotEntries();
}

bool OsFileSystemParser::equals(const DirectoryParser& other) const {
  const OsFileSystemParser* parser = downcast<const OsFileSystemParser>(&other);
  // Both handles are null once exhausted, so exhausted parsers are equal only if their last entry
  // names match too.
  return parser->findHandle_ == findHandle_ && parser->entry_ == entry_;
}

}  // namespace zor::os
