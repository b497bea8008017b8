// The framework's standard dialog: a framed work area for the content, a row of up to three buttons
// chosen by a button-set code, an apply cycle driven by a data-changed state, Escape and plain-letter
// mnemonics, and its state kept in a persistent-settings store under a key.
#pragma once

#include "zor/base/memory/smartpointer.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/ui/qt/dialogs/qt3dialog.h"

class QPushButton;

namespace zor {
namespace util {
class PersistentSettings;
}

namespace ui {
namespace qt {

class PushButton;
class Qt3Frame;
class Qt3HBoxLayout;
class Qt3VBoxLayout;

// Without a store (or before usePersistentSettings) nothing is stored or restored. With one, the
// state stored under the key is read when the key is set, and the state is stored (written later)
// every time the dialog is hidden.
class ZorDialog : public Qt3Dialog {
  Q_OBJECT
  ZOR_IDENTITY(classid::ZorDialog, u"ZorDialog", Qt3Dialog)
 public:
  // Button codes; a set is their OR.
  static constexpr int okButton = 1;
  static constexpr int cancelButton = 2;
  static constexpr int closeButton = 4;
  static constexpr int applyButton = 8;
  static constexpr int retryButton = 16;
  static constexpr int resumeButton = 32;
  static constexpr int yesButton = 64;
  static constexpr int noButton = 128;
  static constexpr int stopButton = 256;
  static constexpr int continueButton = 512;
  static constexpr int acceptGroup = 0x271;
  static constexpr int rejectGroup = 0x186;
  // The event that Apply posts to the dialog.
  static constexpr int applyEventType = 1003;

  ZorDialog(util::PersistentSettings* settings, QWidget* parent = nullptr, const char* name = nullptr,
            bool modal = false, Qt::WindowFlags flags = {});
  ~ZorDialog() override;

  // The work frame "zorDialogWorkFrame", its layout "frameLayout" (where the content goes), the
  // dialog's layout "formLayout" and the button row "buttonLayout" below the frame.
  Qt3Frame* getWorkFrame() const { return workFrame_; }
  Qt3VBoxLayout* getFormLayout() const { return formLayout_; }
  Qt3VBoxLayout* getFrameLayout() const { return frameLayout_; }
  Qt3HBoxLayout* getButtonLayout() const { return buttonLayout_; }

  // Adds (after a stretch when `rightAlign`) the accept button of the set's accept group, the reject
  // button of its reject group and, for code 8, an Apply button that follows the data-changed state
  // and switches Escape and the plain-letter mnemonics off. `defaultButton` names the default one.
  void setButtons(int buttonSet, int defaultButton, bool rightAlign);
  // Deletes the accept, reject and apply buttons.
  void removeButtons();
  // The button that a code selects (accept group, reject group, 8 for Apply); null when absent.
  QPushButton* getButton(int code) const;

  // Keeps the key and reads the state stored under it; a failure is logged and goes no further.
  void usePersistentSettings(const zor::base::SharedWStringList& key);
  util::PersistentSettings* getPersistentSettings() const { return settings_.getBody(); }
  const zor::base::SharedWStringList& getSettingsKey() const { return key_; }

  bool isDataChanged() const { return dataChanged_; }
  bool hasPlainLetterMnemonics() const { return plainLetterMnemonics_; }
  bool escapeRejects() const { return escapeRejects_; }

  // Commits the dialog's data; false keeps it open (and Apply enabled). True here.
  virtual bool applyChanges();

 public slots:
  // A change enables Apply.
  virtual void setDataChanged(bool changed);
  // Accepts when applyChanges agrees.
  void ok();
  void cancel();
  // Disables Apply and posts the apply event; its delivery runs applyChanges.
  void apply();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  PushButton* addButton(const char16_t* text, const char* name);

  Qt3Frame* workFrame_;
  Qt3VBoxLayout* formLayout_;
  Qt3VBoxLayout* frameLayout_;
  Qt3HBoxLayout* buttonLayout_;
  zor::base::SmartPointer<util::PersistentSettings> settings_;
  zor::base::SharedWStringList key_;
  bool dataChanged_ = false;
  bool plainLetterMnemonics_ = true;
  bool escapeRejects_ = true;
  PushButton* acceptButton_ = nullptr;
  PushButton* rejectButton_ = nullptr;
  PushButton* applyButton_ = nullptr;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
