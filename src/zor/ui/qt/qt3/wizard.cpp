/*
 * Implements a page-by-page dialog. pages_ keeps each page widget in order together with its title
 * and flags, and a QStackedWidget shows the current one. Every change to the pages, their flags or
 * the current page ends in updateButtons. It derives Back, Next, Finish and Help from the current
 * page's flags and from whether appropriate pages lie before or after it. showPage and removePage
 * rebuild the whole layout through layOut, which calls the virtual title-row and button-row hooks.
 * Buttons and Alt+arrow shortcuts all move through back() and next(), which use appropriateFrom to
 * find the nearest appropriate page.
 */
#include "zor/ui/qt/qt3/wizard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zor::ui::qt::qt3 {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // With auto-default off, only the button that updateButtons marks as default answers Enter.
  button->setAutoDefault(false);
  return button;
}

QFrame* makeLine(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

Wizard::Wizard(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags),
      stack_(new QStackedWidget(this)),
      titleLabel_(new QLabel(this)),
      topLine_(makeLine(this)),
      bottomLine_(makeLine(this)),
      back_(makeButton(this, "back", tr("< &Back"))),
      next_(makeButton(this, "next", tr("&Next >"))),
      finish_(makeButton(this, "finish", tr("&Finish"))),
      cancel_(makeButton(this, "cancel", tr("&Cancel"))),
      help_(makeButton(this, "help", tr("&Help"))) {
  if (name != nullptr) setObjectName(QString::fromUtf8(name));
  setModal(modal);
  QFont font = titleLabel_->font();
  font.setBold(true);
  // The title is 1.2 times the label's point size, so 10 pt becomes 12 pt.
  font.setPointSizeF(font.pointSizeF() * 1.2);
  titleLabel_->setFont(font);
  connect(back_, &QPushButton::clicked, this, [this] { back(); });
  connect(next_, &QPushButton::clicked, this, [this] { next(); });
  connect(finish_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(help_, &QPushButton::clicked, this, [this] { help(); });
  auto* backKey = new QShortcut(QKeySequence(int(Qt::ALT) | int(Qt::Key_Left)), this);
  connect(backKey, &QShortcut::activated, this, [this] {
    // The shortcuts only act while the button could be clicked, so Alt+Left on the first page does
    // nothing.
    if (back_->isVisible() && back_->isEnabled()) back();
  });
  auto* nextKey = new QShortcut(QKeySequence(int(Qt::ALT) | int(Qt::Key_Right)), this);
  connect(nextKey, &QShortcut::activated, this, [this] {
    if (next_->isVisible() && next_->isEnabled()) next();
  });
  // The layout is built first; with no pages yet, updateButtons disables Back, Next, Finish and
  // Help, shows Next and hides Finish.
  layOut();
  updateButtons();
}

Wizard::~Wizard() = default;

Wizard::Page* Wizard::find(QWidget* page) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [page](const Page& p) { return p.widget == page; });
  // Returns a pointer into pages_, which an insert or erase invalidates; do not keep it across
  // those.
  return it == pages_.end() ? nullptr : &*it;
}

const Wizard::Page* Wizard::find(QWidget* page) const { return const_cast<Wizard*>(this)->find(page); }

int Wizard::indexOf(QWidget* page) const {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (pages_[i].widget == page) return static_cast<int>(i);
  }
  return -1;
}

QWidget* Wizard::page(int index) const {
  return index >= 0 && index < pageCount() ? pages_[static_cast<std::size_t>(index)].widget : nullptr;
}

void Wizard::addPage(QWidget* page, const QString& title) { insertPage(page, title, -1); }

void Wizard::insertPage(QWidget* page, const QString& title, int index) {
  // Null pages and pages already added are ignored, so a widget is in the wizard at most once.
  if (page == nullptr || find(page) != nullptr) return;
  // -1 or any index past the end appends; with 3 pages, index 7 becomes 3.
  if (index < 0 || index > pageCount()) index = pageCount();
  pages_.insert(pages_.begin() + index, Page{page, title});
  stack_->insertWidget(index, page);
  updateButtons();
}

void Wizard::removePage(QWidget* page) {
  const int index = indexOf(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  stack_->removeWidget(page);
  if (page == current_) {
    current_ = nullptr;
    // The neighbour is the page that took over the index, or the new last page. Removing index 2
    // of 3 shows index 1, whether or not that page is appropriate. With no page left, layOut
    // clears the title.
    QWidget* neighbour = this->page(std::min(index, pageCount() - 1));
    if (neighbour != nullptr) {
      showPage(neighbour);
      // showPage has already laid out and updated the buttons.
      return;
    }
    layOut();
  }
  updateButtons();
}

void Wizard::showPage(QWidget* page) {
  const Page* shown = find(page);
  if (shown == nullptr) return;
  current_ = page;
  stack_->setCurrentWidget(page);
  layOut();
  updateButtons();
  // Emitted last, so connected slots already see the new page, title and buttons.
  emit selected(shown->title);
}

bool Wizard::appropriate(QWidget* page) const {
  const Page* p = find(page);
  return p != nullptr && p->appropriate;
}

void Wizard::setAppropriate(QWidget* page, bool appropriate) { setFlag(page, &Page::appropriate, appropriate); }

void Wizard::setFlag(QWidget* page, bool Page::*flag, bool value) {
  // For an unknown page no flag changes, but the buttons are still refreshed.
  if (Page* p = find(page)) p->*flag = value;
  updateButtons();
}

QString Wizard::title(QWidget* page) const {
  const Page* p = find(page);
  return p != nullptr ? p->title : QString();
}

void Wizard::setTitle(QWidget* page, const QString& title) {
  Page* p = find(page);
  if (p == nullptr) return;
  p->title = title;
  // Only the current page's title is visible, so other pages need no new layout.
  if (page == current_) layOut();
}

void Wizard::setBackEnabled(QWidget* page, bool enabled) { setFlag(page, &Page::back, enabled); }

void Wizard::setNextEnabled(QWidget* page, bool enabled) { setFlag(page, &Page::next, enabled); }

void Wizard::setFinishEnabled(QWidget* page, bool enabled) { setFlag(page, &Page::finish, enabled); }

void Wizard::setHelpEnabled(QWidget* page, bool enabled) { setFlag(page, &Page::help, enabled); }

void Wizard::setVisible(bool visible) {
  if (visible && current_ == nullptr && !pages_.empty()) {
    QWidget* first = appropriateFrom(0, 1);
    // On first showing, the first appropriate page is used; if none is appropriate, the first page
    // is shown anyway.
    showPage(first != nullptr ? first : pages_.front().widget);
  }
  QDialog::setVisible(visible);
}

QWidget* Wizard::appropriateFrom(int index, int step) const {
  // Walks from index in steps of step and stops at either end. A start out of range gives null at
  // once; for example, Back from index 0 starts at -1.
  for (int i = index; i >= 0 && i < pageCount(); i += step) {
    QWidget* candidate = page(i);
    if (appropriate(candidate)) return candidate;
  }
  return nullptr;
}

void Wizard::back() {
  // With no current page, indexOf gives -1 and the search starts at -2, so nothing happens.
  if (QWidget* previous = appropriateFrom(indexOf(current_) - 1, -1)) showPage(previous);
}

void Wizard::next() {
  // Without this check, the search would start at index 0 and jump to the first page.
  if (current_ == nullptr) return;
  if (QWidget* following = appropriateFrom(indexOf(current_) + 1, 1)) showPage(following);
}

void Wizard::help() { emit helpClicked(); }

void Wizard::layOutTitleRow(QHBoxLayout* layout, const QString& title) {
  titleLabel_->setText(title);
  titleLabel_->show();
  layout->addWidget(titleLabel_);
}

void Wizard::layOutButtonRow(QHBoxLayout* layout) {
  layout->addWidget(help_);
  layout->addStretch(1);
  layout->addWidget(back_);
  layout->addWidget(next_);
  layout->addWidget(finish_);
  layout->addWidget(cancel_);
}

void Wizard::layOut() {
  // Deleting the old layout leaves its widgets, which remain children of the dialog. The label is
  // hidden so that a title hook that leaves it out does not keep it showing.
  delete layout();
  titleLabel_->hide();
  auto* main = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout();
  main->addLayout(titleRow);
  layOutTitleRow(titleRow, title(current_));
  main->addWidget(topLine_);
  main->addWidget(stack_, 1);
  main->addWidget(bottomLine_);
  auto* buttonRow = new QHBoxLayout();
  main->addLayout(buttonRow);
  layOutButtonRow(buttonRow);
}

void Wizard::updateButtons() {
  // Help's visibility depends on all pages, not only on the current one.
  const bool anyHelp = std::any_of(pages_.begin(), pages_.end(), [](const Page& p) { return p.help; });
  help_->setVisible(anyHelp);
  const Page* shown = find(current_);
  if (shown == nullptr) {
    // Without a current page, Cancel is the only button left enabled.
    for (QPushButton* button : {back_, next_, finish_, help_}) button->setEnabled(false);
    finish_->hide();
    next_->show();
    return;
  }
  const int index = indexOf(current_);
  const bool before = appropriateFrom(index - 1, -1) != nullptr;
  const bool after = appropriateFrom(index + 1, 1) != nullptr;
  // Example: on page 2 of 3 where page 3 is not appropriate, after is false, so Finish takes
  // Next's place. It is enabled only if page 2 enables Finish.
  const bool finishInPlace = shown->finish || !after;
  back_->setEnabled(shown->back && before);
  next_->setEnabled(shown->next && after);
  next_->setVisible(!finishInPlace);
  finish_->setEnabled(shown->finish);
  finish_->setVisible(finishInPlace);
  // The button standing in Next's place becomes the default and the hidden one loses it.
  help_->setEnabled(shown->help);
  (finishInPlace ? finish_ : next_)->setDefault(true);
  (finishInPlace ? next_ : finish_)->setDefault(false);
}

void Wizard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Escape is consumed even when Cancel is disabled, so QDialog cannot reject on its own.
    if (cancel_->isEnabled()) reject();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace zor::ui::qt::qt3
