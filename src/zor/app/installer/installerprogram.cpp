/*
 * Runs the set-up program from its command line to its exit code. runInstaller rejects a bad
 * command line before any window exists, then does the start-up work inside one guard: the heap
 * reservation first, then the caption, the framework and the program's own path. Only after that
 * does it create the application object, which any message box needs. It either reports the
 * captured failure or hands over to runWizard, which builds the wizard under a second guard. The
 * permission sets outlive the application object and are released only after it is gone.
 */
#include "zor/app/installer/installerprogram.h"

#include <QApplication>

#include <cstring>
#include <memory>
#include <string>

#include "host/heap.h"
#include "host/module.h"
#include "zor/app/install/classfactory.h"
#include "zor/app/installer/failure.h"
#include "zor/app/installer/installationwizard.h"
#include "zor/app/installer/records.h"
#include "zor/base/permission/permissionset.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/base/storage/classfactory.h"
#include "zor/base/version/versiontransitionregistry.h"
#include "zor/exception.h"
#include "zor/softwaremodule.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::app::installer {

namespace {

using base::SmartPointer;

const char* const kFile = "app/install/installerprogram";

// The installer's own row of the software-module table.
constexpr std::int16_t kInstallerModule = 4;

// Beyond the few megabytes that reading the script of an installer of thousands of files takes.
constexpr std::size_t kStartHeap = std::size_t{64} << 20;

}  // namespace

void reserveStartHeap() { host::reserveHeap(kStartHeap); }

void startFramework(PermissionSets& sets) {
  resetLanguage();
  registerClasses();
  base::registerClasses();
  base::VersionTransitionRegistry::closeRegistration(true);
  SoftwareModuleTable::setActive(kInstallerModule, true);
  sets.defaultLogItems = base::createDefaultLogItemPermissionSet();
  sets.main = SmartPointer<base::CompositePermissionSet>(
      new base::CompositePermissionSet(u"main", base::CompositePermissionSet::Or, true));
  sets.main->addPermissionSet(sets.defaultLogItems);
  base::setApplicationPermissionSet(SmartPointer<base::PermissionSet>(sets.main));
}

namespace {

os::WindowsPath ownExecutable() {
  std::string path;
  // The path comes from the host's module lookup rather than argv[0]. A lookup failure is raised
  // here and caught by the guard in runInstaller.
  if (!host::getModuleFileName(path)) raise(MSG_OwnFileUnknown, FNC_startUp, CLS_Installer, kFile, 56);
  return os::WindowsPath(StringConverter::toWString(path));
}

// The failure, as the cause of "The set-up program cannot start ...".
std::unique_ptr<LogItemBase> cannotStart(const LogItemBase& cause, const os::WindowsPath& executable) {
  // raiseWithContext always raises, so the returned item is the new "cannot start" failure that
  // runGuarded captured, with `cause` attached as its context.
  return runGuarded([&] {
    raiseWithContext(cause, MSG_CannotStart, FNC_startUp, CLS_Installer, kFile, 63,
                     makeArguments(executable.getText()));
  });
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  // argc includes the program name. A count of 2 (one argument) or above 3 is rejected. For argc 3
  // with "/X" "y", the line is valid but has no caption.
  if (argc == 2 || argc > 3) return line;
  line.valid = true;
  if (argc == 3 && std::strcmp(argv[1], "/Caption") == 0) {
    line.hasCaption = true;
    line.caption = argv[2];
  }
  return line;
}

int runWizard(const os::WindowsPath& executable, const WString& captionOverride) {
  std::unique_ptr<InstallationWizard> wizard;
  if (std::unique_ptr<LogItemBase> failure =
          runGuarded([&] { wizard = std::make_unique<InstallationWizard>(executable, captionOverride); })) {
    // The construction failure becomes the cause of "cannot start" naming the executable, so the
    // box shows both.
    showFailure(u"Error", *cannotStart(*failure, executable));
    return exitStartFailed;
  }
  wizard->setVisible(true);
  // Returns once the event loop ends. exitCode then reports whether the final page was reached.
  QApplication::exec();
  return wizard->exitCode();
}

int runInstaller(int argc, char** argv) {
  const CommandLine line = parseCommandLine(argc, argv);
  if (!line.valid) return exitWrongArguments;
  reserveStartHeap();

  PermissionSets sets;
  WString caption;
  os::WindowsPath executable;
  // Caption conversion, framework start and the executable lookup share one guard, so any of them
  // fails the same way. The steps after a failing one do not run.
  std::unique_ptr<LogItemBase> failure = runGuarded([&] {
    if (line.hasCaption) caption = StringConverter::toWString(std::string(line.caption));
    startFramework(sets);
    executable = ownExecutable();
  });

  int result = exitStartFailed;
  {
    // The scope ends the application object here, before the permission sets are cleared below.
    QApplication application(argc, argv);
    if (failure != nullptr) {
      showFailure(u"Error", *failure);
    } else {
      result = runWizard(executable, caption);
    }
  }
  sets.main = SmartPointer<base::CompositePermissionSet>();
  sets.defaultLogItems = SmartPointer<base::PermissionSet>();
  return result;
}

}  // namespace zor::app::installer
