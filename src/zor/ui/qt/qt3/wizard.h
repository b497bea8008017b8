// Stands in for the Qt 3 wizard: a dialog that shows one page at a time under a title row, with
// Back, Next, Finish, Cancel and Help buttons.
//
// Every page carries its title and five flags: Back, Next, Finish and Help enabled, and whether it
// is appropriate (true, true, false, true, true when added). Next and Back move to the nearest
// appropriate page in their direction. Back is enabled when the page allows it and an appropriate
// page lies before it; Next when the page allows it and one lies after it. On the last appropriate
// page and on a page with Finish enabled the Finish button stands in place of Next, enabled when
// the page enables Finish. Help is shown while any page enables it. Finish accepts the dialog,
// Cancel and Escape reject it; Escape does nothing while the Cancel button is disabled. Alt+Left
// and Alt+Right press Back and Next.
//
// The title row and the button row are laid out by virtual hooks each time a page is shown.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace zor {
namespace ui {
namespace qt {
namespace qt3 {

class Wizard : public QDialog {
  Q_OBJECT
 public:
  // `name` becomes the object name.
  explicit Wizard(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                  Qt::WindowFlags flags = {});
  ~Wizard() override;

  // Adds the page at the end, or at `index` (at the end when out of range).
  virtual void addPage(QWidget* page, const QString& title);
  virtual void insertPage(QWidget* page, const QString& title, int index);
  // Takes the page out (it is not deleted); a removed current page gives way to its neighbour.
  virtual void removePage(QWidget* page);
  // Shows a page of this wizard and announces it with selected().
  virtual void showPage(QWidget* page);
  virtual bool appropriate(QWidget* page) const;
  virtual void setAppropriate(QWidget* page, bool appropriate);

  QString title(QWidget* page) const;
  void setTitle(QWidget* page, const QString& title);
  QWidget* currentPage() const { return current_; }
  QWidget* page(int index) const;
  int pageCount() const { return static_cast<int>(pages_.size()); }
  int indexOf(QWidget* page) const;

  void setBackEnabled(QWidget* page, bool enabled);
  void setNextEnabled(QWidget* page, bool enabled);
  void setFinishEnabled(QWidget* page, bool enabled);
  void setHelpEnabled(QWidget* page, bool enabled);

  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* finishButton() const { return finish_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* helpButton() const { return help_; }

  // Shows the first appropriate page when no page is shown yet.
  void setVisible(bool visible) override;

 public slots:
  virtual void back();
  virtual void next();
  virtual void help();

 signals:
  void selected(const QString& title);
  void helpClicked();

 protected:
  // The row above the pages: by default a bold label with the page title.
  virtual void layOutTitleRow(QHBoxLayout* layout, const QString& title);
  // The row below the pages: Help, then after a stretch Back, Next, Finish and Cancel.
  virtual void layOutButtonRow(QHBoxLayout* layout);
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Page {
    QWidget* widget;
    QString title;
    bool back = true;
    bool next = true;
    bool finish = false;
    bool help = true;
    bool appropriate = true;
  };

  Page* find(QWidget* page);
  // Sets one flag of a page and shows the buttons anew.
  void setFlag(QWidget* page, bool Page::*flag, bool value);
  const Page* find(QWidget* page) const;
  // The nearest appropriate page from `index` in `step` direction, or null.
  QWidget* appropriateFrom(int index, int step) const;
  void layOut();
  void updateButtons();

  std::vector<Page> pages_;
  QWidget* current_ = nullptr;
  QStackedWidget* stack_;
  QLabel* titleLabel_;
  QFrame* topLine_;
  QFrame* bottomLine_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* finish_;
  QPushButton* cancel_;
  QPushButton* help_;
};

}  // namespace qt3
}  // namespace qt
}  // namespace ui
}  // namespace zor
