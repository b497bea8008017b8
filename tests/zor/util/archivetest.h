// Helpers of the archive tests: a fixture with its own drive and transition registry, host and
// Windows forms of its paths, small trees to store, and the entries of an archive file as any ZIP
// reader sees them.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/drives.h"
#include "support/tempdrive.h"
#include "zor/base/array/array.h"
#include "zor/base/io/filestream.h"
#include "zor/base/storage/storedobjectfakes.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/util/archive.h"
#include "zor/util/crc32.h"
#include "zor/util/zipfile.h"
#include "zor/util/ziptest.h"

namespace zor::util::test {

using base::Array;
using base::SmartPointer;
using os::WindowsPath;

inline WindowsPath windowsPath(const std::string& hostPath) {
  return WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
}

inline bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The exit code of a shell command; its output goes to `output` when given, else nowhere.
inline int run(const std::string& command, std::string* output = nullptr) {
  std::string line = "(" + command + ") 2>&1";
  if (output == nullptr) {
    int status = std::system((line + " >/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  output->clear();
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) != 0;) output->append(buffer, got);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of the files (not directories) below a host directory, relative to it, sorted.
inline std::vector<std::string> filesBelow(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(directory, error);
       entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    if (!entry->is_directory()) names.push_back(std::filesystem::relative(entry->path(), directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The paths a listing reports, in its order.
inline std::vector<std::string> listed(os::DirectoryIterator iterator) {
  std::vector<std::string> paths;
  for (os::DirectoryIterator end; iterator != end; iterator.next()) paths.push_back(narrow(iterator.getPath().getText()));
  return paths;
}

inline std::string readEntry(Archive& archive, const WString& path) {
  base::StreamPointer stream = archive.openStream(WindowsPath(path), 1);
  return readAll(*stream);
}

inline void writeEntry(Archive& archive, const WString& path, const std::string& content) {
  base::StreamPointer stream = archive.openStream(WindowsPath(path), 4);
  stream->write(reinterpret_cast<const std::uint8_t*>(content.data()), static_cast<std::uint32_t>(content.size()));
  stream->close();
}

// Whether the check byte of the first encrypted entry of the archive file refuses the password. It
// lets one wrong password in 256 through, so a test that needs a refusal writes its archive again
// until this holds.
inline bool checkByteRefuses(const std::string& hostPath, const ZipPassword& password, bool appendMode = false) {
  SmartPointer<base::FileStream> stream(new base::FileStream());
  stream->open(windowsPath(hostPath), 1);
  Zipfile zipfile(base::StreamPointer(stream.getBody()), appendMode);
  return !zipfile.checkPasswords(password, true);
}

// An entry of an archive written byte by byte: stored, unencrypted, with the name as given.
struct RawEntry {
  std::string name;
  std::string data;
  std::uint32_t externalAttributes = 0;
  std::uint16_t versionMadeBy = 0;
  std::int64_t declaredSize = -1;  // the uncompressed size in the directory; -1: the data's
};

// The bytes of an archive of such entries, as another producer might write them.
inline std::string rawZip(const std::vector<RawEntry>& entries) {
  std::string out, directory;
  auto u16 = [](std::string& to, std::uint32_t v) {
    to.push_back(static_cast<char>(v & 0xFF));
    to.push_back(static_cast<char>((v >> 8) & 0xFF));
  };
  auto u32 = [&](std::string& to, std::uint32_t v) {
    u16(to, v & 0xFFFF);
    u16(to, v >> 16);
  };
  for (const RawEntry& entry : entries) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = updateCrc32(crc32Initial, entry.data.data(), static_cast<std::uint32_t>(entry.data.size()));
    const auto size = static_cast<std::uint32_t>(entry.data.size());
    const auto declared = entry.declaredSize < 0 ? size : static_cast<std::uint32_t>(entry.declaredSize);
    u32(out, 0x04034b50);
    for (std::uint32_t v : {10u, 0u, 0u, 0u, 0x21u}) u16(out, v);  // version, flags, method, time, date
    u32(out, crc);
    u32(out, size);
    u32(out, declared);
    u16(out, static_cast<std::uint32_t>(entry.name.size()));
    u16(out, 0);
    out += entry.name + entry.data;
    u32(directory, 0x02014b50);
    for (std::uint32_t v : {std::uint32_t{entry.versionMadeBy}, 10u, 0u, 0u, 0u, 0x21u}) u16(directory, v);
    u32(directory, crc);
    u32(directory, size);
    u32(directory, declared);
    u16(directory, static_cast<std::uint32_t>(entry.name.size()));
    for (int i = 0; i < 4; ++i) u16(directory, 0);  // extra, comment, disk, internal attributes
    u32(directory, entry.externalAttributes);
    u32(directory, offset);
    directory += entry.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  u32(out, 0x06054b50);
  u16(out, 0);
  u16(out, 0);
  u16(out, static_cast<std::uint32_t>(entries.size()));
  u16(out, static_cast<std::uint32_t>(entries.size()));
  u32(out, static_cast<std::uint32_t>(directory.size()));
  u32(out, directoryOffset);
  u16(out, 0);
  return out;
}

// A plain tree: "name" and "count", and a nested array.
inline SmartPointer<Array> sampleTree(const WString& name, std::int32_t count) {
  SmartPointer<Array> root(new Array());
  root->addWString(u"name", name, base::undefinedIid);
  root->addInt(u"count", count, base::undefinedIid);
  SmartPointer<Array> inner(new Array());
  inner->addBool(u"flag", true, base::undefinedIid);
  root->addArray(u"inner", inner, base::undefinedIid);
  return root;
}

// A fixture with its own drive (C: and the temporary folder) and a transition registry in which
// the test storable was born at 1.3.0.10.
class ArchiveTest : public ::testing::Test {
 protected:
  static constexpr Vrmbc noteVersion{1, 3, 0, 10};

  static void SetUpTestSuite() { base::test::registerStoredObjects(); }

  void SetUp() override {
    base::VersionTransition birth;
    birth.kind = base::transitionkind::Birth;
    birth.uid = base::test::noteUid;
    birth.vrm = noteVersion;
    birth.sub = 1;
    births_ = {birth};
    registry_.tables().registerTransitions(births_.data(), static_cast<std::int32_t>(births_.size()));
    registry_.tables().closeRegistration(false);
    dir_ = drive_.base() + "/work";
    zor::test::TempDrive::makeDirectory(dir_);
  }

  // The host path and the Windows path of a name in the work folder.
  std::string host(const std::string& name) const { return dir_ + "/" + name; }
  WindowsPath path(const std::string& name) const { return windowsPath(host(name)); }

  // The entries of the temporary folder (the private working copies live there).
  std::vector<std::string> tempEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive_.tempDir())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  zor::test::TempDrive drive_;
  std::string dir_;

 private:
  base::VersionTransitionRegistry::Substitute registry_;
  std::vector<base::VersionTransition> births_;
};

}  // namespace zor::util::test
