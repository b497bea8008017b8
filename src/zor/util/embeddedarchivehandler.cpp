/*
 * Serves compiled-in entry tables as a read-only archive. find turns the path's separators into
 * "/" and scans the table ignoring case; reads wrap the entry's bytes in a memory stream,
 * inflating deflated ones, and extraction copies that stream to a file. Listing walks the table in
 * order, stopping at entries under the directory prefix that pass the depth and pattern tests.
 */
#include "zor/util/embeddedarchivehandler.h"

#include <memory>

#include "zor/base/io/constmemorystream.h"
#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/records.h"
#include "zor/util/zipstream.h"

namespace zor::util {

namespace {

const char* const kSource = "util/embeddedarchivehandler";
constexpr std::uint32_t kPiece = 4096;

std::unique_ptr<LogArguments> pathArgument(const os::WindowsPath& path) {
  return makeArguments(untranslatedMark() + path.getText());
}

// The text of a path with "/" between its components.
WString slashText(const os::WindowsPath& path) { return StringConverter::replaceAll(path.getText(), u"\\", u"/"); }

// Compares only the first prefix.size() characters, ignoring case; a text shorter than the prefix
// never matches.
bool startsWithIgnoringCase(const WString& text, const WString& prefix) {
  return text.size() >= prefix.size() && StringConverter::compare(text.substr(0, prefix.size()), prefix, false) == 0;
}

}  // namespace

EmbeddedArchiveHandler::EmbeddedArchiveHandler(const EmbeddedArchiveTable& table) : table_(table) {}

const EmbeddedArchiveEntry* EmbeddedArchiveHandler::find(const os::WindowsPath& path) const {
  // A path "a\b.txt" becomes "a/b.txt" to match the table's names; the scan is linear in table
  // order.
  const WString name = slashText(path);
  for (const EmbeddedArchiveEntry* entry = table_.first; entry != table_.end(); ++entry) {
    if (StringConverter::compare(name.c_str(), entry->name, false) == 0) return entry;
  }
  return nullptr;
}

base::StreamPointer EmbeddedArchiveHandler::openReadStream(const os::WindowsPath& path) {
  const EmbeddedArchiveEntry* entry = find(path);
  if (entry == nullptr) raise(MSG_FileNotFound, FNC_open, CLS_EmbeddedArchiveHandler, kSource, 96, pathArgument(path));
  // A memory stream over the table's data: stored entries are returned as is, and deflated ones
  // are inflated on top of it.
  base::StreamPointer bytes(new base::ConstMemoryStream(entry->data, entry->size));
  switch (entry->method) {
    case EmbeddedArchiveEntry::methodStored:
      return bytes;
    case EmbeddedArchiveEntry::methodDeflated:
      return base::StreamPointer(new ZipStream(bytes, ZipStream::modeInflate));
    default:
      raise(MSG_TypeNotSupported, FNC_open, CLS_EmbeddedArchiveHandler, kSource, 108);
  }
}

base::StreamPointer EmbeddedArchiveHandler::openStream(const os::WindowsPath& path, std::int32_t mode) {
  if (mode != 1) return {};
  return openReadStream(path);
}

void EmbeddedArchiveHandler::visitEntry(const os::WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                                        std::int32_t option) {
  base::StreamPointer stream = openReadStream(path);
  visitor.visitStream(*stream, os::WindowsFileProperties(), argument, option);
}

void EmbeddedArchiveHandler::extractToStream(const os::WindowsPath& path, base::StreamBase& target) {
  base::StreamPointer stream = openReadStream(path);
  base::copyStream(*stream, target, kPiece);
}

void EmbeddedArchiveHandler::extractToFile(const os::WindowsPath& path, const os::WindowsPath& targetFile,
                                           std::int32_t policy) {
  // The entry is opened first, so an absent entry raises before the target is checked or any
  // directory is created.
  base::StreamPointer stream = openReadStream(path);
  if (policy == os::FileSystem::mayNotOverwrite && os::FileSystem::exists(targetFile)) {
    raise(MSG_FileAlreadyExists, FNC_extractToFile, CLS_EmbeddedArchiveHandler, kSource, 171,
          pathArgument(targetFile));
  }
  os::WindowsPath parent;
  parent.assignParent(targetFile);
  if (!parent.getText().empty()) os::FileSystem::createPath(parent);
  {
    // Mode 4 is used as for a new file; the file is closed in its own scope before the default
    // properties are applied.
    base::SmartPointer<base::FileStream> file(new base::FileStream());
    file->open(targetFile, 4);
    base::copyStream(*stream, *file, kPiece);
    file->close();
  }
  os::WindowsFileProperties().applyTo(targetFile);
}

os::DirectoryIterator EmbeddedArchiveHandler::createParser(const os::WindowsPath& directory, const WString& pattern,
                                                           bool recursive) {
  return os::DirectoryIterator(new EmbeddedArchiveParser(table_, directory, pattern, recursive));
}

EmbeddedArchiveParser::EmbeddedArchiveParser(const EmbeddedArchiveTable& table, const os::WindowsPath& directory,
                                             const WString& pattern, bool recursive)
    : entry_(table.first),
      end_(table.end()),
      directory_(directory),
      prefix_(slashText(directory)),
      pattern_(pattern),
      recursive_(recursive) {
  // "img" gives "img/", so only names inside that directory match; the root keeps an empty prefix,
  // which every name matches.
  if (!prefix_.empty() && prefix_.back() != u'/') prefix_ += u'/';
  seek();
}

void EmbeddedArchiveParser::seek() {
  // Resumes at entry_ itself, so next() must step past the current entry before calling.
  for (; entry_ != end_; ++entry_) {
    const WString name = entry_->name;
    // With prefix "img/", "IMG/a.png" matches, but an entry named just "img" does not.
    if (!startsWithIgnoringCase(name, prefix_)) continue;
    const WString rest = name.substr(prefix_.size());
    // Example: rest "icons/a.png" is skipped unless recursive; otherwise it is reported as
    // directory_ / restPath, split at "/".
    if (!recursive_ && rest.find(u'/') != WString::npos) continue;
    const os::WindowsPath restPath(rest, u"/");
    if (!pattern_.empty() && !os::matchWildcard(restPath.getText(), pattern_)) continue;
    current_ = prefix_.empty() ? restPath : directory_ / restPath;
    return;
  }
}

bool EmbeddedArchiveParser::equals(const os::DirectoryParser& other) const {
  const auto* parser = dynamic_cast<const EmbeddedArchiveParser*>(&other);
  // Only positions count: two parsers over the same table that are both at its end are equal.
  return parser != nullptr && parser->entry_ == entry_;
}

void EmbeddedArchiveParser::next() {
  if (entry_ == end_) return;
  ++entry_;
  seek();
}

}  // namespace zor::util
