/*
 * Builds installers from test descriptions over the real set-up program, runs each as a child
 * process and checks its exit code and the lines logged by the preloaded test driver. The child
 * runs on Qt's offscreen platform. realInstaller makes the executable file. run prepares the
 * child's environment and spawns it, polls until it ends or 90 s pass, and splits the driver's log
 * into lines. The tests cover argument checking, the /Caption switch, start-up failures, a full
 * installation and a damaged payload. The last test calls runWizard in this process.
 */
#include "zor/app/install/installerprogram.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "support/lnkreader.h"
#include "zor/app/install/secrets.h"
#include "zor/app/install/wizard/wizardtest.h"
#include "zor/os/filesystem.h"

// The parent's environment, copied into the child's in run.
extern char** environ;

namespace zor::app::install {
namespace {

using test::kFullDescription;
using test::kPlainDescription;
using zor::test::TempDrive;

// What a run of the set-up program ended with, and what the test driver in it saw.
struct ProgramRun {
  // It also stays -1 when the child ends by a signal, because only a normal exit sets it.
  int exitCode = -1;  // -1: killed after the time limit, or not started
  std::vector<std::string> seen;

  bool saw(const std::string& prefix) const {
    for (const std::string& line : seen) {
      // rfind from position 0 can match only at the start, so this is a prefix test.
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  std::string all() const {
    std::string text;
    for (const std::string& line : seen) text += line + "\n";
    return text;
  }
};

class InstallerProgramTest : public test::WizardTest {
 protected:
  // An installer over the real set-up program.
  std::string realInstaller(const char* description, const std::string& name = "setup") {
    // The installer is the set-up program's own file with the description's archive. The chmod
    // makes it executable for posix_spawn.
    buildFrom(description, name, INSTALLER_PATH);
    ::chmod(temp(name).c_str(), 0755);
    return temp(name);
  }

  // Runs the program as `argv0` with the arguments, on the offscreen platform, with the test driver
  // loaded and following `plan`.
  ProgramRun run(const std::string& program, const std::vector<std::string>& arguments, const std::string& plan = "cancel",
          const std::string& argv0 = {}) {
    // An old log is removed first; a log that is never written means the driver saw nothing.
    const std::string log = temp("robot.log");
    ::unlink(log.c_str());
    std::vector<std::string> environment;
    // Every variable that run sets itself is dropped, so each appears only once, with the test's
    // value. The goto leaves both loops.
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      for (const char* replaced : {"LD_PRELOAD=", "QT_QPA_PLATFORM=", "ASAN_OPTIONS=", "ZOR_ROBOT_"}) {
        if (entry.rfind(replaced, 0) == 0) goto skip;
      }
      environment.push_back(entry);
    skip:;
    }
    environment.push_back(std::string("LD_PRELOAD=") + INSTALLER_ROBOT_PATH);
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    // The sanitizer build: the driver is loaded ahead of the sanitizer's runtime, and Qt's
    // offscreen platform keeps its screens to the end.
    environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    environment.push_back("ZOR_ROBOT_PLAN=" + plan);
    environment.push_back("ZOR_ROBOT_LOG=" + log);

    // argv[0] may differ from the spawned file, which is always `program`.
    std::vector<std::string> argv{argv0.empty() ? program : argv0};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argp, envp;
    // The pointers point into argv and environment, which are not resized again before the spawn.
    for (std::string& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    ProgramRun result;
    pid_t child = 0;
    // posix_spawn returns an error number, not -1, on failure.
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argp.data(), envp.data()) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      return result;
    }
    int status = 0;
    // This limit lies above the driver's own limit of 3000 ticks of 20 ms, so a hanging program
    // normally ends with the driver's code 99 first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // With WNOHANG, waitpid returns 0 while the child runs. A child killed at the deadline is
    // still reaped.
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "the program did not end";
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // This line runs only after the child has been reaped.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (TempDrive::exists(log)) {
      const std::string text = TempDrive::readFile(log);
      std::string::size_type start = 0, end;
      // Only lines ended by a newline are taken; a last line without one is dropped.
      while ((end = text.find('\n', start)) != std::string::npos) {
        result.seen.push_back(text.substr(start, end - start));
        start = end + 1;
      }
    }
    return result;
  }
};

// One, three or four arguments end with exitWrongArguments before any window, so the driver logs
// nothing.
TEST_F(InstallerProgramTest, WrongArgumentCountsEndAtOnceWithoutAWindow) {
  const std::string program = realInstaller(kPlainDescription);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"one"}, {"/Caption"}, {"/Caption", "Suite", "more"}, {"a", "b", "c", "d"}}) {
    ProgramRun result = run(program, arguments);
    EXPECT_EQ(result.exitCode, exitWrongArguments) << arguments.size();
    EXPECT_TRUE(result.seen.empty()) << result.all();
  }
}

TEST_F(InstallerProgramTest, CaptionSwitchSetsTheWindowTitle) {
  const std::string program = realInstaller(kPlainDescription);
  struct Case {
    std::vector<std::string> arguments;
    const char* title;
  };
  // Only "/Caption", matched case-sensitively, with non-empty text replaces the description's
  // name. Other two-argument switches are accepted and leave the default title.
  const Case cases[] = {
      {{}, "Plain Demo - Installer"},
      {{"/Caption", "Measuring Suite"}, "Measuring Suite - Installer"},
      {{"/caption", "Measuring Suite"}, "Plain Demo - Installer"},
      {{"/Title", "Measuring Suite"}, "Plain Demo - Installer"},
      {{"/Caption", ""}, "Plain Demo - Installer"},
  };
  for (const Case& c : cases) {
    ProgramRun result = run(program, c.arguments);
    EXPECT_EQ(result.exitCode, InstallationWizard::exitCancelled) << c.title;
    // Under the cancel plan, the wizard's title is the only line logged.
    EXPECT_EQ(result.seen, std::vector<std::string>{std::string("wizard|") + c.title});
  }
}

TEST_F(InstallerProgramTest, FindsItsOwnFileWhateverItIsCalled) {
  const std::string program = realInstaller(kPlainDescription);
  // The program is found even though argv[0] names no file.
  ProgramRun result = run(program, {}, "cancel", "no-such-name");
  EXPECT_EQ(result.exitCode, InstallationWizard::exitCancelled);
  EXPECT_TRUE(result.saw("wizard|Plain Demo - Installer")) << result.all();
}

TEST_F(InstallerProgramTest, StartUpFailuresAreShownAndEndWithTheirExitCode) {
  // No archive at all, a script password that is not the program's, a script that is no document.
  TempDrive::writeFile(temp("bare"), TempDrive::readFile(INSTALLER_PATH));
  ::chmod(temp("bare").c_str(), 0755);
  // This installer's script is written under a password the program does not hold. The reset comes
  // before bad-script is built, so that file uses the built-in password but holds text that is no
  // document.
  secrets::scriptPassword.setValue(u"00000000000000000000000000000000");
  const std::string otherPassword = realInstaller(kPlainDescription, "other-password");
  secrets::scriptPassword.reset();
  test::writeInstaller(temp("bad-script"), TempDrive::readFile(INSTALLER_PATH),
                       {{u"__info__", "<not a document", secrets::scriptPassword.getBytes()}});
  ::chmod(temp("bad-script").c_str(), 0755);

  for (const std::string& program : {temp("bare"), otherPassword, temp("bad-script")}) {
    ProgramRun result = run(program, {});
    EXPECT_EQ(result.exitCode, exitStartFailed) << program;
    ASSERT_EQ(result.seen.size(), 1u) << result.all();
    EXPECT_TRUE(result.saw("box|Error|")) << result.all();
    EXPECT_NE(result.seen[0].find("The set-up program cannot start"), std::string::npos) << result.all();
    // The error text names the program's file, which is the part after the last '/'.
    EXPECT_NE(result.seen[0].find(program.substr(program.rfind('/') + 1)), std::string::npos) << result.all();
  }
}

TEST_F(InstallerProgramTest, WalkThroughInstallsAndFinishGivesZero) {
  const std::string program = realInstaller(kFullDescription);
  ProgramRun result = run(program, {"/Caption", "Measuring Suite"}, "finish");
  EXPECT_EQ(result.exitCode, InstallationWizard::exitInstalled) << result.all();
  // The driver answers this question box with Yes, which lets the installation go on.
  EXPECT_TRUE(result.saw("box|Measuring Suite - Installer|The directory does not exist")) << result.all();
  EXPECT_TRUE(result.saw("press|finish")) << result.all();
  // The proposed directory is mapped to its host path on the test drive. The installed file there
  // must hold the payload's bytes.
  const WString directory = SelectDirectoryPage::proposedDirectory(2, os::WindowsPath(u"Demo")).getText();
  std::string hostDirectory;
  ASSERT_TRUE(host::mapPath(StringConverter::toString(directory), hostDirectory));
  EXPECT_TRUE(TempDrive::readFile(hostDirectory + "/bin/app.exe") == payloadBytes());
}

TEST_F(InstallerProgramTest, DamagedPayloadEndsInInstallationFailed) {
  // The program stays on the failed installation page; the driver cancels it there.
  const std::string program = realInstaller(kPlainDescription);
  std::string bytes = TempDrive::readFile(program);
  // The data of the first entry starts after the program, the 30-byte fixed local header of a ZIP
  // entry, the entry's name and 12 further bytes. A byte 300 into that data is changed.
  const std::size_t data = TempDrive::readFile(INSTALLER_PATH).size() + 30 + std::strlen("bin\\app.exe") + 12;
  // XOR with a non-zero value always changes the byte.
  bytes[data + 300] = static_cast<char>(bytes[data + 300] ^ 0x5A);
  TempDrive::writeFile(program, bytes);
  ::chmod(program.c_str(), 0755);
  ProgramRun result = run(program, {}, "finish");
  // Cancelling on the failed-installation page gives the cancel code, not a failure code.
  EXPECT_EQ(result.exitCode, InstallationWizard::exitCancelled);
  EXPECT_TRUE(result.saw("status|Installation failed.")) << result.all();
}

// In this process: the box of a wizard that cannot be built.
TEST_F(InstallerProgramTest, WizardThatCannotReadItsScriptReportsAndGivesTheStartFailureCode) {
  // A file with no archive after its first bytes.
  TempDrive::writeFile(temp("not-an-installer"), "MZ and nothing else");
  QString caption, text;
  // Reads the box's caption and label texts, then closes it so that runWizard can return.
  ui::qt::test::whenModal([&](QWidget& box) {
    caption = box.windowTitle();
    for (QLabel* label : box.findChildren<QLabel*>()) text += label->text();
    box.close();
  });
  EXPECT_EQ(runWizard(windowsPath(temp("not-an-installer")), {}), exitStartFailed);
  EXPECT_EQ(caption, "Error");
  EXPECT_TRUE(text.contains("The set-up program cannot start")) << text.toStdString();
}

}  // namespace
}  // namespace zor::app::install
