// A small reader of shortcut files (Shell Link Binary File Format) for tests, and the output of
// the independent reader `lnkinfo` by field.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zor::test {

// The fields of one parsed shortcut as LinkReader finds them; a field whose part of the file is
// absent keeps its default.
struct LinkFile {
  bool valid = false;  // the whole file was read, up to and including the terminal block
  std::uint32_t headerSize = 0;
  std::array<std::uint8_t, 16> classId{};
  std::uint32_t flags = 0;
  std::uint32_t fileAttributes = 0;
  std::uint64_t creationTime = 0, accessTime = 0, writeTime = 0;
  std::uint32_t fileSize = 0;
  std::int32_t iconIndex = 0;
  std::uint32_t showCommand = 0;
  std::uint16_t hotKey = 0;
  std::uint32_t driveType = 0;
  std::string localBasePath;  // ANSI
  std::u16string localBasePathUnicode;
  std::u16string description, relativePath, workingDirectory, arguments, iconLocation;
};

// Parses a byte vector that it only references, so the vector must outlive the reader. A read past
// the end yields 0 and clears ok_, which later makes the result invalid instead of throwing.
class LinkReader {
 public:
  explicit LinkReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  LinkFile read() {
    LinkFile link;
    // The header fields sit at fixed offsets. headerSize, read first, is also the offset where the
    // optional parts begin.
    link.headerSize = u32(0);
    for (std::size_t i = 0; i < 16; ++i) link.classId[i] = u8(4 + i);
    link.flags = u32(0x14);
    link.fileAttributes = u32(0x18);
    link.creationTime = u64(0x1C);
    link.accessTime = u64(0x24);
    link.writeTime = u64(0x2C);
    link.fileSize = u32(0x34);
    link.iconIndex = static_cast<std::int32_t>(u32(0x38));
    link.showCommand = u32(0x3C);
    link.hotKey = u16(0x40);
    std::size_t at = link.headerSize;
    // The ID list starts with its 16-bit size, which does not count those two bytes.
    if (link.flags & 0x01) at += 2 + u16(at);  // target ID list
    if (link.flags & 0x02) {
      // Offsets inside the link information count from its start, at. The volume ID offset leads
      // to the drive type four bytes into that block. The ANSI base path is at the offset stored
      // at +16, and the Unicode one at the offset stored at +28, which is read only for headers of
      // 0x24 bytes or more.
      std::uint32_t size = u32(at);
      std::uint32_t headerSize = u32(at + 4);
      std::uint32_t volumeId = u32(at + 12);
      link.driveType = u32(at + volumeId + 4);
      link.localBasePath = ansi(at + u32(at + 16));
      if (headerSize >= 0x24) link.localBasePathUnicode = unicode(at + u32(at + 28));
      // The whole block is skipped by its stored size, whatever it contains.
      at += size;
    }
    const std::pair<std::uint32_t, std::u16string*> strings[] = {{0x04, &link.description},
                                                                 {0x08, &link.relativePath},
                                                                 {0x10, &link.workingDirectory},
                                                                 {0x20, &link.arguments},
                                                                 {0x40, &link.iconLocation}};
    // The strings follow in flag order. Each is a 16-bit count of UTF-16 units with no terminator;
    // a count of 3, for example, takes 2 + 6 bytes.
    for (const auto& [flag, text] : strings) {
      if ((link.flags & flag) == 0) continue;
      std::uint16_t count = u16(at);
      at += 2;
      for (std::uint16_t i = 0; i < count; ++i, at += 2) text->push_back(static_cast<char16_t>(u16(at)));
    }
    // Extra data blocks up to the terminal block.
    while (ok_ && u32(at) >= 4) at += u32(at);
    // The result is valid only if nothing was read past the end and a four-byte zero ends the data
    // exactly, so trailing bytes also make it invalid.
    link.valid = ok_ && u32(at) == 0 && at + 4 == bytes_.size();
    return link;
  }

 private:
  // The only bounds check. Wider reads combine bytes little-endian: for example, 01 02 gives
  // 0x0201.
  std::uint8_t u8(std::size_t at) {
    if (at >= bytes_.size()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at];
  }
  std::uint16_t u16(std::size_t at) { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
  std::uint32_t u32(std::size_t at) { return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); }
  std::uint64_t u64(std::size_t at) { return u32(at) | (static_cast<std::uint64_t>(u32(at + 4)) << 32); }
  std::string ansi(std::size_t at) {
    std::string text;
    while (ok_ && u8(at) != 0) text.push_back(static_cast<char>(u8(at++)));
    return text;
  }
  std::u16string unicode(std::size_t at) {
    std::u16string text;
    for (; ok_ && u16(at) != 0; at += 2) text.push_back(static_cast<char16_t>(u16(at)));
    return text;
  }

  const std::vector<std::uint8_t>& bytes_;
  bool ok_ = true;
};

// The standard output of a program run with these arguments (no shell); empty when it cannot be
// started or does not end normally with status 0.
inline std::string runProgram(const std::vector<std::string>& arguments) {
  // The child's standard output is the pipe's write end. The parent closes its own copy after
  // spawning, so read sees end-of-file once the child closes its side.
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipe[1], 1);
  ::posix_spawn_file_actions_addclose(&actions, pipe[0]);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp looks up arguments[0] on PATH. The argv pointers stay valid because arguments
  // outlives the call.
  int started = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  // If the spawn failed, the loop is skipped, the pipe is closed, and nothing is waited for.
  while (started == 0 && (n = ::read(pipe[0], buffer, sizeof buffer)) > 0)
    output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  if (started != 0) return {};
  int status = 0;
  ::waitpid(child, &status, 0);
  // The output already read is discarded unless the child exited normally with status 0.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

// The "Name : value" lines of `lnkinfo`, by name.
inline std::map<std::string, std::string> lnkinfo(const std::string& hostPath) {
  std::map<std::string, std::string> fields;
  // A failed run gives empty output and therefore an empty map.
  std::string output = runProgram({"lnkinfo", hostPath});
  std::string::size_type start = 0;
  while (start < output.size()) {
    std::string::size_type end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    std::string::size_type colon = line.find(':');
    // Only tab-indented lines that contain a colon count as fields. The name is the text between
    // the tab and the colon with trailing tabs and spaces removed, and the value starts two
    // characters after the colon: for example, "\tSize  : 12" gives Size and 12. A repeated name
    // keeps its last value.
    if (colon == std::string::npos || line.empty() || line[0] != '\t') continue;
    std::string name = line.substr(1, colon - 1);
    while (!name.empty() && (name.back() == '\t' || name.back() == ' ')) name.pop_back();
    std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    fields[name] = value;
  }
  return fields;
}

}  // namespace zor::test
