/*
 * Turns the failures of an operation into log items and shows them in a log message box.
 * runGuarded catches the failure and showFailure shows it.
 */
#include "zor/app/install/failure.h"

#include <QString>

#include <exception>

#include "zor/app/install/records.h"
#include "zor/exception.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"

namespace zor::app::install {

namespace {

const char* const kFile = "app/install/failure";

}  // namespace

std::unique_ptr<LogItemBase> runGuarded(const std::function<void()>& operation) {
  try {
    operation();
    return nullptr;
  } catch (const LogItemBase& item) {
    // The caught object lives only inside the handler, so a copy is answered.
    return cloneAs<LogItemBase>(item);
  } catch (const std::exception& other) {
    try {
      // raise is used here only for the Exception it throws, which is caught just below and copied
      // like any other log item; what() is read as UTF-8.
      raise(MSG_UnexpectedFailure, FNC_runGuarded, CLS_Installer, kFile, 28,
            makeArguments(QString::fromUtf8(other.what()).toStdU16String()));
    } catch (const Exception& wrapped) {
      return cloneAs<LogItemBase>(wrapped);
    }
  }
}

void showFailure(const WString& caption, const LogItemBase& item, QWidget* parent) {
  ui::qt::base::LogMessageBox::execForLogItem(nullptr, caption, item, 1, 0, 1, true, parent);
}

}  // namespace zor::app::install
