/*
 * Wraps Qt's file dialogs so that callers deal only in Windows-form paths: toDialogPath maps a
 * path to the host form the dialogs show, and fromDialogPath maps the answer back. The save dialog
 * runs in runSaveDialog, which applies the selected filter's extension and asks before replacing a
 * file, reopening on No. saveAsDialog turns any exception from that loop into a rescue file name.
 * findRescueFileName finds that name in the folder of the last chosen path, and the name is shown
 * in a warning and written to the log.
 */
#include "zor/ui/qt/dialogs/filedialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include <exception>
#include <string>

#include "host/drives.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/os/filesystem.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/dialogs/messagebox.h"
#include "zor/ui/qt/records.h"

namespace zor::ui::qt {

namespace {

const char* const kSource = "ui/qt/filedialog";

QString qtSaveFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filters,
                         QString* selectedFilter) {
  // Qt's own overwrite question is turned off because runSaveDialog asks its own, after the
  // extension has been applied.
  return QFileDialog::getSaveFileName(parent, caption, start, filters, selectedFilter,
                                      QFileDialog::DontConfirmOverwrite);
}

// The extension of the first entry whose text is the selected filter; empty when none is.
WString extensionOfFilter(const zor::base::FileFilter& filter, const QString& selected) {
  // A linear search, so when two entries have the same text the first one wins.
  for (std::size_t i = 0; i < filter.size(); ++i) {
    if (toQString(filter.getFilterText(i)) == selected) return filter.getDefaultExtension(i);
  }
  return {};
}

bool sameText(const WString& a, const WString& b) { return StringConverter::compare(a, b, false) == 0; }

os::WindowsPath withExtension(const os::WindowsPath& path, const WString& extension) {
  os::WindowsPath changed(path);
  AutoPointer<os::PathParts> parts = changed.getParts();
  parts->extension = extension;
  changed.setParts(*parts);
  return changed;
}

WString rescueName(std::uint32_t number) {
  WString digits = StringConverter::toWString(number);
  // Pads to ten digits, so 42 gives rescue0000000042; a 32-bit number never has more than ten
  // digits, so no number is cut.
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), u'0');
  return u"rescue" + digits;
}

// The dialog loop of the save dialog; `current` holds the last path chosen.
os::WindowsPath runSaveDialog(os::WindowsPath& current, const zor::base::FileFilter& filter,
                              std::uint32_t filterIndex, QWidget* parent, const WString& caption,
                              bool overwriteWithoutQuestion, const SaveFileDialog& dialog) {
  // Passed in and out of each dialog call, so a reopened dialog shows the filter the user last
  // picked.
  QString selectedFilter = toQString(filter.getFilterText(filterIndex));
  int answer = QMessageBox::Cancel;
  do {
    os::WindowsPath chosen = fromDialogPath(dialog(parent, fromWString(caption), toDialogPath(current),
                                                   toQString(filter.getFilterString()), &selectedFilter));
    answer = QMessageBox::Cancel;
    if (!chosen.getText().empty()) {
      const WString extension = extensionOfFilter(filter, selectedFilter);
      // A filter without extension leaves the typed one.
      if (!extension.empty() && extension != u".*" && !sameText(extension, chosen.getParts()->extension)) {
        // Example: a filter extension of .log and a typed report.txt give report.log, while a name
        // whose extension already compares equal is left as typed.
        chosen = withExtension(chosen, extension);
      }
      answer = QMessageBox::Yes;
      // The existence check runs on the path after the extension change, so the question names the
      // file that would really be written.
      if (!overwriteWithoutQuestion && os::FileSystem::isFile(chosen)) {
        answer = questionWithCancel(
            StringConverter::format(translate(u"File '%1' already exists.\nReplace existing file?"), chosen.getText()),
            parent, u"");
        // An answer of 0 is treated like Cancel; both clear the path, which ends the loop with an
        // empty result.
        if (answer == QMessageBox::Cancel || answer == 0) chosen = os::WindowsPath();
      }
    }
    // On No, current holds the chosen path and the dialog reopens there; it also lets the handlers
    // in saveAsDialog place the rescue file in the folder of the last choice.
    current = chosen;
  } while (answer == QMessageBox::No);
  return current;
}

os::WindowsPath rescue(const os::WindowsPath& current, const zor::base::FileFilter& filter, std::uint32_t filterIndex,
                       QWidget* parent, const WString& caption) {
  WString extension = filter.getDefaultExtension(filterIndex);
  // .* is dropped so that the rescue name keeps the extension of current.
  if (extension == u".*") extension.clear();
  return getRescueFileName(current, parent, caption, extension);
}

}  // namespace

QString toDialogPath(const os::WindowsPath& path) {
  // An empty path, a path mapPath cannot map, or an Exception each give an empty QString, and the
  // dialog then opens at Qt's default place.
  if (path.getText().empty()) return QString();
  try {
    std::string hostPath;
    if (!host::mapPath(StringConverter::toString(path.getText()), hostPath)) return QString();
    return QString::fromStdString(hostPath);
  } catch (const Exception&) {
    return QString();  // a text that has no host form
  }
}

os::WindowsPath fromDialogPath(const QString& path) {
  if (path.isEmpty()) return os::WindowsPath();
  const std::string hostPath = path.toStdString();
  std::string driveC = host::driveCRoot();
  while (driveC.size() > 1 && driveC.back() == '/') driveC.pop_back();
  if (!driveC.empty() && (hostPath == driveC || hostPath.rfind(driveC + "/", 0) == 0)) {
    // Example: root /r/c and /r/c/a/b.txt give rest a/b.txt and C:\a/b.txt; /r/c itself gives an
    // empty rest and C:\, and /r/cx does not match at all.
    const std::string rest = hostPath.substr(std::min(hostPath.size(), driveC.size() + 1));
    return os::WindowsPath(u"C:\\" + StringConverter::toWString(rest), u"/");
  }
  return os::WindowsPath(StringConverter::toWString(host::toWindowsPath(hostPath)));
}

os::WindowsPath getOpenFileName(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                                std::uint32_t filterIndex, QWidget* parent, const WString& caption) {
  // Starts at the filter of filterIndex; the filter the user picks is not read back.
  QString selectedFilter = toQString(filter.getFilterText(filterIndex));
  return fromDialogPath(QFileDialog::getOpenFileName(parent, fromWString(caption), toDialogPath(start),
                                                     toQString(filter.getFilterString()), &selectedFilter));
}

os::WindowsPath getExistingDirectory(const os::WindowsPath& start, QWidget* parent, const WString& caption) {
  return fromDialogPath(
      QFileDialog::getExistingDirectory(parent, fromWString(caption), toDialogPath(start), QFileDialog::ShowDirsOnly));
}

os::WindowsPath saveAsDialog(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                             std::uint32_t filterIndex, QWidget* parent, const WString& caption,
                             bool overwriteWithoutQuestion) {
  return saveAsDialog(start, filter, filterIndex, parent, caption, overwriteWithoutQuestion, &qtSaveFileDialog);
}

os::WindowsPath saveAsDialog(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                             std::uint32_t filterIndex, QWidget* parent, const WString& caption,
                             bool overwriteWithoutQuestion, const SaveFileDialog& dialog) {
  // current is passed by reference so the handlers below see the last path chosen before the
  // failure, not just start.
  os::WindowsPath current = start;
  try {
    return runSaveDialog(current, filter, filterIndex, parent, caption, overwriteWithoutQuestion, dialog);
  } catch (const Exception& exception) {
    // The rescue name is found before logging so that its path goes into the log item; if no
    // rescue name is free, the raise from findRescueFileName leaves this handler.
    os::WindowsPath path = rescue(current, filter, filterIndex, parent, caption);
    Log::writeItemWithContext(exception, MSG_ErrorInSaveDialog, FNC_saveAsDialog, CLS_FileDialog, company::Torvel,
                              logtype::Error, makeArguments(untranslatedMark() + path.getText()), nullptr, kSource, 155,
                              {});
    return path;
  } catch (const std::exception&) {
    // Other standard exceptions get the same rescue, with a log item that carries no exception
    // context.
    os::WindowsPath path = rescue(current, filter, filterIndex, parent, caption);
    Log::writeItem(MSG_UnknownErrorInSaveDialog, FNC_saveAsDialog, CLS_FileDialog, company::Torvel, logtype::Error,
                   makeArguments(untranslatedMark() + path.getText()), nullptr, kSource, 164, {});
    return path;
  }
}

os::WindowsPath findRescueFileName(const os::WindowsPath& start, const WString& extension, std::uint32_t limit) {
  os::WindowsPath path = start;
  AutoPointer<os::PathParts> parts = path.getParts();
  // The start's own extension stays when extension is empty or already compares equal to it.
  if (!extension.empty() && !sameText(extension, parts->extension)) parts->extension = extension;
  // Numbers are tried from 1, each as the full name in the start's folder, and the first with no
  // file there is returned; a limit of 0 goes straight to the raise.
  for (std::uint32_t number = 1; number <= limit; ++number) {
    parts->name = rescueName(number);
    path.setParts(*parts);
    if (!os::FileSystem::isFile(path)) return path;
  }
  // The folder named in the error is the parent of the last path tried.
  os::WindowsPath folder;
  folder.assignParent(path);
  raise(MSG_NoFreeRescueFileName, FNC_getRescueFileName, CLS_FileDialog, kSource, 201,
        makeArguments(untranslatedMark() + folder.getText()));
}

os::WindowsPath getRescueFileName(const os::WindowsPath& start, QWidget* parent, const WString& caption,
                                  const WString& extension) {
  os::WindowsPath path = findRescueFileName(start, extension, rescueFileNameLimit);
  // The warning is modal, so the path is returned only after the user closes it.
  warning(StringConverter::format(translate(u"Error in save dialog. The file will be saved as '%1'."), path.getText()),
          QMessageBox::Ok, 0, 0, parent, caption);
  return path;
}

}  // namespace zor::ui::qt
