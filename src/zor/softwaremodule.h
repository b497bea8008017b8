// The fixed tables of software modules, product versions and language editions.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/autopointer.h"
#include "zor/productversion.h"
#include "zor/vrmbc.h"

namespace zor {

// The identity of one software module.
class SoftwareModule {
 public:
  SoftwareModule(std::int16_t id, const Vrmbc& version) : id_(id), version_(version) {}
  SoftwareModule(const SoftwareModule&) = default;
  SoftwareModule& operator=(const SoftwareModule&) = default;
  virtual ~SoftwareModule() = default;

  std::int16_t getId() const { return id_; }
  const Vrmbc& getVersion() const { return version_; }

  // Same id, and versions with the same version and release.
  bool operator==(const SoftwareModule& other) const {
    return id_ == other.id_ && version_.hasSameVersionRelease(other.version_);
  }
  bool operator!=(const SoftwareModule& other) const { return !(*this == other); }

  // "Inst: 1.4.0-24" (detail 2), marked untranslated.
  WString toString(std::int32_t detail) const;

 private:
  std::int16_t id_;
  Vrmbc version_;
};

using SoftwareModuleList = std::vector<SoftwareModule>;

// The catalogue of modules; ids without a row find the default row "Unknown" (id 0).
class SoftwareModuleTable {
 public:
  struct Row {
    const SoftwareModule* module;
    WString shortName;
    WString longName;  // some carry the untranslated mark, the others are translated when shown
    std::int16_t parentProductId;  // 0 for modules and tools outside every product
    bool active;
  };

  static const Row& row(std::int16_t id);
  static const Vrmbc& version(std::int16_t id);
  static const WString& longName(std::int16_t id);
  static const WString& shortName(std::int16_t id);
  static const SoftwareModule& module(std::int16_t id);
  // Sets the flag of row(id), the default row's when no row has the id.
  static void setActive(std::int16_t id, bool active);

  // New lists of copies of the modules, in table order; the default row is never listed.
  static SoftwareModuleList modulesOfProduct(std::int16_t productId);
  static SoftwareModuleList allModules();
  static SoftwareModuleList activeModules();

  static std::int32_t rowCount();
};

// One product version per product; ids without a row find the default (id 0, 0.0.0.0).
class ProductVersionTable {
 public:
  static const ProductVersion& productVersion(std::int16_t id);
  // productVersion(id); for an id without a row, the version of its module's parent product.
  static const ProductVersion& forApplication(std::int16_t id);
  static std::int32_t rowCount();
};

// The version of the main product (id 2), 1.4.0.24.
const Vrmbc& mainProductVersion();

// The language editions of the main product.
class LanguageEditionTable {
 public:
  struct Row {
    std::int32_t productId;
    WString languageCode;
    FinalizedVrmbc version;
    FinalizedVrmbc editionVersion;  // empty unless the row has an edition name
    WString editionName;
  };

  static const std::vector<AutoPointer<Row>>& rows();
};

}  // namespace zor
