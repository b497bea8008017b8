// The framework's dialog base over QDialog: framework window decoration, a default parent, wide
// captions and its window geometry as stored state.
#pragma once

#include <QDialog>
#include <QString>

#include "zor/base/storage/arraysupport.h"
#include "zor/identifiable.h"
#include "zor/types.h"
#include "zor/ui/qt/records.h"

namespace zor {
namespace ui {
namespace qt {

// Stored keys: "left", "top", "width", "height" (the geometry while neither minimized nor
// maximized), "maximized", "minimized" and "visible". A read moves the stored rectangle, keeping its
// size, into the available area of the screen that holds its top-left corner, makes it at least 50 by
// 50 pixels and leaves the dialog hidden (maximized when it was stored so).
class Qt3Dialog : public QDialog, public Identifiable, public zor::base::ArraySupport {
  Q_OBJECT
  ZOR_IDENTITY_ONLY(classid::Qt3Dialog, u"Qt3Dialog")
 public:
  static constexpr int minimumRestoredSide = 50;

  // Flags without Qt::CustomizeWindowHint get a title bar, a system menu and a close button, and no
  // context-help button. A null parent becomes the default dialog parent. `name` becomes the object
  // name.
  explicit Qt3Dialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = {});

  virtual WString getCaption() const;
  // The geometry kept while the dialog is neither minimized nor maximized.
  QRect getNormalGeometry() const;

  void write(zor::base::Array& array) override;
  void read(zor::base::Array& array, bool notify) override;

  // The rectangle moved into `area` as a read does it, then raised to the minimum size.
  static QRect fitIntoArea(QRect rectangle, const QRect& area);

 public slots:
  virtual void setCaption(const QString& caption);
  void setCaption(std::u16string caption);

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool isNormalState() const;

  int normalLeft_;
  int normalTop_;
  int normalWidth_;
  int normalHeight_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
