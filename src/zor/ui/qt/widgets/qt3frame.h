// The framework's frame over the Qt 3 frame: the base of every wizard page.
#pragma once

#include <QColor>

#include "zor/base/storage/arraysupport.h"
#include "zor/base/value/color.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/qt3/frame.h"
#include "zor/ui/qt/records.h"

namespace zor {
namespace ui {
namespace qt {

class Qt3ContextMenuOwner;

class Qt3Frame : public qt3::Frame, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::Qt3Frame, u"Qt3Frame")
 public:
  explicit Qt3Frame(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

  // Override points that nothing in the toolkit calls: a query that answers true, an empty hook.
  virtual bool isReady() { return true; }
  virtual void refresh() {}
  // The colour of the widget's foreground or background role in every colour group; the framework's
  // colours go through the QColor forms.
  virtual void setForegroundColor(const QColor& colour);
  virtual void setForegroundColor(zor::base::Color colour);
  virtual void setBackgroundColor(const QColor& colour);
  virtual void setBackgroundColor(zor::base::Color colour);

  // Entries a derived frame adds to a context menu when its owner walks past the frame, and the
  // frame's own entries; both empty here.
  virtual void fillContextMenu(Qt3ContextMenuOwner& owner);
  // Shows a context menu at the global point with the frame's own entries and those its ancestors
  // add. No event of the frame calls it: a derived frame calls it where it wants a menu.
  virtual void showContextMenu(const QPoint& position);

  // Writes and reads nothing.
  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

 public slots:
  virtual void extendContextMenu(zor::ui::qt::Qt3ContextMenuOwner& owner);
  // The window title.
  virtual void setCaption(std::u16string caption);
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
