// Helpers of the widget tests: the application object that every test shares, the driving of
// modal dialogs, and the folder of the saved screenshots.
#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;

namespace zor {
class Permission;
}

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zor::ui::qt::test {

// Long messages for the message boxes: the zero-width space that marks a break opportunity, a message
// as the installer words a link on the way to its data directory (two long paths without blanks in
// one line), `part` repeated to `length` characters, a message on a path whose last name is 300
// letters and then `count` times `filler`, and the installer's warning on a directory that is not a
// full path.
inline constexpr QChar breakOpportunity(0x200B);
extern const QString twoPathsMessage;
QString repeated(const QString& part, int length);
QString longNameMessage(QChar filler, int count);
QString notAFullPathMessage(const QString& path);

// The text a box shows for `message`, without the break opportunities it was given: each zero-width
// space that the message has not there, and the word joiner after one where the message has none (the
// break inside a character).
QString withoutBreakOpportunities(const QString& shown, const QString& message);

// Expects the box to lie within the available geometry of its screen, and within a screen 1,024
// pixels wide, together with its visible buttons, and its label to show the whole message: the label
// is as large as its text needs and lies within the box, or within a scroll area in the box whose
// vertical scroll bar reaches all of it.
void expectFitsAndShowsAll(const QWidget& box, const QLabel& label, const QString& message);

// Expects a box with the long name message of `count` zero-width characters (word joiners, then
// left-to-right marks) to show in less than three times what the same message of letters takes,
// plus a time bound; a slight overrun, of a busy machine, is measured once more. `makeBox` makes a
// box of a message, `expectShownWhole` checks that a box lies within its screen and shows all of its
// message, `shownText` is the text of a box's label. No screen holds the message of letters: its box
// is only as wide as the screen, and holds it all.
void expectZeroWidthRunsShowAsFastAsLetters(int count, const std::function<std::unique_ptr<QWidget>(const QString&)>& makeBox,
                                            const std::function<void(const QWidget&, const QString&)>& expectShownWhole,
                                            const std::function<QString(const QWidget&)>& shownText);

// Runs `action` with the active modal widget as soon as one (of the class named, when one is) is
// shown; it runs from the event loop, so the caller may start the modal dialog right after this
// call. A test failure when none appears.
void whenModal(std::function<void(QWidget&)> action, const char* className = nullptr);

// Runs `action` with the open popup menu as soon as one is shown (from the event loop, as
// whenModal). A test failure when none appears.
void whenPopup(std::function<void(QMenu&)> action);

// Chooses the entry of an open menu with the mouse, as a user does.
void chooseEntry(QMenu& menu, QAction* entry);

// The button of the widget whose object name or text is `nameOrText`; null when there is none.
QWidget* findButton(QWidget& widget, const QString& nameOrText);

// Clicks the button of the next modal dialog that is named or labelled `nameOrText`.
void clickWhenModal(const QString& nameOrText);

// Answers the next file dialog with the host path (an empty one cancels it), noting first the folder,
// the filter and the caption it shows when asked to.
void chooseInFileDialog(const QString& hostPath, QString* shownDirectory = nullptr, QString* shownFilter = nullptr,
                        QString* shownCaption = nullptr);

// Grants one permission while it lives: the application's permission set holds only it, and none is
// left afterwards.
class GrantedPermission {
 public:
  explicit GrantedPermission(const Permission& permission);
  GrantedPermission(const GrantedPermission&) = delete;
  GrantedPermission& operator=(const GrantedPermission&) = delete;
  ~GrantedPermission();
};

// Records the nine availability signals of an edit widget as "name=0" and "name=1" texts, in the
// order they come.
template <class Edit>
class AvailabilityLog {
 public:
  explicit AvailabilityLog(Edit& edit) {
    record(edit, &Edit::undoAvailable, "undo");
    record(edit, &Edit::redoAvailable, "redo");
    record(edit, &Edit::cutAvailable, "cut");
    record(edit, &Edit::copyAvailable, "copy");
    record(edit, &Edit::deleteAvailable, "delete");
    record(edit, &Edit::selectAllAvailable, "selectAll");
    record(edit, &Edit::pasteDefaultAvailable, "paste");
    record(edit, &Edit::pasteAsValueAvailable, "pasteAsValue");
    record(edit, &Edit::pasteAsReferenceAvailable, "pasteAsReference");
  }
  std::vector<std::string> take() { return std::exchange(entries_, {}); }

 private:
  template <class Owner>
  void record(Edit& edit, void (Owner::*signal)(bool), std::string name) {
    QObject::connect(&edit, signal, [this, name](bool available) {
      entries_.push_back(name + "=" + (available ? "1" : "0"));
    });
  }
  std::vector<std::string> entries_;
};

// Saves a picture of the widget as <build folder>/<fileName> and returns its path.
std::string saveScreenshot(QWidget& widget, const std::string& fileName);

}  // namespace zor::ui::qt::test
