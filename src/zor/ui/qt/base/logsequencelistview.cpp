/*
 * Fills Qt3 list views from a log sequence. A view builds its columns once, on the first sequence
 * set. It follows the order list from setColumnOrder and leaves out the developer columns while
 * log details are not granted, and it rebuilds the columns when that permission changes. Sequence
 * changes and permission events only schedule a refill, so a burst of them leads to a single
 * refill after refillDelay milliseconds. refill walks the sequence under its lock, adds a row per
 * item and, under each row, child rows for the item's causes that match the iterator's condition;
 * each row clones its item and fills only mapped columns.
 */
#include "zor/ui/qt/base/logsequencelistview.h"

#include <QFont>

#include <algorithm>

#include "zor/base/log/messageboxdata.h"
#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/text/developmenttext.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/kernel/timer.h"

namespace zor::ui::qt::base {

using zor::base::LogSequence;
using zor::base::SmartPointer;

// The permission is checked on every call, so the result follows permission changes.
bool logDetailsGranted() { return zor::base::isPermitted(*zor::base::LogDetailsView); }

namespace {

enum class Sizing { Manual, Maximum };

struct ColumnLayout {
  const char16_t* header;
  int width;  // 0: as created
  Sizing mode;
  int alignment;
};

// By column id.
const ColumnLayout columnLayouts[LogSequenceListView::columnIdCount] = {
    {u"Time", 140, Sizing::Manual, Qt::AlignRight},
    {u"Type", 70, Sizing::Manual, Qt::AlignLeft},
    {u"Description", 400, Sizing::Manual, Qt::AlignLeft},
    {u"Function", 175, Sizing::Manual, Qt::AlignLeft},
    {u"Class", 175, Sizing::Manual, Qt::AlignLeft},
    {u"Namespace", 175, Sizing::Manual, Qt::AlignLeft},
    {u"Company", 75, Sizing::Manual, Qt::AlignLeft},
    {u"File", 175, Sizing::Manual, Qt::AlignLeft},
    {u"Line", 25, Sizing::Manual, Qt::AlignRight},
    {u"Comment", 175, Sizing::Manual, Qt::AlignLeft},
    {u"Count", 50, Sizing::Maximum, Qt::AlignRight},
    {u"Number", 1, Sizing::Maximum, Qt::AlignHCenter},
    {u" ", 0, Sizing::Maximum, Qt::AlignHCenter},
};

// Ids 3 to 9, Function through Comment, are the developer columns.
bool isDeveloperColumn(int id) { return id >= LogSequenceListView::FunctionColumn && id <= LogSequenceListView::CommentColumn; }

WString developerText(const WString& text) { return translate(zor::base::markDevelopmentText(text)); }

// The image of the item's type in list size, "Empty" for a type without icon.
WString typeImage(const LogItemBase& item) {
  using zor::base::MessageBoxData;
  const char16_t* name = MessageBoxData::getIconName(MessageBoxData::iconTypeFromLogType(item.getType()));
  return name != nullptr ? WString(name) : WString(u"Empty");
}

// Whether a row has something for the data column to show.
bool hasData(const LogItemBase& item) {
  // A comment counts as data only for users who may see details, just as the comment column exists
  // only for them.
  return item.getData() != nullptr || (logDetailsGranted() && !item.getComment().empty());
}

WString cellText(const LogItemBase& item, int id) {
  switch (id) {
    case LogSequenceListView::TimeColumn: return translate(item.getTimeText());
    case LogSequenceListView::TypeColumn: return translate(item.getTypeText());
    case LogSequenceListView::DescriptionColumn: return translate(item.getReasonText());
    case LogSequenceListView::FunctionColumn: return developerText(item.getFunctionText(false));
    case LogSequenceListView::ClassColumn: return developerText(item.getClassText(false));
    case LogSequenceListView::NamespaceColumn: return developerText(item.getNamespaceText(false));
    case LogSequenceListView::CompanyColumn: return developerText(item.getCompanyText());
    case LogSequenceListView::FileColumn: return developerText(item.getFileText());
    case LogSequenceListView::LineColumn: return developerText(item.getLineText());
    case LogSequenceListView::CommentColumn: return developerText(item.getComment());
    case LogSequenceListView::CountColumn: return item.getCountText();
    case LogSequenceListView::NumberColumn: return translate(item.getNumberText());
    default: return {};
  }
}

}  // namespace

// --- Rows ---------------------------------------------------------------------------------------------

LogItemListViewItem::LogItemListViewItem(qt3::ListView* view, const LogItemBase& item)
    : Qt3ListViewItem(view), item_(cloneAs<LogItemBase>(item)) {
  // This runs from the constructor. A row whose list view is not a LogSequenceListView gets only
  // its borders set.
  fill();
}

LogItemListViewItem::LogItemListViewItem(LogItemListViewItem* parent, qt3::ListViewItem* after, const LogItemBase& item)
    : Qt3ListViewItem(parent, after), item_(cloneAs<LogItemBase>(item)) {
  fill();
}

void LogItemListViewItem::fill() {
  setBorder(leftLine | topLine | rightLine | bottomLine);
  auto* view = dynamic_cast<LogSequenceListView*>(listView());
  if (view == nullptr) return;
  for (int id = 0; id < LogSequenceListView::columnIdCount; ++id) {
    const int position = view->positionOf(id);
    // Ids without a column, such as developer columns without the permission, are skipped.
    if (position < 0) continue;
    if (id == LogSequenceListView::DataColumn) {
      // The data cell shows no text, only a paperclip for a row with data or an empty image for
      // one without.
      setPixmap(position, qt::getPixmap(2, hasData(*item_) ? u"Paperclip" : u"Empty"));
      continue;
    }
    const WString text = cellText(*item_, id);
    setText(position, text);
    // A single cell containing a line break turns on multi-line display for this row.
    if (text.find(u'\n') != WString::npos) setMultiLinesEnabled(true);
    if (id == LogSequenceListView::TypeColumn) setPixmap(position, qt::getPixmap(2, typeImage(*item_)));
    if (id == LogSequenceListView::DescriptionColumn && item_->isImportant()) {
      QFont bold = view->font();
      bold.setWeight(75);
      setFont(position, bold);
    }
  }
}

// --- The list view ------------------------------------------------------------------------------------

LogSequenceListView::LogSequenceListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : Qt3ListView(parent, name, flags) {}

LogSequenceListView::~LogSequenceListView() = default;

void LogSequenceListView::setLogSequence(const SmartPointer<LogSequence>& sequence) {
  // initialise does its work only once, so the columns are built when the first sequence is set.
  initialise();
  sequence_ = sequence;
  // A new router: the listener left with a previous sequence no longer reaches this view.
  changeRouter_ = std::make_unique<ChangeRouter>(&LogSequenceListView::onSequenceChange, this);
  // A null sequence leaves the view unfollowed; the scheduled refill then leaves it empty.
  if (sequence_.isValid()) sequence_->addListener(changeRouter_->listener());
  scheduleUpdate();
}

WString LogSequenceListView::getTitle() const { return sequence_.isValid() ? sequence_->getName() : WString(); }

void LogSequenceListView::initialise() {
  if (initialised_) return;
  initialised_ = true;
  setRootIsDecorated(true);
  setColumnWidthMode(0, Maximum);
  // A sort column of -1 turns sorting off, so rows keep the order in which they were inserted.
  setSorting(-1);
  setAllColumnsShowFocus(true);
  setShowToolTips(true);
  setColumnMovingEnabled(false);
  // Each permission listener goes through its own router owned by the view. When no event sender
  // exists, that permission's changes are not followed.
  viewPermissionRouter_ = std::make_unique<PermissionRouter>(&LogSequenceListView::onViewPermissionsChange, this);
  if (auto* sender = zor::base::getPermissionEventSender(zor::base::logViewPermissionGroup)) {
    sender->addListener(viewPermissionRouter_->listener());
  }
  detailsPermissionRouter_ = std::make_unique<PermissionRouter>(&LogSequenceListView::onDetailsPermissionChange, this);
  if (auto* sender = zor::base::getPermissionEventSender(*zor::base::LogDetailsView)) {
    sender->addListener(detailsPermissionRouter_->listener());
  }
  // setColumnOrder is virtual and runs before buildColumns, so a subclass's order list is in place
  // when the columns are built.
  setColumnOrder();
  buildColumns();
  connect(this, &qt3::ListView::doubleClicked, this, &LogSequenceListView::onDoubleClicked);
}

void LogSequenceListView::setColumnOrder() {}

void LogSequenceListView::buildColumns() {
  // The order list without the columns that do not exist now.
  std::vector<int> order;
  const bool details = logDetailsGranted();
  // Without an order list, the positions are simply the ids 0 to 12.
  for (int position = 0; position < (orderList_.empty() ? columnIdCount : static_cast<int>(orderList_.size()));
       ++position) {
    const int id = orderList_.empty() ? position : orderList_[position];
    // Without details, the history view's 12 ids shrink to 5: Time, Type, Data, Number and
    // Description.
    if (details || !isDeveloperColumn(id)) order.push_back(id);
  }
  setColumnMap(order);
  // The columns start blank; headers, modes, alignment and widths are set per id below.
  for (std::size_t i = 0; i < order.size(); ++i) addColumn(WString(), -1);
  for (int id = 0; id < columnIdCount; ++id) {
    const int position = positionOf(id);
    if (position < 0) continue;
    const ColumnLayout& layout = columnLayouts[id];
    if (id == DataColumn) {
      // The data column's header gets the paperclip icon along with its text.
      setColumnText(position, qt::getIconSet(2, u"Paperclip"), WString(layout.header));
    } else {
      setColumnText(position, isDeveloperColumn(id) ? developerText(layout.header) : translate(layout.header));
    }
    setColumnWidthMode(position, layout.mode == Sizing::Maximum ? Maximum : Manual);
    setColumnAlignment(position, layout.alignment);
    if (layout.width > 0) setColumnWidth(position, layout.width);
  }
}

void LogSequenceListView::removeAllColumns() {
  while (columns() > 0) removeColumn(columns() - 1);
}

int LogSequenceListView::positionOf(int columnId) const {
  const int position = mapFromColumn(columnId);
  // A mapped position at or past the column count is treated as no column.
  return position < columns() ? position : -1;
}

void LogSequenceListView::scheduleUpdate() {
  // While a refill is pending, further requests add nothing; refill clears the flag.
  if (updatePending_) return;
  updatePending_ = true;
  Timer::singleShot(refillDelay, this, SLOT(update()));
}

bool LogSequenceListView::onSequenceChange(zor::base::ChangeEvent&) {
  scheduleUpdate();
  // The signal is emitted for every change, even when the refill itself is batched.
  if (sequence_.isValid()) emit logSequenceChanged(*sequence_);
  return true;
}

bool LogSequenceListView::onViewPermissionsChange(zor::base::PermissionEvent&) {
  scheduleUpdate();
  return true;
}

bool LogSequenceListView::onDetailsPermissionChange(zor::base::PermissionEvent&) {
  // The rows are cleared first and the columns are rebuilt for the new permission; the refill then
  // fills the new columns.
  clear();
  removeAllColumns();
  buildColumns();
  scheduleUpdate();
  return true;
}

void LogSequenceListView::update() { refill(); }

void LogSequenceListView::refill() {
  // The flag is cleared at the start, so a change that arrives after this point schedules another
  // refill.
  updatePending_ = false;
  clear();
  if (!sequence_.isValid()) return;
  // The first row without a cause met in the walk is kept, so it can be scrolled into view after
  // the lock is released.
  LogItemListViewItem* newestWithoutCause = nullptr;
  {
    zor::base::LogSequenceLock lock(*sequence_);
    std::unique_ptr<zor::base::LogSequenceIterator> walk = sequence_->createIterator(true);
    // The iterator's condition also filters the causes, which the iterator does not visit itself.
    const LogCondition* condition = walk->getCondition();
    for (; !walk->isAtEnd(); walk->next()) {
      const LogItemBase& item = *walk->current();
      auto* row = new LogItemListViewItem(this, item);
      if (item.getCause() == nullptr) {
        if (newestWithoutCause == nullptr) newestWithoutCause = row;
        continue;
      }
      qt3::ListViewItem* previous = nullptr;
      // Each cause is inserted after the previous one, so the chain reads from the direct cause
      // down. A cause that fails a non-empty condition is skipped, while the walk goes on to its
      // own cause.
      for (const LogItemBase* cause = item.getCause(); cause != nullptr; cause = cause->getCause()) {
        if (condition != nullptr && !condition->isEmpty() && !condition->matches(*cause)) continue;
        previous = new LogItemListViewItem(row, previous, *cause);
      }
      row->setOpen(true);
    }
  }
  ensureItemVisible(newestWithoutCause);
}

void LogSequenceListView::onDoubleClicked(qt3::ListViewItem* item, const QPoint&, int column) {
  // Only double clicks on the data column of a log row open its data. Without a data column,
  // positionOf returns -1, which column >= 0 rules out.
  if (dynamic_cast<LogItemListViewItem*>(item) != nullptr && column >= 0 && column == positionOf(DataColumn)) {
    showData(parentWidget());
  }
}

LogHistoryListView::LogHistoryListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : LogSequenceListView(parent, name, flags) {}

void LogHistoryListView::setColumnOrder() {
  // Count is not in this list, so the history view has no count column.
  setOrderList({TimeColumn, TypeColumn, DataColumn, NumberColumn, DescriptionColumn, FunctionColumn, ClassColumn,
                NamespaceColumn, CompanyColumn, CommentColumn, FileColumn, LineColumn});
}

}  // namespace zor::ui::qt::base
