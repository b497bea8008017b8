// Four-part versions (version, release, modification, build).
#pragma once

#include <cstdint>
#include <vector>

#include "zor/types.h"

namespace zor {

class Vrmbc {
 public:
  constexpr Vrmbc() = default;
  constexpr Vrmbc(std::uint8_t version, std::uint8_t release, std::uint8_t modification, std::uint8_t build)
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

  // "1.4.1-53", or "1.4.1" for build 0.
  WString toString() const;
  // Reads "v.r", "v.r.m" or "v.r.m-b"; false (and the value unchanged) for anything else.
  bool fromString(const WString& text);
  // The four parts in decimal joined by "." ("1.4.1.53"), the form of stored data.
  WString toDottedString() const;
  // Reads exactly four dotted parts of 0 to 255 ("1.4.1.53"); false (and the value unchanged) for
  // anything else.
  bool fromDottedString(const WString& text);
  // Translated display form, marked untranslated: detail 0 "1.4", 1 "1.4.1", 2 "1.4.1-53";
  // a non-empty `extra` (translated) follows the second ".".
  WString toDisplayString(std::int32_t detail, const WString& extra) const;

 protected:
  std::uint8_t version_ = 0;
  std::uint8_t release_ = 0;
  std::uint8_t modification_ = 0;
  std::uint8_t build_ = 0;
};

// A version with a finalization number; a finalization other than 0 needs a build other than 0.
class FinalizedVrmbc : public Vrmbc {
 public:
  constexpr FinalizedVrmbc() = default;
  FinalizedVrmbc(const Vrmbc& vrmbc, std::uint32_t finalization);
  FinalizedVrmbc(const FinalizedVrmbc& other) = default;  // copies without validating
  FinalizedVrmbc& operator=(const FinalizedVrmbc& other);

  std::uint32_t getFinalization() const { return finalization_; }
  void validate() const;

  // toString, followed by "-" and the finalization when both build and finalization are not 0.
  WString toStringWithFlag() const;
  // Reads "v.r.m-b-f" (finalization f) or a text of fromString (finalization 0), then validates;
  // false on any refusal. When only the validation refuses, the parts read are kept.
  bool fromStringWithFlag(const WString& text);

 private:
  std::uint32_t finalization_ = 0;
};

// Version constants.
inline constexpr Vrmbc emptyVrmbc{};
inline constexpr FinalizedVrmbc emptyFinalizedVrmbc{};
// The oldest version of stored data.
inline constexpr Vrmbc firstReleaseVrmbc{0, 81, 0, 0};
// The version written into stored data.
inline constexpr Vrmbc currentDataVrmbc{1, 4, 1, 53};
// A version limit of the version-transition registry.
inline constexpr Vrmbc transitionThresholdVrmbc{1, 3, 0, 42};

// Fixed lists of versions, each sorted ascending.
using VrmbcList = std::vector<Vrmbc>;
const VrmbcList& releaseVrmbcList();
const VrmbcList& branchVrmbcList();
// Its last entry is also its upper limit.
const VrmbcList& limitedVrmbcList();

// Entries e of the list with from <= e <= to; entries of from's version.release count only with
// includeFromSeries, those of to's version.release only with includeToSeries.
std::int32_t countInRange(const Vrmbc* list, std::int32_t count, const Vrmbc& from, bool includeFromSeries,
                          const Vrmbc& to, bool includeToSeries);
std::int32_t countReleaseVersionsInRange(const Vrmbc& from, bool includeFromSeries, const Vrmbc& to,
                                         bool includeToSeries);
std::int32_t countBranchVersionsInRange(const Vrmbc& from, bool includeFromSeries, const Vrmbc& to,
                                        bool includeToSeries);
// Number of leading release-list entries e <= v (0..19).
std::int32_t releaseIndex(const Vrmbc& v);
bool isReleaseVersion(const Vrmbc& v);
bool isBranchVersion(const Vrmbc& v);
// v has the version.release of a branch entry and is greater than it.
bool isAfterBranchVersion(const Vrmbc& v);
bool isLimitedVersion(const Vrmbc& v);

// Start-up sanity checks of the lists; the forms with arguments check the given lists.
bool checkReleaseList();
bool checkReleaseList(const VrmbcList& releases);
bool checkReleaseListAgainstBranch();
bool checkReleaseListAgainstBranch(const VrmbcList& releases, const VrmbcList& branches);
bool checkBranchList();

}  // namespace zor
