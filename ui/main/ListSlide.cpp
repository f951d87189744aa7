// The slide's ticks, its painting once per display frame, and the list's rounded clip.
#include "ListSlide.h"

#include <QAbstractScrollArea>
#include <QScreen>
#include <QTimer>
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
    connect(timer_, &QTimer::timeout, this, Guarded(this, &ListSlide::Step));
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
// after the last drawing, and at the last tick. Between them the window takes no updates, so a
// tick costs a resize.
void ListSlide::Step() {
    const bool first = !holding_;
    if (first) {
        Hold(true);
        drawnWidth_ = Width();
    }
    if (opening_ && Width() != OpenWidth) SetWidth(Width() + SlideStep);
    if (!opening_ && Width() != 0) SetWidth(Width() - SlideStep);
    if (Width() == OpenWidth || Width() == 0) {
        timer_->stop();
        Hold(false);
        return;
    }
    if (first || sinceDrawn_.elapsed() >= FrameMs()) {
        // The shape first: pixels drawn beyond it would be lost. Only the list changes; the rest
        // of the window is drawn whole when the slide ends.
        const QRect list(list_.pos(),
                         QSize(std::max(drawnWidth_, Width()) + CornerDiameter, list_.height()));
        Hold(false);
        window_.repaint(list);
        Hold(true);
        drawnWidth_ = Width();
        sinceDrawn_.start();
    }
}

void ListSlide::Hold(bool hold) {
    holding_ = hold;
    window_.HoldShape(hold);
    window_.setUpdatesEnabled(!hold);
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
