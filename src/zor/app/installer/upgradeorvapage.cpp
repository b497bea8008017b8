/*
 * Builds and drives the upgrade page. Two radio buttons choose between ignoring and using previous
 * installations, a sortable list shows the candidates that scan found, and two more choose between
 * importing and activating the chosen CMM settings file. scan fills found_ and adds one row per
 * candidate; each row holds a copy of its installation, and one row is selected. Each change of
 * target or selection re-emits validUpgradeSelected. checkCanGoToNextPage may hold the wizard with
 * a message box, and upgradeSettings and checkSettingsUpgrade hand the current choice to the
 * settings step.
 */
#include "zor/app/installer/upgradeorvapage.h"

#include <QFontMetrics>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QShowEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <vector>

#include "zor/app/installer/busyscope.h"
#include "zor/app/installer/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/translate.h"
#include "zor/ui/qt/base/logmessagebox.h"
#include "zor/ui/qt/base/logsequencelistview.h"
#include "zor/ui/qt/widgets/checkbox.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/widgets/label.h"
#include "zor/ui/qt/kernel/widget.h"

namespace zor::app::installer {

namespace {

using os::WindowsPath;
using ui::qt::qt3::ListViewItem;

const char* const kSource = "app/install/upgradeorvapage";

constexpr int kVersionColumn = 0;
constexpr int kFileColumn = 1;
constexpr int kDateColumn = 2;
constexpr int kSerialColumn = 3;
constexpr int kStatusColumn = 4;

// -1 when before holds, else 1 when after holds, else 0: sign(true, x) is -1 and sign(false,
// false) is 0.
int sign(bool before, bool after) { return before ? -1 : (after ? 1 : 0); }

// The lower version sorts first, because a < b is passed as before.
int compareVersions(const FoundInstallation& a, const FoundInstallation& b) {
  int order = sign(a.getVersion() < b.getVersion(), b.getVersion() < a.getVersion());
  if (order != 0) return order;
  // Equal versions: by the paths, so that the list's order never depends on the order of insertion.
  const WString& aFolder = a.getSettingsFolder().getText();
  const WString& bFolder = b.getSettingsFolder().getText();
  // Ties on version order by folder text reversed: folders A and B give 1 for A against B. The
  // settings-file text is then compared the same way, and the result is 0 only when both match.
  if (aFolder != bFolder) return aFolder < bFolder ? 1 : -1;
  const WString& aFile = a.getSettingsFile().getText();
  const WString& bFile = b.getSettingsFile().getText();
  return aFile == bFile ? 0 : (aFile < bFile ? 1 : -1);
}

// The widest of the characters from `first` to `last` in the font.
QChar widest(const QFontMetrics& metrics, char16_t first, char16_t last) {
  // A later character replaces the current one only when strictly wider, so among equally wide
  // ones the earliest wins.
  QChar wide(first);
  for (char16_t c = first; c <= last; ++c) {
    if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(wide)) wide = QChar(c);
  }
  return wide;
}

// The widest text of a pattern in which 'A' stands for any capital letter and '9' for any digit.
QString widestOf(const QFontMetrics& metrics, const QString& pattern) {
  const QChar letter = widest(metrics, u'A', u'Z');
  const QChar digit = widest(metrics, u'0', u'9');
  QString text = pattern;
  // Each 'A' becomes the widest capital and each '9' the widest digit; other characters such as
  // '-' stay as they are.
  text.replace(QLatin1Char('A'), letter);
  text.replace(QLatin1Char('9'), digit);
  return text;
}

// The width of a column whose cells show `text` whole: the text in the view's font with the margins
// the view's style puts around the text of a cell.
int cellWidth(const QTreeWidget& view, const QString& text) {
  // The option is filled as for a display-only, left-aligned cell, so the style's own cell margins
  // count in the width.
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.fontMetrics = QFontMetrics(option.font);
  option.features = QStyleOptionViewItem::HasDisplay;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.text = text;
  option.widget = &view;
  return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

// Makes the column as wide as the widest of its texts and its title need.
void fitColumn(ui::qt::Qt3ListView& view, int column, const std::vector<QString>& texts) {
  const QHeaderView& header = *view.header();
  // The title needs its text plus the header margin on both sides; any cell text wider than that
  // widens the column further.
  int width = header.fontMetrics().horizontalAdvance(view.columnText(column)) +
              2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  for (const QString& text : texts) width = std::max(width, cellWidth(view, text));
  view.setColumnWidth(column, width);
}

// Builds the log item the message box shows, attributed to checkCanGoToNextPage, with the path as
// an untranslated argument.
Exception pageItem(const MessageRecord& message, std::int32_t type, const WindowsPath& path, std::int32_t line) {
  return Exception(&message, &FNC_checkCanGoToNextPage, &CLS_UpgradeOrvaPage, 1, type,
                   makeArguments(untranslatedMark() + path.getText()), nullptr, kSource, line, false, {});
}

}  // namespace

// --- UpgradeOrvaListViewItem ------------------------------------------------------------------------

UpgradeOrvaListViewItem::UpgradeOrvaListViewItem(ui::qt::qt3::ListView* parent, ListViewItem* after,
                                                 const FoundInstallation& installation)
    : Qt3ListViewItem(parent, after), installation_(installation) {
  // Links the row's own copy to the row; scan links the matching entry in found_ as well.
  installation_.setListItem(this);
  // Old-style installations show a fixed text instead of a version.
  setText(kVersionColumn,
          translate(installation_.isOldStyle() ? WString(u"Before 1.3") : installation_.getVersion().toString(2)));

  const WString& file = installation_.getSettingsFile().getText();
  // A path below the shared data folder is shown relative to it, and the full path goes to the
  // tooltip only when there is one.
  const WString fileText = translate(relativeText(installation_.getSettingsFile(), sharedDataFolder()));
  setText(kFileColumn, fileText);
  if (!file.empty()) setColumnToolTip(kFileColumn, untranslatedMark() + file);

  const AnsiTime& date = installation_.getFileDate();
  // A valid date shows the day, with the full time in the tooltip. Without one, "File Not Found"
  // appears only when a file is shown, so a row without a file leaves the cell empty.
  if (date.isValid()) {
    setText(kDateColumn, translate(date.format(u"%Y-%m-%d")));
    setColumnToolTip(kDateColumn, date.format(u"%Y-%m-%dT%H:%M:%S"));
  } else if (!fileText.empty()) {
    setText(kDateColumn, translate(u"File Not Found"));
  }

  setText(kSerialColumn, translate(installation_.getSerialNumber()));

  const std::int32_t status = installation_.getStatus();
  setPixmap(kStatusColumn, ui::qt::toolkitImageProvider().getPixmap(2, FoundInstallation::statusImage(status)));
  setColumnToolTip(kStatusColumn, FoundInstallation::statusText(status));
}

WString UpgradeOrvaListViewItem::relativeText(const WindowsPath& path, const WindowsPath& folder) {
  const WString separator = path.getSeparator();
  base::SharedWStringList fileParts(path.getText(), separator);
  base::SharedWStringList folderParts(folder.getText(), separator);
  const std::size_t fileCount = fileParts.size();
  const std::size_t folderCount = folderParts.size();
  if (folderCount == 0 || folderCount > fileCount) return path.getText();
  for (std::size_t i = 0; i < folderCount; ++i) {
    if (fileParts.item(i) != folderParts.item(i)) return path.getText();
  }
  WString text;
  for (std::size_t i = folderCount; i < fileCount; ++i) {
    if (i > folderCount) text += separator;
    text += fileParts.item(i);
  }
  return text;
}

int UpgradeOrvaListViewItem::compare(ListViewItem* other, int column, bool ascending) const {
  auto* item = dynamic_cast<UpgradeOrvaListViewItem*>(other);
  // Rows of another type fall back to the base comparison.
  if (item == nullptr) return Qt3ListViewItem::compare(other, column, ascending);
  const FoundInstallation& a = installation_;
  const FoundInstallation& b = item->installation_;
  switch (column) {
    case kVersionColumn:
      return compareVersions(a, b);
    case kFileColumn:
      // For the same settings file the versions decide, so the order never depends on insertion.
      if (a.getSettingsFile() == b.getSettingsFile()) return compareVersions(a, b);
      return Qt3ListViewItem::compare(other, column, ascending);
    case kDateColumn: {
      const AnsiTime& left = a.getFileDate();
      const AnsiTime& right = b.getFileDate();
      // Two valid dates order by time, with ties by version. A valid date sorts after an invalid
      // one, and two invalid ones order by version.
      if (left.isValid() && right.isValid()) {
        std::int32_t order = left.compare(right);
        return order != 0 ? (order < 0 ? -1 : 1) : compareVersions(a, b);
      }
      if (left.isValid() != right.isValid()) return left.isValid() ? 1 : -1;
      return compareVersions(a, b);
    }
    case kSerialColumn:
      // Equal serial numbers fall back to the file column, and through it possibly to the
      // versions.
      if (a.getSerialNumber() == b.getSerialNumber()) return compare(other, kFileColumn, ascending);
      return Qt3ListViewItem::compare(other, column, ascending);
    case kStatusColumn:
      // Statuses are compared by their numeric value.
      if (a.getStatus() != b.getStatus()) return a.getStatus() < b.getStatus() ? -1 : 1;
      return compareVersions(a, b);
    default:
      // Any other column counts as equal.
      return 0;
  }
}

// --- UpgradeOrvaPage --------------------------------------------------------------------------------

UpgradeOrvaPage::UpgradeOrvaPage(QWidget* parent) : Qt3Frame(parent) {
  auto* layout = new ui::qt::VBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(new ui::qt::Label(translate(u"A previous installation of Orvanta has been found."), this));

  auto* upgradeGroupLayout = new ui::qt::VBoxLayout();
  upgradeGroupLayout->setObjectName(QStringLiteral("upgradeGroupLayout"));
  upgradeGroupLayout->setSpacing(0);
  auto* ignore = new ui::qt::RadioButton(translate(u"I&gnore Previous Installation"), this);
  auto* use = new ui::qt::RadioButton(translate(u"&Use Previous Installation"), this);
  upgradeGroupLayout->addWidget(ignore);
  upgradeGroupLayout->addWidget(use);
  targetGroup_ = new ui::qt::ButtonGroup(this);
  targetGroup_->addButton(ignore, ignoreId);
  targetGroup_->addButton(use, useId);
  // Use starts checked, so the list and the CMM buttons start enabled.
  use->setChecked(true);
  layout->addLayout(upgradeGroupLayout);

  auto* usePreviousSettingsLayout = new ui::qt::HBoxLayout();
  usePreviousSettingsLayout->setObjectName(QStringLiteral("usePreviousSettingsLayout"));
  usePreviousSettingsLayout->setSpacing(0);
  usePreviousSettingsLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
  auto* inPreviousSettingsLayout = new ui::qt::VBoxLayout();
  inPreviousSettingsLayout->setObjectName(QStringLiteral("inPreviousSettingsLayout"));
  inPreviousSettingsLayout->setSpacing(6);

  listView_ = new ui::qt::Qt3ListView(this);
  listView_->addColumn(translate(u"Version"));
  listView_->addColumn(translate(u"CMM Settings File"));
  // The date and serial columns start at width 0 and are sized by fitColumn below; the status
  // column takes the image provider's width plus 4.
  listView_->addColumn(translate(u"File Date"), 0);
  listView_->addColumn(translate(u"CMM Serial Number"), 0);
  listView_->addColumn(WString(), ui::qt::ImageProviderBase::getWidth(2, false) + 4);
  listView_->setAllColumnsShowFocus(true);
  listView_->setSorting(kVersionColumn, false);
  listView_->setShowSortIndicator(true);
  listView_->setColumnElideMode(kFileColumn, 1);
  QHeaderView* header = listView_->header();
  // Only the file column stretches; since the last section does not, the status column keeps its
  // set width.
  header->setStretchLastSection(false);
  for (int column = 0; column < listView_->columns(); ++column)
    header->setSectionResizeMode(column, column == kFileColumn ? QHeaderView::Stretch : QHeaderView::Interactive);
  // Dates and serial numbers are shown whole: their columns fit the widest date, the text of a
  // missing file and the widest serial number of 16 characters (two letters, nine digits, a hyphen,
  // a letter, three digits) as the view's font and style show them, and their titles.
  const QFontMetrics metrics(listView_->font());
  fitColumn(*listView_, kDateColumn,
            {widestOf(metrics, QStringLiteral("9999-99-99")), ui::qt::fromWString(translate(u"File Not Found"))});
  fitColumn(*listView_, kSerialColumn, {widestOf(metrics, QStringLiteral("AA999999999-A999"))});
  inPreviousSettingsLayout->addWidget(listView_);

  auto* cmmGroupLayout = new ui::qt::VBoxLayout();
  cmmGroupLayout->setObjectName(QStringLiteral("cmmGroupLayout"));
  cmmGroupLayout->setSpacing(0);
  importButton_ = new ui::qt::RadioButton(translate(u"&Import CMM Settings"), this);
  activateButton_ = new ui::qt::RadioButton(translate(u"&Activate CMM Settings"), this);
  cmmGroupLayout->addWidget(importButton_);
  cmmGroupLayout->addWidget(activateButton_);
  cmmGroup_ = new ui::qt::ButtonGroup(this);
  cmmGroup_->addButton(importButton_, importId);
  cmmGroup_->addButton(activateButton_, activateId);
  // Import starts checked; currentChoice also treats no checked CMM button as Import.
  importButton_->setChecked(true);
  inPreviousSettingsLayout->addLayout(cmmGroupLayout);
  usePreviousSettingsLayout->addLayout(inPreviousSettingsLayout);
  layout->addLayout(usePreviousSettingsLayout);

  // idClicked comes only from clicks, so the enabling at start follows from Use being checked, not
  // from this slot.
  connect(targetGroup_, &QButtonGroup::idClicked, this, &UpgradeOrvaPage::onUpgradeTargetChanged);
  connect(listView_, qOverload<ListViewItem*>(&ui::qt::qt3::ListView::selectionChanged), this,
          &UpgradeOrvaPage::onUpgradeSelectionChanged);
  // A sort moves the rows under a view that keeps its scroll position: the selected row is brought
  // back into view, so that a click goes to the row the user sees as chosen.
  connect(listView_->model(), &QAbstractItemModel::layoutChanged, this, &UpgradeOrvaPage::showSelectedRow);
  // Emits the first validity: Use is checked and nothing is selected yet, so false.
  updateEnabling();
}

UpgradeOrvaPage::~UpgradeOrvaPage() = default;

void UpgradeOrvaPage::scan(const WindowsPath& installationDirectory) {
  // The scope lasts for the whole scan, and whether it was cancelled is not reported here.
  BusyScope busy;
  scan(installationDirectory, busy);
}

bool UpgradeOrvaPage::scan(const WindowsPath& installationDirectory, BusyScope& busy) {
  // Any local user may plant many candidates: the window stays painted while they are read.
  listView_->clear();
  found_.clear();
  // The callback lets busy serve events while candidates are read, and passes serve's answer back.
  found_ = findInstallations(installationDirectory, [&busy] { return busy.serve(); });
  if (!found_.empty() && !busy.isCancelled()) {
    // Rows are inserted in version order, each after the previous one.
    sortByVersion(found_);
    ListViewItem* after = nullptr;
    for (FoundInstallation& installation : found_) {
      // A false from serve stops adding rows before the next candidate.
      if (!busy.serve()) break;
      auto* item = new UpgradeOrvaListViewItem(listView_, after, installation);
      // The entry in found_ keeps its row, so the row can still be found after found_ is sorted
      // again.
      installation.setListItem(item);
      after = item;
    }
  }
  // A cancelled scan leaves both the list and found_ empty, even when some rows had already been
  // added.
  if (busy.isCancelled()) {
    listView_->clear();
    found_.clear();
  } else if (!found_.empty()) {
    // found_ is sorted again by date, and the row of its first entry is selected.
    sortByDate(found_);
    listView_->setSelected(found_.front().getListItem(), true);
  }
  updateEnabling();
  return !busy.isCancelled();
}

void UpgradeOrvaPage::showEvent(QShowEvent* event) {
  // The base event runs first; then the selected row, possibly chosen while the page was hidden,
  // is scrolled into view.
  Qt3Frame::showEvent(event);
  showSelectedRow();
}

void UpgradeOrvaPage::showSelectedRow() {
  // Does nothing without a selection.
  if (ListViewItem* selected = listView_->selectedItem()) listView_->ensureItemVisible(selected);
}

bool UpgradeOrvaPage::isWorthShowing() const { return installer::isWorthShowing(found_); }

bool UpgradeOrvaPage::checkCanGoToNextPage() {
  const std::optional<FoundInstallation> selected = getSelectedInstallation();
  const int target = targetGroup_->checkedId();
  const int cmm = cmmGroup_->checkedId();
  // The import checks apply only with Use, Import and a selection; each failure shows an error box
  // and keeps the wizard on the page.
  if (target == useId && cmm == importId && selected) {
    const WindowsPath& file = selected->getSettingsFile();
    // A file already in the default settings directory would be its own import target.
    if (parentFolder(file) == getDefaultSettingsDirectory()) {
      ui::qt::base::LogMessageBox::execForLogItem(
          nullptr, translate(u"Import CMM Settings"),
          pageItem(MSG_SettingsFileInDefaultDirectory, logtype::Error, file, 260), 1, 0, 1, false, this);
      return false;
    }
    const WindowsPath copy = importTarget(file);
    // Another file of that name in the settings folder would stop the copy in upgradeSettings,
    // which does not overwrite.
    if (os::FileSystem::isFile(copy)) {
      ui::qt::base::LogMessageBox::execForLogItem(nullptr, translate(u"Import CMM Settings"),
                                                  pageItem(MSG_SettingsFileExists, logtype::Error, copy, 268), 1, 0, 1,
                                                  false, this);
      return false;
    }
  }
  // Ignore, Import or no selection pass; only Use with Activate and a selection reaches the
  // warning.
  if (target != useId || cmm != activateId) return true;
  if (!selected) return true;
  // Activate goes ahead only when the warning box returns 1; any other answer keeps the page.
  return ui::qt::base::LogMessageBox::execForLogItem(
             nullptr, translate(u"Activate CMM Settings"),
             pageItem(MSG_SettingsFileMayBecomeUnusable, logtype::Warning, selected->getSettingsFile(), 278), 8, 2, 2,
             false, this) == 1;
}

std::optional<FoundInstallation> UpgradeOrvaPage::getSelectedInstallation() const {
  // A selected row of another type counts as no selection.
  auto* item = dynamic_cast<UpgradeOrvaListViewItem*>(listView_->selectedItem());
  if (item == nullptr) return std::nullopt;
  return item->getInstallation();
}

UpgradeChoice UpgradeOrvaPage::currentChoice(std::optional<FoundInstallation>& selected) const {
  // The copy lives in the caller's selected, because choice.selected points into it and must stay
  // valid while the step runs.
  selected = getSelectedInstallation();
  UpgradeChoice choice;
  choice.found = &found_;
  choice.selected = selected ? &*selected : nullptr;
  // Use only when its button is checked. Import holds unless Activate is checked, so with no CMM
  // button checked (id -1) the choice is Import.
  choice.use = targetGroup_->checkedId() == useId;
  choice.import = cmmGroup_->checkedId() != activateId;
  return choice;
}

void UpgradeOrvaPage::upgradeSettings() {
  std::optional<FoundInstallation> selected;
  // selected outlives the call, keeping choice.selected valid.
  installer::upgradeSettings(currentChoice(selected));
}

void UpgradeOrvaPage::checkSettingsUpgrade() {
  std::optional<FoundInstallation> selected;
  installer::checkSettingsUpgrade(currentChoice(selected));
}

void UpgradeOrvaPage::onUpgradeTargetChanged(int id) {
  // The list and the CMM buttons are enabled only for Use, and the validity is then recomputed for
  // the new target.
  const bool enabled = id == useId;
  listView_->setEnabled(enabled);
  importButton_->setEnabled(enabled);
  activateButton_->setEnabled(enabled);
  updateEnabling();
}

void UpgradeOrvaPage::onUpgradeSelectionChanged(ListViewItem*) { updateEnabling(); }

void UpgradeOrvaPage::updateEnabling() {
  // Ignore is always valid; Use needs a selected row whose status is usable, so a selected but
  // unusable candidate gives false.
  bool valid = true;
  if (targetGroup_->checkedId() == useId) {
    const std::optional<FoundInstallation> selected = getSelectedInstallation();
    valid = selected && selected->getStatus() == installationstatus::usable;
  }
  // Emitted on every call, also when the value has not changed.
  emit validUpgradeSelected(valid);
}

}  // namespace zor::app::installer
