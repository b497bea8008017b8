/*
 * Builds and runs the modal message box that reports a log item. The static entry points turn an
 * item into MessageBoxData and run a heap-allocated box under the key "base.LogMessageBox". The
 * constructor maps the data's three setting codes and window kind to dialog buttons, adds a "Show
 * &Log" button when details are wanted, and puts a hidden log history list under the label.
 * setDetailsVisible expands and collapses the box, keeps the last expanded size in expandedSize_,
 * and shows the data button only while expanded. fitText and fitTextWidth wrap or scroll the
 * message so the box stays within the width and height limits taken from its parent widget.
 */
#include "zor/ui/qt/base/logmessagebox.h"

#include <QLayout>
#include <QScreen>

#include <algorithm>

#include "zor/base/array/array.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/autoqpointer.h"
#include "zor/ui/qt/base/imageprovider.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/dialogs/messagebox.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/widgets/compositelabel.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/widgets/pushbutton.h"
#include "zor/ui/qt/kernel/qt3boxlayout.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt::base {

using zor::base::LogHistory;
using zor::base::MessageBoxData;
using zor::base::SmartPointer;

namespace {

// Each setting code maps through toDialogButton and the results are OR-ed into one set; a code
// outside 1 to 8 maps to 0 and adds nothing.
int buttonSetOf(const MessageBoxData& data) {
  return LogMessageBox::toDialogButton(data.getSetting1()) | LogMessageBox::toDialogButton(data.getSetting2()) |
         LogMessageBox::toDialogButton(data.getSetting3());
}

// The window kind serves as the default button's code, so a window kind of 1 makes Ok the default.
int defaultButtonOf(const MessageBoxData& data) { return LogMessageBox::toDialogButton(data.getWindowKind()); }

// Whether the history holds an item with a cause.
bool hasCausedItem(LogHistory& history) {
  // The lock stays held for the whole walk, so the history cannot change under the iterator.
  zor::base::LogSequenceLock lock(history);
  for (auto walk = history.createIterator(true, nullptr); !walk->isAtEnd(); walk->next()) {
    if (walk->current()->getCause() != nullptr) return true;
  }
  return false;
}

}  // namespace

int LogMessageBox::toDialogButton(int code) {
  static const int buttons[] = {ZorDialog::okButton,    ZorDialog::cancelButton, ZorDialog::stopButton,
                                ZorDialog::yesButton,   ZorDialog::noButton,     ZorDialog::retryButton,
                                ZorDialog::resumeButton, ZorDialog::continueButton};
  // Codes are 1-based: code 3 reads buttons[2], the stop button, while 0, negative codes and codes
  // from 9 up give 0.
  return code >= 1 && code <= 8 ? buttons[code - 1] : 0;
}

int LogMessageBox::exec(util::PersistentSettings* settings, const SmartPointer<MessageBoxData>& data, bool withDetails,
                        QWidget* parent) {
  // On the heap: the box goes with its parent should the parent be deleted while it runs.
  AutoQPointer<LogMessageBox> box(new LogMessageBox(data, settings,
                                                    zor::base::SharedWStringList(u"base.LogMessageBox", u"."), parent,
                                                    "LogMessageBox", true, withDetails ? detailsAlways : detailsNever,
                                                    false));
  // The call is qualified to run the dialog's own event loop rather than this static exec of the
  // same name. Accepted gives 1; any other result, a rejection included, gives 0.
  return box->QDialog::exec() == QDialog::Accepted ? 1 : 0;
}

SmartPointer<MessageBoxData> LogMessageBox::createMessageBoxData(const WString& caption, const LogItemBase& item,
                                                                 int button1, int button2, int defaultButton) {
  // Each argument is translated separately, so an item of type "Error", number "42" and reason
  // "Disk full" gives "Error 42\n\nDisk full" before translation of the parts.
  const WString text = StringConverter::format(translate(u"%1 %2\n\n%3"), translate(item.getTypeText()),
                                               translate(item.getNumberText()), translate(item.getReasonText()));
  // The third setting is always 0, so only button1 and button2 can produce buttons.
  return SmartPointer<MessageBoxData>(new MessageBoxData(caption, text, item,
                                                         MessageBoxData::iconTypeFromLogType(item.getType()), button1,
                                                         button2, 0, defaultButton));
}

int LogMessageBox::execForLogItem(util::PersistentSettings* settings, const WString& caption, const LogItemBase& item,
                                  int button1, int button2, int defaultButton, bool withDetails, QWidget* parent) {
  return exec(settings, createMessageBoxData(caption, item, button1, button2, defaultButton), withDetails, parent);
}

void LogMessageBox::showLogItem(util::PersistentSettings* settings, const LogItemBase& item, bool withDetails,
                                QWidget* parent) {
  // Codes 1, 0 and 1 give Ok as the only button and as the default; the 0 adds no button.
  exec(settings, createMessageBoxData(u"Log", item, 1, 0, 1), withDetails, parent);
}

LogMessageBox::LogMessageBox(const SmartPointer<MessageBoxData>& data, util::PersistentSettings* settings,
                             const zor::base::SharedWStringList& key, QWidget* parent, const char* name, bool modal,
                             int detailsMode, bool ownHistory)
    : LogViewDialog(settings, parent, name, modal, buttonSetOf(*data), defaultButtonOf(*data), data->getTitle()) {
  // detailsWhenCaused needs both a history and an item in it with a cause. exec passes only
  // detailsAlways or detailsNever.
  const bool wantsDetails = detailsMode == detailsAlways ||
                            (detailsMode == detailsWhenCaused && data->hasLogHistory() &&
                             hasCausedItem(*data->getLogHistory()));
  if (data->hasLogHistory() && wantsDetails) {
    detailsButton_ = new PushButton(translate(u"Show &Log"), this, "_showDetailsButton");
    // After "&Save Log" and "&Data".
    getButtonLayout()->insertWidget(2, detailsButton_);
    connect(detailsButton_, &QPushButton::clicked, this, &LogMessageBox::onShowDetails);
  }
  label_ = new CompositeLabel(getWorkFrame());
  label_->setObjectName(QStringLiteral("_label"));
  // With ownHistory, the box gets its own history of historyCapacity, and setMessageBoxData copies
  // the data's items into it. Without ownHistory, history_ is still invalid here, so the box
  // shares the data's history. This step must come before setMessageBoxData.
  if (ownHistory) history_ = SmartPointer<LogHistory>(new LogHistory(MessageBoxData::historyCapacity));
  // The label is not yet in the frame layout, so the fitText call inside only sets the unwrapped
  // text and returns early.
  setMessageBoxData(*data);
  getFrameLayout()->addWidget(label_);
  if (data->hasLogHistory()) {
    // The list shows history_, which setMessageBoxData has set by now. The view starts hidden, so
    // the box starts collapsed.
    auto* list = new LogHistoryListView(getWorkFrame(), "ListView");
    list->setLogSequence(history_);
    auto* view = new LogView();
    view->addLogView(list, base::getIconSet(0, u"ErrorLog"));
    setLogView(view);
    view->hide();
    // The view is hidden at this point, so this call only sets the details button to "Show &Log"
    // and hides the data button.
    if (settings == nullptr) setDetailsVisible(false);
  }
  // The label is now laid out, so this call measures the text and wraps or scrolls it for real.
  fitText();
  usePersistentSettings(key);
}

LogMessageBox::~LogMessageBox() = default;

void LogMessageBox::setMessageBoxData(const MessageBoxData& data) {
  // An icon type without an icon name leaves the label's pixmap unchanged.
  if (const char16_t* icon = MessageBoxData::getIconName(data.getIconType())) label_->setPixmap(qt::getPixmap(6, icon));
  text_ = toQString(translate(data.getText()));
  // The save button is hidden only when there is neither an own history nor one in the data, since
  // there is then nothing to save.
  if (history_.isValid()) {
    if (data.hasLogHistory()) data.getLogHistory()->copyTo(*history_, zor::base::undefinedIid);
  } else if (data.hasLogHistory()) {
    history_ = data.getLogHistory();
  } else {
    getSaveLogButton()->hide();
  }
  updateDataButton();
  setCaption(translate(data.getTitle()));
  // The old buttons are removed first, so repeated calls do not stack buttons.
  removeButtons();
  setButtons(buttonSetOf(data), defaultButtonOf(data), false);
  fitText();
}

bool LogMessageBox::isExpanded() const {
  const LogView* view = getLogView();
  // isVisibleTo(this) is used instead of isVisible, so a box that is not yet on screen still
  // counts as expanded once its view is set to show.
  return view != nullptr && view->isVisibleTo(this);
}

void LogMessageBox::setDetailsVisible(bool show) {
  LogView* view = getLogView();
  if (view == nullptr) {
    updateDataButton();
    return;
  }
  // The size is taken before showing or hiding the view changes the layout.
  const QSize current = size();
  if (show) {
    if (detailsButton_ != nullptr) detailsButton_->setText(translate(u"Hide &Log"));
    view->show();
    // A size kept from an earlier collapse, or from read(), is reused as is.
    if (expandedSize_.isValid()) {
      resize(expandedSize_);
    } else {
      // Never expanded: as large as the box with its log view wants to be, within its screen.
      if (QLayout* form = layout()) form->activate();
      // The layout was activated just before, so sizeHint includes the view now shown. expandedTo
      // keeps the box from shrinking below its current size.
      QSize wanted = current.expandedTo(sizeHint());
      if (const int limit = messageBoxHeightLimit(parentWidget()); limit > 0) {
        // The height is capped at the limit, but never below the current height. Current 300, hint
        // 900 and limit 700 give 700; current 800 with limit 700 gives 800. A limit of 0 or less
        // means no cap.
        wanted.setHeight(std::max(std::min(wanted.height(), limit), current.height()));
      }
      resize(wanted);
      // Grown downwards, it moves up where it would leave its screen.
      if (const QScreen* on = screen(); on != nullptr && isVisible()) {
        move(fitIntoArea(frameGeometry(), on->availableGeometry()).topLeft());
      }
    }
  } else {
    if (detailsButton_ != nullptr) detailsButton_->setText(translate(u"Show &Log"));
    // Only an expanded box has a size worth keeping; collapsing a collapsed box changes only the
    // button text.
    if (isExpanded()) {
      // The next expand restores this size.
      expandedSize_ = current;
      // This must be measured before the view is hidden. With the label's bottom at 80 and the
      // view's bottom at 380, a box 420 high shrinks to 120.
      const int bottomGap = view->geometry().bottom() - label_->geometry().bottom();
      view->hide();
      resize(current.width(), current.height() - bottomGap);
    }
  }
  updateDataButton();
}

void LogMessageBox::fitText() {
  DecoratedLabel& shown = label_->textLabel();
  unscrollMessage(shown);
  fitTextWidth();
  // The box's height is known only once the label is laid out in it.
  if (getFrameLayout()->indexOf(label_) < 0) return;
  // A wrapped label's height is what it needs at its minimum width, which fitTextWidth set to the
  // wrap width.
  const int textHeight = shown.wordWrap() ? shown.heightForWidth(shown.minimumWidth()) : shown.sizeHint().height();
  QLayout* form = layout();
  // Where the layout's height depends on its width, the height is taken at the box's minimum
  // width.
  const int boxHeight = form->hasHeightForWidth() ? form->totalHeightForWidth(form->totalMinimumSize().width())
                                                  : form->totalSizeHint().height();
  // The text wrapped again for the width its scroll area leaves.
  if (fitMessageHeight(shown, textHeight, boxHeight, messageBoxHeightLimit(parentWidget()))) fitTextWidth();
}

void LogMessageBox::fitTextWidth() {
  DecoratedLabel& shown = label_->textLabel();
  // The label starts unwrapped and without a minimum width, so sizeHint measures the text with
  // breaks only at its own line breaks.
  shown.setWordWrap(false);
  shown.setMinimumWidth(0);
  shown.setText(text_);
  // The box's width is known only once the label is laid out in it.
  if (getFrameLayout()->indexOf(label_) < 0) return;
  // The size hints of the widgets between the label and the box stay cached until their layouts run.
  const auto dropCachedHints = [this, &shown] {
    for (QWidget* widget = &shown; widget != this; widget = widget->parentWidget()) widget->updateGeometry();
  };
  dropCachedHints();
  const int limit = messageBoxWidthLimit(parentWidget());
  const int boxWidth = sizeHint().width();
  // There is nothing to wrap when there is no limit, when the box already fits, or when the text
  // is shown as rich text.
  if (limit == 0 || boxWidth <= limit || showsRichText(shown, text_)) return;
  // The label takes what the box can give it and wraps the text within.
  const int unwrappedWidth = shown.sizeHint().width();
  // The label gives up exactly the box's excess width: an unwrapped label of 900 in a box of 1100
  // with a limit of 800 leaves the label 600.
  const int labelWidth = unwrappedWidth - (boxWidth - limit);
  // When the excess is larger than the label itself, wrapping cannot help, so the text stays
  // unwrapped.
  if (labelWidth <= 0) return;
  const QFontMetrics metrics = shown.fontMetrics();
  const int textWidth = metrics.boundingRect(QRect(), Qt::AlignLeft, text_).width();
  // The label's own room beside the text (unwrappedWidth - textWidth) is kept out of the break
  // width. A label 600 wide with 20 of that room breaks the text at 580.
  shown.setText(withBreakOpportunities(text_, metrics, labelWidth - (unwrappedWidth - textWidth)));
  shown.setWordWrap(true);
  shown.setMinimumWidth(labelWidth);
  // This runs again so that the box picks up the label's new minimum width.
  dropCachedHints();
}

void LogMessageBox::updateDataButton() {
  // The data button is shown only with a history and only while expanded.
  getDataButton()->setVisible(history_.isValid() && isExpanded());
}

void LogMessageBox::onShowDetails() { setDetailsVisible(!isExpanded()); }

void LogMessageBox::write(zor::base::Array& array) {
  LogViewDialog::write(array);
  const bool expanded = isExpanded();
  // A collapsed box stores its last expanded size, which stays -1 by -1 if the box was never
  // expanded.
  const QSize stored = expanded ? size() : expandedSize_;
  array.addBool(u"Info_visible", expanded, zor::base::undefinedIid);
  array.addInt(u"Info_width", stored.width(), zor::base::undefinedIid);
  array.addInt(u"Info_height", stored.height(), zor::base::undefinedIid);
}

void LogMessageBox::read(zor::base::Array& array, bool notify) {
  LogViewDialog::read(array, notify);
  const bool expanded = array.getBool(u"Info_visible", false);
  // Missing keys default to the current size. A stored -1 by -1 is invalid, so the next expand
  // computes a new size.
  expandedSize_ = QSize(array.getInt(u"Info_width", width()), array.getInt(u"Info_height", height()));
  setDetailsVisible(expanded);
}

}  // namespace zor::ui::qt::base
