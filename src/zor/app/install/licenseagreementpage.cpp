/*
 * Wraps a licence-agreement widget in a frame that fills the page with no margins, and passes the
 * widget's acceptanceChanged signal on as the page's own.
 */
#include "zor/app/install/licenseagreementpage.h"

#include <QVBoxLayout>

#include "zor/ui/qt/base/licenseagreementwidget.h"

namespace zor::app::install {

LicenseAgreementPage::LicenseAgreementPage(const WString& agreementText, QWidget* parent, const char* name)
    : Qt3Frame(parent, name), widget_(new ui::qt::base::LicenseAgreementWidget(agreementText, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(widget_);
  // A signal-to-signal connection: the page re-emits each change and handles none of it itself.
  connect(widget_, &ui::qt::base::LicenseAgreementWidget::acceptanceChanged, this,
          &LicenseAgreementPage::acceptanceChanged);
}

}  // namespace zor::app::install
