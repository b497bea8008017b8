/*
 * Builds the Qt 3 popup menus. EditContextMenu lays out the actions of an edit connector.
 * Qt3ContextMenuOwner holds the menu of one request and walks the widget chain so each link can
 * add entries; its signal mapper keeps dumpWidgets_ indexed like the dump entries, and it shows
 * the menu only when it has entries. execEditContextMenu strings these together for an edit
 * widget's context-menu event.
 */
#include "zor/ui/qt/widgets/popupmenu.h"

#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/base/text/developmenttext.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/widgets/contextmenuwalk.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/util/dotdump.h"
#include "zor/ui/qt/util/editconnector.h"

namespace zor::ui::qt {

Qt3PopupMenu::Qt3PopupMenu(QWidget* parent, const char* name) : qt3::PopupMenu(parent, name) {
  setSeparatorsCollapsible(true);
}

Qt3EditPopupMenu::Qt3EditPopupMenu(QWidget* parent, const char* name) : Qt3PopupMenu(parent, name) {}

EditContextMenu::EditContextMenu(QWidget* widget, bool pasteSpecial)
    : Qt3EditPopupMenu(widget, "editContextMenu"),
      connector_(new Qt3EditWidgetConnector(widget != nullptr ? widget->window() : nullptr, this)) {
  setPasteSpecial(pasteSpecial);
  Qt3EditActionMap& actions = connector_->actionMap();
  actions.addTo(Qt3EditActionMap::Undo, this);
  actions.addTo(Qt3EditActionMap::Redo, this);
  insertSeparator();
  actions.addTo(Qt3EditActionMap::Cut, this);
  actions.addTo(Qt3EditActionMap::Copy, this);
  actions.addTo(Qt3EditActionMap::PasteDefault, this);
  if (pasteSpecial) {
    auto* special = new Qt3PopupMenu(this, "pasteSpecial");
    actions.addTo(Qt3EditActionMap::PasteAsReference, special);
    actions.addTo(Qt3EditActionMap::PasteAsValue, special);
    insertItem(fromWString(translate(u"Paste &Special")), special);
  }
  actions.addTo(Qt3EditActionMap::Delete, this);
  insertSeparator();
  actions.addTo(Qt3EditActionMap::SelectAll, this);
  connector_->setWidget(widget);
}

Qt3ContextMenuOwner::Qt3ContextMenuOwner() : Qt3ContextMenuOwner(nullptr) {}

Qt3ContextMenuOwner::Qt3ContextMenuOwner(EditContextMenu* menu)
    : menu_(menu != nullptr ? static_cast<Qt3PopupMenu*>(menu) : new Qt3PopupMenu()),
      mapper_(new SignalMapper(this)) {
  setObjectName(QStringLiteral("Qt3ContextMenuOwner"));
  connect(mapper_, &QSignalMapper::mappedInt, this, &Qt3ContextMenuOwner::dotDump);
}

Qt3ContextMenuOwner::~Qt3ContextMenuOwner() = default;

void Qt3ContextMenuOwner::collectContextMenu(QWidget* widget) {
  const bool dumpAllowed = zor::base::isPermitted(*zor::base::DumpToDotView);
  AutoQPointer<Qt3PopupMenu> dumpMenu;
  if (dumpAllowed) {
    dumpWidgets_.clear();
    dumpMenu.reset(new Qt3PopupMenu(this));
  }
  const QMetaMethod signal = QMetaMethod::fromSignal(&Qt3ContextMenuOwner::invokeExtendContextMenu);
  for (QWidget* link : widgetChain(widget)) {
    if (dumpAllowed) {
      auto* entry = new Qt3Action(this);
      entry->setMenuText(dumpEntryText(*link));
      entry->addTo(dumpMenu.get());
      connect(entry, &Qt3Action::activated, mapper_, qOverload<>(&QSignalMapper::map));
      // Entry i maps to dumpWidgets_ at i, since the index is taken before the append.
      mapper_->setMapping(entry, dumpWidgets_.size());
      dumpWidgets_.append(link);
    }
    emitToSlotOnce(*this, signal, *link, "extendContextMenu", "Qt3ContextMenuOwner",
                   [this] { emit invokeExtendContextMenu(*this); });
  }
  // The submenu is added only when dumping is permitted and the chain gave at least one entry.
  if (dumpMenu.isValid() && dumpMenu->count() > 0) {
    menu_->insertItem(fromWString(translate(zor::base::markDevelopmentText(u"Dump to Dot (Qt3)"))),
                      dumpMenu.release());
  }
}

int Qt3ContextMenuOwner::exec(const QPoint& position, int index) {
  if (menu_->count() == 0) return -1;
  return menu_->exec(position, index);
}

void Qt3ContextMenuOwner::dotDump(int index) {
  if (index < 0 || index >= dumpWidgets_.size() || dumpWidgets_.at(index).isNull()) return;
  static os::WindowsPath& lastPath = *new os::WindowsPath();
  saveDotDump(*dumpWidgets_.at(index), this, lastPath);
}

void execEditContextMenu(QWidget& widget, QContextMenuEvent& event,
                         const std::function<void(Qt3ContextMenuOwner&)>& fill) {
  // A keyboard request takes the event's x plus half the width, and half the height, in widget
  // coordinates: on a 200 by 40 widget an x of 10 gives (110, 20) before the mapping to global
  // coordinates.
  const QPoint position = event.reason() == QContextMenuEvent::Mouse
                              ? event.globalPos()
                              : widget.mapToGlobal(QPoint(event.x() + widget.width() / 2, widget.height() / 2));
  Qt3ContextMenuOwner owner(new EditContextMenu(&widget, false));
  // The widget's own entries go in before the walk, so the ancestors' entries follow them.
  fill(owner);
  owner.collectContextMenu(&widget);
  owner.exec(position, -1);
  // The owner, and with it the menu, is destroyed on return; accepting keeps the event from
  // reaching the parent.
  event.accept();
}

}  // namespace zor::ui::qt
