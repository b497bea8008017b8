/*
 * Holds the factory list as a function-local static, and getLogDataPanel tries the factories in
 * the order they were added.
 */
#include "zor/ui/qt/base/globallogdatapanelprovider.h"

#include <vector>

#include "zor/exception.h"
#include "zor/ui/qt/base/records.h"

namespace zor::ui::qt::base {

namespace {

std::vector<LogDataPanelFactory>& factories() {
  static std::vector<LogDataPanelFactory> list;
  return list;
}

}  // namespace

void GlobalLogDataPanelProvider::addFactory(LogDataPanelFactory factory) { factories().push_back(std::move(factory)); }

void GlobalLogDataPanelProvider::clearFactories() { factories().clear(); }

LogDataPanel* GlobalLogDataPanelProvider::getLogDataPanel(const LogDataBase& data, QWidget* parent) {
  for (const LogDataPanelFactory& factory : factories()) {
    LogDataPanel* panel = nullptr;
    try {
      panel = factory(data, parent);
    } catch (const Exception& exception) {
      // Only a zor Exception is wrapped; raising leaves the loop, so later factories are not
      // asked.
      raiseWithContext(exception, MSG_CouldNotCreateDataPanel, FNC_getLogDataPanel, CLS_GlobalLogDataPanelProvider,
                       "ui/qt/base/globallogdatapanelprovider", 52);
    }
    if (panel != nullptr) {
      // The factory only creates the panel; the data is set here, before returning it.
      panel->setLogData(data);
      return panel;
    }
  }
  return nullptr;
}

}  // namespace zor::ui::qt::base
