// The slide's ticks, its painting once per display frame, and the list's rounded clip.
#include "ListSlide.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "ui/common/Handlers.h"
#include "ui/common/Placement.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {
namespace {

constexpr int SlideStep = 2;
constexpr int CornerDiameter = 11;

}  // namespace

ListSlide::ListSlide(QAbstractScrollArea& list, SkinnedWindow& window)
    : list_(list), window_(window), timer_(MakeFastTimer(&window, "Timer1")) {
    ConnectHandler(timer_, &QTimer::timeout, this, &ListSlide::Step);
    window_.installEventFilter(this);
}

void ListSlide::Open() {
    opening_ = true;
    timer_->start();
}

void ListSlide::Close() {
    opening_ = false;
    timer_->start();
}

// Each tick sets the list's width; the window's shape and pixels follow at most once per
// display frame, and always with the tick's state: at the first tick, at the first tick a frame
// after the last drawing, and at the last tick. Between them the window's shape waits and its
// update requests are held back (what they would draw stays marked), so a tick costs a resize.
void ListSlide::Step() {
    const bool first = !holding_;
    if (first) {
        Hold(true);
        drawnAt_.start();
    }
    if (opening_ && Width() != OpenWidth) SetWidth(Width() + SlideStep);
    if (!opening_ && Width() != 0) SetWidth(Width() - SlideStep);
    if (Width() == OpenWidth || Width() == 0) {
        timer_->stop();
        // An exposure held back may have been of more than the list.
        if (exposeHeld_) window_.update();
        exposeHeld_ = false;
        Hold(false);
        return;
    }
    if (first || drawnAt_.elapsed() >= FrameMs()) {
        Hold(false);
        Hold(true);
        drawnAt_.start();
    }
}

// Ending a hold builds the shape, then draws what was marked: pixels drawn beyond the shape
// would be lost. The update request is sent whether or not one was held back: the tick's own may
// still wait in the queue.
void ListSlide::Hold(bool hold) {
    if (hold && !watchingNative_) {
        if (QWindow* native = window_.windowHandle()) {
            native->installEventFilter(this);
            watchingNative_ = true;
        }
    }
    holding_ = hold;
    window_.HoldShape(hold);
    if (!hold) {
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window_, &update);
    }
}

// The window system exposes what the grown shape uncovered, right after the slide drew it: Qt
// would draw the window's marked parts again at once. The list's area is drawn at the next
// drawing instead (it may have grown since), the whole window when the slide ends.
bool ListSlide::eventFilter(QObject* watched, QEvent* event) {
    if (!holding_) return QObject::eventFilter(watched, event);
    if (watched == &window_ && event->type() == QEvent::UpdateRequest) return true;
    if (watched == window_.windowHandle() && event->type() == QEvent::Expose &&
        window_.windowHandle()->isExposed()) {
        exposeHeld_ = true;
        window_.update(list_.geometry());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

qint64 ListSlide::FrameMs() const {
    const QScreen* screen = window_.screen();
    const qreal rate = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    return static_cast<qint64>(std::ceil(1000 / rate));
}

int ListSlide::Width() const {
    return list_.width();
}

void ListSlide::SetWidth(int width) {
    list_.resize(std::max(0, width), list_.height());
    // A clip built while the list was narrower than now (with the list collapsed or half open)
    // would hide or cut it off.
    if (list_.width() > clip_.boundingRect().width()) Clip(QSize(list_.width(), ClientHeight()));
}

int ListSlide::ClientHeight() const {
    return list_.height() - 2 * list_.frameWidth();
}

void ListSlide::ClipToClientArea() {
    Clip(QSize(std::max(0, list_.width() - 2 * list_.frameWidth()), ClientHeight()));
}

// The open list's right edge is then straight, as the skin around it is drawn.
void ListSlide::ClipBeyondOpenEdge() {
    Clip(QSize(OpenWidth + CornerDiameter, ClientHeight()));
}

void ListSlide::Clip(QSize size) {
    clip_ = RoundedRegion(size, CornerDiameter);
    if (clip_.isEmpty())
        list_.clearMask();
    else
        list_.setMask(clip_);
    list_.update();
    window_.UpdateShape();
}

}  // namespace trevalo::ui
