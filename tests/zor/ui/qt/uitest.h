// Helpers of the widget tests: the application object that every test shares, the driving of
// modal dialogs, and the folder of the saved screenshots.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <string>

namespace zor::ui::qt::test {

// Runs `action` with the active modal widget as soon as one (of the class named, when one is) is
// shown; it runs from the event loop, so the caller may start the modal dialog right after this
// call. A test failure when none appears.
void whenModal(std::function<void(QWidget&)> action, const char* className = nullptr);

// The button of the widget whose object name or text is `nameOrText`; null when there is none.
QWidget* findButton(QWidget& widget, const QString& nameOrText);

// Clicks the button of the next modal dialog that is named or labelled `nameOrText`.
void clickWhenModal(const QString& nameOrText);

// Saves a picture of the widget as <build folder>/<fileName> and returns its path.
std::string saveScreenshot(QWidget& widget, const std::string& fileName);

}  // namespace zor::ui::qt::test
