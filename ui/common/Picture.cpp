// Picture controls and the pressed look of the picture buttons.
#include "Picture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Skin.h"

namespace trevalo::ui {
namespace {

bool IsPressKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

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

void Picture::MakeButton(const QString& name) {
    button_ = true;
    setAccessibleName(name);
    // Never by a click: a mouse user sees no focus mark.
    setFocusPolicy(Qt::TabFocus);
}

void Picture::Press() {
    emit MouseDown(Qt::LeftButton);
    emit MouseUp(Qt::LeftButton);
    emit Click();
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
    if (hasFocus()) {
        // A dotted frame inside the picture, clipped to its opaque part: the window's shape
        // follows that part, so a mark beyond it would be see-through. Its dots are black and
        // white in turn, so that one of the two stands out from whatever colour the skin has
        // there.
        const int inset = std::max(2, (std::min(width(), height()) * 3 + 10) / 20);
        const QRect frame = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
        painter.setClipRegion(opaque_);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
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

// The key's press and release run the mouse button's handlers: a held key presses once.
void Picture::keyPressEvent(QKeyEvent* event) {
    if (!button_ || !IsPressKey(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || keyPressed_) return;
    keyPressed_ = true;
    emit MouseDown(Qt::LeftButton);
}

void Picture::keyReleaseEvent(QKeyEvent* event) {
    if (!button_ || !IsPressKey(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !keyPressed_) return;
    keyPressed_ = false;
    emit MouseUp(Qt::LeftButton);
    emit Click();
}

// A key held while the focus leaves is no press: the look comes back, and nothing acts.
void Picture::focusOutEvent(QFocusEvent* event) {
    if (keyPressed_) {
        keyPressed_ = false;
        emit MouseUp(Qt::NoButton);
    }
    QWidget::focusOutEvent(event);
}

}  // namespace trevalo::ui
