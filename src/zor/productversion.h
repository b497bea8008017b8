// Product versions: a version with its product, year range and release stage.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/vrmbc.h"

namespace zor {

class ProductVersion {
 public:
  // Release kinds; with kind 3 the number tells gamma (0), release candidates (1..3) and final (100).
  static constexpr std::int32_t PreAlpha = 0;
  static constexpr std::int32_t Alpha = 1;
  static constexpr std::int32_t Beta = 2;
  static constexpr std::int32_t Release = 3;
  static constexpr std::int32_t FinalNumber = 100;

  // Raises "Internal error." (type 8) when a number other than 0 comes without kind 3 (30) or
  // with an odd build (31), or when firstYear > lastYear (28).
  ProductVersion(std::int16_t id, const Vrmbc& vrmbc, std::uint16_t firstYear, std::uint16_t lastYear,
                 std::int32_t releaseKind, std::int32_t number);
  ProductVersion(const ProductVersion&) = default;
  ProductVersion& operator=(const ProductVersion&) = default;

  std::int16_t getId() const { return id_; }
  const Vrmbc& getVrmbc() const { return vrmbc_; }
  std::uint16_t getFirstYear() const { return firstYear_; }
  std::uint16_t getLastYear() const { return lastYear_; }
  std::int32_t getReleaseKind() const { return releaseKind_; }
  std::int32_t getNumber() const { return number_; }

  // Version, kind and number; the id and the years are not compared.
  bool operator==(const ProductVersion& other) const;
  bool operator!=(const ProductVersion& other) const { return !(*this == other); }
  bool operator<(const ProductVersion& other) const;

  bool isReleaseCandidateOrFinal() const;

  // Stage names, marked untranslated ("Beta", "Release Candidate 1"; short "β", "RC1").
  static WString releaseKindName(std::int32_t releaseKind, std::int32_t number);
  static WString shortReleaseKindName(std::int32_t releaseKind, std::int32_t number);

  // Style 0 "1.5.1 Alpha, Build 1", style 1 "1.5.1-1 Alpha", style 2 and above "1.5.1-1 α"; marked untranslated.
  WString toString(std::int32_t style) const;

  // The first product-version text in `text` (as toString writes it in style 1), or null when
  // there is none. Digits and white space are ASCII only.
  static std::unique_ptr<ProductVersion> parse(const WString& text, std::int16_t productId, std::uint16_t firstYear,
                                               std::uint16_t lastYear);

  // The process-wide current product version (id 0 in this program).
  static const ProductVersion& current();
  // Whether the current product is the main product (id 2).
  static bool isCurrentMainProduct();

 private:
  std::int16_t id_;
  Vrmbc vrmbc_;
  std::uint16_t firstYear_;
  std::uint16_t lastYear_;
  std::int32_t releaseKind_;
  std::int32_t number_;
};

}  // namespace zor
