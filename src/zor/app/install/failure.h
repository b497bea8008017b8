// How the set-up program catches and shows what fails: every failure becomes a log item that the
// user sees in a log message box, never an exception that leaves an event handler.
#pragma once

#include <functional>
#include <memory>

#include "zor/logitem.h"
#include "zor/types.h"

class QWidget;

namespace zor::app::install {

// Runs the operation and answers null, or a copy of what it raised: a zor::Exception or fatal error
// as it is, any other std::exception as "Unexpected failure: ...".
std::unique_ptr<LogItemBase> runGuarded(const std::function<void()>& operation);

// A modal log message box with the item, its details and a single "&Ok".
void showFailure(const WString& caption, const LogItemBase& item, QWidget* parent = nullptr);

}  // namespace zor::app::install
