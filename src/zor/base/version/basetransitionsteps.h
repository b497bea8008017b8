// The conversion steps of the base library's own classes, named in its transition table.
#pragma once

#include "zor/base/version/versiontransition.h"

namespace zor::base::transitionsteps {

// LogHistory at 1.3.0.86: nothing to change.
void logHistoryUnchanged(TransitionEntry& entry);
// LicenseAgreementSettings at 1.3.0.181: the product's "module" with its "vrm" becomes the keys
// "productId", "productV", "productR", "productM", "productPhase" (3) and "productRcNumber" (1).
void licenseAgreementProductKeys(TransitionEntry& entry);
// WindowsFileParameter at 1.3.0.224: older file parameters cannot be converted.
void windowsFileParameterImpossible(TransitionEntry& entry);
// WindowsFileParameter at 1.4.0.27: adds "emptyAllowed" = false.
void windowsFileParameterEmptyAllowed(TransitionEntry& entry);
// LicenseAgreementSettings at 1.4.1.23: "productRcNumber" becomes "productReleaseState" (the number
// for phase 3, 100 for phase 4, which becomes phase 3, else 0).
void licenseAgreementReleaseState(TransitionEntry& entry);

}  // namespace zor::base::transitionsteps
