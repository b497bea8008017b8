// mkinstaller: builds an installer from the set-up program, a folder of application files and an
// install script, or a description from which it writes the script.
//
//   mkinstaller --program <file> --files <folder> (--script <file> | --description <file>) --output <file>
//
// The script is a document of the XML form of arrays (what the installer reads from "__info__");
// the description is the small text format of installerdescription.h.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "host/drives.h"
#include "installerbuilder.h"
#include "installerdescription.h"
#include "zor/app/install/classfactory.h"
#include "zor/app/install/scriptloader.h"
#include "zor/base/io/filestream.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

using namespace zor;

namespace {

const char kUsage[] =
    "usage: mkinstaller --program <file> --files <folder> (--script <file> | --description <file>) "
    "--output <file>\n";

os::WindowsPath windowsPath(const std::string& hostPath) {
  return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
}

std::string narrow(const WString& text) { return StringConverter::toString(text); }

// The reason of the failure and of each cause, one per line.
void report(const LogItemBase& failure) {
  std::fprintf(stderr, "mkinstaller: %s\n", narrow(failure.getReasonText()).c_str());
  for (const LogItemBase* cause = failure.getCause(); cause != nullptr; cause = cause->getCause()) {
    std::fprintf(stderr, "  because: %s\n", narrow(cause->getReasonText()).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; i += 2) {
    std::string name = argv[i];
    if (i + 1 >= argc || name.rfind("--", 0) != 0 || options.count(name) != 0) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    options[name] = argv[i + 1];
  }
  bool oneScript = (options.count("--script") != 0) != (options.count("--description") != 0);
  if (!oneScript || options.count("--program") == 0 || options.count("--files") == 0 ||
      options.count("--output") == 0 || options.size() != 4) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    app::install::registerClasses();
    base::registerClassFactory();
    base::VersionTransitionRegistry::closeRegistration(true);

    os::WindowsPath files = windowsPath(options["--files"]);
    base::SmartPointer<app::install::InstallScript> script;
    if (options.count("--script") != 0) {
      base::SmartPointer<base::FileStream> document(new base::FileStream);
      document->open(windowsPath(options["--script"]), 1);
      script = app::install::readInstallScript(base::SmartPointer<base::StreamBase>(document));
    } else {
      script = app::install::scriptFromDescriptionFile(windowsPath(options["--description"]),
                                                       app::install::listPayloadFiles(files));
    }
    app::install::buildInstaller(windowsPath(options["--program"]), files, script, windowsPath(options["--output"]));
    // The installer runs as the program it was made from did.
    std::error_code ignored;
    std::filesystem::permissions(options["--output"], std::filesystem::status(options["--program"]).permissions(),
                                 ignored);
    std::printf("mkinstaller: %s written with %u payload files\n", options["--output"].c_str(), script->countFiles());
    return 0;
  } catch (const Exception& failure) {
    report(failure);
    return 1;
  }
}
