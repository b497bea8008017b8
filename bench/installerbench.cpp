// Times the set-up program's wizard on an installer, offscreen (QT_QPA_PLATFORM=offscreen): the
// time from the launch of the process until the first page is painted and, given a directory, the
// installation step alone: from Next on the directory page until the final page is shown. With
// --bare it times a plain window of the wizard's size instead, shown by this same program: what the
// windowing system alone costs a process of these libraries.
//
//   installerbench <installer> [<installation directory>]
//   installerbench --bare
// The directory is a Windows path (C: is $ZOR_DRIVE_C); the installer's script must have no licence
// agreement, so that the directory page comes first, and the directory must exist (else the wizard
// asks whether to create it). ZOR_BENCH_LAUNCH is the launch time in seconds with a fraction, as
// bash's $EPOCHREALTIME or `date +%s.%6N` gives it (else the start of main). Prints "first-page
// <microseconds>" and "install <microseconds>"; a failed installation prints its status text and
// exits with 1.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/drives.h"
#include "zor/app/installer/installationpage.h"
#include "zor/app/installer/installationwizard.h"
#include "zor/app/installer/installerprogram.h"
#include "zor/app/installer/selectdirectorypage.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/lineedit.h"

using namespace zor;
using Clock = std::chrono::system_clock;

namespace {

// The launch time from ZOR_BENCH_LAUNCH ("<seconds>.<microseconds>"), else `fallback`.
Clock::time_point launchTime(Clock::time_point fallback) {
  const char* text = std::getenv("ZOR_BENCH_LAUNCH");
  if (text == nullptr) return fallback;
  std::string launch(text);
  std::size_t dot = launch.find('.');
  if (dot == std::string::npos) return fallback;
  std::uint32_t seconds = StringConverter::stringToUInt(launch.substr(0, dot), true);
  std::uint32_t micro = StringConverter::stringToUInt(launch.substr(dot + 1), true);
  return Clock::time_point(std::chrono::seconds(seconds) + std::chrono::microseconds(micro));
}

std::string microseconds(Clock::duration duration) {
  auto count = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  return StringConverter::uintToString(static_cast<std::uint32_t>(count < 0 ? 0 : count));
}

// Notes when a widget is first painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  Clock::time_point when;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      painted = true;
      when = Clock::now();
    }
    return QObject::eventFilter(watched, event);
  }
};

// Runs the event loop until `watch` saw a paint, for at most 10 s; false when it did not.
bool processUntilPainted(const PaintWatch& watch) {
  QElapsedTimer timer;
  timer.start();
  while (!watch.painted) {
    if (timer.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The first paint of a plain window of the wizard's size.
int runBare(int argc, char** argv, Clock::time_point launched) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(500, 450);
  PaintWatch watch;
  window.installEventFilter(&watch);
  window.setVisible(true);
  if (!processUntilPainted(watch)) {
    std::fprintf(stderr, "installerbench: the window was not painted\n");
    return 1;
  }
  std::printf("first-page %s\n", microseconds(watch.when - launched).c_str());
  return 0;
}

int run(int argc, char** argv, Clock::time_point launched) {
  // The set-up program's own start-up.
  app::installer::reserveStartHeap();
  app::installer::PermissionSets sets;
  app::installer::startFramework(sets);
  QApplication application(argc, argv);
  os::WindowsPath installer(StringConverter::toWString(host::toWindowsPath(argv[1])));
  app::installer::InstallationWizard wizard(installer, WString());
  PaintWatch watch;
  QWidget* first = wizard.currentPage();
  if (first == nullptr) first = wizard.page(0);
  first->installEventFilter(&watch);
  wizard.setVisible(true);
  if (!processUntilPainted(watch)) {
    std::fprintf(stderr, "installerbench: the first page was not painted\n");
    return 1;
  }
  std::printf("first-page %s\n", microseconds(watch.when - launched).c_str());
  if (argc < 3) return 0;

  if (wizard.currentPage() != wizard.directoryPage()) {
    std::fprintf(stderr, "installerbench: the first page is not the directory page\n");
    return 1;
  }
  wizard.directoryPage()->directoryEdit().setText(ui::qt::toQString(StringConverter::toWString(std::string(argv[2]))));
  // The steps run while the installation page is shown: Next returns on the final page, or on the
  // installation page after a failure.
  Clock::time_point start = Clock::now();
  wizard.next();
  Clock::time_point end = Clock::now();
  if (!wizard.isInstalled()) {
    std::fprintf(stderr, "installerbench: the installation did not finish: %s\n",
                 wizard.currentPage() == wizard.installationPage()
                     ? wizard.installationPage()->statusLabel().text().toStdString().c_str()
                     : "the wizard stayed on the directory page");
    return 1;
  }
  std::printf("install %s\n", microseconds(end - start).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Clock::time_point launched = launchTime(Clock::now());
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: installerbench <installer> [<installation directory>] | --bare\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--bare") return argc == 2 ? runBare(argc, argv, launched) : 2;
    return run(argc, argv, launched);
  } catch (const Exception& exception) {
    std::fprintf(stderr, "installerbench: %s\n", StringConverter::toString(exception.getReasonText()).c_str());
    return 1;
  }
}
