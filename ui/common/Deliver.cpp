// Work delivered through the event loop's notify, synchronously.
#include "Deliver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace trevalo::ui {
namespace {

const QEvent::Type RunEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class Runner final : public QObject {
public:
    explicit Runner(const std::function<void()>& work) : work_(work) {}

    bool event(QEvent* event) override {
        if (event->type() != RunEventType) return QObject::event(event);
        work_();
        return true;
    }

private:
    // Only a reference is kept, which is enough because RunAsEvent sends the event synchronously:
    // the work has ended before the caller's function object can go.
    const std::function<void()>& work_;
};

}  // namespace

void RunAsEvent(const std::function<void()>& work) {
    Runner runner(work);
    // This can live on the stack because sendEvent, unlike postEvent, does not take ownership.
    QEvent event(RunEventType);
    QCoreApplication::sendEvent(&runner, &event);
}

}  // namespace trevalo::ui
