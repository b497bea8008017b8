/*
 * Holds two pages of the set-up program. InstallationPage copies the files that the install script
 * lists out of a zip archive read from the executable path into the install directory.
 * setInstallDirectory must be called before installFiles. installFiles first checks every script
 * file against the archive, then extracts each listed entry to a partial file beside its target
 * and swaps it in. Progress goes to the status label, and showError keeps a failure's message box
 * data behind the Information button. FinalPage only shows that the installation completed.
 */
#include "zor/app/install/installationpage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>

#include "zor/app/install/records.h"
#include "zor/app/install/secrets.h"
#include "zor/base/io/filestream.h"
#include "zor/exception.h"
#include "zor/os/filebase.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/accessrights.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/conversion.h"
#include "zor/ui/qt/label.h"
#include "zor/ui/qt/pushbutton.h"
#include "zor/util/archive.h"

namespace zor::app::install {

namespace {

using base::SmartPointer;
using os::FileSystem;
using os::WindowsPath;

const char* const kFile = "app/install/installationpage";

// The name beside the target under which a file is written until it is complete.
WindowsPath partialFile(const WindowsPath& target) { return WindowsPath(target.getText() + u".~install"); }

void setReadOnly(const WindowsPath& file, bool readOnly) {
  os::WindowsFileProperties properties(file);
  properties.setReadOnly(readOnly);
  properties.applyTo(file);
}

// Removes what a failed file left; a failure of that is dropped for the first one.
void removeQuietly(const WindowsPath& file) {
  try {
    if (FileSystem::exists(file)) FileSystem::deleteFile(file);
  } catch (const Exception&) {
  }
}

// The entry's bytes, checked by the archive against their size and CRC, into `file`.
void extractEntry(util::Archive& archive, const WindowsPath& entry, const WindowsPath& file) {
  // A read-only file is made writable first so that the deletion does not fail on it.
  if (FileSystem::exists(file)) {
    setReadOnly(file, false);
    FileSystem::deleteFile(file);
  }
  try {
    base::FileStream stream;
    // modeTruncate starts from an empty file.
    stream.open(file, os::FileBase::modeTruncate);
    archive.extractToStream(entry, stream);
    stream.close();
  } catch (...) {
    // Any failure, not only an Exception, removes the partial file before it is rethrown.
    removeQuietly(file);
    throw;
  }
}

// The order of Windows paths: their texts without regard to case.
struct SamePath {
  // Example: "Bin\App.exe" and "bin\app.exe" are the same key, so an archive entry finds its
  // script file whatever case either one uses.
  bool operator()(const WString& a, const WString& b) const { return StringConverter::compare(a, b, false) < 0; }
};

}  // namespace

InstallationPage::InstallationPage(const WindowsPath& executable, SmartPointer<InstallScript> script,
                                   std::uint16_t moduleId, QWidget* parent, const char* name)
    : Qt3Frame(parent, name),
      status_(new ui::qt::Label(this)),
      information_(new ui::qt::PushButton(translate(u"Information"), this, "information")),
      moduleId_(moduleId),
      executable_(executable),
      script_(std::move(script)) {
  status_->setObjectName(QStringLiteral("status"));
  status_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  status_->setWordWrap(true);
  information_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Hidden until showError has stored a failure to show.
  information_->hide();
  connect(information_, &QPushButton::clicked, this, &InstallationPage::onShowInformation);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // The stretches on both sides keep the status centered vertically. The row below puts the
  // Information button at the left.
  layout->addStretch(1);
  layout->addWidget(status_);
  layout->addStretch(1);
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  row->addWidget(information_);
  row->addStretch(1);
  layout->addLayout(row);
}

InstallationPage::~InstallationPage() = default;

void InstallationPage::setInstallDirectory(const WindowsPath& directory) {
  // Replaces any earlier directory. installFiles raises while no directory is set.
  directories_ = std::make_unique<WindowsDirectoriesTemplate>(directory);
}

void InstallationPage::hideInformation() { information_->hide(); }

void InstallationPage::setStatus(const WString& text) { status_->setText(ui::qt::fromWString(text)); }

void InstallationPage::configureCommonDataDirectory() {
  WindowsPath directory = util::getCompanyDataDirectory(static_cast<std::int16_t>(moduleId_));
  // This check comes before the company data directory is created, so nothing is created when
  // there is no common application data folder.
  if (FileSystem::getCommonAppDataDirectory().getText().empty()) {
    zor::raise(MSG_NoCommonDataFolder, FNC_configureCommonDataDirectory, CLS_InstallationPage, kFile, 118);
  }
  if (!FileSystem::isDirectory(directory)) FileSystem::createPath(directory);
  // Permissions are granted whether or not the directory already existed.
  os::AccessRights::grantFullPermissionOnContentsToAllUsers(directory);
}

void InstallationPage::installFile(util::ZipArchive& archive, const WindowsPath& entry, const InstallFile& file,
                                   const WindowsPath& target) {
  WindowsPath parent;
  parent.assignParent(target);
  // An empty parent, meaning a target with no directory part, is not created.
  if (!parent.getText().empty() && !FileSystem::isDirectory(parent)) FileSystem::createPath(parent);
  setStatus(StringConverter::format(translate(u"Installing...\n%1"), target.getText()));
  // Lets the label repaint before the extraction, which blocks the event loop.
  QCoreApplication::processEvents();

  // Each entry has its own password, derived from the CRC the archive records for it, so the
  // password must be set before every extraction.
  archive.setPassword(payloadEntryPassword(archive.getCrc(entry)));
  const WindowsPath partial = partialFile(target);
  extractEntry(archive, entry, partial);
  try {
    // A read-only target is made writable so that the replacement can overwrite it.
    if (FileSystem::exists(target)) setReadOnly(target, false);
    FileSystem::replaceFile(partial, target);
  } catch (...) {
    removeQuietly(partial);
    throw;
  }
  // Only an exact match with InstallFile::readOnly makes the target read-only; any other attribute
  // value leaves it writable.
  if (file.getAttributes() == InstallFile::readOnly) setReadOnly(target, true);
}

void InstallationPage::installFiles() {
  if (directories_ == nullptr) zor::raise(MSG_NoInstallDirectory, FNC_installFiles, CLS_InstallationPage, kFile, 146);
  SmartPointer<util::ZipArchive> archive(
      new util::ZipArchive(executable_, util::archiveflag::readOnly, util::ZipPassword(), false));
  // The first file of the script for each source. A file that no entry holds would be missing
  // without a word: nothing is installed then.
  std::map<WString, SmartPointer<InstallFile>, SamePath> files;
  for (std::uint32_t i = 0; i < script_->countFiles(); ++i) {
    SmartPointer<InstallFile> file = script_->getFile(i);
    const WindowsPath& source = file->getSource();
    files.emplace(source.getText(), file);
    if (!archive->exists(source)) {
      zor::raise(MSG_PayloadFileMissing, FNC_installFiles, CLS_InstallationPage, kFile, 157,
                 makeArguments(source.getText()));
    }
  }
  // Recursive listing from the archive root. Files are installed in the archive's order, not in
  // the script's order.
  for (os::DirectoryIterator entries = archive->list(WindowsPath(), true), end; entries != end; entries.next()) {
    if (entries.isDirectory()) continue;
    const WindowsPath entry = entries.getPath();
    auto found = files.find(entry.getText());
    // Entries that the script does not list stay in the archive.
    if (found == files.end()) continue;
    const SmartPointer<InstallFile>& file = found->second;

    const WindowsPath target = directories_->resolve(WindowsPath(file->getDestination(), u"\\"), false);
    try {
      installFile(*archive, entry, *file, target);
    } catch (const Exception& failure) {
      // Adds the entry and the target to the failure, so the message names the file that was not
      // installed.
      raiseWithContext(failure, MSG_FileNotInstalled, FNC_installFiles, CLS_InstallationPage, kFile, 172,
                       makeArguments(entry.getText(), target.getText()));
    }
  }
  archive->close();
  // Reached only after the archive has been closed and every listed entry has been handled.
  setStatus(translate(u"All files have been copied."));
}

void InstallationPage::showError(const LogItemBase& failure, const WString& text) {
  // Only the data is kept here; the box is shown when the user presses Information.
  errorInformation_ = ui::qt::base::LogMessageBox::createMessageBoxData(u"Information", failure, 1, 0, 1);
  setStatus(translate(text));
  information_->show();
}

void InstallationPage::onShowInformation() {
  // There is nothing to show until showError has stored data.
  if (!errorInformation_.isValid()) return;
  ui::qt::base::LogMessageBox::exec(nullptr, errorInformation_, true, nullptr);
}

FinalPage::FinalPage(SmartPointer<InstallScript> script, QWidget* parent, const char* name)
    : Qt3Frame(parent, name), script_(std::move(script)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  auto* label = new ui::qt::Label(translate(u"Installation completed"), this);
  label->setObjectName(QStringLiteral("completed"));
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  layout->addWidget(label);
}

}  // namespace zor::app::install
