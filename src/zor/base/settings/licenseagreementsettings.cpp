#include "zor/base/settings/licenseagreementsettings.h"

#include <cstdint>
#include <limits>

#include "zor/base/parameter/boolparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/exception.h"
#include "zor/logitem.h"
#include "zor/productversion.h"
#include "zor/softwaremodule.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/licenseagreementsettings";

// The years of the product version the summary names.
constexpr std::uint16_t summaryYear = 2008;

}  // namespace

LicenseAgreementSettings::LicenseAgreementSettings() = default;

LicenseAgreementSettings::LicenseAgreementSettings(const LicenseAgreementSettings& source, bool copyElements,
                                                   CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

LicenseAgreementSettings::~LicenseAgreementSettings() = default;

void LicenseAgreementSettings::fillParameterSet(const ParameterOptions& options, ParameterSet& set,
                                                const Iid& originator) {
  set.add(SmartPointer<Parameter>(new BoolParameter(BoolParameter::noYes, true, u"show", untranslatedMark(),
                                                    options.isEditable(), false, untranslatedMark(), WString(),
                                                    WString())),
          originator);
}

SmartPointer<SummaryFormat> LicenseAgreementSettings::getSummaryFormat() const {
  ReadLock lock(*this);
  const std::int32_t productId = getInt(u"productId");
  const std::int32_t phase = getInt(u"productPhase");
  const std::int32_t state = getInt(u"productReleaseState");
  // What the product version would refuse as an internal error is a fault of the stored data here.
  if (productId < std::numeric_limits<std::int16_t>::min() || productId > std::numeric_limits<std::int16_t>::max() ||
      (state != 0 && phase != ProductVersion::Release)) {
    raise(MSG_InvalidStoredProductVersion, FNC_getSummaryFormat, CLS_LicenseAgreementSettings, kFile, 96,
          std::make_unique<LogArguments>(productId, phase, state));
  }
  const auto id = static_cast<std::int16_t>(productId);
  const ProductVersion version(id, Vrmbc(getUChar(u"productV"), getUChar(u"productR"), getUChar(u"productM"), 0),
                               summaryYear, summaryYear, phase, state);
  const WString product = translate(SoftwareModuleTable::longName(id));
  const WString versionText = translate(version.toString(2));
  // The names enter as arguments, so that a "%" in them is shown as it is; an empty one is left out (an
  // empty list separator would show ",").
  SmartPointer<SummaryFormat> format(new SummaryFormat(untranslatedMark() + u"%1 (" + (product.empty() ? u"" : u"%2") +
                                                       u" " + (versionText.empty() ? u"" : u"%3") + u")"));
  format->addParameter(u"show", 0);
  format->addListSeparator(product);
  format->addListSeparator(versionText);
  return format;
}

}  // namespace zor::base
