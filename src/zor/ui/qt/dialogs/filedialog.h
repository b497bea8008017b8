// File dialogs over Qt's: framework paths and file filters in, framework paths out, the filter's
// extension applied, a question before a file is replaced, and a rescue file name when the save
// dialog fails. The dialogs run on the host's file system: paths are mapped here between their
// Windows form and the host form that the dialogs show. A cancelled dialog gives an empty path.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "zor/base/parameter/filefilter.h"
#include "zor/os/windowspath.h"
#include "zor/types.h"

class QWidget;

namespace zor::ui::qt {

os::WindowsPath getOpenFileName(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                                std::uint32_t filterIndex, QWidget* parent, const WString& caption);

// Shows directories only.
os::WindowsPath getExistingDirectory(const os::WindowsPath& start, QWidget* parent, const WString& caption);

// Qt's save dialog: (parent, caption, start, filters, selected filter in and out) -> the chosen host path.
using SaveFileDialog =
    std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filters,
                          QString* selectedFilter)>;

// The chosen file, with the extension of the chosen filter (never ".*"). An existing file is
// replaced only after the user agrees, unless `overwriteWithoutQuestion`; No opens the dialog again
// at the chosen file, Cancel gives an empty path. When the dialog fails with an exception (other
// than a fatal error) the user is told and the path of a free rescue file is returned instead, and
// a log item is written.
os::WindowsPath saveAsDialog(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                             std::uint32_t filterIndex, QWidget* parent, const WString& caption,
                             bool overwriteWithoutQuestion);
// The same with the dialog given.
os::WindowsPath saveAsDialog(const os::WindowsPath& start, const zor::base::FileFilter& filter,
                             std::uint32_t filterIndex, QWidget* parent, const WString& caption,
                             bool overwriteWithoutQuestion, const SaveFileDialog& dialog);

// The first free "rescue" + ten-digit number file name in the folder of `start` (with `extension`
// when it is not empty, else with that of `start`), told to the user with a warning.
os::WindowsPath getRescueFileName(const os::WindowsPath& start, QWidget* parent, const WString& caption,
                                  const WString& extension);
// The search alone: the numbers 1 to `limit` are tried; when all are taken it raises "No free
// rescue file name is left in ...".
os::WindowsPath findRescueFileName(const os::WindowsPath& start, const WString& extension, std::uint32_t limit);
inline constexpr std::uint32_t rescueFileNameLimit = 100000;

// A path as the dialogs take it: the host path, with "/"; empty for a path that names no host place.
QString toDialogPath(const os::WindowsPath& path);
// A path a dialog gave back: on drive C when it lies in the folder of drive C, else on Z:.
os::WindowsPath fromDialogPath(const QString& path);

}  // namespace zor::ui::qt
