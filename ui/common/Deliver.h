// Running a piece of work as an event handler of its own, so that an exception leaving it reaches
// the application's error handler at that point, as for any other event.
#pragma once

#include <functional>

namespace trevalo::ui {

void RunAsEvent(const std::function<void()>& work);

}  // namespace trevalo::ui
