// The wizard page on which the user chooses where the script's shortcuts are made, and the step that
// makes them.
#pragma once

#include "zor/app/installer/records.h"
#include "zor/app/install/installscript.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/os/windowspath.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt {
class CheckBox;
class Label;
}  // namespace zor::ui::qt

namespace zor::app::installer {

// One check box per kind of place that some link names: the program group and the desktop checked,
// the start menu not. Without the shell's link object the page says "Shortcuts cannot be created."
// and shows no box.
class LinkPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  LinkPage(base::SmartPointer<InstallScript> script, QWidget* parent = nullptr, const char* name = nullptr);

  // The base of the links' relative paths; called each time the directory page is left forwards.
  void setInstallDirectory(const os::WindowsPath& directory);

  // Null when the box is not shown.
  ui::qt::CheckBox* programsBox() const { return programs_; }
  ui::qt::CheckBox* desktopBox() const { return desktop_; }
  ui::qt::CheckBox* startMenuBox() const { return startMenu_; }
  ui::qt::Label& messageLabel() const { return *message_; }

 public slots:
  // For every link, in script order: one shortcut "<name>.lnk" per chosen kind of place that the
  // link names, in the folder of its first destination of that kind (created when missing; an
  // existing shortcut of that name is replaced). Does nothing without the shell's link object.
  // A standard folder that a shortcut to be written needs and this computer lacks fails the step
  // before any shortcut is written; a link with no chosen place needs none. Any other failure ends
  // the step; shortcuts made before it stay.
  void createLinks();

 private:
  base::SmartPointer<InstallScript> script_;
  ui::qt::CheckBox* programs_ = nullptr;
  ui::qt::CheckBox* desktop_ = nullptr;
  ui::qt::CheckBox* startMenu_ = nullptr;
  ui::qt::Label* message_;
  os::WindowsPath installDirectory_;
};

}  // namespace zor::app::installer
