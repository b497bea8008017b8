/*
 * Maps archive operations onto a real directory: getFullPath resolves each entry path, refusing
 * climbing, drive or separator-led names and symbolic links, and writing operations first pass
 * checkWritable. Listings below the root are wrapped so their paths stay relative to it. The
 * shadow handler works on a private copy of its source and on commit copies files back, each
 * through a sibling file that then replaces its target.
 */
#include "zor/util/directoryhandler.h"

#include <atomic>
#include <utility>

#include "zor/autopointer.h"
#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/recursivefilesystemparser.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/os/win32/osfilesystemparser.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/util/records.h"

namespace zor::util {

namespace {

using os::FileSystem;
using os::WindowsPath;

const char* const kSource = "util/directoryhandler";
constexpr std::uint32_t kPiece = 4096;

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// A component that Windows reads as the parent directory: two or more dots, blanks after them.
bool climbs(const WString& component) {
  // Blanks may sit anywhere among the dots: "...", ". ." and ".. " climb, while ".", ". " and ""
  // do not.
  std::size_t dots = 0;
  for (char16_t c : component) {
    if (c == u'.') {
      ++dots;
    } else if (c != u' ') {
      return false;
    }
  }
  return dots >= 2;
}

[[noreturn]] void raiseOutside(const WindowsPath& path, std::int32_t line) {
  raise(MSG_EntryOutsideArchive, FNC_getFullPath, CLS_DirectoryHandler, kSource, line,
        makeArguments(untranslatedMark() + path.getText()));
}

// The entries of another parser, reported below a directory.
class PrefixedParser : public os::DirectoryParser {
 public:
  // Owns the inner parser and computes the first prefixed path at once, so current() is set before
  // any next().
  PrefixedParser(os::DirectoryParser* inner, const WindowsPath& directory) : inner_(inner), directory_(directory) {
    update();
  }
  bool equals(const os::DirectoryParser& other) const override {
    const auto* parser = dynamic_cast<const PrefixedParser*>(&other);
    // Equal when both are exhausted, or when both are valid at the same prefixed path.
    return parser != nullptr && parser->isValid() == isValid() && (!isValid() || parser->current_ == current_);
  }
  void next() override {
    inner_->next();
    update();
  }
  const WindowsPath& current() const override { return current_; }
  bool isValid() const override { return inner_->isValid(); }
  bool isDirectory() const override { return inner_->isDirectory(); }

 private:
  void update() {
    if (inner_->isValid()) current_ = directory_ / inner_->current();
  }

  AutoPointer<os::DirectoryParser> inner_;
  WindowsPath directory_;
  WindowsPath current_;
};

}  // namespace

DirectoryHandler::DirectoryHandler(const WindowsPath& root, bool readOnly) : root_(root), readOnly_(readOnly) {}

DirectoryHandler::~DirectoryHandler() = default;

WindowsPath DirectoryHandler::getFullPath(const WindowsPath& path) const {
  const WString& text = path.getText();
  // Doubled or trailing separators pass here and later become empty components that are skipped.
  if (!text.empty() && isSeparator(text[0])) raiseOutside(path, 96);
  WString relative;
  WindowsPath full = root_;
  bool checkLinks = true;
  // The bound includes text.size(), so the last component is taken even without a trailing
  // separator. Example: "a/./b/" gives "a", ".", "b" and "", and only "a" and "b" are joined; an
  // empty path returns the root.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = start;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const WString component = text.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == u".") continue;
    // A colon could name a drive or a stream, and a NUL would cut the name short, so both are
    // refused.
    if (climbs(component) || component.find(u':') != WString::npos || component.find(u'\0') != WString::npos) {
      raiseOutside(path, 107);
    }
    full = full / component;
    // A level that does not exist holds no link, nor does anything below it.
    if (checkLinks) {
      // Each existing level is tested before the next is joined, so a link at any depth, the last
      // one included, is refused.
      if (os::detail::isSymbolicLink(full)) raiseOutside(path, 112);
      checkLinks = FileSystem::exists(full);
    }
  }
  return full;
}

void DirectoryHandler::checkWritable(const FunctionRecord& function, std::int32_t line) const {
  if (readOnly_) raise(MSG_NoWriteAccess, function, CLS_DirectoryHandler, kSource, line);
}

base::StreamPointer DirectoryHandler::openReadStream(const WindowsPath& path) {
  return openFileStream(getFullPath(path), 1);
}

base::StreamPointer DirectoryHandler::openStream(const WindowsPath& path, std::int32_t mode) {
  // Reading needs no write access, so mode 1 skips the check.
  if (mode == 1) return openReadStream(path);
  checkWritable(FNC_openStream, 134);
  WindowsPath full = getFullPath(path);
  if (mode >= 2 && mode <= 5) createParentDirectories(full);
  return openFileStream(full, mode);
}

base::StreamPointer DirectoryHandler::createStream(const WindowsPath& path) {
  checkWritable(FNC_createStream, 144);
  return openStream(path, 4);
}

void DirectoryHandler::visitPath(ArchiveVisitor& visitor, void* argument, const WindowsPath& path,
                                 std::int32_t option) {
  visitor.visitPath(argument, getFullPath(path), option);
}

void DirectoryHandler::writeFromStream(base::StreamBase& source, const os::WindowsFileProperties& properties,
                                       const WindowsPath& path) {
  checkWritable(FNC_writeFromStream, 155);
  WindowsPath full = getFullPath(path);
  createParentDirectories(full);
  {
    // Closed in its own scope, so writing finishes before the properties are applied to the file.
    base::StreamPointer file = openFileStream(full, 4);
    base::copyStream(source, *file, kPiece);
    file->close();
  }
  properties.applyTo(full);
}

void DirectoryHandler::addFile(const WindowsPath& sourceFile, const WindowsPath& path, std::int32_t policy) {
  checkWritable(FNC_addFile, 168);
  WindowsPath target;
  if (path.getText().empty()) {
    WindowsPath name;
    // The source's last component, still resolved through getFullPath.
    name.assignLastComponent(sourceFile);
    target = getFullPath(name);
  } else {
    target = getFullPath(path);
  }
  createParentDirectories(target);
  FileSystem::copyFile(sourceFile, target, policy);
}

void DirectoryHandler::visitEntry(const WindowsPath& path, ArchiveVisitor& visitor, void* argument,
                                  std::int32_t option) {
  WindowsPath full = getFullPath(path);
  os::WindowsFileProperties properties(full);
  base::StreamPointer stream = openReadStream(path);
  visitor.visitStream(*stream, properties, argument, option);
}

void DirectoryHandler::extractToStream(const WindowsPath& path, base::StreamBase& target) {
  base::StreamPointer stream = openReadStream(path);
  base::copyStream(*stream, target, kPiece);
}

void DirectoryHandler::extractToFile(const WindowsPath& path, const WindowsPath& targetFile, std::int32_t policy) {
  // Only the entry path is resolved against the root; the target file is used as given.
  FileSystem::copyFile(getFullPath(path), targetFile, policy);
}

bool DirectoryHandler::exists(const WindowsPath& path) { return FileSystem::isFile(getFullPath(path)); }

bool DirectoryHandler::isDirectory(const WindowsPath& path) { return FileSystem::isDirectory(getFullPath(path)); }

void DirectoryHandler::copy(const WindowsPath& path, const WindowsPath& newPath, std::int32_t policy) {
  checkWritable(FNC_copy, 206);
  // Both paths are resolved before anything changes, so an outside target fails with nothing done.
  WindowsPath from = getFullPath(path);
  WindowsPath to = getFullPath(newPath);
  createParentDirectories(to);
  FileSystem::copyFile(from, to, policy);
}

void DirectoryHandler::move(const WindowsPath& path, const WindowsPath& newPath) {
  checkWritable(FNC_move, 214);
  WindowsPath from = getFullPath(path);
  WindowsPath to = getFullPath(newPath);
  createParentDirectories(to);
  FileSystem::rename(from, to);
}

void DirectoryHandler::remove(const WindowsPath& path) {
  checkWritable(FNC_remove, 222);
  FileSystem::deleteFile(getFullPath(path));
}

void DirectoryHandler::removeDirectory(const WindowsPath& path) {
  checkWritable(FNC_removeDirectory, 227);
  FileSystem::deleteDirectory(getFullPath(path), false);
}

os::DirectoryIterator DirectoryHandler::createParser(const WindowsPath& directory, const WString& pattern,
                                                     bool recursive) {
  WindowsPath full = getFullPath(directory);
  // Longer than the root only when the directory names a level below it; an empty or "." directory
  // lists the root unprefixed.
  const bool below = full.getText().size() != root_.getText().size();
  // getFullPath ran before this try, so an outside directory still raises; only a failing parser
  // gives the empty listing.
  try {
    os::DirectoryParser* parser = nullptr;
    if (recursive) {
      parser = new os::RecursiveFileSystemParser(full, pattern);
    } else {
      parser = new os::OsFileSystemParser(full, pattern, true);
    }
    // Prefixed with the directory as given, not the resolved path, so listed paths stay relative
    // to the root.
    if (below) parser = new PrefixedParser(parser, directory);
    return os::DirectoryIterator(parser);
  } catch (const Exception&) {
    return os::DirectoryIterator();
  }
}

void DirectoryHandler::setArchivePath(const WindowsPath&) {}

// --- ShadowDirectoryHandler -----------------------------------------------------------------------

ShadowDirectoryHandler::ShadowDirectoryHandler(const WindowsPath& source)
    : DirectoryHandler(WindowsPath(), false), source_(source) {
  // temp_ is built before this body, so its private directory exists; the root stays empty until
  // the copy is in place.
  WindowsPath copy = temp_.getPath() / WString(u"copy");
  FileSystem::copyDirectory(source_, copy, FileSystem::mayOverwrite);
  setRoot(copy);
}

ShadowDirectoryHandler::~ShadowDirectoryHandler() = default;

void ShadowDirectoryHandler::commit() {
  const WindowsPath root = getRootPath();
  // Creates the source if it is missing, for instance after setArchivePath named a new place.
  FileSystem::createPath(source_);
  // Each path listed under the copy is copied back in turn; a failure stops the loop with the
  // earlier entries already replaced.
  for (os::DirectoryIterator entry(new os::RecursiveFileSystemParser(root, WString())), end; entry != end;
       entry.next()) {
    WindowsPath target = source_ / entry.getPath();
    createParentDirectories(target);
    replaceWithCopy(root / entry.getPath(), target);
  }
}

// --- Helpers ----------------------------------------------------------------------------------------

PrivateTempDirectory::PrivateTempDirectory() : path_(FileSystem::createPrivateTempDirectory()) {}

PrivateTempDirectory::~PrivateTempDirectory() {
  try {
    // Swallowed because a throw from a destructor during unwinding would end the program.
    FileSystem::deleteDirectory(path_, false);
  } catch (const Exception&) {
  }
}

base::StreamPointer openFileStream(const WindowsPath& path, std::int32_t mode) {
  base::SmartPointer<base::FileStream> stream(new base::FileStream());
  stream->open(path, mode);
  return base::StreamPointer(stream.getBody());
}

void createParentDirectories(const WindowsPath& path) {
  WindowsPath parent;
  parent.assignParent(path);
  if (!parent.getText().empty()) FileSystem::createPath(parent);
}

WindowsPath freeSiblingPath(const WindowsPath& path) {
  // Shared by all calls and threads; each try takes a new value, so no two tries test the same
  // name.
  static std::atomic<std::uint32_t> counter{0};
  for (;;) {
    WindowsPath candidate(path.getText() + u".~" +
                          StringConverter::uintToHexWString(counter.fetch_add(1), true, 8) + u".tmp");
    if (!FileSystem::exists(candidate) && !os::detail::isSymbolicLink(candidate)) return candidate;
  }
}

void replaceWithCopy(const WindowsPath& source, const WindowsPath& target) {
  WindowsPath fresh = freeSiblingPath(target);
  try {
    // mayNotOverwrite makes the copy fail rather than write into a name taken after
    // freeSiblingPath chose it.
    FileSystem::copyFile(source, fresh, FileSystem::mayNotOverwrite);
    FileSystem::replaceFile(fresh, target);
  } catch (const Exception&) {
    try {
      // Cleanup errors are dropped, so the original exception is the one rethrown.
      if (FileSystem::exists(fresh) || os::detail::isSymbolicLink(fresh)) FileSystem::deleteFile(fresh);
    } catch (const Exception&) {
    }
    throw;
  }
}

}  // namespace zor::util
