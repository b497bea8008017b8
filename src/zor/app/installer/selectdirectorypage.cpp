/*
 * Builds the installer page where the directory to install into is chosen: a label, a text field
 * and a browse button. The field starts with the script's directory resolved against a default
 * made of the program-files folder and the module's translated long name. Browse puts the picked
 * folder in the field and leaves the field unchanged when the pick is empty. getDirectory reads
 * the field with blanks trimmed from both ends, and checkDirectory turns that value into an error
 * text, which is empty when the path is given and fully qualified.
 */
#include "zor/app/installer/selectdirectorypage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "zor/app/install/windowsdirectoriestemplate.h"
#include "zor/os/filesystem.h"
#include "zor/softwaremodule.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/dialogs/filedialog.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/widgets/pushbutton.h"

namespace zor::app::installer {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Removes spaces, tabs and line breaks from both ends; for an all-blank text such as " \t" the
// first loop stops at begin == end, so the result is empty.
WString trimmed(const WString& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// "X:\..." or "\\server\...": a path that names its place whatever the current directory is.
bool isFullyQualified(const WString& text) {
  // A letter, a colon and a separator: "C:\x" passes, but "C:x", which is relative to the drive's
  // current directory, fails.
  if (text.size() >= 3 && ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z')) &&
      text[1] == u':' && isSeparator(text[2])) {
    return true;
  }
  // Two separators followed by something else, as in "\\server\share"; "\\\x" fails on its third
  // character.
  return text.size() >= 3 && isSeparator(text[0]) && isSeparator(text[1]) && !isSeparator(text[2]);
}

}  // namespace

SelectDirectoryPage::SelectDirectoryPage(std::uint16_t moduleId, const os::WindowsPath& scriptDirectory,
                                         QWidget* parent, const char* name)
    : Qt3Frame(parent, name),
      moduleId_(moduleId),
      edit_(new ui::qt::LineEdit(this, "directory")),
      browse_(new ui::qt::PushButton(translate(u"Browse..."), this, "browse")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(new ui::qt::Label(translate(u"Installation directory:"), this));
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  row->addWidget(edit_);
  row->addWidget(browse_);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(browse_, &QPushButton::clicked, this, &SelectDirectoryPage::browse);
  // The proposal is worked out once, when the page is built; after that the field holds whatever
  // the user types.
  edit_->setText(ui::qt::fromWString(proposedDirectory(moduleId_, scriptDirectory).getText()));
}

namespace {

// The program-files folder, or "c:\Program Files" when the shell gives none.
os::WindowsPath programFilesDirectory() {
  os::WindowsPath programFiles = os::FileSystem::getProgramFilesDirectory();
  if (programFiles.getText().empty()) programFiles = os::WindowsPath(u"c:\\Program Files");
  return programFiles;
}

}  // namespace

os::WindowsPath SelectDirectoryPage::defaultProgramDirectory(std::uint16_t moduleId) {
  return programFilesDirectory() / translate(SoftwareModuleTable::longName(static_cast<std::int16_t>(moduleId)));
}

os::WindowsPath SelectDirectoryPage::proposedDirectory(std::uint16_t moduleId, const os::WindowsPath& scriptDirectory) {
  // The default directory is what the template resolves against, so a missing program-files folder
  // still gives a full path.
  WindowsDirectoriesTemplate directories(defaultProgramDirectory(moduleId));
  // The page never offers a placeholder: without the shell's folder the script's program-files
  // placeholder stands for the same fallback as the default directory.
  directories.supplyMissingFolder(u"$${PROGRAM_FILES}", programFilesDirectory());
  return directories.resolve(scriptDirectory, true);
}

os::WindowsPath SelectDirectoryPage::getDirectory() const {
  return os::WindowsPath(trimmed(ui::qt::toWString(edit_->text())), u"\\");
}

WString SelectDirectoryPage::checkDirectory() const {
  const WString text = getDirectory().getText();
  // The empty case is checked first so that the message asks for a path instead of quoting an
  // empty one.
  if (text.empty()) return translate(u"Please enter the installation directory.");
  if (!isFullyQualified(text)) {
    return StringConverter::format(
        translate(u"The installation directory \"%1\" is not a full path. Please enter a path that begins with a "
                  u"drive, such as C:\\Program Files."),
        text);
  }
  return {};
}

void SelectDirectoryPage::browse() {
  os::WindowsPath chosen =
      ui::qt::getExistingDirectory(getDirectory(), this, translate(u"Select installation directory"));
  // An empty choice leaves the text already in the field as it was.
  if (!chosen.getText().empty()) edit_->setText(ui::qt::fromWString(chosen.getText()));
}

}  // namespace zor::app::installer
