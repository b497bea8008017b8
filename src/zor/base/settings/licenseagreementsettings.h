// The settings record that remembers whether a product's licence agreement is to be shown.
#pragma once

#include "zor/base/settings/structured.h"

namespace zor::base {

// Stored keys: "show" (Bool), "productId" (Int, a row of the software-module table), "productV",
// "productR", "productM" (UChar each, the product's version), "productPhase" (Int, the release kind)
// and "productReleaseState" (Int, the number within the release kind). Whoever fills the record adds
// them; the record checks nothing until it is summarised.
class LicenseAgreementSettings : public Structured {
  ZOR_IDENTITY(classid::LicenseAgreementSettings, u"LicenseAgreementSettings", Structured)
 public:
  LicenseAgreementSettings();
  LicenseAgreementSettings(const LicenseAgreementSettings& source, bool copyElements, CloneContext* cloneContext);
  ~LicenseAgreementSettings() override;

  ZOR_ARRAY_CREATE_CLONE(LicenseAgreementSettings)

  // One BoolParameter "show" ("No"/"Yes", default true), never visible.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
  // A new format each call: the answer, then the product's long name and its version (short form,
  // "1.2.3 RC1") in brackets: "Yes (Report Designer 1.2.3)". The names are shown as they are. A
  // product id beyond 16 bits, or a number within the release kind other than 0 without release kind
  // 3, raises "The stored product version is not valid (...)".
  SmartPointer<SummaryFormat> getSummaryFormat() const override;
};

}  // namespace zor::base
