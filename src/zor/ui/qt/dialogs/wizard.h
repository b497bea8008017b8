// The framework's wizard: a title bar without the help button, translated button texts, and wide
// page titles and caption.
#pragma once

#include "zor/types.h"
#include "zor/ui/qt/qt3/wizard.h"

namespace zor {
namespace ui {
namespace qt {

class Wizard : public qt3::Wizard {
  Q_OBJECT
 public:
  // Flags without Qt::CustomizeWindowHint get it together with the title and system-menu hints;
  // flags that hold it are kept. The Back, Cancel, Next and Finish buttons get the translations of
  // "< &Back", "&Cancel", "&Next >" and "&Finish".
  explicit Wizard(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = {});

  // Titles are taken as they are (callers translate them).
  virtual void addPage(QWidget* page, const WString& title);
  virtual void insertPage(QWidget* page, const WString& title, int index);
  void addPage(QWidget* page, const QString& title) override;
  void insertPage(QWidget* page, const QString& title, int index) override;

  // The window title.
  void setCaption(const WString& caption);

  static Qt::WindowFlags decorated(Qt::WindowFlags flags);
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
