/*
 * Implements a shell link object that gathers a shortcut's fields through the IShellLinkW setters
 * and writes them out as a .lnk file through IPersistFile save. encodeShellLink lays out the
 * binary form. It writes a fixed header, then a LinkInfo block naming the target as a local path
 * on a fixed drive in both ANSI and UTF-16. Counted strings follow for the fields that are set,
 * each announced by a flag bit, and a zero terminal block closes the file.
 */
#include "host/shelllink.h"

#include <atomic>
#include <new>

#include "host/error.h"
#include "host/files.h"
#include "host/utf8.h"

namespace host::com {

namespace {

// Link flags.
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;

// The header is 0x4C bytes: size, class id, flags, attributes, three 64-bit times, file size, icon
// index, show command, hot key and reserved fields, as the writes in encodeShellLink lay them out.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::uint32_t kLinkInfoHeaderSize = 0x24;  // with the Unicode offsets
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kVolumeIdSize = 0x11;  // header and an empty label
constexpr std::uint32_t kDriveFixed = 3;

// Appends values little-endian to the caller's vector; wider values are built from narrower ones,
// low half first.
class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void u8(std::uint8_t value) { bytes_.push_back(value); }
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
  }
  void u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value));
    u32(static_cast<std::uint32_t>(value >> 32));
  }
  void guid(const Guid& id) {
    u32(id.data1);
    u16(id.data2);
    u16(id.data3);
    for (std::uint8_t b : id.data4) u8(b);
  }
  // Zero-terminated.
  void ansi(const std::string& text) {
    for (char c : text) u8(static_cast<std::uint8_t>(c));
    u8(0);
  }
  void unicode(const std::u16string& text) {
    for (char16_t c : text) u16(c);
    u16(0);
  }
  // A counted string of the string data, without terminator.
  void counted(const std::u16string& text) {
    // The count is in UTF-16 units and is cut to 16 bits; encodeShellLink refuses longer strings
    // before writing.
    u16(static_cast<std::uint16_t>(text.size()));
    for (char16_t c : text) u16(c);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

// The ANSI form of a path (Windows-1252 for the characters it shares with Latin-1, "?" else).
std::string toAnsi(const std::u16string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = codePointAt(text.data(), text.size(), i);
    // Characters from 0x80 to 0x9F, where Windows-1252 and Latin-1 differ, become "?" like any
    // beyond 0xFF.
    result.push_back(c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? static_cast<char>(c) : '?');
  }
  return result;
}

bool toUtf8(const std::u16string& text, std::string& utf8) {
  utf8.clear();
  char bytes[4];
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = codePointAt(text.data(), text.size(), i);
    // A code point that comes back as a surrogate cannot be encoded as UTF-8, so the conversion
    // fails.
    if (isSurrogate(c)) return false;
    utf8.append(bytes, encodeUtf8(c, bytes));
  }
  return true;
}

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalNoCase(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

bool hasDrive(const std::u16string& path) {
  return path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/') &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

// Splits the part after the drive at either kind of slash and drops empty pieces, so "C:\a\\b\"
// gives "a" and "b".
std::vector<std::u16string> levels(const std::u16string& path) {
  std::vector<std::u16string> result;
  std::u16string level;
  for (std::size_t i = 3; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == u'\\' || path[i] == u'/') {
      if (!level.empty()) result.push_back(level);
      level.clear();
    } else {
      level.push_back(path[i]);
    }
  }
  return result;
}

// The target relative to the shortcut's folder (".\name", "..\dir\name"); empty when the two
// are not absolute paths on one drive.
std::u16string relativePath(const std::u16string& linkPath, const std::u16string& target) {
  if (!hasDrive(linkPath) || !hasDrive(target) || upper(linkPath[0]) != upper(target[0])) return {};
  std::vector<std::u16string> from = levels(linkPath);
  std::vector<std::u16string> to = levels(target);
  // The last level is the shortcut's own file name and is dropped so that only its folders are
  // compared; a path with no levels at all gets no relative path.
  if (from.empty()) return {};
  from.pop_back();
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && equalNoCase(from[common], to[common])) ++common;
  // Shortcut C:\a\b\x.lnk and target C:\a\c\t.exe share one folder, so one ".." for b followed by
  // "\c\t.exe" gives "..\c\t.exe"; for target C:\a\b\t.exe every folder matches and the result is
  // ".\t.exe".
  std::u16string result = common == from.size() ? u"." : u"";
  for (std::size_t i = common; i < from.size(); ++i) result += result.empty() ? u".." : u"\\..";
  for (std::size_t i = common; i < to.size(); ++i) result += u"\\" + to[i];
  return result;
}

class ShellLinkObject final : public IShellLinkW, public IPersistFile {
 public:
  // IUnknown is answered with the IShellLinkW base, so every request for it yields the same
  // pointer; each success adds a reference.
  HResult queryInterface(const Guid& interfaceId, void** object) override {
    if (object == nullptr) return E_Pointer;
    if (interfaceId == IID_IUnknown || interfaceId == IID_IShellLinkW) {
      *object = static_cast<IShellLinkW*>(this);
    } else if (interfaceId == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      *object = nullptr;
      return E_NoInterface;
    }
    addRef();
    return S_Ok;
  }
  std::uint32_t addRef() override { return ++references_; }
  // The count starts at 1 for the creator, and the last release deletes the object; the private
  // destructor leaves release as the only way to destroy it.
  std::uint32_t release() override {
    std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HResult setPath(const char16_t* file) override { return set(data_.target, file); }
  HResult setArguments(const char16_t* arguments) override { return set(data_.arguments, arguments); }
  HResult setDescription(const char16_t* description) override { return set(data_.description, description); }
  HResult setIconLocation(const char16_t* iconPath, std::int32_t iconIndex) override {
    HResult result = set(data_.iconLocation, iconPath);
    if (succeeded(result)) data_.iconIndex = iconIndex;
    return result;
  }
  HResult setWorkingDirectory(const char16_t* directory) override { return set(data_.workingDirectory, directory); }

  HResult save(const char16_t* fileName, bool remember) override {
    // A null file name means the file last saved with remember set. An empty result fails with
    // invalid parameter, and a name that will not convert to UTF-8 fails with invalid name.
    std::u16string name = fileName != nullptr ? std::u16string(fileName) : currentFile_;
    std::string path;
    if (name.empty() || !toUtf8(name, path)) return fail(name.empty() ? error::InvalidParameter : error::InvalidName);

    ShellLinkData data = data_;
    std::string target;
    FileAttributeData attributes;
    // A missing or unreadable target does not stop the save; the header then keeps what data_
    // holds, and the copy above keeps the target's details out of data_.
    if (!data.target.empty() && toUtf8(data.target, target) && getFileAttributesEx(target, attributes)) {
      data.fileAttributes = attributes.attributes;
      data.creationTime = attributes.creationTime;
      data.accessTime = attributes.lastAccessTime;
      data.writeTime = attributes.lastWriteTime;
      data.fileSize = static_cast<std::uint32_t>(attributes.size);
    }
    std::vector<std::uint8_t> bytes;
    if (!encodeShellLink(data, name, bytes)) return fail(getLastError());

    FileHandle file = createFile(path, access::GenericWrite, 0, creation::CreateAlways);
    if (file == nullptr) return fail(getLastError());
    std::uint32_t written = 0;
    bool ok = writeFile(file, bytes.data(), static_cast<std::uint32_t>(bytes.size()), written);
    // The error is taken right after writing, before closeHandle can change it; a failed close
    // replaces it only when the write itself succeeded.
    std::uint32_t code = getLastError();
    if (!closeHandle(file) && ok) {
      ok = false;
      code = getLastError();
    }
    if (!ok) {
      // A partly written shortcut is removed, and currentFile_ changes only after a full success.
      deleteFile(path);
      return fail(code);
    }
    if (remember) currentFile_ = name;
    return S_Ok;
  }

 private:
  ~ShellLinkObject() override = default;

  static HResult set(std::u16string& field, const char16_t* text) {
    if (text == nullptr) return E_InvalidArg;
    field = text;
    return S_Ok;
  }
  static HResult fail(std::uint32_t code) {
    setLastError(code);
    return hresultFromWin32(code);
  }

  std::atomic<std::uint32_t> references_{1};
  ShellLinkData data_;
  std::u16string currentFile_;
};

}  // namespace

// Null instead of an exception when memory runs out; the caller owns the single reference the
// object starts with.
IShellLinkW* createShellLink() { return new (std::nothrow) ShellLinkObject(); }

bool encodeShellLink(const ShellLinkData& data, const std::u16string& linkPath, std::vector<std::uint8_t>& bytes) {
  // The relative path depends on where the shortcut is saved, so it is worked out here from
  // linkPath and is not stored.
  const std::u16string relative = data.target.empty() ? std::u16string() : relativePath(linkPath, data.target);
  for (const std::u16string* text :
       {&data.target, &data.description, &relative, &data.workingDirectory, &data.arguments, &data.iconLocation}) {
    // Counted strings carry a 16-bit length, so any field over 65535 units is refused before a
    // byte is written, the target included.
    if (text->size() > 0xFFFF) {
      setLastError(error::InvalidParameter);
      return false;
    }
  }
  // Each bit set here decides whether its block is written below; strings are always UTF-16, so
  // kIsUnicode is set in every link.
  std::uint32_t flags = kIsUnicode;
  if (!data.target.empty()) flags |= kHasLinkInfo;
  if (!data.description.empty()) flags |= kHasName;
  if (!relative.empty()) flags |= kHasRelativePath;
  if (!data.workingDirectory.empty()) flags |= kHasWorkingDir;
  if (!data.arguments.empty()) flags |= kHasArguments;
  if (!data.iconLocation.empty()) flags |= kHasIconLocation;

  bytes.clear();
  Writer out(bytes);
  out.u32(kHeaderSize);
  out.guid(CLSID_ShellLink);
  out.u32(flags);
  out.u32(data.fileAttributes);
  out.u64(data.creationTime);
  out.u64(data.accessTime);
  out.u64(data.writeTime);
  out.u32(data.fileSize);
  out.u32(static_cast<std::uint32_t>(data.iconIndex));
  out.u32(data.showCommand);
  out.u16(0);  // hot key
  out.u16(0);
  out.u32(0);
  out.u32(0);

  if (flags & kHasLinkInfo) {
    const std::string ansiPath = toAnsi(data.target);
    // Offsets count from LinkInfo's start: the 0x24-byte header, the 0x11-byte VolumeID, the ANSI
    // path with its zero, a one-byte empty ANSI suffix, then the UTF-16 path and empty suffix at
    // two bytes a unit. For target C:\t this gives the base path at 0x35, the suffix at 0x3A, the
    // Unicode path at 0x3B, the Unicode suffix at 0x45, and size 0x47.
    const std::uint32_t volumeIdOffset = kLinkInfoHeaderSize;
    const std::uint32_t localBasePathOffset = volumeIdOffset + kVolumeIdSize;
    const std::uint32_t commonPathSuffixOffset = localBasePathOffset + static_cast<std::uint32_t>(ansiPath.size()) + 1;
    const std::uint32_t localBasePathOffsetUnicode = commonPathSuffixOffset + 1;
    const std::uint32_t commonPathSuffixOffsetUnicode =
        localBasePathOffsetUnicode + 2 * (static_cast<std::uint32_t>(data.target.size()) + 1);
    const std::uint32_t size = commonPathSuffixOffsetUnicode + 2;
    out.u32(size);
    out.u32(kLinkInfoHeaderSize);
    out.u32(kVolumeIdAndLocalBasePath);
    out.u32(volumeIdOffset);
    out.u32(localBasePathOffset);
    out.u32(0);  // no network link
    out.u32(commonPathSuffixOffset);
    out.u32(localBasePathOffsetUnicode);
    out.u32(commonPathSuffixOffsetUnicode);
    out.u32(kVolumeIdSize);
    out.u32(kDriveFixed);
    out.u32(0);     // serial number
    out.u32(0x10);  // the label follows the header
    out.u8(0);      // empty label
    out.ansi(ansiPath);
    out.ansi("");
    out.unicode(data.target);
    out.unicode(u"");
  }

  // The strings follow in the fixed order of their flags, each counted in UTF-16 units.
  if (flags & kHasName) out.counted(data.description);
  if (flags & kHasRelativePath) out.counted(relative);
  if (flags & kHasWorkingDir) out.counted(data.workingDirectory);
  if (flags & kHasArguments) out.counted(data.arguments);
  if (flags & kHasIconLocation) out.counted(data.iconLocation);
  out.u32(0);  // terminal block
  return true;
}

}  // namespace host::com
