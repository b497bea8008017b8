// The parts of an install script that name targets: the payload files and the shortcuts.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "zor/app/install/records.h"
#include "zor/base/storage/storable.h"
#include "zor/os/windowspath.h"

namespace zor::app::install {

// An ordered set of target names. Its stored form is empty: the set is filled only from a flat array
// by the tools that build scripts.
class InstallTargets : public base::Storable {
  ZOR_IDENTITY(classid::InstallTargets, u"InstallTargets", base::Storable)
 public:
  InstallTargets();
  InstallTargets(const InstallTargets& other);
  ~InstallTargets() override;

  const std::set<WString>& getTargets() const { return targets_; }

  // Fills the object from an array of texts. Here: empties the set and, when the array has "targets",
  // inserts each of its comma-separated parts with the blanks around it removed. A required key that
  // is missing raises the array's "Item ... not found.".
  virtual void setFromFlatArray(const base::Array& array);

  void write(base::Array& array) override;
  void read(base::Array& array, bool notify) override;

 protected:
  // None: the classes of a script are not copied.
  base::SmartPointer<base::Storable> createClone() const override;

 private:
  std::set<WString> targets_;
};

// A payload entry of the archive and where it is installed.
class InstallFile : public InstallTargets {
  ZOR_IDENTITY(classid::InstallFile, u"InstallFile", InstallTargets)
 public:
  // The values of "attributes".
  static constexpr std::int32_t readOnly = 2;
  static constexpr std::int32_t normal = 8;

  InstallFile();
  ~InstallFile() override;

  // The path of the entry in the archive.
  const os::WindowsPath& getSource() const { return source_; }
  // The target as a directory template text, relative to the installation directory unless absolute.
  const WString& getDestination() const { return destination_; }
  // readOnly makes the installed file read-only; any other value leaves it writable.
  std::int32_t getAttributes() const { return attributes_; }

  // Then "source" and "destination" (both required) and "attributes" (required): readOnly when its
  // text holds an "r" anywhere, else normal.
  void setFromFlatArray(const base::Array& array) override;

  // "source", "destination", "attributes"; every key is required on reading.
  void write(base::Array& array) override;
  void read(base::Array& array, bool notify) override;

 private:
  os::WindowsPath source_;
  WString destination_;
  std::int32_t attributes_ = normal;
};

// A shortcut and the places where it is made.
class InstallLink : public InstallTargets {
  ZOR_IDENTITY(classid::InstallLink, u"InstallLink", InstallTargets)
 public:
  // The kind of a destination: its folder placeholder alone, or followed by "\" and a sub-folder.
  enum class Kind { Desktop, Programs, StartMenu, Other };
  static Kind kindOf(const WString& destination);

  InstallLink();
  ~InstallLink() override;

  const WString& getArguments() const { return members_.arguments; }
  const WString& getDescription() const { return members_.description; }
  const std::vector<WString>& getDestinations() const { return members_.destinations; }
  // Template texts.
  const os::WindowsPath& getFile() const { return members_.file; }
  const os::WindowsPath& getIconFile() const { return members_.iconFile; }
  std::uint32_t getIconIndex() const { return members_.iconIndex; }
  // The shortcut file is the name followed by ".lnk".
  const WString& getName() const { return members_.name; }
  const os::WindowsPath& getWorkingDirectory() const { return members_.workingDirectory; }

  // Adds the count of each kind of destination to the counters.
  void countDestinations(std::int32_t& programs, std::int32_t& desktop, std::int32_t& startMenu,
                         std::int32_t& other) const;
  // The first destination of the kind, in list order; empty when there is none.
  WString getDesktopDestination() const { return firstOfKind(Kind::Desktop); }
  WString getProgramsDestination() const { return firstOfKind(Kind::Programs); }
  WString getStartMenuDestination() const { return firstOfKind(Kind::StartMenu); }
  bool containsDesktopDestination() const { return !getDesktopDestination().empty(); }
  bool containsProgramsDestination() const { return !getProgramsDestination().empty(); }
  bool containsStartMenuDestination() const { return !getStartMenuDestination().empty(); }

  // Then "name" and "file" (required); "description", "arguments", "workingDirectory", "iconFile"
  // (empty when absent); "iconIndex" (0 when absent or empty); "destinations" split at every ","
  // as they stand (none when absent).
  void setFromFlatArray(const base::Array& array) override;

  // "arguments", "description", "destinations" (an array of texts without identifiers), "file",
  // "iconFile", "iconIndex", "name", "workingDirectory"; every key is required on reading.
  void write(base::Array& array) override;
  void read(base::Array& array, bool notify) override;

 private:
  // The members, set as a whole so that a failed read or fill keeps the previous ones.
  struct Members {
    WString arguments;
    WString description;
    std::vector<WString> destinations;
    os::WindowsPath file;
    os::WindowsPath iconFile;
    std::uint32_t iconIndex = 0;
    WString name;
    os::WindowsPath workingDirectory;
  };

  WString firstOfKind(Kind kind) const;

  Members members_;
};

}  // namespace zor::app::install
