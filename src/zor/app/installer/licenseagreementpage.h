// The wizard page that shows the install script's licence agreement.
#pragma once

#include "zor/app/installer/records.h"
#include "zor/types.h"
#include "zor/ui/qt/widgets/qt3frame.h"

namespace zor::ui::qt::base {
class LicenseAgreementWidget;
}

namespace zor::app::installer {

// The agreement text with accept and decline; every choice of the user is passed on unchanged.
class LicenseAgreementPage : public ui::qt::Qt3Frame {
  Q_OBJECT
 public:
  LicenseAgreementPage(const WString& agreementText, QWidget* parent = nullptr, const char* name = nullptr);

  ui::qt::base::LicenseAgreementWidget& agreementWidget() const { return *widget_; }

 signals:
  void acceptanceChanged(bool accepted);

 private:
  ui::qt::base::LicenseAgreementWidget* widget_;
};

}  // namespace zor::app::installer
