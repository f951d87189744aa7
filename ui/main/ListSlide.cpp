#include "ListSlide.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <algorithm>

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
}

void ListSlide::Open() {
    opening_ = true;
    timer_->start();
}

void ListSlide::Close() {
    opening_ = false;
    timer_->start();
}

void ListSlide::Step() {
    if (opening_ && Width() != OpenWidth) SetWidth(Width() + SlideStep);
    if (!opening_ && Width() != 0) SetWidth(Width() - SlideStep);
    if (Width() == OpenWidth || Width() == 0) timer_->stop();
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
