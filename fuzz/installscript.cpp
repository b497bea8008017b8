// The install-script loader on hostile documents: the bytes of a "__info__" entry read as the
// installer reads its script, with the install library's classes made by their factory, and every
// query of the wizard asked of a script that was read.
#include <cstdint>

#include "fuzzsupport.h"
#include "zor/app/install/classfactory.h"
#include "zor/app/install/scriptloader.h"
#include "zor/base/version/versiontransitionregistry.h"

namespace {

using zor::base::SmartPointer;
using zor::fuzz::attempt;
using zor::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    zor::app::install::registerClasses();
    zor::base::VersionTransitionRegistry::closeRegistration(true);
    return true;
  }();
  (void)registered;
  if (size > 1u << 20) return 0;
  SmartPointer<zor::base::StreamBase> document(
      new zor::fuzz::ChunkedStream(data, static_cast<std::uint32_t>(size), size % 7));
  attempt([&] {
    SmartPointer<zor::app::install::InstallScript> script = zor::app::install::readInstallScript(document);
    for (std::uint32_t i = 0; i < script->countFiles(); ++i) {
      require(script->getFile(i)->getClassId() == zor::app::install::classid::InstallFile, "files are files");
    }
    std::int32_t programs = 0, desktop = 0, startMenu = 0, other = 0;
    script->countLinkDestinations(programs, desktop, startMenu, other);
    require(script->hasLinkDestinations() == (programs + desktop + startMenu + other != 0),
            "the destinations counted are the destinations there are");
  });
  return 0;
}
