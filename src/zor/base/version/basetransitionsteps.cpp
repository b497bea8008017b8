/*
 * Conversion steps that edit a stored object's array in place: they add keys without notification,
 * read old keys before removing them, and one step only marks the entry failed.
 */
#include "zor/base/version/basetransitionsteps.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"

namespace zor::base::transitionsteps {

void logHistoryUnchanged(TransitionEntry&) {}

void licenseAgreementProductKeys(TransitionEntry& entry) {
  Array& array = *entry.getArray();
  const SmartPointer<Array> module = array.getArray(u"module");
  const SmartPointer<Array> vrm = module->getArray(u"vrm");
  // The unsigned module id is stored as a signed Int under the new key.
  array.addInt(u"productId", static_cast<std::int32_t>(module->getUInt(u"moduleId")), noNotification);
  array.addUChar(u"productV", vrm->getUChar(u"version"), noNotification);
  array.addUChar(u"productR", vrm->getUChar(u"release"), noNotification);
  array.addUChar(u"productM", vrm->getUChar(u"modification"), noNotification);
  array.addInt(u"productPhase", 3, noNotification);
  array.addUChar(u"productRcNumber", 1, noNotification);
  // The values were copied out above; "module.vrm" goes before "module" because its path runs
  // through the module sub-array.
  entry.removeElement(u"module.vrm");
  entry.removeElement(u"module");
}

void windowsFileParameterImpossible(TransitionEntry& entry) { entry.setFailed(true); }

void windowsFileParameterEmptyAllowed(TransitionEntry& entry) {
  entry.getArray()->addBool(u"emptyAllowed", false, noNotification);
}

void licenseAgreementReleaseState(TransitionEntry& entry) {
  Array& array = *entry.getArray();
  const std::int32_t phase = array.getInt(u"productPhase");
  const std::uint8_t releaseCandidate = array.getUChar(u"productRcNumber");
  std::int32_t state = 0;
  // Example: phase 3 with rc number 2 gives state 2; phase 4 gives state 100 and is rewritten as
  // phase 3; any other phase keeps its value and gets state 0.
  if (phase == 3) {
    array.setInt(u"productPhase", 3, undefinedIid);
    state = releaseCandidate;
  } else if (phase == 4) {
    array.setInt(u"productPhase", 3, undefinedIid);
    state = 100;
  }
  array.addInt(u"productReleaseState", state, noNotification);
  entry.removeElement(u"productRcNumber");
}

}  // namespace zor::base::transitionsteps
