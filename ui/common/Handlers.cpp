// Where exceptions leaving event handlers go.
#include "Handlers.h"

namespace trevalo::ui {
namespace {

ErrorHandler& Installed() {
    static ErrorHandler handler;
    return handler;
}

}  // namespace

void SetErrorHandler(ErrorHandler handler) {
    Installed() = std::move(handler);
}

void RunHandler(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        if (!Installed()) throw;
        Installed()(std::current_exception());
    }
}

}  // namespace trevalo::ui
