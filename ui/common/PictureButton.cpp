// Picture buttons: their pressed look, and mouse and key presses as the pictures take them.
#include "PictureButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Handlers.h"
#include "Keys.h"

namespace trevalo::ui {

PictureButton::PictureButton(QString resource, const QString& name, Action action, QWidget* parent)
    : Button(parent), skin_(std::move(resource)), action_(action) {
    setToolTip(name);
    setAccessibleName(name);
    // Qt's own presses (Space, a left click, a screen reader's press action) all pass here.
    ConnectHandler(this, &QAbstractButton::pressed, this, &PictureButton::FollowDown);
    ConnectHandler(this, &QAbstractButton::released, this, &PictureButton::FollowDown);
}

bool PictureButton::IsShown() const {
    return action_ == Action::OnClick || !isDown();
}

QRegion PictureButton::OpaqueArea() const {
    if (!IsShown() || size().isEmpty()) return {};
    return skin_.OpaqueFor(*this);
}

void PictureButton::FollowDown() {
    if (shown_ == IsShown()) return;
    shown_ = IsShown();
    update();
    QEvent changed(SkinImage::ShapeChanged);
    QCoreApplication::sendEvent(this, &changed);
}

// The mouse grab brings the release wherever the pointer is, and there it still clicks.
bool PictureButton::hitButton(const QPoint& pos) const {
    return action_ == Action::OnRelease || Button::hitButton(pos);
}

void PictureButton::paintEvent(QPaintEvent*) {
    if (!IsShown() || size().isEmpty()) return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), skin_.For(*this));
    if (hasFocus()) {
        // A dotted frame inside the picture, clipped to its opaque part: the window's shape
        // follows that part, so a mark beyond it would be see-through. Its dots are black and
        // white in turn, so that one of the two stands out from whatever colour the skin has
        // there.
        const int inset = std::max(2, (std::min(width(), height()) * 3 + 10) / 20);
        const QRect frame = rect().adjusted(inset, inset, -inset - 1, -inset - 1);
        painter.setClipRegion(skin_.OpaqueFor(*this));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.drawRect(frame);
    }
}

// QAbstractButton takes the left button only; the other buttons hold an OnRelease button down
// too, without clicking it.
void PictureButton::mousePressEvent(QMouseEvent* event) {
    held_ = event->buttons() | event->button();
    if (event->button() == Qt::LeftButton || action_ == Action::OnClick) {
        Button::mousePressEvent(event);
    } else {
        setDown(true);
        FollowDown();
    }
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    held_ = event->buttons();
    if (event->button() == Qt::LeftButton || action_ == Action::OnClick) {
        Button::mouseReleaseEvent(event);
    } else if (!(event->buttons() & Qt::LeftButton)) {
        setDown(false);
        FollowDown();
    }
    event->accept();
}

// Qt's widgets take a double click's second press as a press; an OnClick button ignores it, so
// that a double click is one click.
void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (action_ == Action::OnRelease) {
        mousePressEvent(event);
        return;
    }
    held_ = event->buttons();
    event->accept();
}

// Space and Enter press the button; every other key (the arrows too, which QAbstractButton takes
// to move the focus) goes on to the window.
void PictureButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space && !IsEnter(event->key())) {
        QWidget::keyPressEvent(event);
        return;
    }
    Button::keyPressEvent(event);
    FollowDown();
}

void PictureButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space && !IsEnter(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    Button::keyReleaseEvent(event);
    FollowDown();
}

// QAbstractButton lets a button held by a key come up, unclicked, when the focus leaves; a mouse
// press goes on to its release.
void PictureButton::focusOutEvent(QFocusEvent* event) {
    if (held_ != Qt::NoButton) {
        QWidget::focusOutEvent(event);
        return;
    }
    Button::focusOutEvent(event);
    FollowDown();
}

}  // namespace trevalo::ui
