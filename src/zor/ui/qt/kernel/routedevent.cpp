/*
 * Out-of-line destructors of both event classes, and the hook that logs a handler's exception
 * unchanged.
 */
#include "zor/ui/qt/kernel/routedevent.h"

#include "zor/log.h"

namespace zor::ui::qt {

RoutedEvent::~RoutedEvent() = default;

CustomEvent::~CustomEvent() = default;

void logRoutedEventFailure(const Exception& exception) { Log::writeItemAsIs(exception); }

}  // namespace zor::ui::qt
