// The framework's plain frame: a QFrame with framework identity whose context menu is a
// ContextMenu filled by the frame and its ancestors.
#pragma once

#include <QFrame>

#include "zor/base/storage/arraysupport.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/records.h"

namespace zor {
namespace ui {
namespace qt {

class ContextMenu;

class Frame : public QFrame, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::Frame, u"Frame")
 public:
  explicit Frame(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  using QWidget::setWindowTitle;

  // Override points that nothing in the toolkit calls: a query that answers true, an empty hook.
  virtual bool isReady() { return true; }
  virtual void refresh() {}

  // Writes and reads nothing.
  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 public slots:
  // The entries a derived frame adds to a context menu opened on it or below it; none here.
  virtual void populateContextMenu(zor::ui::qt::ContextMenu& menu);
  virtual void setWindowTitle(std::u16string title);

 protected:
  // Opens a ContextMenu of the frame at the event's point.
  void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
