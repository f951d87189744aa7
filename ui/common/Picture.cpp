// Picture controls and the pressed look of the picture buttons.
#include "Picture.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "Skin.h"

namespace trevalo::ui {

const QEvent::Type Picture::ShapeChanged = static_cast<QEvent::Type>(QEvent::registerEventType());

Picture::Picture(QString resource, QWidget* parent)
    : QWidget(parent), resource_(std::move(resource)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void Picture::SetShown(bool shown) {
    if (shown_ == shown) return;
    shown_ = shown;
    update();
    QEvent changed(ShapeChanged);
    QCoreApplication::sendEvent(this, &changed);
}

void Picture::PressLook() {
    SetShown(false);
}

bool Picture::ReleaseLook(Qt::MouseButton button) {
    SetShown(true);
    return button == Qt::LeftButton;
}

const QImage& Picture::Image() const {
    const qreal dpr = devicePixelRatioF();
    if (image_.isNull() || image_.devicePixelRatio() != dpr || imageSize_ != size()) {
        imageSize_ = size();
        image_ = RenderSkin(resource_, imageSize_, dpr);
        opaque_ = OpaqueRegion(image_);
    }
    return image_;
}

QRegion Picture::OpaqueArea() const {
    if (!shown_ || size().isEmpty()) return {};
    Image();
    return opaque_;
}

void Picture::paintEvent(QPaintEvent*) {
    if (!shown_ || size().isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), Image());
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftPressed_ = true;
    emit MouseDown(event->button());
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && leftPressed_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) leftPressed_ = false;
    emit MouseUp(event->button());
    if (click) emit Click();
}

// The second press of a double click is a press for the press and release handlers, but its
// release is no click: a picture reports one click per double click.
void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    leftPressed_ = false;
    emit MouseDown(event->button());
}

}  // namespace trevalo::ui
