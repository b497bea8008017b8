/*
 * Registers the install library's classes. createObject builds an object for a class id, and
 * versionTransitions answers a static table of birth records. registerClasses hands both to the
 * global registries, once per process.
 */
#include "zor/app/install/classfactory.h"

#include <mutex>

#include "zor/app/install/installscript.h"
#include "zor/app/install/installtargets.h"
#include "zor/app/install/records.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/globalobjectfactory.h"

namespace zor::app::install {

namespace {

base::VersionTransition birth(Uid uid, std::int32_t sub) {
  base::VersionTransition record;
  record.kind = base::transitionkind::Birth;
  record.uid = uid;
  record.vrm = Vrmbc(0, 80, 0, 0);
  record.sub = sub;
  return record;
}

}  // namespace

Identifiable* createObject(Uid uid) {
  switch (uid) {
    case classid::InstallLink: return new InstallLink();
    case classid::InstallFile: return new InstallFile();
    case classid::InstallScript: return new InstallScript();
    default: return nullptr;
  }
}

TransitionTable versionTransitions() {
  // The array is static, so the pointer in the returned table stays valid after the call. The sub
  // values 1 to 3 follow the order of the table.
  static base::VersionTransition records[] = {birth(classid::InstallFile, 1), birth(classid::InstallLink, 2),
                                              birth(classid::InstallScript, 3)};
  return {records, static_cast<std::int32_t>(std::size(records))};
}

void registerClasses() {
  static std::once_flag registered;
  // call_once runs the registration once, even when several threads call at the same time. If the
  // registration throws, the next call tries again.
  std::call_once(registered, [] {
    GlobalObjectFactory::registerPredefinedFactory(&createObject, NS_zor_app_install.number);
    TransitionTable table = versionTransitions();
    base::VersionTransitionRegistry::registerTransitions(table.records, table.count);
  });
}

}  // namespace zor::app::install
