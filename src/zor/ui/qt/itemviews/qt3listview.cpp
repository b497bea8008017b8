/*
 * Implements the framework's Qt 3-style list view and its two item kinds. Both item kinds share
 * border lines, per-column tool tips and text elision through ListViewItemCommon and the free
 * helpers below: prepareCell elides a cell's text before it is drawn, and finishCell draws its
 * border lines afterwards. The view keeps an anchor item apart from the current item. User moves
 * go through setAnchorItem, which can be vetoed, while makeCurrent sets the current item under the
 * anchorBeingSet_ guard so that onCurrentChanged does not take it for a new anchor. Removal hooks
 * keep the anchor, pressed and context-menu pointers off items that are going away, and
 * edit-action states come from overridable getters.
 */
#include "zor/ui/qt/itemviews/qt3listview.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

#include "zor/base/array/array.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/kernel/fontmetrics.h"
#include "zor/ui/qt/kernel/imageproviderbase.h"
#include "zor/ui/qt/widgets/popupmenu.h"

namespace zor::ui::qt {

namespace {

// `item` is `other` or one of its ancestors; only the tree links are used, so `item` may be an item
// on its way out of the view.
bool isNodeOrAncestor(const QTreeWidgetItem* item, const QTreeWidgetItem* other) {
  // Walks up from `other` through its parents, so an item counts as an ancestor of every item
  // below it; the cost grows with the depth of `other`.
  for (const QTreeWidgetItem* up = other; up != nullptr; up = up->parent()) {
    if (up == item) return true;
  }
  return false;
}

// Null when the item is in no view or in a plain qt3::ListView; callers then skip the work that
// needs the view.
Qt3ListView* frameworkView(const qt3::ListViewItem& item) { return dynamic_cast<Qt3ListView*>(item.listView()); }

// Lines with the view's dark colour around the cell, as the border mask asks.
void drawBorder(QPainter& painter, const QStyleOptionViewItem& option, int column, const qt3::ListViewItem& item,
                int mask) {
  const qt3::ListView* view = item.listView();
  // A mask of 0 draws nothing, and so does a column outside the view's columns.
  if (mask == 0 || view == nullptr || column < 0 || column >= view->columnCount()) return;
  // Lines follow the on-screen position, so after the header moves columns the left line stays on
  // whichever column is shown first.
  const int visual = view->header()->visualIndex(column);
  // Example with automatic and 3 columns: visual 0 gets top|bottom|left = 11, visual 1 gets 10,
  // and visual 2 gets top|bottom|right = 14.
  const int lines = ListViewItemBorder::linesOf(mask, visual, view->columnCount());
  painter.setPen(QPen(option.palette.color(QPalette::Dark), 1, Qt::SolidLine, Qt::SquareCap));
  const QRect cell = option.rect;
  // Only the first visual column draws a left line, even when an explicit mask sets leftLine.
  if ((lines & ListViewItemBorder::leftLine) != 0 && visual == 0) {
    painter.drawLine(cell.left(), cell.top(), cell.left(), cell.bottom());
  }
  if ((lines & ListViewItemBorder::topLine) != 0) {
    const qt3::ListViewItem* above = item.itemAbove();
    // Pairs with the bottom-line rule below: a row whose upper neighbour is deeper draws the
    // separator itself.
    if (above != nullptr && above->depth() > item.depth()) painter.drawLine(cell.left(), cell.top(), cell.right(), cell.top());
  }
  if ((lines & ListViewItemBorder::rightLine) != 0) {
    painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
  }
  if ((lines & ListViewItemBorder::bottomLine) != 0) {
    const qt3::ListViewItem* below = item.itemBelow();
    // Skipped when the next row is shallower, e.g. a depth-2 row followed by a depth-1 row; that
    // row then draws a top line instead. The last row always gets its bottom line.
    if (below == nullptr || below->depth() >= item.depth()) {
      painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
  }
}

// What both framework item classes do alike.
bool viewIsReadOnly(const qt3::ListViewItem& item) {
  // False for an item outside a Qt3ListView, because an item's read-only state is the view's
  // alone.
  const Qt3ListView* view = frameworkView(item);
  return view != nullptr && view->isReadOnly();
}

void changeBorder(ListViewItemBorder& border, qt3::ListViewItem& item, int mask) {
  // Compared before storing, so setting the same mask again causes no repaint.
  const bool changed = mask != border.getBorder();
  // Qualified call to the base setter: the items override setBorder with a call into this helper,
  // so a virtual call here would recurse.
  border.ListViewItemBorder::setBorder(mask);
  if (changed) item.repaint();
}

void setCellText(qt3::ListViewItem& item, int column, const WString& text) {
  // Qualified so the base's QString setText is used even when a derived item overrides it.
  if (column >= 0) item.qt3::ListViewItem::setText(column, fromWString(text));
}

WString cellText(const qt3::ListViewItem& item, int column) {
  // A negative column gives an empty string and never reaches the base text().
  return column < 0 ? WString() : toWString(item.text(column));
}

void setItemTexts(qt3::ListViewItem& item, const std::array<const WString*, 8>& texts) {
  for (int column = 0; column < static_cast<int>(texts.size()); ++column) {
    // Empty texts are skipped, so the defaulted trailing texts of the eight-text constructors
    // leave those columns untouched.
    if (!texts[column]->empty()) item.setText(column, fromWString(*texts[column]));
  }
}

}  // namespace

// --- Borders and per-column data -----------------------------------------------------------------------

int ListViewItemBorder::linesOf(int mask, int visualColumn, int columnCount) {
  // An explicit mask is returned unchanged for every column; only automatic is expanded.
  if (mask != automatic) return mask;
  int lines = topLine | bottomLine;
  if (visualColumn == 0) lines |= leftLine;
  // With a single column, visual 0 is also the last one, so it gets all four lines (15).
  if (visualColumn == columnCount - 1) lines |= rightLine;
  return lines;
}

// A negative count clamps to zero. elided_ is initialised after toolTips_ because of declaration
// order, which is why it can take its size from toolTips_.
ListViewItemCommon::ListViewItemCommon(int columns)
    : toolTips_(static_cast<std::size_t>(std::max(columns, 0))), elided_(toolTips_.size()) {}

void ListViewItemCommon::setColumnToolTip(int column, const WString& text) {
  // Out-of-range columns, including columns added to the view after the item was made, are
  // ignored.
  if (column >= 0 && column < static_cast<int>(toolTips_.size())) toolTips_[column] = text;
}

WString ListViewItemCommon::getToolTip(int column) const {
  if (column < 0 || column >= static_cast<int>(toolTips_.size())) return {};
  if (!toolTips_[column].empty()) return toolTips_[column];
  // The full text is offered only while the last elideCell found the column too narrow; columnText
  // comes from the derived item.
  if (!elided_[column].empty()) return columnText(column);
  return {};
}

WString ListViewItemCommon::getElidedText(int column) const {
  return column >= 0 && column < static_cast<int>(elided_.size()) ? elided_[column] : WString();
}

void ListViewItemCommon::elideCell(const Qt3ListView& view, QStyleOptionViewItem& option, int column) {
  // The text is elided here or not at all.
  option.textElideMode = Qt::ElideNone;
  // Columns beyond the item's records are drawn at full length, since the style's own elision was
  // just switched off.
  if (column < 0 || column >= static_cast<int>(elided_.size())) return;
  const QWidget* widget = option.widget;
  const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  // The room is the text rectangle minus the focus-frame margin plus one pixel on each side; e.g.
  // a 100-pixel text rectangle with a 2-pixel margin leaves 100 - 2*3 = 94.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const int available = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() - 2 * margin;
  // option.text is converted with qt3::fromCellText for measuring and back with toCellText after
  // eliding.
  const QString shown = qt3::fromCellText(option.text);
  const FontMetrics metrics(option.font);
  bool fits = true;
  // A multi-line cell fits only if every line fits; any single overlong line triggers elision.
  for (const QString& line : shown.split(QLatin1Char('\n'))) {
    if (metrics.horizontalAdvance(line) > available) fits = false;
  }
  if (fits) {
    // Clearing the record is what turns off the full-text tool tip for this column.
    elided_[column].clear();
    return;
  }
  QString elided = shown;
  // The width is at least 1, so a very narrow column still gets a valid elide width. The mode is
  // the view's per-column setting, right by default.
  metrics.elideLines(elided, std::max(available, 1), false, view.getColumnElideMode(column));
  // Stored before the option changes, so getElidedText and getToolTip match what this paint shows.
  elided_[column] = toWString(elided);
  option.text = qt3::toCellText(elided);
}

// --- Items --------------------------------------------------------------------------------------------

namespace {

// Items size their per-column records from the view's column count when they are built; without a
// view the count is zero, which turns off tool tips and elision for that item.
int columnsOf(const qt3::ListView* view) { return view != nullptr ? view->columnCount() : 0; }
int columnsOf(const qt3::ListViewItem* parent) { return parent != nullptr ? columnsOf(parent->listView()) : 0; }

}  // namespace

Qt3ListViewItem::Qt3ListViewItem(qt3::ListView* parent) : qt3::ListViewItem(parent), ListViewItemCommon(columnsOf(parent)) {}

Qt3ListViewItem::Qt3ListViewItem(qt3::ListViewItem* parent)
    : qt3::ListViewItem(parent), ListViewItemCommon(columnsOf(parent)) {}

Qt3ListViewItem::Qt3ListViewItem(qt3::ListView* parent, qt3::ListViewItem* after)
    : qt3::ListViewItem(parent, after), ListViewItemCommon(columnsOf(parent)) {}

Qt3ListViewItem::Qt3ListViewItem(qt3::ListViewItem* parent, qt3::ListViewItem* after)
    : qt3::ListViewItem(parent, after), ListViewItemCommon(columnsOf(parent)) {}

Qt3ListViewItem::Qt3ListViewItem(qt3::ListView* parent, qt3::ListViewItem* after, const WString& text0,
                                 const WString& text1, const WString& text2, const WString& text3,
                                 const WString& text4, const WString& text5, const WString& text6,
                                 const WString& text7)
    : Qt3ListViewItem(parent, after) {
  // Delegates to the (parent, after) constructor first, so the per-column records exist before any
  // text is set.
  setItemTexts(*this, {&text0, &text1, &text2, &text3, &text4, &text5, &text6, &text7});
}

Qt3ListViewItem::Qt3ListViewItem(qt3::ListViewItem* parent, qt3::ListViewItem* after, const WString& text0,
                                 const WString& text1, const WString& text2, const WString& text3,
                                 const WString& text4, const WString& text5, const WString& text6,
                                 const WString& text7)
    : Qt3ListViewItem(parent, after) {
  setItemTexts(*this, {&text0, &text1, &text2, &text3, &text4, &text5, &text6, &text7});
}

// The item is passed both as the border record and as the item to repaint.
void Qt3ListViewItem::setBorder(int mask) { changeBorder(*this, *this, mask); }

bool Qt3ListViewItem::isReadOnly() const { return viewIsReadOnly(*this); }

void Qt3ListViewItem::setText(int column, const WString& text) { setCellText(*this, column, text); }

WString Qt3ListViewItem::getText(int column) const { return cellText(*this, column); }

void Qt3ListViewItem::prepareCell(QStyleOptionViewItem& option, int column) {
  if (const Qt3ListView* view = frameworkView(*this)) elideCell(*view, option, column);
}

void Qt3ListViewItem::finishCell(QPainter& painter, const QStyleOptionViewItem& option, int column) {
  drawBorder(painter, option, column, *this, getBorder());
}

Qt3CheckListItem::Qt3CheckListItem(qt3::ListView* parent, Type type)
    : qt3::CheckListItem(parent, QString(), type), ListViewItemCommon(columnsOf(parent)) {}

Qt3CheckListItem::Qt3CheckListItem(qt3::ListViewItem* parent, Type type)
    : qt3::CheckListItem(parent, QString(), type), ListViewItemCommon(columnsOf(parent)) {}

void Qt3CheckListItem::setBorder(int mask) { changeBorder(*this, *this, mask); }

bool Qt3CheckListItem::isReadOnly() const { return viewIsReadOnly(*this); }

void Qt3CheckListItem::setOn(bool on) {
  // While the view is read-only, a toggle from code or from the user is dropped and the check
  // state stays as it was.
  if (!isReadOnly()) qt3::CheckListItem::setOn(on);
}

void Qt3CheckListItem::setText(int column, const WString& text) { setCellText(*this, column, text); }

WString Qt3CheckListItem::getText(int column) const { return cellText(*this, column); }

void Qt3CheckListItem::prepareCell(QStyleOptionViewItem& option, int column) {
  if (isReadOnly()) {
    // Read-only is shown by the disabled text colour; only this item kind does this.
    option.palette.setColor(QPalette::Text, option.palette.color(QPalette::Disabled, QPalette::Text));
  }
  if (const Qt3ListView* view = frameworkView(*this)) elideCell(*view, option, column);
}

void Qt3CheckListItem::finishCell(QPainter& painter, const QStyleOptionViewItem& option, int column) {
  drawBorder(painter, option, column, *this, getBorder());
}

bool listViewItemIsA(qt3::ListViewItem* item, Uid classId) {
  if (item == nullptr) return false;
  // The rtti value is checked first, so dynamic_cast runs only on the two framework item kinds,
  // and any other item is refused.
  const int kind = item->rtti();
  if (kind != Qt3ListViewItem::rttiValue && kind != Qt3CheckListItem::rttiValue) return false;
  auto* identifiable = dynamic_cast<Identifiable*>(item);
  return identifiable != nullptr && identifiable->isKindOf(classId);
}

// --- The view ----------------------------------------------------------------------------------------

Qt3Action* createListViewCreateAction(QObject* parent) {
  auto* action = new Qt3Action(fromWString(translate(u"Create new item")), getIconSet(5, u"New"),
                               fromWString(translate(u"C&reate")), QKeySequence(), parent, "createAction");
  // Starts disabled; updateEditState enables it once the create state is enabledState.
  action->setEnabled(false);
  return action;
}

Qt3Action* createListViewDeleteAction(QObject* parent) {
  auto* action = new Qt3Action(fromWString(translate(u"Delete item")), getIconSet(5, u"Delete"),
                               fromWString(translate(u"&Delete")), QKeySequence(), parent, "deleteAction");
  action->setEnabled(false);
  return action;
}

Qt3ListView::Qt3ListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : qt3::ListView(parent, name, flags),
      createAction_(createListViewCreateAction(this)),
      deleteAction_(createListViewDeleteAction(this)),
      qt4DeleteAction_(new Action(getIconSet(5, u"Delete"), translate(u"&Delete"), this)) {
  // Every action starts hidden, as the base getters answer; the first forced check announces the
  // real states.
  editStates_.fill(hiddenState);
  setDefaultRenameAction(Accept);
  qt4DeleteAction_->setStatusTip(translate(u"Delete item"));
  qt4DeleteAction_->setObjectName(QStringLiteral("qt4DeleteAction"));
  qt4DeleteAction_->setEnabled(false);
  // Both delete actions lead to the same del slot.
  connect(createAction_, &Qt3Action::activated, this, &Qt3ListView::create);
  connect(deleteAction_, &Qt3Action::activated, this, &Qt3ListView::del);
  connect(qt4DeleteAction_, &QAction::triggered, this, &Qt3ListView::del);
  // A current-item change made by the base, such as keyboard navigation, becomes an anchor change
  // through onCurrentChanged unless it is suppressed.
  connect(this, &qt3::ListView::currentChanged, this, &Qt3ListView::onCurrentChanged);
  connect(this, &qt3::ListView::contextMenuRequested, this, &Qt3ListView::createContextMenu);
  connect(this, qOverload<>(&qt3::ListView::selectionChanged), this, &Qt3ListView::checkSelection);
  // Viewport tool tips are handled by eventFilter below.
  viewport()->installEventFilter(this);
}

Qt3ListView::~Qt3ListView() {
  // Set before the removal hooks can run, so they clear pointers without emitting anchorChanged
  // from a view being destroyed.
  destroying_ = true;
  disconnectRemovals();
}

int Qt3ListView::addColumn(const WString& title, int width) { return qt3::ListView::addColumn(fromWString(title), width); }

void Qt3ListView::setColumnText(int column, const WString& text) {
  if (column >= 0) qt3::ListView::setColumnText(column, fromWString(text));
}

void Qt3ListView::setColumnText(int column, const QIcon& icon, const WString& text) {
  if (column >= 0) qt3::ListView::setColumnText(column, icon, fromWString(text));
}

void Qt3ListView::setColumnElideMode(int column, int mode) {
  if (column < 0) return;
  // Growing fills the skipped columns with 2 (right), the same as the getter's default; e.g.
  // setting column 3 first gives {2, 2, 2, mode}.
  if (column >= static_cast<int>(elideModes_.size())) elideModes_.resize(column + 1, 2);
  elideModes_[column] = mode;
}

int Qt3ListView::getColumnElideMode(int column) const {
  return column >= 0 && column < static_cast<int>(elideModes_.size()) ? elideModes_[column] : 2;
}

// Copied into a vector the view owns, so the caller's vector does not need to outlive the call.
void Qt3ListView::setColumnMap(const std::vector<int>& map) { columnMap_ = std::make_unique<std::vector<int>>(map); }

int Qt3ListView::mapToColumn(int index) const {
  if (!columnMap_) return index;
  // Example: with map {2, 0}, mapToColumn(1) = 0 and mapToColumn(2) = -1.
  return index >= 0 && index < static_cast<int>(columnMap_->size()) ? (*columnMap_)[index] : -1;
}

int Qt3ListView::mapFromColumn(int column) const {
  if (!columnMap_) return column;
  const auto found = std::find(columnMap_->begin(), columnMap_->end(), column);
  // Linear search in which the first matching position wins. With map {2, 0}, mapFromColumn(2) = 0
  // and mapFromColumn(1) = -1.
  return found == columnMap_->end() ? -1 : static_cast<int>(found - columnMap_->begin());
}

void Qt3ListView::deleteItem(qt3::ListViewItem* item) {
  if (item == nullptr) return;
  // The anchor moves to the parent before the delete so that anchor_ never points to a freed item;
  // for a top-level item the parent is null, which leaves no anchor. moveAnchor asks no veto,
  // since the old anchor is going away.
  if (anchor_ != nullptr && isItemOrAncestor(item, anchor_)) moveAnchor(item->parent());
  if (pressedItem_ != nullptr && isItemOrAncestor(item, pressedItem_)) pressedItem_ = nullptr;
  // While the flag is set, checkSelection does nothing if the delete fires selectionChanged; it
  // runs once afterwards instead.
  deletingItem_ = true;
  delete item;
  deletingItem_ = false;
  checkSelection();
}

void Qt3ListView::moveAnchor(qt3::ListViewItem* item) {
  qt3::ListViewItem* old = anchor_;
  anchor_ = item;
  // Uses makeCurrent rather than setCurrentItem, so onCurrentChanged does not pass the item to
  // setAnchorItem again.
  makeCurrent(item);
  emit anchorChanged(item, old);
}

void Qt3ListView::makeCurrent(qt3::ListViewItem* item) {
  // The flag is restored rather than cleared, so a nested call does not drop an outer caller's
  // guard early.
  const bool wasSetting = anchorBeingSet_;
  anchorBeingSet_ = true;
  setCurrentItem(item);
  anchorBeingSet_ = wasSetting;
}

void Qt3ListView::setViewportAcceptDrops(bool accept) { viewport()->setAcceptDrops(accept); }

void Qt3ListView::resetEditStates() {
  // Undo, redo and select-all have no stored state, so only this reset announces them; the forced
  // check then re-announces all seven edit actions.
  emit undoAvailable(false);
  emit redoAvailable(false);
  emit cutAvailable(false);
  emit pasteDefaultAvailable(false);
  emit pasteAsValueAvailable(false);
  emit pasteAsReferenceAvailable(false);
  emit selectAllAvailable(false);
  checkAlterableEditActions(true);
}

void Qt3ListView::setColumnResizeMode(int mode) {
  if (mode < 0) return;
  // Modes 0 to 2 are cast straight to ResizeMode; every larger mode behaves like 3.
  if (mode <= 2) {
    setResizeMode(static_cast<ResizeMode>(mode));
    return;
  }
  setResizeMode(NoColumn);
  // Done only when a section exists; a view without columns just gets NoColumn.
  if (header()->count() > 0) header()->setSectionResizeMode(0, QHeaderView::Stretch);
}

void Qt3ListView::setColumnResizeEnabled(bool enabled, int section) {
  const QHeaderView::ResizeMode mode = enabled ? QHeaderView::Interactive : QHeaderView::Fixed;
  if (section < 0) {
    for (int each = 0; each < header()->count(); ++each) header()->setSectionResizeMode(each, mode);
  } else if (section < header()->count()) {
    header()->setSectionResizeMode(section, mode);
  }
}

void Qt3ListView::setColumnClickEnabled(bool enabled, int section) { setClickEnabled(enabled, section); }

void Qt3ListView::setColumnMovingEnabled(bool enabled) { header()->setSectionsMovable(enabled); }

void Qt3ListView::setHeaderVisible(bool visible) { setHeaderHidden(!visible); }

bool Qt3ListView::isItemOrAncestor(qt3::ListViewItem* item, qt3::ListViewItem* other) const {
  // A null item is never an ancestor; a null `other` ends the walk at once and also gives false.
  return item != nullptr && isNodeOrAncestor(item, other);
}

// The base getters hide every action. updateEditState passes the anchor to them, and
// fillContextMenu passes the clicked item.
int Qt3ListView::getCutState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getCopyState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getPasteDefaultState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getPasteAsValueState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getPasteAsReferenceState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getCreateState(qt3::ListViewItem*) { return hiddenState; }
int Qt3ListView::getDeleteState(qt3::ListViewItem*) { return hiddenState; }

void Qt3ListView::updateEditState(EditAction action, bool force) {
  int state = hiddenState;
  switch (action) {
    case Cut: state = getCutState(anchor_); break;
    case Copy: state = getCopyState(anchor_); break;
    case PasteDefault: state = getPasteDefaultState(anchor_); break;
    case PasteAsValue: state = getPasteAsValueState(anchor_); break;
    case PasteAsReference: state = getPasteAsReferenceState(anchor_); break;
    case Create: state = getCreateState(anchor_); break;
    case Delete: state = getDeleteState(anchor_); break;
  }
  // The change is judged against the last stored state; the first check after construction
  // compares with hidden.
  const bool changed = state != editStates_[action];
  editStates_[action] = state;
  const bool available = state == enabledState;
  // The owned actions follow the state on every call, changed or not, even when no signal is sent.
  if (action == Create) createAction_->setEnabled(available);
  if (action == Delete) {
    deleteAction_->setEnabled(available);
    qt4DeleteAction_->setEnabled(available);
  }
  // Without force, only real changes are announced; force re-sends unchanged states too.
  if (!changed && !force) return;
  switch (action) {
    case Cut: emit cutAvailable(available); break;
    case Copy: emit copyAvailable(available); break;
    case PasteDefault: emit pasteDefaultAvailable(available); break;
    case PasteAsValue: emit pasteAsValueAvailable(available); break;
    case PasteAsReference: emit pasteAsReferenceAvailable(available); break;
    case Create: emit createAvailable(available); break;
    case Delete: emit deleteAvailable(available); break;
  }
}

void Qt3ListView::checkAlterableEditActions(bool force) {
  // Runs Cut through Delete in enum order, so the signals arrive in that order.
  for (int action = 0; action < editActionCount; ++action) updateEditState(static_cast<EditAction>(action), force);
}

void Qt3ListView::clipboardDataChanged() {
  // Only the three paste states are asked again; the others keep their stored values.
  updateEditState(PasteDefault, false);
  updateEditState(PasteAsValue, false);
  updateEditState(PasteAsReference, false);
}

void Qt3ListView::clear() {
  // The anchor is cleared and announced before the base clears the items, so receivers see a null
  // anchor first; pressedItem_ is cleared too because its item is about to go.
  if (anchor_ != nullptr) {
    qt3::ListViewItem* old = anchor_;
    anchor_ = nullptr;
    emit anchorChanged(nullptr, old);
  }
  pressedItem_ = nullptr;
  qt3::ListView::clear();
}

void Qt3ListView::undo() {}
void Qt3ListView::redo() {}
void Qt3ListView::cut() {}
void Qt3ListView::copy() {}
void Qt3ListView::pasteDefault() { pasteAsValue(); }
void Qt3ListView::pasteAsValue() {}
void Qt3ListView::pasteAsReference() {}
void Qt3ListView::create() {}
void Qt3ListView::del() {}
void Qt3ListView::selectAll() {}

void Qt3ListView::setReadOnly(bool readOnly) {
  // The edit states are announced again with force, since derived getters may answer differently
  // in read-only mode; the repaint updates the disabled text colour of check items.
  ReadOnly::setReadOnly(readOnly);
  resetEditStates();
  viewport()->update();
}

void Qt3ListView::extendContextMenu(Qt3ContextMenuOwner&) {}

void Qt3ListView::setAnchorItem(qt3::ListViewItem* item) {
  qt3::ListViewItem* old = anchor_;
  // Setting the same item again asks no veto, but the rest still runs, e.g. to select it again.
  if (item != old) {
    bool allow = true;
    emit vetoAnchorChanged(item, old, allow);
    if (!allow) {
      // The view does not stay on an item that did not become the anchor.
      if (currentItem() != old) makeCurrent(old);
      return;
    }
  }
  qt3::ListViewItem* oldCurrent = currentItem();
  qt3::ListViewItem* oldSelected = selectedItem();
  // Signals are blocked while the anchor, the current item and the selection change, so no
  // intermediate currentChanged reaches onCurrentChanged; afterwards only what differs is sent
  // once.
  const bool wasBlocked = blockSignals(true);
  anchor_ = item;
  makeCurrent(item);
  checkSelection();
  blockSignals(wasBlocked);
  if (currentItem() != oldCurrent) emit currentChanged(currentItem());
  // Both overloads are sent, because blocking suppressed both.
  if (selectedItem() != oldSelected) {
    emit selectionChanged();
    emit selectionChanged(selectedItem());
  }
  if (anchor_ != old) emit anchorChanged(anchor_, old);
}

void Qt3ListView::onCurrentChanged(qt3::ListViewItem* item) {
  // Skipped while the view sets the current item itself and during a mouse press, where
  // mouseReleaseEvent decides the anchor.
  if (!anchorBeingSet_ && !mousePressInProgress_) setAnchorItem(item);
}

void Qt3ListView::checkSelection() {
  // Only single selection keeps the anchor selected; in other modes an empty selection stays
  // empty.
  if (deletingItem_ || selectionMode() != QAbstractItemView::SingleSelection) return;
  if (selectedItem() == nullptr && anchor_ != nullptr) setSelected(anchor_, true);
}

void Qt3ListView::fillContextMenu(Qt3ContextMenuOwner& owner, qt3::ListViewItem* item, const QPoint&, int) {
  struct Entry {
    // Each entry pairs a state getter with a standard action kind and the slot it triggers.
    int (Qt3ListView::*state)(qt3::ListViewItem*);
    StandardActionKind kind;
    void (Qt3ListView::*slot)();
  };
  const Entry entries[] = {
      {&Qt3ListView::getCutState, CutAction, &Qt3ListView::cut},
      {&Qt3ListView::getCopyState, CopyAction, &Qt3ListView::copy},
      {&Qt3ListView::getPasteDefaultState, PasteDefaultAction, &Qt3ListView::pasteDefault},
      {&Qt3ListView::getPasteAsValueState, PasteAsValueAction, &Qt3ListView::pasteAsValue},
      {&Qt3ListView::getPasteAsReferenceState, PasteAsReferenceAction, &Qt3ListView::pasteAsReference},
  };
  for (const Entry& entry : entries) {
    const int state = (this->*entry.state)(item);
    // Hidden actions are left out of the menu, and disabled ones are shown greyed.
    if (state == hiddenState) continue;
    // Parented to the owner, which lives only for one menu.
    Qt3Action* action = createStandardAction(entry.kind, &owner);
    action->setEnabled(state == enabledState);
    connect(action, &Qt3Action::activated, this, entry.slot);
    action->addTo(&owner.popupMenu());
  }
  struct Made {
    int (Qt3ListView::*state)(qt3::ListViewItem*);
    Qt3Action* (*make)(QObject*);
    void (Qt3ListView::*slot)();
  };
  // Create and delete get fresh actions from the same factories as the view's own, so their
  // enabling follows the clicked item rather than the anchor.
  const Made made[] = {{&Qt3ListView::getCreateState, &createListViewCreateAction, &Qt3ListView::create},
                       {&Qt3ListView::getDeleteState, &createListViewDeleteAction, &Qt3ListView::del}};
  for (const Made& entry : made) {
    const int state = (this->*entry.state)(item);
    if (state == hiddenState) continue;
    Qt3Action* action = entry.make(&owner);
    action->setEnabled(state == enabledState);
    connect(action, &Qt3Action::activated, this, entry.slot);
    action->addTo(&owner.popupMenu());
  }
}

void Qt3ListView::createContextMenu(qt3::ListViewItem* item, const QPoint& position, int column) {
  // Records the clicked item while the menu is open; aboutToRemoveItem nulls it if that item is
  // removed in the meantime.
  contextMenuItem_ = item;
  contextMenuOpen_ = true;
  {
    Qt3ContextMenuOwner owner;
    fillContextMenu(owner, item, position, column);
    owner.collectContextMenu(this);
    // Hiding the menu resets the context-menu state and returns the current item to the anchor.
    connect(&owner.popupMenu(), &QMenu::aboutToHide, this, &Qt3ListView::onAboutToHideContextMenu);
    owner.exec(position, -1);
  }
  // Also when no menu was shown.
  if (contextMenuOpen_) onAboutToHideContextMenu();
}

void Qt3ListView::onAboutToHideContextMenu() {
  contextMenuItem_ = nullptr;
  contextMenuOpen_ = false;
  // Puts the current item back on the anchor without changing the anchor.
  makeCurrent(anchor_);
}

void Qt3ListView::aboutToRemoveItem(QTreeWidgetItem* item) {
  if (anchor_ != nullptr && isNodeOrAncestor(item, anchor_)) {
    qt3::ListViewItem* old = anchor_;
    // The anchor moves to the removed item's parent; dynamic_cast gives null for a top-level item
    // or for a parent of another item type.
    anchor_ = dynamic_cast<qt3::ListViewItem*>(item->parent());
    // During destruction the anchor is still updated but not announced.
    if (!destroying_) emit anchorChanged(anchor_, old);
  }
  if (pressedItem_ != nullptr && isNodeOrAncestor(item, pressedItem_)) pressedItem_ = nullptr;
  if (contextMenuItem_ != nullptr && isNodeOrAncestor(item, contextMenuItem_)) contextMenuItem_ = nullptr;
}

void Qt3ListView::aboutToRemoveAllItems() {
  pressedItem_ = nullptr;
  contextMenuItem_ = nullptr;
  if (anchor_ == nullptr) return;
  qt3::ListViewItem* old = anchor_;
  anchor_ = nullptr;
  if (!destroying_) emit anchorChanged(nullptr, old);
}

// In-place renaming starts only inside a key press, when the flag is set around keyPressEvent; a
// rename from any other event is refused, and every rename is refused in read-only mode.
bool Qt3ListView::renameAllowed(qt3::ListViewItem*, int) { return keyPressInProgress_ && !isReadOnly(); }

bool Qt3ListView::eventFilter(QObject* watched, QEvent* event) {
  // Every viewport tool-tip event is consumed; when no tip applies, a visible tip is hidden rather
  // than handed to the base.
  if (watched == viewport() && event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (!showToolTip(help->pos(), help->globalPos())) QToolTip::hideText();
    return true;
  }
  return qt3::ListView::eventFilter(watched, event);
}

bool Qt3ListView::showToolTip(const QPoint& position, const QPoint& globalPosition) {
  if (!showToolTips()) return false;
  qt3::ListViewItem* item = itemAt(position);
  auto* common = dynamic_cast<ListViewItemCommon*>(item);
  if (common == nullptr) return false;
  // A position past the last section gives -1, for which getToolTip returns empty text.
  const int column = header()->logicalIndexAt(position.x());
  const WString text = common->getToolTip(column);
  if (text.empty()) return false;
  const QRect row = itemRect(item);
  // The cell rectangle is built from the section's position in viewport coordinates and the row's
  // top and height.
  const QRect cell(header()->sectionViewportPosition(column), row.top(), columnWidth(column), row.height());
  // The text is XML-escaped because it is joined to markup, so characters such as < in a cell are
  // shown as they are.
  zor::ui::qt::showToolTip(globalPosition, u"<b></b>" + StringConverter::escapeXmlString(text), viewport(), cell);
  return true;
}

void Qt3ListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressedItem_ = itemAt(event->pos());
    // Records whether the item was open before the press, so the release can tell whether the
    // click toggled the item's expansion.
    pressedItemWasOpen_ = pressedItem_ != nullptr && pressedItem_->isOpen();
    // Keeps onCurrentChanged from moving the anchor until the release.
    mousePressInProgress_ = true;
  }
  qt3::ListView::mousePressEvent(event);
}

void Qt3ListView::mouseReleaseEvent(QMouseEvent* event) {
  // The base first: a style may open or close items on the release.
  qt3::ListView::mouseReleaseEvent(event);
  qt3::ListViewItem* released = itemAt(event->pos());
  qt3::ListViewItem* pressed = pressedItem_;
  // The anchor moves only when press and release hit the same item. Example: opening an item with
  // its expand control changes isOpen, so the anchor stays; closing an ancestor of the anchor
  // moves the anchor up to the closed item.
  if (pressed != nullptr && released == pressed) {
    if (pressed->isOpen() == pressedItemWasOpen_) {
      setAnchorItem(pressed);
    } else if (!pressed->isOpen() && anchor_ != nullptr && isItemOrAncestor(pressed, anchor_)) {
      setAnchorItem(pressed);
    }
  } else if (event->button() != Qt::RightButton) {
    // A release away from the pressed item, or a press off the left button, returns the current
    // item to the anchor; a right-button release leaves it as it is.
    makeCurrent(anchor_);
  }
  pressedItem_ = nullptr;
  mousePressInProgress_ = false;
}

void Qt3ListView::keyPressEvent(QKeyEvent* event) {
  // Set only for the length of the base handler, so renameAllowed can recognise a rename started
  // by a key.
  keyPressInProgress_ = true;
  qt3::ListView::keyPressEvent(event);
  keyPressInProgress_ = false;
}

void Qt3ListView::write(zor::base::Array& array) {
  zor::base::SmartPointer<zor::base::Array> widths(new zor::base::Array());
  for (int column = 0; column < columns(); ++column) {
    // Only columns in Maximum width mode store their width; the others store -1, so read leaves
    // them alone.
    widths->addInt(columnWidthMode(column) == Maximum ? columnWidth(column) : -1, zor::base::undefinedIid);
  }
  array.addArray(u"columnWidths", widths, zor::base::undefinedIid);
  // Written only for a sort column in range; read then keeps the current column when the key is
  // absent.
  if (sortColumn() >= 0 && sortColumn() < columns()) array.addInt(u"sortColumn", sortColumn(), zor::base::undefinedIid);
  array.addBool(u"sortIndicator", showSortIndicator(), zor::base::undefinedIid);
  array.addBool(u"sortOrder", sortAscending(), zor::base::undefinedIid);
}

void Qt3ListView::read(zor::base::Array& array, bool) {
  const zor::base::SmartPointer<zor::base::Array> widths = array.getArray(u"columnWidths", zor::base::SmartPointer<zor::base::Array>());
  // Widths are applied only when the stored count matches the current columns, so widths saved
  // with a different set of columns are ignored.
  if (widths.isValid() && widths->size() >= 1 && static_cast<int>(widths->size()) == columns()) {
    for (int column = 0; column < columns(); ++column) {
      const std::int32_t width = widths->getInt(static_cast<std::uint32_t>(column));
      if (width != -1 && columnWidthMode(column) == Maximum) setColumnWidth(column, width);
    }
  }
  // A stored sort column is taken only while the view already sorts by a valid column, and only if
  // it is in range.
  int column = sortColumn();
  if (column >= 0 && column < columns()) {
    const std::int32_t stored = array.getInt(u"sortColumn", column);
    if (stored >= 0 && stored < columns()) column = stored;
  }
  setShowSortIndicator(array.getBool(u"sortIndicator", showSortIndicator()));
  const bool ascending = array.getBool(u"sortOrder", sortAscending());
  // sortColumn() is checked again, so an unsorted view stays unsorted; the indicator setting has
  // already been applied either way.
  if (sortColumn() >= 0) setSorting(column, ascending);
}

}  // namespace zor::ui::qt
