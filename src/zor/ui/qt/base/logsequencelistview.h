// List views of log sequences: one row per log item with the chain of its causes as child rows, the
// developer columns only while the user may see log details, and a deferred refill whenever the
// sequence changes (from any thread).
#pragma once

#include <memory>
#include <vector>

#include "zor/base/event/event.h"
#include "zor/base/log/logsequence.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/logitem.h"
#include "zor/ui/qt/base/records.h"
#include "zor/ui/qt/itemviews/qt3listview.h"
#include "zor/ui/qt/kernel/routedevent.h"

namespace zor {
namespace ui {
namespace qt {
namespace base {

// One row; it owns a clone of its log item and draws all four cell borders.
class LogItemListViewItem : public Qt3ListViewItem {
  ZOR_IDENTITY(classid::LogItemListViewItem, u"LogItemListViewItem", Qt3ListViewItem)
 public:
  // A top-level row (at the top of the view).
  LogItemListViewItem(qt3::ListView* view, const LogItemBase& item);
  // A child row right after `after` (first for null).
  LogItemListViewItem(LogItemListViewItem* parent, qt3::ListViewItem* after, const LogItemBase& item);

  const LogItemBase& getLogItem() const { return *item_; }

 private:
  void fill();

  std::unique_ptr<LogItemBase> item_;
};

// The logical columns are numbered 0 to 12 (below). Which of them are shown, and where, is the
// view's column map: the order list with the developer columns 3 to 9 left out while LogDetailsView
// is not granted (a view without order list takes the ids in their own order). A column id that the
// map does not hold has no column and its cells are not filled.
class LogSequenceListView : public Qt3ListView {
  Q_OBJECT
 public:
  enum ColumnId {
    TimeColumn = 0,
    TypeColumn = 1,
    DescriptionColumn = 2,
    FunctionColumn = 3,
    ClassColumn = 4,
    NamespaceColumn = 5,
    CompanyColumn = 6,
    FileColumn = 7,
    LineColumn = 8,
    CommentColumn = 9,
    CountColumn = 10,
    NumberColumn = 11,
    DataColumn = 12,
  };
  static constexpr int columnIdCount = 13;
  // The refill follows the first change after this many milliseconds; later changes join it.
  static constexpr int refillDelay = 100;

  explicit LogSequenceListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
  ~LogSequenceListView() override;

  // Follows the sequence from now on (another one set before is no longer followed).
  void setLogSequence(const zor::base::SmartPointer<zor::base::LogSequence>& sequence);
  zor::base::SmartPointer<zor::base::LogSequence> getLogSequence() const { return sequence_; }
  // The sequence's name; empty without one.
  virtual WString getTitle() const;
  // Fills the list from the sequence: newest items first, each inserted at the top, so that the
  // oldest ends at the top; causes as open child rows; the newest item without cause scrolled into
  // view.
  virtual void refill();
  // The position of a column id; -1 when it has no column.
  int positionOf(int columnId) const;
  // Shows the data of the anchor row: a stack trace, else the data object, else the comment.
  void showData(QWidget* parent);

 signals:
  void logSequenceChanged(const zor::base::LogSequence& sequence);

 public slots:
  // The refill.
  void update();
  // A double click on the data column shows the row's data.
  void onDoubleClicked(zor::ui::qt::qt3::ListViewItem* item, const QPoint& point, int column);

 protected:
  // Sets the order list; nothing here.
  virtual void setColumnOrder();
  void setOrderList(const std::vector<int>& order) { orderList_ = order; }

 private:
  using ChangeRouter = EventRouter<LogSequenceListView, zor::base::ChangeEvent>;
  using PermissionRouter = EventRouter<LogSequenceListView, zor::base::PermissionEvent>;

  void initialise();
  void buildColumns();
  void removeAllColumns();
  void scheduleUpdate();
  bool onSequenceChange(zor::base::ChangeEvent& event);
  bool onViewPermissionsChange(zor::base::PermissionEvent& event);
  bool onDetailsPermissionChange(zor::base::PermissionEvent& event);

  zor::base::SmartPointer<zor::base::LogSequence> sequence_;
  std::unique_ptr<ChangeRouter> changeRouter_;
  std::unique_ptr<PermissionRouter> viewPermissionRouter_;
  std::unique_ptr<PermissionRouter> detailsPermissionRouter_;
  std::vector<int> orderList_;
  bool updatePending_ = false;
  bool initialised_ = false;
};

// Shows the time, the type, the data column and the number before the description and no count.
class LogHistoryListView : public LogSequenceListView {
  Q_OBJECT
 public:
  explicit LogHistoryListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

 protected:
  void setColumnOrder() override;
};

// Whether the user may see the details of log items (developer columns and comments).
bool logDetailsGranted();

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
