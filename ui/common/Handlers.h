// Running the program's event handlers. An exception that leaves a handler is handed to the
// application's error handler right there, and the program goes on. It must not unwind through
// Qt's own frames on its way: they are built without exception support, so their cleanups would
// be skipped and what they hold (events, guarded pointers) would leak.
#pragma once

#include <exception>
#include <functional>
#include <utility>

namespace trevalo::ui {

using ErrorHandler = std::function<void(std::exception_ptr)>;

// Installed by the application object. Without one, the exception goes on to the caller.
void SetErrorHandler(ErrorHandler handler);

void RunHandler(const std::function<void()>& work);

// A slot running `handler` on `self` through RunHandler. It takes exactly the handler's
// parameters, so Qt passes it as many of the signal's arguments as the handler wants.
template <typename Self, typename Owner, typename... Params>
auto Guarded(Self* self, void (Owner::*handler)(Params...)) {
    return [self, handler](Params... args) {
        RunHandler([&] { (self->*handler)(std::forward<Params>(args)...); });
    };
}

}  // namespace trevalo::ui
