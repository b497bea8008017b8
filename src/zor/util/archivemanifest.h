// The manifest of an archive, kept in its entry "__manifest__.xml": when the archive was created and
// last changed, the software modules that wrote it and the data versions of what it stores.
#pragma once

#include <cstdint>
#include <optional>

#include "zor/ansitime.h"
#include "zor/base/storage/arraysupport.h"
#include "zor/base/storage/conversionhandler.h"
#include "zor/softwaremodule.h"
#include "zor/vrmbc.h"

namespace zor::base {
class TextWriter;
}

namespace zor::util {

class ArchiveManifest : public base::ArraySupport {
 public:
  // The name of the manifest entry; the entry is never encrypted.
  static const WString& entryName();

  // Both times now, no modules yet, STD 0.81.0.0 and SCD 1.4.1.53.
  ArchiveManifest();
  ~ArchiveManifest() override;

  // "creationTime" and "modificationTime" (decimal seconds since 1970), "modules" (one array per
  // module: "moduleId" and "vrm"), "dataVrm" and "scdVersion" (four UChars each).
  void write(base::Array& array) override;
  // Missing keys keep their defaults; a missing "scdVersion" reads as the STD version. A time stored
  // as a UInt is a packed local time, any other value the decimal text of a time value ("Wrong
  // format." when it is none).
  void read(base::Array& array, bool notify) override;

  const AnsiTime& getCreationTime() const { return creationTime_; }
  const AnsiTime& getModificationTime() const { return modificationTime_; }
  // The modules; without any, those of every row of the software-module table.
  const SoftwareModuleList& getModules();
  // The stored target data version (STD).
  const Vrmbc& getDataVrm() const { return dataVrm_; }
  // Keeps the greater of the stored and the given version.
  void setDataVrm(const Vrmbc& version);
  // The stored current data version (SCD).
  const Vrmbc& getScdVersion() const { return scdVersion_; }
  // Modification time now, SCD the running data version.
  void touch();

  // "ArchiveManifest", then the times, the modules and both versions, one per line.
  void dump(base::TextWriter& writer);

  // The time of a packed value: bit 0 daylight saving, then seconds / 2, minutes, hours, day,
  // month and years since 1970, read as a local time.
  static AnsiTime unpackTime(std::uint32_t packed);

 private:
  AnsiTime creationTime_;
  AnsiTime modificationTime_;
  std::optional<SoftwareModuleList> modules_;
  Vrmbc dataVrm_ = firstReleaseVrmbc;
  Vrmbc scdVersion_ = currentDataVrmbc;
};

// Reads a manifest whatever the versions of its document: accepts newer and old data and answers
// every check with "current" ({1, 0}), so that the manifest of an archive of a newer or a much older
// program still tells its versions.
class ArchiveManifestConversionHandler : public base::ConversionHandler {
 public:
  ArchiveManifestConversionHandler();

  base::ConversionDecision check(const Vrmbc& storedTarget, const Vrmbc& storedCurrent) override;
};

}  // namespace zor::util
