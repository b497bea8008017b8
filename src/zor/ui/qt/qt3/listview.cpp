/*
 * Emulates the Qt 3 list view on QTreeWidget. ListViewItem adds Qt 3 navigation, per-column rename
 * flags and a multi-line switch, and CheckListItem keeps its check state in column 0's check-state
 * role. ListView keeps per-column width modes, alignments and click flags in vectors that
 * addColumn and removeColumn hold in step with the columns. It turns its own sort settings into
 * QTreeWidget sorting and routes model changes to width growth and removal hooks. ListViewDelegate
 * draws every cell between the item's prepareCell and finishCell hooks and cuts the text to its
 * first line unless the item allows several.
 */
#include "zor/ui/qt/qt3/listview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace zor::ui::qt::qt3 {

// --- Items -------------------------------------------------------------------------------------------

// A null item to follow means the top, which is where Qt's own constructors put it.
ListViewItem::ListViewItem(ListView* parent) : QTreeWidgetItem(parent, static_cast<QTreeWidgetItem*>(nullptr), UserType) {}

ListViewItem::ListViewItem(ListViewItem* parent)
    : QTreeWidgetItem(parent, static_cast<QTreeWidgetItem*>(nullptr), UserType) {}

// `after` is the sibling that the new item is placed behind.
ListViewItem::ListViewItem(ListView* parent, ListViewItem* after) : QTreeWidgetItem(parent, after, UserType) {}

ListViewItem::ListViewItem(ListViewItem* parent, ListViewItem* after) : QTreeWidgetItem(parent, after, UserType) {}

ListViewItem::~ListViewItem() = default;

// Null for an item in no tree, or in a tree widget that is not a ListView.
ListView* ListViewItem::listView() const { return qobject_cast<ListView*>(treeWidget()); }

// Null for a top-level item, and for a parent that is a plain QTreeWidgetItem.
ListViewItem* ListViewItem::parent() const { return dynamic_cast<ListViewItem*>(QTreeWidgetItem::parent()); }

ListViewItem* ListViewItem::firstChild() const {
  return childCount() == 0 ? nullptr : dynamic_cast<ListViewItem*>(child(0));
}

// Finds the item's index among its parent's children, or among the view's top-level items when it
// has no parent, and returns the next one. It gives null for the last item, for a detached item
// and for a sibling that is not a ListViewItem.
ListViewItem* ListViewItem::nextSibling() const {
  const QTreeWidgetItem* up = QTreeWidgetItem::parent();
  if (up != nullptr) {
    const int index = up->indexOfChild(const_cast<ListViewItem*>(this)) + 1;
    return index < up->childCount() ? dynamic_cast<ListViewItem*>(up->child(index)) : nullptr;
  }
  QTreeWidget* view = treeWidget();
  if (view == nullptr) return nullptr;
  const int index = view->indexOfTopLevelItem(const_cast<ListViewItem*>(this)) + 1;
  return index < view->topLevelItemCount() ? dynamic_cast<ListViewItem*>(view->topLevelItem(index)) : nullptr;
}

// Above and below follow the view's visible order, so they also step into and out of expanded
// children.
ListViewItem* ListViewItem::itemAbove() const {
  QTreeWidget* view = treeWidget();
  return view == nullptr ? nullptr : dynamic_cast<ListViewItem*>(view->itemAbove(this));
}

ListViewItem* ListViewItem::itemBelow() const {
  QTreeWidget* view = treeWidget();
  return view == nullptr ? nullptr : dynamic_cast<ListViewItem*>(view->itemBelow(this));
}

// Counts ancestors: 0 for a top-level item, 1 for its child.
int ListViewItem::depth() const {
  int levels = 0;
  for (const QTreeWidgetItem* up = QTreeWidgetItem::parent(); up != nullptr; up = up->parent()) ++levels;
  return levels;
}

void ListViewItem::setText(int column, const QString& text) { QTreeWidgetItem::setText(column, text); }

// Returns the icon at its first listed size, or at 16×16 when it lists none; a null icon gives a
// null pixmap.
QPixmap ListViewItem::pixmap(int column) const {
  const QIcon shown = icon(column);
  if (shown.isNull()) return QPixmap();
  const QList<QSize> sizes = shown.availableSizes();
  return shown.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first());
}

void ListViewItem::setPixmap(int column, const QPixmap& pixmap) {
  // Pixmaps are shown at their own size, as Qt 3 did.
  if (ListView* view = listView()) {
    const QSize shown = view->iconSize();
    // The view's icon size only ever grows, and for every item: a 16×16 size with a 24×20 pixmap
    // becomes 24×20.
    if (pixmap.width() > shown.width() || pixmap.height() > shown.height()) {
      view->setIconSize(shown.expandedTo(pixmap.size()));
    }
  }
  // A null pixmap clears the column's icon.
  setIcon(column, pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void ListViewItem::setOpen(bool open) { setExpanded(open); }

void ListViewItem::setSelected(bool selected) { QTreeWidgetItem::setSelected(selected); }

void ListViewItem::setMultiLinesEnabled(bool enabled) {
  // An unchanged setting is skipped. Otherwise emitDataChanged makes the view ask the delegate
  // again for the cell's text and height, which both depend on this flag.
  if (multiLines_ == enabled) return;
  multiLines_ = enabled;
  emitDataChanged();
}

bool ListViewItem::renameEnabled(int column) const {
  // Columns that were never set cannot be renamed.
  return column >= 0 && column < static_cast<int>(renameEnabled_.size()) && renameEnabled_[column];
}

void ListViewItem::setRenameEnabled(int column, bool enabled) {
  if (column < 0) return;
  // New entries start as false, so enabling column 3 on a fresh item leaves columns 0 to 2 off.
  if (column >= static_cast<int>(renameEnabled_.size())) renameEnabled_.resize(column + 1, false);
  renameEnabled_[column] = enabled;
  // The item is editable while any column may be renamed; ListView::edit picks the column to edit.
  const bool any = std::find(renameEnabled_.begin(), renameEnabled_.end(), true) != renameEnabled_.end();
  setFlags(any ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
}

// Compares by locale. The ascending flag is not used, because QTreeWidget reverses the comparison
// itself for a descending sort.
int ListViewItem::compare(ListViewItem* other, int column, bool) const {
  return text(column).localeAwareCompare(other->text(column));
}

// Called by QTreeWidget's sorting. A plain item, or an item outside a view, gets Qt's comparison;
// otherwise the virtual compare runs for the view's sort column.
bool ListViewItem::operator<(const QTreeWidgetItem& other) const {
  auto* item = dynamic_cast<const ListViewItem*>(&other);
  QTreeWidget* view = treeWidget();
  if (item == nullptr || view == nullptr) return QTreeWidgetItem::operator<(other);
  const bool ascending = view->header()->sortIndicatorOrder() == Qt::AscendingOrder;
  return compare(const_cast<ListViewItem*>(item), view->sortColumn(), ascending) < 0;
}

void ListViewItem::insertItem(ListViewItem* item) {
  // A new child goes first, where Qt 3 put it.
  if (item != nullptr) insertChild(0, item);
}

void ListViewItem::takeItem(ListViewItem* item) {
  // The child is detached, not deleted, and the caller owns it; an item that is not a child is
  // ignored.
  const int index = indexOfChild(item);
  if (index >= 0) takeChild(index);
}

int ListViewItem::height() const {
  ListView* view = listView();
  // Zero outside a ListView.
  return view == nullptr ? 0 : view->itemRect(this).height();
}

void ListViewItem::repaint() {
  // Only the item's row rectangle is repainted.
  if (ListView* view = listView()) view->viewport()->update(view->itemRect(this));
}

// Hooks called by ListViewDelegate::paint before and after a cell is drawn; here they change
// nothing.
void ListViewItem::prepareCell(QStyleOptionViewItem&, int) {}

void ListViewItem::finishCell(QPainter&, const QStyleOptionViewItem&, int) {}

CheckListItem::CheckListItem(ListView* parent, const QString& text, Type type) : ListViewItem(parent), type_(type) {
  // The text is set through the base class. An indicator item gets an initial unchecked state so
  // that Qt draws its box.
  QTreeWidgetItem::setText(0, text);
  if (hasIndicator()) QTreeWidgetItem::setData(0, Qt::CheckStateRole, Qt::Unchecked);
}

CheckListItem::CheckListItem(ListViewItem* parent, const QString& text, Type type) : ListViewItem(parent), type_(type) {
  QTreeWidgetItem::setText(0, text);
  if (hasIndicator()) QTreeWidgetItem::setData(0, Qt::CheckStateRole, Qt::Unchecked);
}

// An item without an indicator is always off.
bool CheckListItem::isOn() const { return hasIndicator() && checkState(0) == Qt::Checked; }

void CheckListItem::setOn(bool on) {
  // Writes through QTreeWidgetItem::setData, because the override below would call setOn again.
  if (hasIndicator()) QTreeWidgetItem::setData(0, Qt::CheckStateRole, on ? Qt::Checked : Qt::Unchecked);
}

void CheckListItem::activate() {
  // Activation flips the check state.
  if (hasIndicator()) setOn(!isOn());
}

void CheckListItem::setData(int column, int role, const QVariant& value) {
  // Every check-state change in column 0, including a click on the box, goes through setOn, so an
  // item without an indicator never gains one.
  if (column == 0 && role == Qt::CheckStateRole) {
    setOn(value.toInt() == Qt::Checked);
    return;
  }
  ListViewItem::setData(column, role, value);
}

// --- The view ----------------------------------------------------------------------------------------

ListView::ListView(QWidget* parent, const char* name, Qt::WindowFlags flags) : QTreeWidget(parent) {
  if (flags != Qt::WindowFlags()) setWindowFlags(flags);
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  // Lets ListViewItem pointers be carried in QVariants and queued signals.
  qRegisterMetaType<ListViewItem*>();
  // The view starts with no columns. addColumn creates them and keeps the per-column vectors the
  // same length.
  setColumnCount(0);
  setItemDelegate(new ListViewDelegate(this));
  // Only the edit key starts in-place renaming.
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);
  // Header mouse events reach this view's eventFilter first, which swallows clicks on
  // click-disabled sections.
  header()->viewport()->installEventFilter(this);

  // Qt's current-item and selection signals are mapped to the Qt 3 forms.
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { emit currentChanged(dynamic_cast<ListViewItem*>(current)); });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    emit selectionChanged();
    // The form that carries an item is emitted only in single selection, with null when nothing is
    // selected.
    if (selectionMode() == QAbstractItemView::SingleSelection) emit selectionChanged(selectedItem());
  });
  // These two connections are kept so the destructor can cut them before anything else.
  removalConnection_ = connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &ListView::onRowsAboutToBeRemoved);
  resetConnection_ = connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { aboutToRemoveAllItems(); });
  // Data changes drive the growth of Maximum columns; indicator changes record header clicks.
  connect(model(), &QAbstractItemModel::dataChanged, this, &ListView::onDataChanged);
  connect(header(), &QHeaderView::sortIndicatorChanged, this, &ListView::onSortIndicatorChanged);
}

ListView::~ListView() {
  // The removal and reset hooks are cut before QTreeWidget's own destructor removes the items, so
  // those removals never reach aboutToRemoveItem or aboutToRemoveAllItems.
  disconnectRemovals();
  disconnect(model(), nullptr, this, nullptr);
}

void ListView::disconnectRemovals() {
  disconnect(removalConnection_);
  disconnect(resetConnection_);
}

int ListView::addColumn(const QString& label, int width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  headerItem()->setText(column, label);
  // New columns are Manual, unaligned and clickable.
  widthModes_.resize(column + 1, Manual);
  alignments_.resize(column + 1, 0);
  clickDisabled_.resize(column + 1, false);
  if (width < 0) {
    widthModes_[column] = Maximum;
    // A negative width sizes the column to its label and lets it grow later: a 40-pixel label with
    // a 4-pixel header margin gives 48.
    width = header()->fontMetrics().horizontalAdvance(label) + 2 * header()->style()->pixelMetric(QStyle::PM_HeaderMargin);
  }
  setColumnWidth(column, width);
  // A sort column chosen before it existed takes effect once addColumn creates it.
  applySorting();
  return column;
}

namespace {

// What a cell holds, as far as the framework's items use it.
const int cellRoles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::ToolTipRole,      Qt::StatusTipRole,
                         Qt::WhatsThisRole, Qt::FontRole,     Qt::TextAlignmentRole, Qt::BackgroundRole,
                         Qt::ForegroundRole, Qt::CheckStateRole, Qt::SizeHintRole,   Qt::UserRole};

// Moves the cells after `column` one to the left and empties the last one.
void shiftCells(QTreeWidgetItem& item, int column, int count) {
  for (int c = column; c + 1 < count; ++c) {
    // Each listed role moves left one cell: with 4 columns and column 1 removed, cells 2 and 3
    // become 1 and 2.
    for (int role : cellRoles) item.setData(c, role, item.data(c + 1, role));
  }
  // The last cell is emptied, so dropping the last column later loses nothing.
  for (int role : cellRoles) item.setData(count - 1, role, QVariant());
  // Recursion moves every descendant row along with its top-level item.
  for (int i = 0; i < item.childCount(); ++i) shiftCells(*item.child(i), column, count);
}

}  // namespace

template <class T>
void ListView::removeAt(std::vector<T>& values, int column) {
  // A vector shorter than the column is left unchanged.
  if (column < static_cast<int>(values.size())) values.erase(values.begin() + column);
}

void ListView::removeColumn(int column) {
  const int count = columnCount();
  if (column < 0 || column >= count) return;
  // Widths move left with the cells, because setColumnCount below drops the last column's width,
  // not the removed one's.
  for (int c = column; c + 1 < count; ++c) setColumnWidth(c, columnWidth(c + 1));
  shiftCells(*headerItem(), column, count);
  for (int i = 0; i < topLevelItemCount(); ++i) shiftCells(*topLevelItem(i), column, count);
  removeAt(widthModes_, column);
  removeAt(alignments_, column);
  removeAt(clickDisabled_, column);
  setColumnCount(count - 1);
  // Sorting is re-applied against the new column count. sortColumn_ keeps its number, so it now
  // names the column that moved into that place.
  applySorting();
}

// An empty string for a column the header does not have.
QString ListView::columnText(int column) const { return headerItem()->text(column); }

void ListView::setColumnText(int column, const QString& label) {
  // Columns outside the header are ignored.
  if (column >= 0 && column < columnCount()) headerItem()->setText(column, label);
}

void ListView::setColumnText(int column, const QIcon& icon, const QString& label) {
  if (column < 0 || column >= columnCount()) return;
  headerItem()->setIcon(column, icon);
  headerItem()->setText(column, label);
}

ListView::WidthMode ListView::columnWidthMode(int column) const {
  // Manual for any column without an entry.
  return column >= 0 && column < static_cast<int>(widthModes_.size()) ? widthModes_[column] : Manual;
}

void ListView::setColumnWidthMode(int column, WidthMode mode) {
  if (column < 0 || column >= static_cast<int>(widthModes_.size())) return;
  widthModes_[column] = mode;
}

int ListView::columnAlignment(int column) const {
  // 0 means no alignment is set, and the delegate keeps the style's alignment.
  return column >= 0 && column < static_cast<int>(alignments_.size()) ? alignments_[column] : 0;
}

void ListView::setColumnAlignment(int column, int alignment) {
  if (column < 0 || column >= static_cast<int>(alignments_.size())) return;
  alignments_[column] = alignment;
  // Repainted because the delegate reads the alignments only while drawing.
  viewport()->update();
}

void ListView::setResizeMode(ResizeMode mode) {
  QHeaderView* bar = header();
  // LastColumn stretches only the last section, AllColumns stretches every section, and any other
  // mode makes them all interactive.
  bar->setStretchLastSection(mode == LastColumn);
  // Only sections that exist now are set; columns added later keep the header's default.
  for (int section = 0; section < bar->count(); ++section) {
    bar->setSectionResizeMode(section, mode == AllColumns ? QHeaderView::Stretch : QHeaderView::Interactive);
  }
}

void ListView::setClickEnabled(bool enabled, int section) {
  // A negative section sets every known column: setClickEnabled(false) disables them all.
  if (section < 0) {
    std::fill(clickDisabled_.begin(), clickDisabled_.end(), !enabled);
  } else if (section < static_cast<int>(clickDisabled_.size())) {
    clickDisabled_[section] = !enabled;
  }
}

bool ListView::isClickEnabled(int section) const {
  // A section without an entry counts as disabled.
  return section >= 0 && section < static_cast<int>(clickDisabled_.size()) && !clickDisabled_[section];
}

void ListView::setSorting(int column, bool ascending) {
  // Any negative column means unsorted and is stored as -1.
  sortColumn_ = column < 0 ? -1 : column;
  ascending_ = ascending;
  applySorting();
}

void ListView::setShowSortIndicator(bool show) {
  showSortIndicator_ = show;
  applySorting();
}

void ListView::applySorting() {
  // Marks the changes below as this view's own, so onSortIndicatorChanged does not record them as
  // clicks.
  applyingSort_ = true;
  // A column outside the range leaves the view unsorted: setSorting(3) with 2 columns sorts
  // nothing until a fourth column is added.
  const bool sorted = sortColumn_ >= 0 && sortColumn_ < columnCount();
  if (sorted) {
    const Qt::SortOrder order = ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder;
    header()->setSortIndicator(sortColumn_, order);
    setSortingEnabled(true);
    // Sorts the items now as well as enabling sorting for later changes.
    sortItems(sortColumn_, order);
  } else {
    setSortingEnabled(false);
  }
  // Set after setSortingEnabled, which changes the indicator, so the indicator shows only for a
  // sorted view that asked for it.
  header()->setSortIndicatorShown(sorted && showSortIndicator_);
  // QTreeView::setSortingEnabled also changes whether sections are clickable, so clicks are
  // enabled again for an unsorted view.
  header()->setSectionsClickable(true);
  applyingSort_ = false;
}

void ListView::onSortIndicatorChanged(int section, Qt::SortOrder order) {
  // A header click while sorted; an unsorted view keeps its order.
  if (applyingSort_ || !isSortingEnabled()) return;
  // Adopts the clicked column and order, so later applySorting calls keep the user's sort.
  sortColumn_ = section;
  ascending_ = order == Qt::AscendingOrder;
}

ListViewItem* ListView::firstChild() const {
  return topLevelItemCount() == 0 ? nullptr : dynamic_cast<ListViewItem*>(topLevelItem(0));
}

ListViewItem* ListView::lastItem() const {
  // Descends through expanded last children to the last visible item: the last top-level item,
  // when expanded, gives its last child, and so on.
  QTreeWidgetItem* last = topLevelItemCount() == 0 ? nullptr : topLevelItem(topLevelItemCount() - 1);
  while (last != nullptr && last->isExpanded() && last->childCount() > 0) last = last->child(last->childCount() - 1);
  return dynamic_cast<ListViewItem*>(last);
}

ListViewItem* ListView::currentItem() const { return dynamic_cast<ListViewItem*>(QTreeWidget::currentItem()); }

ListViewItem* ListView::selectedItem() const {
  // Null in any other selection mode, even with exactly one item selected.
  if (selectionMode() != QAbstractItemView::SingleSelection) return nullptr;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : dynamic_cast<ListViewItem*>(selected.first());
}

ListViewItem* ListView::itemAt(const QPoint& viewportPoint) const {
  // The point is in viewport coordinates.
  return dynamic_cast<ListViewItem*>(QTreeWidget::itemAt(viewportPoint));
}

ListViewItem* ListView::itemOfIndex(const QModelIndex& index) const {
  return dynamic_cast<ListViewItem*>(itemFromIndex(index));
}

void ListView::setSelected(ListViewItem* item, bool selected) {
  if (item != nullptr) item->setSelected(selected);
}

void ListView::setOpen(ListViewItem* item, bool open) {
  if (item != nullptr) item->setOpen(open);
}

bool ListView::isOpen(const ListViewItem* item) const { return item != nullptr && item->isExpanded(); }

void ListView::ensureItemVisible(const ListViewItem* item) {
  if (item == nullptr) return;
  // Every ancestor is expanded first, because a collapsed parent hides the item and it cannot be
  // scrolled to.
  for (QTreeWidgetItem* up = item->QTreeWidgetItem::parent(); up != nullptr; up = up->parent()) up->setExpanded(true);
  scrollToItem(item);
}

QRect ListView::itemRect(const ListViewItem* item) const { return visualItemRect(item); }

void ListView::insertItem(ListViewItem* item) {
  // New top-level items go first, as they did in Qt 3.
  if (item != nullptr) insertTopLevelItem(0, item);
}

void ListView::takeItem(ListViewItem* item) {
  // The item is detached, not deleted; an item that is not top-level is ignored.
  const int index = indexOfTopLevelItem(item);
  if (index >= 0) takeTopLevelItem(index);
}

int ListView::cellWidth(const ListViewItem& item, int column) const {
  // The first visual column adds the tree indentation: indentation 20, depth 2 and a decorated
  // root add 60 pixels.
  int width = itemDelegate()->sizeHint(viewOptions(), indexFromItem(&item, column)).width();
  if (header()->visualIndex(column) == 0) width += indentation() * (item.depth() + (rootIsDecorated() ? 1 : 0));
  return width;
}

void ListView::widthChanged(const ListViewItem& item, int column) {
  // Only Maximum columns follow their content, and they only widen here, never shrink.
  if (columnWidthMode(column) != Maximum) return;
  const int width = cellWidth(item, column);
  if (width > columnWidth(column)) setColumnWidth(column, width);
}

void ListView::onDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  // An invalid range is ignored.
  if (!topLeft.isValid()) return;
  const QModelIndex parent = topLeft.parent();
  for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
    if (columnWidthMode(column) != Maximum) continue;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
      // Each changed cell of a Maximum column may widen it.
      if (ListViewItem* item = itemOfIndex(model()->index(row, column, parent))) widthChanged(*item, column);
    }
  }
}

// QTreeWidget clears through a model reset, so the hook that runs is aboutToRemoveAllItems, not
// aboutToRemoveItem for each row.
void ListView::clear() { QTreeWidget::clear(); }

void ListView::onRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
  // Only the rows removed directly get a call, through their column-0 item; their children get no
  // call of their own.
  for (int row = first; row <= last; ++row) {
    if (QTreeWidgetItem* item = itemFromIndex(model()->index(row, 0, parent))) aboutToRemoveItem(item);
  }
}

// Hooks for subclasses, called before removals; by default they do nothing.
void ListView::aboutToRemoveItem(QTreeWidgetItem*) {}

void ListView::aboutToRemoveAllItems() {}

// Subclasses can veto a rename; by default every rename is allowed.
bool ListView::renameAllowed(ListViewItem*, int) { return true; }

void ListView::contextMenuEvent(QContextMenuEvent* event) {
  ListViewItem* item = nullptr;
  QPoint position;
  int column = -1;
  // From the keyboard the menu refers to the current item and column and opens at the centre of
  // the item's rectangle, or of the viewport when there is no current item.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    item = currentItem();
    const QRect rect = item != nullptr ? itemRect(item) : viewport()->rect();
    position = viewport()->mapToGlobal(rect.center());
    column = currentColumn();
  } else {
    item = itemAt(event->pos());
    position = event->globalPos();
    // The mouse gives the item under the pointer, which may be null, and column -1 when the
    // pointer is past the last section.
    column = header()->logicalIndexAt(event->pos().x());
  }
  emit contextMenuRequested(item, position, column);
  // The event is always accepted, so it does not travel on to the parent widget.
  event->accept();
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class handles the double click first (selection, expanding), and the signal follows
  // only when an item is under the pointer.
  QTreeWidget::mouseDoubleClickEvent(event);
  if (ListViewItem* item = itemAt(event->pos())) {
    emit doubleClicked(item, event->globalPos(), header()->logicalIndexAt(event->pos().x()));
  }
}

bool ListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // In-place renaming starts from the keyboard only, in the current cell or else in the first cell of
  // the row that may be renamed.
  if (trigger != QAbstractItemView::EditKeyPressed && trigger != QAbstractItemView::AnyKeyPressed) return false;
  ListViewItem* item = itemOfIndex(index);
  if (item == nullptr) return false;
  int column = index.column();
  // Falls back to the first column that may be renamed: with column 2 barred, 0 barred and 1
  // allowed, column 1 is edited.
  for (int each = 0; !item->renameEnabled(column) && each < columnCount(); ++each) column = each;
  // Fails when no column may be renamed or when renameAllowed refuses.
  if (!item->renameEnabled(column) || !renameAllowed(item, column)) return false;
  return QTreeWidget::edit(indexFromItem(item, column), trigger, event);
}

bool ListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header()->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
      // Identifies the header section under the mouse.
      const int section = header()->logicalIndexAt(static_cast<QMouseEvent*>(event)->pos());
      // A section's edge still resizes it.
      const bool onEdge = header()->viewport()->cursor().shape() == Qt::SplitHCursor;
      // Swallowed, so disabled sections do not sort or emit clicks.
      if (section >= 0 && !isClickEnabled(section) && !onEdge) return true;
    }
  }
  return QTreeWidget::eventFilter(watched, event);
}

// --- Painting ----------------------------------------------------------------------------------------

QString toCellText(const QString& text) {
  // Newlines are stored as line separators, which the delegate can cut at: "a\nb" becomes "a"
  // U+2028 "b".
  QString cell = text;
  cell.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return cell;
}

QString fromCellText(const QString& text) {
  QString plain = text;
  // Turns line separators back into newlines, undoing toCellText.
  plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return plain;
}

ListViewDelegate::ListViewDelegate(ListView* view) : QStyledItemDelegate(view), view_(view) {}

void ListViewDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  ListViewItem* item = view_->itemOfIndex(index);
  // A single-line item shows only the text before the first separator, so "a" U+2028 "b" shows
  // "a".
  if (item != nullptr && !item->multiLinesEnabled()) option->text = option->text.section(QChar::LineSeparator, 0, 0);
  if (const int alignment = view_->columnAlignment(index.column())) {
    Qt::Alignment shown = Qt::Alignment(alignment);
    // A horizontal-only alignment is centred vertically: AlignRight becomes AlignRight |
    // AlignVCenter.
    if ((shown & Qt::AlignVertical_Mask) == 0) shown |= Qt::AlignVCenter;
    option->displayAlignment = shown;
  }
}

void ListViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  ListViewItem* item = view_->itemOfIndex(index);
  // The item can change the cell's option before the style draws it.
  if (item != nullptr) item->prepareCell(cell, index.column());
  const QWidget* widget = cell.widget;
  // Uses the cell widget's style so per-widget style sheets apply, and the application style when
  // there is no widget.
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  if (item != nullptr) {
    // The painter is saved and restored, so the item's changes to it do not reach later cells.
    painter->save();
    item->finishCell(*painter, cell, index.column());
    painter->restore();
  }
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  ListViewItem* item = view_->itemOfIndex(index);
  // A multi-line item gets extra height for its further lines.
  if (item != nullptr && item->multiLinesEnabled()) size.rheight() += multiLineExtra;
  return size;
}

}  // namespace zor::ui::qt::qt3
