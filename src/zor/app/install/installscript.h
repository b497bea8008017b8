// The install script: the data model of one installation.
#pragma once

#include <cstdint>

#include "zor/app/install/installtargets.h"
#include "zor/app/install/records.h"
#include "zor/base/storage/storable.h"
#include "zor/os/windowspath.h"

namespace zor::base {
class Array;
}

namespace zor::app::install {

// Which licence agreement to show, where to install by default, which payload entries go where,
// which shortcuts to make, the caption and whether earlier installations may be upgraded. Readers
// hold the script through a SmartPointer and only read it.
class InstallScript : public base::Storable {
  ZOR_IDENTITY(classid::InstallScript, u"InstallScript", base::Storable)
 public:
  // No agreement, directory or caption, empty lists of files and links, upgrades not offered.
  InstallScript();
  ~InstallScript() override;

  // The installed application's software module (16 bits are used).
  std::uint16_t getModuleId() const { return static_cast<std::uint16_t>(moduleId_); }
  // The licence-agreement text; empty when no agreement is shown.
  const WString& getAgreement() const { return agreement_; }
  bool hasAgreement() const { return !agreement_.empty(); }
  // The default installation directory as a directory template text.
  const os::WindowsPath& getDirectory() const { return directory_; }
  const WString& getCaption() const { return caption_; }
  bool isUpgradeEnabled() const { return upgradeEnabled_; }
  // The payload files and the shortcuts, each an array of storables of that class.
  const base::SmartPointer<base::Array>& getFiles() const { return files_; }
  const base::SmartPointer<base::Array>& getLinks() const { return links_; }
  std::uint32_t countFiles() const;
  std::uint32_t countLinks() const;
  base::SmartPointer<InstallFile> getFile(std::uint32_t index) const;
  base::SmartPointer<InstallLink> getLink(std::uint32_t index) const;

  // Over every link: adds the count of each kind of destination to the counters.
  void countLinkDestinations(std::int32_t& programs, std::int32_t& desktop, std::int32_t& startMenu,
                             std::int32_t& other) const;
  // Some link has a destination.
  bool hasLinkDestinations() const;

  // "moduleId", "agreement", "directory", "files", "links", "caption",
  // "enableUpgradeOrvaScenarios"; every key is required on reading. The lists are taken over as they
  // are stored; an element of "files" that is no InstallFile (of "links" no InstallLink) raises
  // "Element ... is not an object of the class ...".
  void write(base::Array& array) override;
  void read(base::Array& array, bool notify) override;

 protected:
  // None: a script is not copied.
  base::SmartPointer<base::Storable> createClone() const override;

 private:
  std::int32_t moduleId_ = 0;
  WString agreement_;
  os::WindowsPath directory_;
  base::SmartPointer<base::Array> files_;
  base::SmartPointer<base::Array> links_;
  WString caption_;
  bool upgradeEnabled_ = false;
};

}  // namespace zor::app::install
