// The wizard page on which the user chooses the installation directory.
#pragma once

#include <cstdint>

#include "zor/app/installer/records.h"
#include "zor/os/windowspath.h"
#include "zor/types.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt {
class LineEdit;
class PushButton;
}  // namespace zor::ui::qt

namespace zor::app::installer {

// A line edit with the directory, proposed from the script, and "Browse..." to pick one.
class SelectDirectoryPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  SelectDirectoryPage(std::uint16_t moduleId, const os::WindowsPath& scriptDirectory, QWidget* parent = nullptr,
                      const char* name = nullptr);

  // The program-files folder ("c:\Program Files" when the shell has none) joined with the
  // translated long name of the module.
  static os::WindowsPath defaultProgramDirectory(std::uint16_t moduleId);
  // The script's directory template resolved below the default program directory (an empty one
  // gives that directory itself).
  static os::WindowsPath proposedDirectory(std::uint16_t moduleId, const os::WindowsPath& scriptDirectory);

  // The edit's text without the blanks around it, as a path.
  os::WindowsPath getDirectory() const;
  // Why the directory cannot be taken, as a text for the user: empty text, or a path that does not
  // begin with a drive ("C:\") or a network share ("\\server"); empty when it can be taken.
  WString checkDirectory() const;

  ui::qt::LineEdit& directoryEdit() const { return *edit_; }
  ui::qt::PushButton& browseButton() const { return *browse_; }

 public slots:
  // Lets the user pick a directory, starting at the current one; a cancelled dialog changes nothing.
  void browse();

 private:
  std::uint16_t moduleId_;
  ui::qt::LineEdit* edit_;
  ui::qt::PushButton* browse_;
};

}  // namespace zor::app::installer
