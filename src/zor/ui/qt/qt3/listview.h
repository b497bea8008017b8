// Stands in for the Qt 3 list view and its items: a QTreeWidget whose items carry the Qt 3 item
// interface (texts, pixmaps, first child and next sibling, open state, multi-line rows, rtti and a
// virtual compare per column) and whose view announces the Qt 3 signals.
//
// A new top-level item goes to the top of the view unless it is given an item to follow, as in Qt 3.
// The view sorts by column 0, ascending, until setSorting says otherwise (-1: not sorted; header
// clicks then change nothing). Cells are painted through one delegate that asks the item: an item
// may change what its cell shows before it is drawn and draw over it afterwards.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <vector>

class QPainter;

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class ListView;

class ListViewItem : public QTreeWidgetItem {
 public:
  // At the top of the view, or of the parent's children.
  explicit ListViewItem(ListView* parent);
  explicit ListViewItem(ListViewItem* parent);
  // Right after `after` (at the top for null).
  ListViewItem(ListView* parent, ListViewItem* after);
  ListViewItem(ListViewItem* parent, ListViewItem* after);
  ~ListViewItem() override;

  ListView* listView() const;
  // Null for a top-level item.
  ListViewItem* parent() const;
  ListViewItem* firstChild() const;
  ListViewItem* nextSibling() const;
  // The rows above and below in the view's order, over open items; null at either end.
  ListViewItem* itemAbove() const;
  ListViewItem* itemBelow() const;
  // 0 for a top-level item.
  int depth() const;

  using QTreeWidgetItem::setText;
  virtual void setText(int column, const QString& text);
  QPixmap pixmap(int column) const;
  virtual void setPixmap(int column, const QPixmap& pixmap);

  bool isOpen() const { return isExpanded(); }
  virtual void setOpen(bool open);
  virtual void setSelected(bool selected);

  // A multi-line row shows every line of its texts and is 6 pixels higher than Qt makes it; any
  // other row shows the first line only.
  bool multiLinesEnabled() const { return multiLines_; }
  void setMultiLinesEnabled(bool enabled);

  // A cell can be renamed in place from the keyboard when its column is enabled.
  bool renameEnabled(int column) const;
  void setRenameEnabled(int column, bool enabled);

  // 0 here; the framework's items name themselves with their own numbers.
  virtual int rtti() const { return 0; }
  // Below 0 when this item comes before `other` in the column, 0 when equal, above 0 after it;
  // `ascending` tells the order the view sorts in. The text comparison here.
  virtual int compare(ListViewItem* other, int column, bool ascending) const;
  bool operator<(const QTreeWidgetItem& other) const override;

  // Inserts a child at the top, or takes one out (it is no longer the view's).
  void insertItem(ListViewItem* item);
  void takeItem(ListViewItem* item);

  // The row's height in the view, 0 while hidden or outside a view.
  int height() const;
  // Paints the item's cells again.
  void repaint();

  // The cell painting: adjust `option` (text, font, colours) before the cell is drawn, and draw over
  // the drawn cell afterwards. Both do nothing here.
  virtual void prepareCell(QStyleOptionViewItem& option, int column);
  virtual void finishCell(QPainter& painter, const QStyleOptionViewItem& option, int column);

 private:
  bool multiLines_ = false;
  std::vector<bool> renameEnabled_;
};

// An item with a check box in column 0 (radio buttons are shown as check boxes; a controller has no
// indicator). A click on the indicator goes through setOn.
class CheckListItem : public ListViewItem {
 public:
  enum Type { RadioButton = 0, CheckBox = 1, RadioButtonController = 2, CheckBoxController = 3 };

  CheckListItem(ListView* parent, const QString& text, Type type = RadioButtonController);
  CheckListItem(ListViewItem* parent, const QString& text, Type type = RadioButtonController);

  Type type() const { return type_; }
  bool isOn() const;
  virtual void setOn(bool on);
  // Toggles an item with an indicator.
  virtual void activate();
  int rtti() const override { return 1; }
  void setData(int column, int role, const QVariant& value) override;

 private:
  bool hasIndicator() const { return type_ != RadioButtonController; }
  Type type_;
};

class ListView : public QTreeWidget {
  Q_OBJECT
 public:
  enum WidthMode { Manual = 0, Maximum = 1 };
  enum ResizeMode { NoColumn = 0, AllColumns = 1, LastColumn = 2 };
  enum RenameAction { Reject = 0, Accept = 1 };

  // `name` becomes the object name.
  explicit ListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
  ~ListView() override;

  // A column at the end; a negative width makes it a Maximum column as wide as its title. Answers its
  // index.
  int addColumn(const QString& label, int width = -1);
  // Takes the column out of the header and of every item; later columns move one to the left.
  void removeColumn(int column);
  int columns() const { return columnCount(); }
  QString columnText(int column) const;
  void setColumnText(int column, const QString& label);
  void setColumnText(int column, const QIcon& icon, const QString& label);
  // A Maximum column grows with the widest cell it is given; it never shrinks by itself.
  WidthMode columnWidthMode(int column) const;
  void setColumnWidthMode(int column, WidthMode mode);
  // The alignment of the column's cells; left (with vertical centring) unless set.
  int columnAlignment(int column) const;
  void setColumnAlignment(int column, int alignment);
  void setResizeMode(ResizeMode mode);
  void setDefaultRenameAction(RenameAction action) { renameAction_ = action; }
  RenameAction defaultRenameAction() const { return renameAction_; }
  // Whether header clicks on the section sort; all sections for a negative one.
  void setClickEnabled(bool enabled, int section = -1);
  bool isClickEnabled(int section) const;

  // -1 stops sorting.
  virtual void setSorting(int column, bool ascending = true);
  // -1 while the view is not sorted.
  int sortColumn() const { return sortColumn_; }
  bool sortAscending() const { return ascending_; }
  void setShowSortIndicator(bool show);
  bool showSortIndicator() const { return showSortIndicator_; }
  void setShowToolTips(bool show) { showToolTips_ = show; }
  bool showToolTips() const { return showToolTips_; }

  ListViewItem* firstChild() const;
  ListViewItem* lastItem() const;
  int childCount() const { return topLevelItemCount(); }
  ListViewItem* currentItem() const;
  // The selected item in single selection; else null.
  ListViewItem* selectedItem() const;
  // The item at a point of the viewport.
  ListViewItem* itemAt(const QPoint& viewportPoint) const;
  // The item of a model index of this view; null for another kind of item.
  ListViewItem* itemOfIndex(const QModelIndex& index) const;
  void setSelected(ListViewItem* item, bool selected);
  void setOpen(ListViewItem* item, bool open);
  bool isOpen(const ListViewItem* item) const;
  // Opens the item's parents and scrolls to it.
  void ensureItemVisible(const ListViewItem* item);
  // The item's row in viewport coordinates.
  QRect itemRect(const ListViewItem* item) const;
  // The top-level items: a new one at the top; a taken one no longer belongs to the view.
  void insertItem(ListViewItem* item);
  void takeItem(ListViewItem* item);

  // The width an item's cell asks for, indentation included.
  int cellWidth(const ListViewItem& item, int column) const;
  // Gives a Maximum column the width the item's cell asks for when that is more.
  void widthChanged(const ListViewItem& item, int column);

 public slots:
  virtual void clear();

 signals:
  void selectionChanged();
  // The selected item after a change in single selection, or null.
  void selectionChanged(zor::ui::qt::qt3::ListViewItem* item);
  void currentChanged(zor::ui::qt::qt3::ListViewItem* item);
  // A context menu was asked for at the global point, over the item (or null) in the column.
  void contextMenuRequested(zor::ui::qt::qt3::ListViewItem* item, const QPoint& position, int column);
  void doubleClicked(zor::ui::qt::qt3::ListViewItem* item, const QPoint& position, int column);

 protected:
  // Before an item (with its children) leaves the view, and before every item does.
  virtual void aboutToRemoveItem(QTreeWidgetItem* item);
  virtual void aboutToRemoveAllItems();
  // Whether a cell may be renamed in place now; true here.
  virtual bool renameAllowed(ListViewItem* item, int column);

  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Cuts the view off its model's removal signals; a derived view calls it when its destruction
  // begins, before its items go.
  void disconnectRemovals();

 private:
  void applySorting();
  void onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
  void onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
  void onSortIndicatorChanged(int section, Qt::SortOrder order);
  template <class T>
  static void removeAt(std::vector<T>& values, int column);

  std::vector<WidthMode> widthModes_;
  std::vector<int> alignments_;  // 0: not set
  std::vector<bool> clickDisabled_;
  int sortColumn_ = 0;
  bool ascending_ = true;
  bool showSortIndicator_ = false;
  bool showToolTips_ = true;
  bool applyingSort_ = false;
  RenameAction renameAction_ = Reject;
  QMetaObject::Connection removalConnection_;
  QMetaObject::Connection resetConnection_;
};

// Paints every cell of a list view: the item's prepareCell, Qt's drawing, the item's finishCell.
class ListViewDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit ListViewDelegate(ListView* view);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The extra height of a multi-line row.
  static constexpr int multiLineExtra = 6;

 protected:
  // Qt's option, then the first line only for a single-line row and the column's alignment.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  ListView* view_;
};

// The text of a cell as Qt draws it: lines separated by U+2028 instead of line feeds.
QString toCellText(const QString& text);
QString fromCellText(const QString& text);

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor

Q_DECLARE_METATYPE(zor::ui::qt::qt3::ListViewItem*)
