/*
 * Menu settles its entries each time it is about to show, and ContextMenu fills itself before
 * showing. exec calls populate, which walks the widget chain from the parent frame and gives each
 * link a chance to add entries. When dumping is permitted, populate also rebuilds dumpWidgets_
 * with one dump entry per link, and each entry's mapper index is its position in that list. exec
 * then runs updateEntries and shows nothing when no entry is visible.
 */
#include "zor/ui/qt/widgets/menu.h"

#include "zor/base/permission/permissiondefinitions.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/base/text/developmenttext.h"
#include "zor/translate.h"
#include "zor/ui/qt/kernel/action.h"
#include "zor/ui/qt/kernel/autoqpointer.h"
#include "zor/ui/qt/widgets/contextmenuwalk.h"
#include "zor/ui/qt/kernel/conversion.h"
#include "zor/ui/qt/util/dotdump.h"
#include "zor/ui/qt/widgets/frame.h"
#include "zor/ui/qt/widgets/popupmenu.h"

namespace zor::ui::qt {

Menu::Menu(QWidget* parent) : QMenu(parent) {
  setSeparatorsCollapsible(true);
  connect(this, &QMenu::aboutToShow, this, &Menu::onAboutToShow);
}

Menu::Menu(const WString& title, QWidget* parent) : Menu(parent) { setTitle(fromWString(title)); }

Menu::Contents Menu::updateEntries(QMenu& menu) {
  Contents contents;
  for (QAction* action : menu.actions()) {
    // The recursion goes depth first, so a nested Menu is settled before its entry counts here; a
    // submenu holding only a disabled action leaves its entry visible but disabled.
    if (auto* submenu = qobject_cast<Menu*>(action->menu())) {
      const Contents inner = updateEntries(*submenu);
      action->setVisible(inner.visible);
      action->setEnabled(inner.enabled);
    }
    // This is tested after the update, so the entry of a submenu that was just hidden for being
    // empty is skipped.
    if (action->isSeparator() || !action->isVisible()) continue;
    contents.visible = true;
    if (action->isEnabled()) contents.enabled = true;
  }
  return contents;
}

void Menu::onAboutToShow() { updateEntries(*this); }

ContextMenu::ContextMenu(Frame* parent) : Menu(parent), mapper_(new SignalMapper(this)) {
  connect(mapper_, &QSignalMapper::mappedInt, this, &ContextMenu::onDumpToDot);
}

void ContextMenu::populate() {
  const bool dumpAllowed = zor::base::isPermitted(*zor::base::DumpToDotView);
  AutoQPointer<Menu> dumpMenu;
  if (dumpAllowed) {
    dumpWidgets_.clear();
    dumpMenu.reset(new Menu(translate(zor::base::markDevelopmentText(u"Dump to Dot")), this));
  }
  const QMetaMethod signal = QMetaMethod::fromSignal(&ContextMenu::invokePopulateContextMenu);
  for (QWidget* link : widgetChain(parentWidget())) {
    if (dumpAllowed) {
      auto* entry = new Action(dumpMenu.get());
      entry->setText(dumpEntryText(*link));
      dumpMenu->addAction(entry);
      connect(entry, &QAction::triggered, mapper_, qOverload<>(&QSignalMapper::map));
      // The index is the list's size before the append, so the third link maps to index 2 and to
      // dumpWidgets_ at 2.
      mapper_->setMapping(entry, dumpWidgets_.size());
      dumpWidgets_.append(link);
    }
    emitToSlotOnce(*this, signal, *link, "populateContextMenu", "ContextMenu",
                   [this] { emit invokePopulateContextMenu(*this); });
  }
  if (dumpMenu.isValid() && !dumpWidgets_.isEmpty()) addMenu(dumpMenu.release());
}

QAction* ContextMenu::exec(const QPoint& position, QAction* action) {
  populate();
  // populate runs first, so the entries the links add are counted.
  if (!updateEntries(*this).visible) return nullptr;
  return QMenu::exec(position, action);
}

void ContextMenu::onDumpToDot(int index) {
  if (index < 0 || index >= dumpWidgets_.size() || dumpWidgets_.at(index).isNull()) return;
  // A single path object serves every call and is never destroyed.
  static os::WindowsPath& lastPath = *new os::WindowsPath();
  saveDotDump(*dumpWidgets_.at(index), this, lastPath);
}

}  // namespace zor::ui::qt
