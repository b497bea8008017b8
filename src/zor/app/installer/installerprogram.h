// The set-up program's entry: the command line, the start of the framework, the wizard on the
// program's own file, and the exit code.
#pragma once

#include "zor/app/installer/records.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/permission/permissionset.h"
#include "zor/os/windowspath.h"
#include "zor/types.h"

namespace zor::app::installer {

// Exit codes besides the wizard's (InstallationWizard::exitInstalled and exitCancelled).
inline constexpr int exitWrongArguments = 1;
inline constexpr int exitStartFailed = 3;

// Readies the heap for the start-up, whose reading of the install script makes a great many small
// allocations (megabytes of them for an installer of thousands of files): host::reserveHeap.
void reserveStartHeap();

// The permission sets of the program, which decide what the log boxes show; kept until its end.
struct PermissionSets {
  base::SmartPointer<base::PermissionSet> defaultLogItems;
  base::SmartPointer<base::CompositePermissionSet> main;
};

// The framework's state for the program: language, class factories and version transitions, the
// active module and the permission sets.
void startFramework(PermissionSets& sets);

// The command line: none, or "/Caption" and a text. Any other count is not valid; two arguments
// whose first is not exactly "/Caption" are ignored.
struct CommandLine {
  bool valid = false;
  bool hasCaption = false;
  const char* caption = nullptr;
};
CommandLine parseCommandLine(int argc, char** argv);

// The whole program: exitWrongArguments at once for a command line that is not valid (no window);
// else starts the framework, creates the application object and runs the wizard on the program's
// own file (found through the system, not argv[0]). A failure to start shows an "Error" box with
// the failure and gives exitStartFailed.
int runInstaller(int argc, char** argv);

// With the application object made: the wizard on the executable, shown until it closes; its exit
// code. A wizard that cannot be built (the program's file holds no readable install script) is
// reported in an "Error" box and gives exitStartFailed.
int runWizard(const os::WindowsPath& executable, const WString& captionOverride);

}  // namespace zor::app::installer
