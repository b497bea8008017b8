// Four-part versions (version, release, modification, build).
#pragma once

#include <cstdint>

#include "zor/types.h"

namespace zor {

class Vrmbc {
 public:
  Vrmbc() = default;
  Vrmbc(std::uint8_t version, std::uint8_t release, std::uint8_t modification, std::uint8_t build)
      : version_(version), release_(release), modification_(modification), build_(build) {}

  std::uint8_t getVersion() const { return version_; }
  std::uint8_t getRelease() const { return release_; }
  std::uint8_t getModification() const { return modification_; }
  std::uint8_t getBuild() const { return build_; }

  bool operator==(const Vrmbc& other) const {
    return version_ == other.version_ && release_ == other.release_ && modification_ == other.modification_ &&
           build_ == other.build_;
  }
  bool operator!=(const Vrmbc& other) const { return !(*this == other); }
  // Build 0 (the finished version) ranks above every build of the same version.release.modification.
  bool operator<(const Vrmbc& other) const;
  bool operator<=(const Vrmbc& other) const { return *this < other || *this == other; }
  bool operator>(const Vrmbc& other) const { return !(*this <= other); }
  bool hasSameVersionRelease(const Vrmbc& other) const {
    return version_ == other.version_ && release_ == other.release_;
  }

 protected:
  std::uint8_t version_ = 0;
  std::uint8_t release_ = 0;
  std::uint8_t modification_ = 0;
  std::uint8_t build_ = 0;
};

// A version with a finalization number; a finalization other than 0 needs a build other than 0.
class FinalizedVrmbc : public Vrmbc {
 public:
  FinalizedVrmbc() = default;
  FinalizedVrmbc(const Vrmbc& vrmbc, std::uint32_t finalization);
  FinalizedVrmbc(const FinalizedVrmbc& other) = default;  // copies without validating
  FinalizedVrmbc& operator=(const FinalizedVrmbc& other);

  std::uint32_t getFinalization() const { return finalization_; }
  void validate() const;

 private:
  std::uint32_t finalization_ = 0;
};

}  // namespace zor
