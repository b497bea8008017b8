// The framework's list view and its items over the Qt 3-style list view: a read-only mode, the anchor
// item that other widgets follow (a change can be vetoed), the edit actions the view offers with
// their availability, tool tips and text elision per column, border lines around items, and stored
// column widths and sorting.
#pragma once

#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zor/base/storage/arraysupport.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/qt3/listview.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/readonly.h"

namespace zor {
namespace ui {
namespace qt {

class Action;
class Qt3Action;
class Qt3ContextMenuOwner;
class Qt3ListView;

// The lines drawn around an item's cells.
class ListViewItemBorder {
 public:
  static constexpr int leftLine = 1;
  static constexpr int topLine = 2;
  static constexpr int rightLine = 4;
  static constexpr int bottomLine = 8;
  // Top and bottom in every column, left in the first column, right in the last one.
  static constexpr int automatic = 4096;

  virtual ~ListViewItemBorder() = default;
  int getBorder() const { return border_; }
  virtual void setBorder(int mask) { border_ = mask; }

  // The lines of `mask` in the column at `visualColumn` of `columnCount`.
  static int linesOf(int mask, int visualColumn, int columnCount);

 private:
  int border_ = 0;
};

// Per column: the explicit tool tip and the elided text shown in place of a text that does not fit
// (empty when it fits). Both are sized to the view's columns when the item is made; columns beyond
// are ignored.
class ListViewItemCommon {
 public:
  explicit ListViewItemCommon(int columns);
  virtual ~ListViewItemCommon() = default;

  void setColumnToolTip(int column, const WString& text);
  // The explicit tool tip; else, while the column's text is shown elided, the full text; else empty.
  WString getToolTip(int column) const;
  // The text last shown elided in the column; empty when it fitted.
  WString getElidedText(int column) const;

 protected:
  // The full text of the column.
  virtual WString columnText(int column) const = 0;
  // Before a cell is drawn: elides its text to the room it has, with the view's elide mode, and
  // remembers what was shown.
  void elideCell(const Qt3ListView& view, QStyleOptionViewItem& option, int column);

 private:
  std::vector<WString> toolTips_;
  std::vector<WString> elided_;
};

class Qt3ListViewItem : public qt3::ListViewItem,
                        public ListViewItemBorder,
                        public zor::ui::ReadOnlyBase,
                        public ListViewItemCommon,
                        public Identifiable {
  ZOR_IDENTITY_ONLY(classid::Qt3ListViewItem, u"Qt3ListViewItem")
 public:
  static constexpr int rttiValue = 1002;

  explicit Qt3ListViewItem(qt3::ListView* parent);
  explicit Qt3ListViewItem(qt3::ListViewItem* parent);
  Qt3ListViewItem(qt3::ListView* parent, qt3::ListViewItem* after);
  Qt3ListViewItem(qt3::ListViewItem* parent, qt3::ListViewItem* after);
  // With up to eight column texts.
  Qt3ListViewItem(qt3::ListView* parent, qt3::ListViewItem* after, const WString& text0, const WString& text1 = {},
                  const WString& text2 = {}, const WString& text3 = {}, const WString& text4 = {},
                  const WString& text5 = {}, const WString& text6 = {}, const WString& text7 = {});
  Qt3ListViewItem(qt3::ListViewItem* parent, qt3::ListViewItem* after, const WString& text0,
                  const WString& text1 = {}, const WString& text2 = {}, const WString& text3 = {},
                  const WString& text4 = {}, const WString& text5 = {}, const WString& text6 = {},
                  const WString& text7 = {});

  int rtti() const override { return rttiValue; }
  // Repaints when the mask changes.
  void setBorder(int mask) override;
  // The view's state; setting it on an item changes nothing.
  bool isReadOnly() const override;
  void setReadOnly(bool) override {}

  using qt3::ListViewItem::setText;
  // Ignored for a negative column.
  virtual void setText(int column, const WString& text);
  // Empty for a negative column.
  virtual WString getText(int column) const;
  virtual void insertChildItem(qt3::ListViewItem* item) { insertItem(item); }
  virtual void takeChildItem(qt3::ListViewItem* item) { takeItem(item); }

  void prepareCell(QStyleOptionViewItem& option, int column) override;
  void finishCell(QPainter& painter, const QStyleOptionViewItem& option, int column) override;

 protected:
  WString columnText(int column) const override { return getText(column); }

 private:
  void setTexts(const std::array<const WString*, 8>& texts);
};

// Read-only, its text is drawn in the disabled colour and it cannot be toggled.
class Qt3CheckListItem : public qt3::CheckListItem,
                         public ListViewItemBorder,
                         public zor::ui::ReadOnlyBase,
                         public ListViewItemCommon,
                         public Identifiable {
  ZOR_IDENTITY_ONLY(classid::Qt3CheckListItem, u"Qt3CheckListItem")
 public:
  static constexpr int rttiValue = 1001;

  Qt3CheckListItem(qt3::ListView* parent, Type type);
  Qt3CheckListItem(qt3::ListViewItem* parent, Type type);

  int rtti() const override { return rttiValue; }
  void setBorder(int mask) override;
  bool isReadOnly() const override;
  void setReadOnly(bool) override {}
  void setOn(bool on) override;

  using qt3::CheckListItem::setText;
  virtual void setText(int column, const WString& text);
  virtual WString getText(int column) const;

  void prepareCell(QStyleOptionViewItem& option, int column) override;
  void finishCell(QPainter& painter, const QStyleOptionViewItem& option, int column) override;

 protected:
  WString columnText(int column) const override { return getText(column); }
};

// For an item of the framework (Qt3ListViewItem or Qt3CheckListItem), whether it is of the class;
// false for null and for any other item.
bool listViewItemIsA(qt3::ListViewItem* item, Uid classId);

// Stored keys: "columnWidths" (one Int per column: the width of a Maximum column, else -1; read only
// when it has one entry per column), "sortColumn" (Int, only while sorted), "sortIndicator" and
// "sortOrder" (Bool, true for ascending).
class Qt3ListView : public qt3::ListView, public zor::ui::ReadOnly, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::Qt3ListView, u"Qt3ListView")
 public:
  // The edit actions whose state the view keeps, in the order of their updates.
  enum EditAction { Cut = 0, Copy, PasteDefault, PasteAsValue, PasteAsReference, Create, Delete };
  static constexpr int editActionCount = 7;
  // Offered and enabled, offered but disabled, not offered.
  static constexpr int enabledState = 0;
  static constexpr int disabledState = 1;
  static constexpr int hiddenState = 2;

  explicit Qt3ListView(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
  ~Qt3ListView() override;

  int addColumn(const WString& title, int width = -1);
  using qt3::ListView::addColumn;
  // Ignored for a negative column.
  void setColumnText(int column, const WString& text);
  void setColumnText(int column, const QIcon& icon, const WString& text);
  using qt3::ListView::setColumnText;

  // 0 elides at the left, 1 in the middle, 2 at the right; a column without a mode elides at the right.
  void setColumnElideMode(int column, int mode);
  int getColumnElideMode(int column) const;

  // Position i of the map shows the column map[i]. Without a map index and column are the same;
  // -1 for an index out of range or a column the map does not hold.
  void setColumnMap(const std::vector<int>& map);
  int mapToColumn(int index) const;
  int mapFromColumn(int column) const;
  const std::vector<int>* getColumnMap() const { return columnMap_.get(); }

  // Moves or clears the anchor first, then deletes the item.
  void deleteItem(qt3::ListViewItem* item);
  qt3::ListViewItem* getAnchorItem() const { return anchor_; }
  // The stored state of an edit action.
  int getEditState(EditAction action) const { return editStates_.at(action); }
  Qt3Action* getCreateAction() const { return createAction_; }
  Qt3Action* getDeleteAction() const { return deleteAction_; }
  Action* getQt4DeleteAction() const { return qt4DeleteAction_; }

  virtual void setViewportAcceptDrops(bool accept);
  // Announces undo, redo, cut, the pastes and select-all as unavailable, then every state, forced.
  virtual void resetEditStates();
  using QTreeWidget::insertTopLevelItem;
  using QTreeWidget::takeTopLevelItem;
  virtual void insertTopLevelItem(qt3::ListViewItem* item) { insertItem(item); }
  virtual void takeTopLevelItem(qt3::ListViewItem* item) { takeItem(item); }
  // An override point that nothing in the toolkit calls: a query that answers 4.
  virtual int getViewKind() const { return 4; }
  // 0, 1 and 2 are the list view's resize modes; 3 stretches the first column only; negative modes
  // are ignored.
  virtual void setColumnResizeMode(int mode);
  // For all sections when the section is negative.
  virtual void setColumnResizeEnabled(bool enabled, int section);
  virtual void setColumnClickEnabled(bool enabled, int section);
  virtual void setColumnMovingEnabled(bool enabled);
  virtual void setHeaderVisible(bool visible);
  // Whether `item` is `other` or one of its ancestors.
  virtual bool isItemOrAncestor(qt3::ListViewItem* item, qt3::ListViewItem* other) const;

  // The state of each edit action for the item: 2 here; derived views decide.
  virtual int getCutState(qt3::ListViewItem* item);
  virtual int getCopyState(qt3::ListViewItem* item);
  virtual int getPasteDefaultState(qt3::ListViewItem* item);
  virtual int getPasteAsValueState(qt3::ListViewItem* item);
  virtual int getPasteAsReferenceState(qt3::ListViewItem* item);
  virtual int getCreateState(qt3::ListViewItem* item);
  virtual int getDeleteState(qt3::ListViewItem* item);
  // The entries of the offered edit actions for the item.
  virtual void fillContextMenu(Qt3ContextMenuOwner& owner, qt3::ListViewItem* item, const QPoint& position, int column);

  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 signals:
  void undoAvailable(bool available);
  void redoAvailable(bool available);
  void cutAvailable(bool available);
  void copyAvailable(bool available);
  void createAvailable(bool available);
  void deleteAvailable(bool available);
  void selectAllAvailable(bool available);
  void pasteDefaultAvailable(bool available);
  void pasteAsValueAvailable(bool available);
  void pasteAsReferenceAvailable(bool available);
  void anchorChanged(zor::ui::qt::qt3::ListViewItem* newAnchor, zor::ui::qt::qt3::ListViewItem* oldAnchor);
  // A receiver that clears `allow` keeps the old anchor.
  void vetoAnchorChanged(zor::ui::qt::qt3::ListViewItem* newAnchor, zor::ui::qt::qt3::ListViewItem* oldAnchor,
                         bool& allow);

 public slots:
  // Clears the anchor (announced), then the items.
  void clear() override;
  // Empty here but pasteDefault, which pastes as value.
  virtual void undo();
  virtual void redo();
  virtual void cut();
  virtual void copy();
  virtual void pasteDefault();
  virtual void pasteAsValue();
  virtual void pasteAsReference();
  virtual void create();
  virtual void del();
  void selectAll() override;
  // Updates the three paste states.
  virtual void clipboardDataChanged();
  // Keeps the state, announces the edit states anew and repaints.
  void setReadOnly(bool readOnly) override;
  virtual void extendContextMenu(zor::ui::qt::Qt3ContextMenuOwner& owner);
  virtual void setAnchorItem(zor::ui::qt::qt3::ListViewItem* item);
  // Asks every state; announces what changed, or everything with `force`.
  virtual void checkAlterableEditActions(bool force);
  void createContextMenu(zor::ui::qt::qt3::ListViewItem* item, const QPoint& position, int column);
  void onAboutToHideContextMenu();
  void onCurrentChanged(zor::ui::qt::qt3::ListViewItem* item);
  // In single selection with nothing selected, selects the anchor.
  void checkSelection();

 protected:
  void aboutToRemoveItem(QTreeWidgetItem* item) override;
  void aboutToRemoveAllItems() override;
  bool renameAllowed(qt3::ListViewItem* item, int column) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void updateEditState(EditAction action, bool force);
  // Makes the item current without taking it for the anchor.
  void makeCurrent(qt3::ListViewItem* item);
  // The anchor moved by the view itself: announced, no veto asked.
  void moveAnchor(qt3::ListViewItem* item);
  bool showToolTip(const QPoint& position, const QPoint& globalPosition);

  std::array<int, editActionCount> editStates_;
  Qt3Action* createAction_;
  Qt3Action* deleteAction_;
  Action* qt4DeleteAction_;
  std::unique_ptr<std::vector<int>> columnMap_;
  qt3::ListViewItem* anchor_ = nullptr;
  bool anchorBeingSet_ = false;
  bool mousePressInProgress_ = false;
  bool keyPressInProgress_ = false;
  bool deletingItem_ = false;
  bool contextMenuOpen_ = false;
  bool destroying_ = false;
  qt3::ListViewItem* pressedItem_ = nullptr;
  bool pressedItemWasOpen_ = false;
  qt3::ListViewItem* contextMenuItem_ = nullptr;
  std::vector<int> elideModes_;
};

// The create and delete entries of a list view's menus, children of `parent`.
Qt3Action* createListViewCreateAction(QObject* parent);
Qt3Action* createListViewDeleteAction(QObject* parent);

}  // namespace qt
}  // namespace ui
}  // namespace zor
