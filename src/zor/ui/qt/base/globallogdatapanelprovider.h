// The panels that show the data object of a log item: one process-wide list of panel factories.
#pragma once

#include <QFrame>

#include <functional>

#include "zor/logitem.h"

namespace zor {
namespace ui {
namespace qt {
namespace base {

// A widget that shows one kind of log data.
class LogDataPanel : public QFrame {
 public:
  explicit LogDataPanel(QWidget* parent = nullptr) : QFrame(parent) {}
  virtual void setLogData(const LogDataBase& data) = 0;
};

// Makes a panel for the data as a child of the parent, or null when it cannot show that data.
using LogDataPanelFactory = std::function<LogDataPanel*(const LogDataBase& data, QWidget* parent)>;

// The list is meant to be filled at start-up and is not locked; it starts empty.
class GlobalLogDataPanelProvider {
 public:
  static void addFactory(LogDataPanelFactory factory);
  static void clearFactories();

  // Asks the factories in order; the first panel is given the data and returned. Null when none makes
  // one. A factory that raises ends the search with "Could not create the data panel." chained to its
  // exception.
  static LogDataPanel* getLogDataPanel(const LogDataBase& data, QWidget* parent);
};

}  // namespace base
}  // namespace qt
}  // namespace ui
}  // namespace zor
