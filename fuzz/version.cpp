// Version texts: four-part versions with and without a finalization, and product versions found
// in a text. What reads, is written and read again to the same version.
//
// Input: 16-bit units of the text, least significant byte first.
#include <cstdint>
#include <memory>

#include "fuzzsupport.h"
#include "zor/productversion.h"
#include "zor/vrmbc.h"

namespace {

using zor::FinalizedVrmbc;
using zor::ProductVersion;
using zor::Vrmbc;
using zor::WString;
using zor::fuzz::attempt;
using zor::fuzz::require;

void fourParts(const WString& text) {
  Vrmbc version(9, 9, 9, 9);
  if (!version.fromString(text)) {
    require(version == Vrmbc(9, 9, 9, 9), "a refused text leaves the version unchanged");
    return;
  }
  Vrmbc again;
  require(again.fromString(version.toString()) && again == version, "a version reads back");
  for (std::int32_t detail : {0, 1, 2}) (void)version.toDisplayString(detail, text.substr(0, 8));
  (void)zor::releaseIndex(version);
  (void)zor::isReleaseVersion(version);
  (void)zor::isBranchVersion(version);
  (void)zor::isAfterBranchVersion(version);
  (void)zor::isLimitedVersion(version);
  (void)zor::countReleaseVersionsInRange(version, true, zor::currentDataVrmbc, false);
  (void)zor::countBranchVersionsInRange(zor::firstReleaseVrmbc, false, version, true);
  require(!(version < version) && (version < again) == (again < version) && version <= again,
          "the order is strict and total on equal versions");
}

void finalized(const WString& text) {
  FinalizedVrmbc version;
  if (!version.fromStringWithFlag(text)) return;
  FinalizedVrmbc again;
  require(again.fromStringWithFlag(version.toStringWithFlag()) && again == version &&
              again.getFinalization() == version.getFinalization(),
          "a finalized version reads back");
  attempt([&] { version.validate(); });
}

void product(const WString& text) {
  std::unique_ptr<ProductVersion> found = ProductVersion::parse(text, 2, 2001, 2024);
  if (found == nullptr) return;
  for (std::int32_t style : {0, 1, 2}) (void)found->toString(style);
  (void)found->isReleaseCandidateOrFinal();
  // The written form names pre-alpha "Pre-alpha", which the reader does not know, and leaves out
  // the even build of a numbered stage; everything else reads back.
  if (found->getReleaseKind() != ProductVersion::PreAlpha) {
    std::unique_ptr<ProductVersion> again = ProductVersion::parse(found->toString(1), 2, 2001, 2024);
    const Vrmbc& v = found->getVrmbc();
    const bool buildWritten = found->getNumber() == 0 || v.getBuild() % 2 != 0;
    const Vrmbc expected = buildWritten ? v : Vrmbc(v.getVersion(), v.getRelease(), v.getModification(), 0);
    require(again != nullptr && again->getVrmbc() == expected && again->getReleaseKind() == found->getReleaseKind() &&
                again->getNumber() == found->getNumber(),
            "a product version reads back from its text");
  }
  require(!(*found < *found), "a product version is not below itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  const WString text = zor::fuzz::unitsOf(data, size);
  fourParts(text);
  finalized(text);
  product(text);
  return 0;
}
