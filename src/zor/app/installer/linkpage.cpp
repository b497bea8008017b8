#include "zor/app/installer/linkpage.h"

#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "zor/app/install/windowsdirectoriestemplate.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/com/shelllink.h"
#include "zor/translate.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/widgets/label.h"

namespace zor::app::installer {

namespace {

using os::FileSystem;
using os::WindowsPath;

// A box that was never created (the script names no such place) counts as not chosen.
bool chosen(const ui::qt::CheckBox* box) { return box != nullptr && box->isChecked(); }

void saveInto(os::win32::com::ShellLink& link, const WindowsPath& folder, const WString& name) {
  if (!FileSystem::isDirectory(folder)) FileSystem::createPath(folder);
  link.save(folder / (name + u".lnk"), true);
}

}  // namespace

// Check boxes appear only for kinds of place that at least one script link names, and only when a
// shell link object can be made. createLinks then reads the boxes and installDirectory_, which
// setInstallDirectory must have set first. It first gathers and checks every shortcut that has a
// chosen place, then writes them in script order. The single link object is reused, with each
// property set anew for each shortcut.
LinkPage::LinkPage(base::SmartPointer<InstallScript> script, QWidget* parent, const char* name)
    : Qt3Frame(parent, name), script_(std::move(script)), message_(new ui::qt::Label(this)) {
  std::int32_t programs = 0, desktop = 0, startMenu = 0, other = 0;
  script_->countLinkDestinations(programs, desktop, startMenu, other);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  message_->setObjectName(QStringLiteral("message"));
  // This temporary link object only probes whether shortcuts can be made. The message label is
  // added in both branches but has text only when the probe fails.
  if (os::win32::com::ShellLink().isValid()) {
    if (programs > 0) {
      programs_ = new ui::qt::CheckBox(translate(u"Create shortcuts in the program group"), this, "programs");
      programs_->setChecked(true);
      layout->addWidget(programs_);
    }
    if (desktop > 0) {
      desktop_ = new ui::qt::CheckBox(translate(u"Create shortcuts on the desktop"), this, "desktop");
      desktop_->setChecked(true);
      layout->addWidget(desktop_);
    }
    if (startMenu > 0) {
      startMenu_ = new ui::qt::CheckBox(translate(u"Create shortcuts in the start menu"), this, "startMenu");
      startMenu_->setChecked(false);
      layout->addWidget(startMenu_);
    }
  } else {
    message_->setText(QString::fromStdU16String(translate(u"Shortcuts cannot be created.")));
  }
  layout->addWidget(message_);
  layout->addStretch(1);
}

void LinkPage::setInstallDirectory(const WindowsPath& directory) { installDirectory_ = directory; }

void LinkPage::createLinks() {
  os::win32::com::ShellLink link;
  // Without the shell link object the step ends quietly and reports no failure.
  if (!link.isValid()) return;
  const bool toPrograms = chosen(programs_);
  const bool toDesktop = chosen(desktop_);
  const bool toStartMenu = chosen(startMenu_);
  // Relative paths resolve against installDirectory_, so this must follow setInstallDirectory.
  WindowsDirectoriesTemplate directories(installDirectory_);

  // Every shortcut that goes to a chosen place is resolved first: a folder that this machine lacks
  // fails the step before any shortcut is written. A shortcut with no chosen place is not written,
  // so its folders are not needed.
  struct Shortcut {
    base::SmartPointer<InstallLink> link;
    std::vector<WString> folders;  // the destinations of the chosen places
  };
  std::vector<Shortcut> shortcuts;
  for (std::uint32_t i = 0; i < script_->countLinks(); ++i) {
    Shortcut shortcut{script_->getLink(i), {}};
    const InstallLink& read = *shortcut.link;
    // An empty destination means the link names no place of that kind. For example, with programs
    // and desktop chosen and destinations "Apps" and "", folders becomes {"Apps"}.
    const std::pair<bool, WString> places[] = {{toPrograms, read.getProgramsDestination()},
                                               {toDesktop, read.getDesktopDestination()},
                                               {toStartMenu, read.getStartMenuDestination()}};
    for (const auto& [wanted, destination] : places) {
      if (wanted && !destination.empty()) shortcut.folders.push_back(destination);
    }
    if (shortcut.folders.empty()) continue;
    // These are the four texts that the writing loop resolves or expands, so their folders are
    // checked before any save.
    for (const WString& text : {read.getFile().getText(), read.getArguments(), read.getWorkingDirectory().getText(),
                                read.getIconFile().getText()}) {
      directories.requireFolders(text);
    }
    for (const WString& destination : shortcut.folders) directories.requireFolders(destination);
    shortcuts.push_back(std::move(shortcut));
  }

  for (const Shortcut& shortcut : shortcuts) {
    const InstallLink& read = *shortcut.link;
    // Each property is set again for every shortcut because the link object is shared. Otherwise a
    // shortcut could keep values from the previous one.
    link.setPath(directories.resolve(read.getFile(), true));
    link.setArguments(directories.expand(read.getArguments(), 1));
    link.setWorkingDirectory(directories.resolve(read.getWorkingDirectory(), true));
    link.setIconLocation(directories.resolve(read.getIconFile(), false), static_cast<std::int32_t>(read.getIconIndex()));
    link.setDescription(read.getDescription());
    for (const WString& folder : shortcut.folders) {
      // One file per chosen folder, named after the link. A link named "Tool" is saved as
      // "Tool.lnk" in each folder.
      saveInto(link, directories.resolve(WindowsPath(folder, u"\\"), false), read.getName());
    }
  }
}

}  // namespace zor::app::installer
