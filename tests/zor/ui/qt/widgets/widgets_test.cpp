/*
 * Tests the Qt widget wrappers by driving them directly and checking the Qt state they leave: the
 * frame's identity, palette colours and caption, the box layouts' three constructor forms, the
 * label's composed style sheet, its font switches and its click signal, the button constructors,
 * and which edit actions the line edit announces as available. Label clicks are built by a helper
 * that sends a press and a release straight to the widget. Line-edit announcements are read
 * through a test log attached to the edit. Each test builds fresh widgets, so no state carries
 * from one test to the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/kernel/clipboard.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/widgets/lineedit.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"
#include "zor/ui/qt/kernel/stylesheet.h"
#include "zor/ui/qt/uitest.h"

namespace zor::ui::qt {
namespace {

TEST(Qt3FrameTest, HasItsIdentityAndTheFrameworkName) {
  Qt3Frame frame(nullptr, "titleFrame");
  EXPECT_EQ(frame.getClassId(), 0xA0004u);
  EXPECT_EQ(frame.getClassName(), u"Qt3Frame");
  EXPECT_TRUE(frame.isKindOf(0xA0004));
  EXPECT_FALSE(frame.isKindOf(0xA0007));
  EXPECT_STREQ(frame.metaObject()->className(), "zor::ui::qt::Qt3Frame");
  EXPECT_EQ(frame.objectName(), QStringLiteral("titleFrame"));
  // The selector is the Qt class name with every "::" turned into "--", followed by "#" and the
  // object name, as the expected text shows.
  EXPECT_EQ(styleSelector(frame), u"zor--ui--qt--Qt3Frame#titleFrame");
}

TEST(Qt3FrameTest, SetsRoleColoursInEveryGroupAndTheCaption) {
  Qt3Frame frame;
  frame.setForegroundColor(QColor(1, 2, 3));
  frame.setBackgroundColor(QColor(4, 5, 6));
  // All three colour groups are checked, so a setter that wrote only the active group would fail
  // here.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    EXPECT_EQ(frame.palette().color(group, frame.foregroundRole()), QColor(1, 2, 3)) << group;
    EXPECT_EQ(frame.palette().color(group, frame.backgroundRole()), QColor(4, 5, 6)) << group;
  }
  frame.setCaption(u"Caption");
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Caption"));
  // setCaption maps onto Qt's window title.
  EXPECT_TRUE(frame.isReady());
}

// The framework's colours reach the frame through its QColor forms, which a derived frame may replace.
TEST(Qt3FrameTest, FrameworkColoursGoThroughTheQColorForms) {
  // Overriding the QColor setters hides the base class's other overloads of the same names, so the
  // using-declarations keep every overload callable on Recording.
  struct Recording : Qt3Frame {
    using Qt3Frame::setBackgroundColor;
    using Qt3Frame::setForegroundColor;
    void setForegroundColor(const QColor& colour) override {
      calls.push_back("foreground " + colour.name().toStdString());
      Qt3Frame::setForegroundColor(colour);
    }
    void setBackgroundColor(const QColor& colour) override {
      calls.push_back("background " + colour.name().toStdString());
      Qt3Frame::setBackgroundColor(colour);
    }
    std::vector<std::string> calls;
  } frame;
  // Calling through a Qt3Frame reference uses the zor::base::Color overloads, which must reach the
  // virtual QColor forms overridden above.
  Qt3Frame& base = frame;
  base.setForegroundColor(zor::base::Color(255, 128, 0));
  base.setBackgroundColor(zor::base::Color(0, 0, 16));
  // QColor::name gives lowercase "#rrggbb", so Color(255, 128, 0) is recorded as "#ff8000".
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"foreground #ff8000", "background #000010"}));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // The framework colour arrives opaque, with alpha 255, in every group.
    EXPECT_EQ(frame.palette().color(group, frame.foregroundRole()), QColor(255, 128, 0, 255)) << group;
    EXPECT_EQ(frame.palette().color(group, frame.backgroundRole()), QColor(0, 0, 16, 255)) << group;
  }
}

TEST(Qt3BoxLayoutTest, TheThreeConstructorFormsLayOutNestAndStandAlone) {
  QWidget widget;
  // The widget form installs the layout on the widget and applies the margin to all four sides, so
  // 7 becomes QMargins(7, 7, 7, 7).
  auto* outer = new Qt3VBoxLayout(&widget, 7, 3, "outer");
  EXPECT_EQ(widget.layout(), outer);
  EXPECT_EQ(outer->contentsMargins(), QMargins(7, 7, 7, 7));
  EXPECT_EQ(outer->spacing(), 3);
  EXPECT_EQ(outer->objectName(), QStringLiteral("outer"));
  EXPECT_EQ(outer->direction(), QBoxLayout::TopToBottom);
  EXPECT_STREQ(outer->metaObject()->className(), "zor::ui::qt::Qt3VBoxLayout");

  // The layout-parent form appends the row to outer as its first item, with zero margins and the
  // given spacing.
  auto* row = new Qt3HBoxLayout(outer, 5, "row");
  EXPECT_EQ(outer->count(), 1);
  EXPECT_EQ(outer->itemAt(0)->layout(), row);
  EXPECT_EQ(row->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(row->spacing(), 5);
  EXPECT_EQ(row->direction(), QBoxLayout::LeftToRight);
  EXPECT_STREQ(row->metaObject()->className(), "zor::ui::qt::Qt3HBoxLayout");

  // The parentless form has no parent until it is added, and adding it makes outer hold two items.
  auto* loose = new Qt3HBoxLayout(2, "loose");
  EXPECT_EQ(loose->parent(), nullptr);
  outer->addLayout(loose);
  EXPECT_EQ(outer->count(), 2);
  // A spacer's size hint is the width and height it was built with, here 10 by 20, as the third
  // item.
  outer->addItem(new Qt3SpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
  EXPECT_EQ(outer->itemAt(2)->sizeHint(), QSize(10, 20));
}

TEST(LabelTest, StyleIsTheExtraThenTheColourThenTheBackgroundPart) {
  Label label(u"text");
  EXPECT_EQ(label.text(), QStringLiteral("text"));
  // The style sheet is rebuilt from three parts in order: the text given to setStyleSheet, then
  // the colour, then the background, with colours written as uppercase "#RRGGBB".
  label.setColor(zor::base::Color(255, 0, 0));
  EXPECT_EQ(label.styleSheet(), QStringLiteral("color:#FF0000;"));
  // setStyleSheet replaces only the first part, so the colour set earlier stays after it.
  label.setStyleSheet(u"font: bold;");
  EXPECT_EQ(label.styleSheet(), QStringLiteral("font: bold;color:#FF0000;"));
  label.setBackgroundColor(zor::base::Color(0, 0, 255));
  EXPECT_EQ(label.styleSheet(), QStringLiteral("font: bold;color:#FF0000;background-color:#0000FF;"));
  // An empty text removes only that part, and the colour and background remain.
  label.setStyleSheet(u"");
  EXPECT_EQ(label.styleSheet(), QStringLiteral("color:#FF0000;background-color:#0000FF;"));
  EXPECT_STREQ(label.metaObject()->className(), "zor::ui::qt::Label");
}

TEST(LabelTest, BoldAndItalicSwitchTheFont) {
  Label label;
  label.setBold();
  // The weights follow Qt 5's scale, where bold is 75 and normal is 50.
  EXPECT_EQ(label.font().weight(), 75);
  label.setBold(false);
  EXPECT_EQ(label.font().weight(), 50);
  // setBold and setItalic switch on by default, and false switches back.
  label.setItalic();
  EXPECT_TRUE(label.font().italic());
  label.setItalic(false);
  EXPECT_FALSE(label.font().italic());
  label.setText(u"wide");
  label.setToolTip(u"tip");
  EXPECT_EQ(label.text(), QStringLiteral("wide"));
  EXPECT_EQ(label.toolTip(), QStringLiteral("tip"));
}

// Sends a press and a release to the label (positions in its own pixels).
void clickOn(Label& label, QPoint press, QPoint release, Qt::MouseButton button, Qt::KeyboardModifiers pressModifiers,
             Qt::KeyboardModifiers releaseModifiers, Qt::MouseButtons heldOnRelease = Qt::NoButton) {
  // The press reports the clicked button together with any held one. The release reports only the
  // buttons still held, so the clicked button counts as let go.
  QMouseEvent down(QEvent::MouseButtonPress, press, label.mapToGlobal(press), button, button | heldOnRelease,
                   pressModifiers);
  QApplication::sendEvent(&label, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, release, label.mapToGlobal(release), button, heldOnRelease,
                 releaseModifiers);
  QApplication::sendEvent(&label, &up);
}

// Every case presses at (10, 10) without a modifier unless the row says otherwise, and varies one
// thing from a plain left click.
TEST(LabelTest, ClickedOnlyForAPlainLeftClickReleasedInside) {
  struct Case {
    const char* what;
    QPoint release;
    Qt::MouseButton button;
    Qt::KeyboardModifiers pressModifiers;
    Qt::KeyboardModifiers releaseModifiers;
    Qt::MouseButtons held;
    bool clicked;
  };
  const Case cases[] = {
      {"plain left click", {10, 10}, Qt::LeftButton, Qt::NoModifier, Qt::NoModifier, Qt::NoButton, true},
      {"released outside", {500, 10}, Qt::LeftButton, Qt::NoModifier, Qt::NoModifier, Qt::NoButton, false},
      {"Shift at the press", {10, 10}, Qt::LeftButton, Qt::ShiftModifier, Qt::NoModifier, Qt::NoButton, false},
      {"Control at the release", {10, 10}, Qt::LeftButton, Qt::NoModifier, Qt::ControlModifier, Qt::NoButton, false},
      {"right button", {10, 10}, Qt::RightButton, Qt::NoModifier, Qt::NoModifier, Qt::NoButton, false},
      {"another button held", {10, 10}, Qt::LeftButton, Qt::NoModifier, Qt::NoModifier, Qt::RightButton, false},
  };
  for (const Case& c : cases) {
    // A fresh 100 by 30 label per case keeps the spy count to that case and puts (500, 10) outside
    // the label.
    Label label(u"click me");
    label.resize(100, 30);
    QSignalSpy clicked(&label, &Label::clicked);
    clickOn(label, {10, 10}, c.release, c.button, c.pressModifiers, c.releaseModifiers, c.held);
    // Only the first row emits clicked. A modifier at either event, another button, another held
    // button or a release outside each cancel it.
    EXPECT_EQ(clicked.count(), c.clicked ? 1 : 0) << c.what;
  }
}

TEST(LabelTest, AReleaseWithoutAPressIsNoClick) {
  Label label;
  label.resize(100, 30);
  QSignalSpy clicked(&label, &Label::clicked);
  // The full click emits once, and the lone release that follows must not add a second signal.
  clickOn(label, {10, 10}, {10, 10}, Qt::LeftButton, Qt::NoModifier, Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, QPoint(10, 10), label.mapToGlobal(QPoint(10, 10)), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&label, &up);
  EXPECT_EQ(clicked.count(), 1);
}

TEST(ButtonTest, PushButtonsAreNeverAutoDefaultAndTakeWideTexts) {
  QWidget dialog;
  PushButton button(u"&Browse...", &dialog, "browse");
  // The constructor clears auto-default, and clearAutoDefault undoes a later setAutoDefault(true).
  EXPECT_FALSE(button.autoDefault());
  EXPECT_EQ(button.objectName(), QStringLiteral("browse"));
  EXPECT_EQ(button.text(), QStringLiteral("&Browse..."));
  button.setAutoDefault(true);
  button.clearAutoDefault();
  EXPECT_FALSE(button.autoDefault());
  button.setText(u"Other");
  EXPECT_EQ(button.text(), QStringLiteral("Other"));

  CheckBox check(u"Desktop", &dialog, "desktop");
  EXPECT_EQ(check.objectName(), QStringLiteral("desktop"));
  check.setText(u"Start menu");
  EXPECT_EQ(check.text(), QStringLiteral("Start menu"));
  RadioButton radio(u"Use", &dialog);
  EXPECT_EQ(radio.text(), QStringLiteral("Use"));
  // ButtonGroup is checked only for its registered Qt class name.
  EXPECT_STREQ(ButtonGroup().metaObject()->className(), "zor::ui::qt::ButtonGroup");
}

using AvailabilityLog = test::AvailabilityLog<LineEdit>;
using Entries = std::vector<std::string>;

TEST(LineEditTest, HasItsIdentity) {
  LineEdit edit(nullptr, "directory");
  // This is the id the frame test shows a frame is not a kind of, so the two classes stay apart
  // under isKindOf.
  EXPECT_EQ(edit.getClassId(), 0xA0007u);
  EXPECT_EQ(edit.getClassName(), u"LineEdit");
  EXPECT_EQ(edit.objectName(), QStringLiteral("directory"));
  EXPECT_STREQ(edit.metaObject()->className(), "zor::ui::qt::LineEdit");
}

TEST(LineEditTest, AForcedUpdateAnnouncesEverythingAndAnUnforcedOneOnlyChanges) {
  // An empty clipboard makes paste unavailable in the forced update.
  setClipboardText(u"");
  LineEdit edit;
  // The log records each announcement as "name=0" or "name=1". Each take yields only what was
  // logged since the previous take, as the counts of three and then nine show.
  AvailabilityLog log(edit);
  // A forced update announces all nine states in a fixed order, from delete to the two paste
  // forms.
  edit.updateAvailability(true);
  EXPECT_EQ(log.take(), (Entries{"delete=1", "paste=0", "undo=0", "redo=0", "copy=0", "cut=0", "selectAll=1",
                                 "pasteAsReference=0", "pasteAsValue=0"}));
  // Without force, the six edit states that did not change stay silent, but selectAll and the two
  // paste forms are announced again.
  edit.updateAvailability(false);
  EXPECT_EQ(log.take(), (Entries{"selectAll=1", "pasteAsReference=0", "pasteAsValue=0"}));
  edit.updateAvailability(true);
  EXPECT_EQ(log.take().size(), 9u);
}

TEST(LineEditTest, ReadOnlyAnnouncesOnlyCopyByTheSelection) {
  // Clipboard text is set first so that paste becomes available once the edit is writable again.
  setClipboardText(u"clip");
  LineEdit edit;
  edit.insert(QStringLiteral("typed"));  // undoable, unlike setText
  edit.selectAll();
  ASSERT_TRUE(edit.isUndoAvailable());
  AvailabilityLog log(edit);
  // Read-only turns off every action that changes the text and leaves copy, which follows the
  // selection, and selectAll.
  edit.setReadOnly(true);
  EXPECT_EQ(log.take(), (Entries{"delete=0", "paste=0", "undo=0", "redo=0", "copy=1", "cut=0", "selectAll=1",
                                 "pasteAsReference=0", "pasteAsValue=0"}));
  // Back to writable, the states follow the edit's content: the clipboard text enables paste, the
  // undoable insert enables undo, and the selection enables copy and cut.
  edit.setReadOnly(false);
  EXPECT_EQ(log.take(), (Entries{"delete=1", "paste=1", "undo=1", "redo=0", "copy=1", "cut=1", "selectAll=1",
                                 "pasteAsReference=0", "pasteAsValue=0"}));
}

TEST(LineEditTest, SelectionAndTextChangesAnnounceWhatChanged) {
  LineEdit edit;
  // The forced update comes first, so the log attached after it holds only changes.
  edit.updateAvailability(true);
  AvailabilityLog log(edit);
  // Inserting turns on undo and changes nothing else.
  edit.insert(QStringLiteral("abc"));
  EXPECT_EQ(log.take(), (Entries{"undo=1"}));
  edit.selectAll();
  EXPECT_EQ(log.take(), (Entries{"copy=1", "cut=1"}));
  edit.deselect();
  EXPECT_EQ(log.take(), (Entries{"copy=0", "cut=0"}));
  // Undoing turns undo off and redo on in one step.
  edit.undo();
  EXPECT_EQ(log.take(), (Entries{"undo=0", "redo=1"}));
}

TEST(LineEditTest, DisablingIsAForcedUpdate) {
  QWidget parent;
  LineEdit edit(&parent);
  AvailabilityLog log(edit);
  // Disabling the parent disables the edit too, which gives the same full announcement as a forced
  // update, with everything off except selectAll.
  parent.setEnabled(false);
  EXPECT_EQ(log.take(), (Entries{"delete=0", "paste=0", "undo=0", "redo=0", "copy=0", "cut=0", "selectAll=1",
                                 "pasteAsReference=0", "pasteAsValue=0"}));
}

TEST(LineEditTest, DeleteRemovesTheSelectionOrTheNextCharacter) {
  LineEdit edit;
  edit.setText(QStringLiteral("abcdef"));
  edit.setCursorPosition(1);
  // With no selection, del removes the character after the cursor, which is "b" at position 1 in
  // "abcdef".
  edit.del();
  EXPECT_EQ(edit.text(), QStringLiteral("acdef"));
  // setSelection takes a start and a length, so (1, 3) selects "cde" in "acdef" and del leaves
  // "af".
  edit.setSelection(1, 3);
  edit.del();
  EXPECT_EQ(edit.text(), QStringLiteral("af"));
}

}  // namespace
}  // namespace zor::ui::qt
