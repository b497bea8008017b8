#include "zor/app/installer/installationpage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "zor/app/installer/records.h"
#include "zor/app/install/secrets.h"
#include "zor/app/install/windowsdirectoriestemplate.h"
#include "zor/base/io/filestream.h"
#include "zor/base/memory/mutex.h"
#include "zor/exception.h"
#include "zor/os/filebase.h"
#include "zor/os/filesystem.h"
#include "zor/os/win32/accessrights.h"
#include "zor/os/win32/hostcalls.h"
#include "zor/os/win32/windowsfileproperties.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/util/archive.h"
#include "zor/util/positionedfilestream.h"
#include "zor/util/zipextractor.h"
#include "zor/util/zipfile.h"

namespace zor::app::installer {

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

// The order of Windows paths: their texts without regard to case.
struct SamePath {
  bool operator()(const WString& a, const WString& b) const { return StringConverter::compare(a, b, false) < 0; }
};

// One payload file of the installation: the entry, its password, the script's file and the target.
struct Placement {
  WindowsPath path;
  const util::ZipEntry* entry;
  util::ZipPassword password;
  SmartPointer<InstallFile> file;
  WindowsPath target;
};

// Workers write each file beside its target; on the installing thread, in the order of the list,
// a checked file takes its target's place. The first failure stops the extraction and is kept;
// after it no file is moved, and no partial file stays behind, also when the extraction ends
// through a foreign exception.
class PayloadTarget : public util::ZipExtractor::Target {
 public:
  // `progress` hears of the file finished or waited for (null after a failure), on the installing
  // thread.
  PayloadTarget(const Placement* placements, std::function<void(const WindowsPath*)> progress)
      : placements_(placements), progress_(std::move(progress)) {}

  ~PayloadTarget() override {
    for (std::uint32_t index : open_) removeQuietly(partialFile(placements_[index].target));
  }

  SmartPointer<base::StreamBase> open(std::uint32_t index, const util::ZipEntry&) override {
    const WindowsPath& target = placements_[index].target;
    {
      // Files of one folder are opened side by side: the folder is made once.
      base::MutexLocker locker(mutex_);
      WindowsPath parent;
      parent.assignParent(target);
      if (!parent.getText().empty() && !FileSystem::isDirectory(parent)) FileSystem::createPath(parent);
      open_.insert(index);
    }
    const WindowsPath partial = partialFile(target);
    if (FileSystem::exists(partial)) {
      setReadOnly(partial, false);
      FileSystem::deleteFile(partial);
    }
    SmartPointer<base::FileStream> stream(new base::FileStream);
    stream->open(partial, os::FileBase::modeTruncate);
    return stream;
  }

  bool finished(std::uint32_t index, const util::ZipEntry&, const Exception* failure) override {
    const Placement& placement = placements_[index];
    if (failure == nullptr && failed_ == nullptr) {
      bool placed = false;
      try {
        place(placement);
        placed = true;
      } catch (const Exception& exception) {
        fail(index, exception);
      }
      if (placed) {
        forget(index);
        reported_ = index + 1;
        progress_(&placement.target);
        return true;
      }
    } else if (failure != nullptr && failed_ == nullptr) {
      fail(index, *failure);
    }
    // A failed file, or one that finished after the first failure.
    removeQuietly(partialFile(placement.target));
    forget(index);
    return false;
  }

  void waiting() override { progress_(failed_ == nullptr ? &placements_[reported_].target : nullptr); }

  // The first failure and the index of its file; null when every file was placed.
  const Exception* getFailure() const { return failed_.get(); }
  std::uint32_t getFailedIndex() const { return failedIndex_; }

 private:
  // The checked file in the target's place, read-only when the script says so.
  static void place(const Placement& placement) {
    const WindowsPath partial = partialFile(placement.target);
    try {
      if (FileSystem::exists(placement.target)) setReadOnly(placement.target, false);
      FileSystem::replaceFile(partial, placement.target);
    } catch (...) {
      removeQuietly(partial);
      throw;
    }
    if (placement.file->getAttributes() == InstallFile::readOnly) setReadOnly(placement.target, true);
  }

  void fail(std::uint32_t index, const Exception& failure) {
    failed_ = std::make_unique<Exception>(failure);
    failedIndex_ = index;
  }

  void forget(std::uint32_t index) {
    base::MutexLocker locker(mutex_);
    open_.erase(index);
  }

  const Placement* placements_;
  std::function<void(const WindowsPath*)> progress_;
  base::Mutex mutex_;
  std::set<std::uint32_t> open_;  // files whose partial file may exist
  std::uint32_t reported_ = 0;    // the next file to report
  std::unique_ptr<Exception> failed_;
  std::uint32_t failedIndex_ = 0;
};

// Any local user may put a symbolic link where the common data directory, or a missing folder
// above it, is to be: the folders made and the grant to all users would go wherever it leads. Every
// level below the drive, the directory included, must be no link.
void refuseLinksOnTheWay(const WindowsPath& directory) {
  std::vector<WindowsPath> levels;
  for (WindowsPath level = directory, parent; !level.getText().empty(); level = parent) {
    parent.assignParent(level);
    if (parent.getText().empty()) break;
    levels.push_back(level);
  }
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    if (os::detail::isSymbolicLink(*level)) {
      zor::raise(MSG_CommonDataDirectoryThroughLink, FNC_configureCommonDataDirectory, CLS_InstallationPage, kFile,
                 124, makeArguments(untranslatedMark() + directory.getText(), untranslatedMark() + level->getText()));
    }
  }
}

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
  information_->hide();
  connect(information_, &QPushButton::clicked, this, &InstallationPage::onShowInformation);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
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

void InstallationPage::setInstallDirectory(const WindowsPath& directory) { installDirectory_ = directory; }

void InstallationPage::hideInformation() { information_->hide(); }

void InstallationPage::setStatus(const WString& text) { status_->setText(ui::qt::fromWString(text)); }

void InstallationPage::configureCommonDataDirectory() {
  WindowsPath directory = util::getCompanyDataDirectory(static_cast<std::int16_t>(moduleId_));
  if (FileSystem::getCommonAppDataDirectory().getText().empty()) {
    zor::raise(MSG_NoCommonDataFolder, FNC_configureCommonDataDirectory, CLS_InstallationPage, kFile, 118);
  }
  refuseLinksOnTheWay(directory);
  if (!FileSystem::isDirectory(directory)) FileSystem::createPath(directory);
  // The grant itself never follows a link put in the directory's place meanwhile.
  os::AccessRights::grantFullPermissionOnContentsToAllUsers(directory);
}

void InstallationPage::installFiles() {
  if (!installDirectory_) zor::raise(MSG_NoInstallDirectory, FNC_installFiles, CLS_InstallationPage, kFile, 146);
  // The standard folders as they are now: one mended since the directory page was left is found.
  const WindowsDirectoriesTemplate directories(*installDirectory_);
  std::vector<Placement> placements;
  SmartPointer<util::Zipfile> zip;
  {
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
    // The archive once more, read at positions by the workers.
    SmartPointer<util::PositionedFileStream> stream(new util::PositionedFileStream);
    stream->open(executable_);
    zip = SmartPointer<util::Zipfile>(new util::Zipfile(stream, false));
    zip->getDirectory().readAll();
    for (os::DirectoryIterator entries = archive->list(WindowsPath(), true), end; entries != end; entries.next()) {
      if (entries.isDirectory()) continue;
      const WindowsPath path = entries.getPath();
      auto found = files.find(path.getText());
      if (found == files.end()) continue;
      const util::ZipEntry* entry = zip->findEntry(path);
      if (entry == nullptr) {
        zor::raise(MSG_PayloadFileMissing, FNC_installFiles, CLS_InstallationPage, kFile, 157,
                   makeArguments(path.getText()));
      }
      // A folder that this machine lacks fails the step before any file is written.
      const WString& destination = found->second->getDestination();
      directories.requireFolders(destination);
      placements.push_back({path, entry, payloadEntryPassword(entry->crc), found->second,
                            directories.resolve(WindowsPath(destination, u"\\"), false)});
    }
    archive->close();
  }

  // The status names the file last finished, shown at most every kRepaintInterval; events are
  // served as often.
  constexpr qint64 kRepaintInterval = 50;
  QElapsedTimer shown;
  auto progress = [&](const WindowsPath* target) {
    if (shown.isValid() && shown.elapsed() < kRepaintInterval) return;
    if (target != nullptr) setStatus(StringConverter::format(translate(u"Installing...\n%1"), target->getText()));
    QCoreApplication::processEvents();
    shown.start();
  };
  if (!placements.empty()) progress(&placements.front().target);

  // Runs of files with distinct targets: a later file of the same target replaces the earlier one
  // only once that is in place.
  for (std::size_t first = 0; first < placements.size();) {
    std::set<WString, SamePath> targets;
    std::size_t last = first;
    while (last < placements.size() && targets.insert(placements[last].target.getText()).second) ++last;
    std::vector<const util::ZipEntry*> entries;
    for (std::size_t i = first; i < last; ++i) entries.push_back(placements[i].entry);
    const Placement* run = placements.data() + first;
    util::ZipExtractor extractor(
        zip, [run](std::uint32_t index, const util::ZipEntry&) { return run[index].password; });
    PayloadTarget target(run, progress);
    extractor.extract(entries, target);
    if (const Exception* failure = target.getFailure()) {
      const Placement& failed = run[target.getFailedIndex()];
      raiseWithContext(*failure, MSG_FileNotInstalled, FNC_installFiles, CLS_InstallationPage, kFile, 172,
                       makeArguments(failed.path.getText(), failed.target.getText()));
    }
    first = last;
  }
  setStatus(translate(u"All files have been copied."));
}

void InstallationPage::showError(const LogItemBase& failure, const WString& text) {
  errorInformation_ = ui::qt::base::LogMessageBox::createMessageBoxData(u"Information", failure, 1, 0, 1);
  setStatus(translate(text));
  information_->show();
}

void InstallationPage::onShowInformation() {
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

}  // namespace zor::app::installer
