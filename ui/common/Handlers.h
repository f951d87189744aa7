// Running the program's event handlers. An exception that leaves a handler is handed to the
// application's error handler right there, and the program goes on. It must not unwind through
// Qt's own frames on its way: they are built without exception support, so their cleanups would
// be skipped and what they hold (events, guarded pointers) would leak.
#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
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

// The program's signals reach its code only through these, never through a bare connect (a test
// checks ui/ and app/ for one), so that no handler misses RunHandler.

// `handler` of `self`, which is also the connection's context.
template <typename Sender, typename Signal, typename Self, typename Owner, typename... Params>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Self* self,
                                       void (Owner::*handler)(Params...)) {
    return QObject::connect(sender, signal, self, Guarded(self, handler));
}

// `handler` of `self` (no QObject itself), for as long as `context` lives.
template <typename Sender, typename Signal, typename Self, typename Owner, typename... Params>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, const QObject* context,
                                       Self* self, void (Owner::*handler)(Params...)) {
    return QObject::connect(sender, signal, context, Guarded(self, handler));
}

// A callable, given all of the signal's arguments or none, for as long as `context` lives.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, const QObject* context,
                                       Handler handler) {
    return QObject::connect(
        sender, signal, context, [handler = std::move(handler)](const auto&... args) {
            RunHandler([&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    handler(args...);
                else
                    handler();
            });
        });
}

// One signal passing another on: no code of the program runs in between.
template <typename Sender, typename Signal, typename Receiver, typename ReceiverSignal>
QMetaObject::Connection ForwardSignal(Sender* sender, Signal signal, Receiver* receiver,
                                      ReceiverSignal receiverSignal) {
    return QObject::connect(sender, signal, receiver, receiverSignal);
}

}  // namespace trevalo::ui
