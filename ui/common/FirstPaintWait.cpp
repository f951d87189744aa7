/*
 * Holds back one piece of work with an event filter on the whole application. Input events run it
 * on the spot, before they reach their receiver, while the window's expose event only queues it.
 * Both ways lead to the same run step, which does the work at most once for each start.
 */
#include "FirstPaintWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "Handlers.h"

namespace trevalo::ui {

FirstPaintWait::FirstPaintWait(const QWidget& window, std::function<void()> work)
    : window_(window), work_(std::move(work)) {}

FirstPaintWait::~FirstPaintWait() {
    Stop();
}

void FirstPaintWait::Start() {
    if (!waiting_) QCoreApplication::instance()->installEventFilter(this);
    waiting_ = true;
}

void FirstPaintWait::Stop() {
    if (waiting_) QCoreApplication::instance()->removeEventFilter(this);
    waiting_ = false;
}

// The wait ends before the work, so nothing the work does comes back here.
void FirstPaintWait::Run() {
    // Several expose events may each queue a call before the first one runs; the later ones end
    // here, as does one still queued after Stop().
    if (!waiting_) return;
    Stop();
    RunHandler(work_);
}

bool FirstPaintWait::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
            Run();
            break;
        case QEvent::Expose:
            // Once the painted frame has gone out.
            if (const QWindow* shown = window_.windowHandle();
                watched == shown && shown->isExposed())
                QMetaObject::invokeMethod(
                    this, [this] { Run(); }, Qt::QueuedConnection);
            break;
        default:
            break;
    }
    // The base filter returns false, so the input goes on to its target once the work is done.
    return QObject::eventFilter(watched, event);
}

}  // namespace trevalo::ui
