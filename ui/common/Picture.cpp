// Skin images and the picture controls that show them.
#include "Picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "Skin.h"

namespace trevalo::ui {

const QEvent::Type SkinImage::ShapeChanged = static_cast<QEvent::Type>(QEvent::registerEventType());

const QImage& SkinImage::For(const QWidget& widget) const {
    const qreal dpr = widget.devicePixelRatioF();
    if (image_.isNull() || image_.devicePixelRatio() != dpr || size_ != widget.size()) {
        size_ = widget.size();
        image_ = RenderSkin(resource_, size_, dpr);
        opaque_ = OpaqueRegion(image_);
    }
    return image_;
}

const QRegion& SkinImage::OpaqueFor(const QWidget& widget) const {
    For(widget);
    return opaque_;
}

Picture::Picture(QString resource, QWidget* parent) : QWidget(parent), skin_(std::move(resource)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QRegion Picture::OpaqueArea() const {
    if (size().isEmpty()) return {};
    return skin_.OpaqueFor(*this);
}

void Picture::paintEvent(QPaintEvent*) {
    if (size().isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), skin_.For(*this));
}

void Picture::mousePressEvent(QMouseEvent* event) {
    emit MouseDown(event->button());
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    emit MouseUp(event->button());
}

// The second press of a double click is a press like the first.
void Picture::mouseDoubleClickEvent(QMouseEvent* event) {
    emit MouseDown(event->button());
}

}  // namespace trevalo::ui
