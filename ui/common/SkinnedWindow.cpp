// Skinned windows: colour-keyed and shaped, transparent where a compositor draws them.
#include "SkinnedWindow.h"

#include <algorithm>

#include <QChildEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include "Accessibility.h"
#include "FlatButton.h"
#include "Fonts.h"
#include "Picture.h"
#include "PictureButton.h"
#include "Skin.h"
#include "WindowStack.h"
#include "platform/WindowSystem.h"

namespace trevalo::ui {
namespace {

// Where `window` goes to lie inside `area` with the least move; a window larger than the area
// keeps its top left corner inside.
// Decided once, before the first window exists: Qt picks a window's pixel format when it creates
// it.
bool PaintedTransparent() {
    static const bool composited = platform::DesktopComposites();
    return composited;
}

QPoint KeptInside(const QRect& window, const QRect& area) {
    const int x = std::max(area.left(), std::min(window.left(), area.right() + 1 - window.width()));
    const int y = std::max(area.top(), std::min(window.top(), area.bottom() + 1 - window.height()));
    return {x, y};
}

}  // namespace

SkinnedWindow::SkinnedWindow(QSize clientSize, QPoint place)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setFixedSize(clientSize);
    move(place);
    setFont(BaseFont());
    // Painted, not set in the palette: the controls would inherit the green for their frames.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (PaintedTransparent()) setAttribute(Qt::WA_TranslucentBackground);
    // Before anything asks for the window's interface, which Qt keeps once made.
    InstallAccessibility();
    WindowStack::Instance().Register(this);
}

SkinnedWindow::~SkinnedWindow() {
    WindowStack::Instance().Unregister(this);
}

QRegion SkinnedWindow::ShapeOf(const QWidget& child) {
    if (const auto* picture = qobject_cast<const Picture*>(&child)) return picture->OpaqueArea();
    if (const auto* button = qobject_cast<const PictureButton*>(&child))
        return button->OpaqueArea();
    if (qobject_cast<const QLabel*>(&child) || qobject_cast<const FlatButton*>(&child)) return {};
    const QRegion whole(child.rect());
    return child.mask().isEmpty() ? whole : child.mask() & whole;
}

void SkinnedWindow::UpdateShape() {
    if (!isVisible() || showing_ || shapeHeld_) {
        shapeDirty_ = true;
        return;
    }
    BuildShape();
}

void SkinnedWindow::HoldShape(bool hold) {
    shapeHeld_ = hold;
    if (!hold && shapeDirty_) UpdateShape();
}

void SkinnedWindow::BuildShape() {
    shapeDirty_ = false;
    QRegion shape;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(this)) continue;
        shape += ShapeOf(*child).translated(child->pos());
    }
    shape &= QRegion(rect());
    // An empty mask would mean "no shape" to Qt and show the whole green window.
    if (shape.isEmpty()) shape = QRegion(0, 0, 1, 1);
    setMask(shape);
}

bool SkinnedWindow::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) child->installEventFilter(this);
    }
    return QWidget::event(event);
}

void SkinnedWindow::setVisible(bool visible) {
    showing_ = visible && !isVisible();
    QWidget::setVisible(visible);
    showing_ = false;
}

bool SkinnedWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (watched->parent() == this) UpdateShape();
            break;
        default:
            if (event->type() == SkinImage::ShapeChanged && watched->parent() == this)
                UpdateShape();
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SkinnedWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Without a compositor the shape alone makes the key green see-through, and the edges of the
    // skin's rounded parts blend into it as they were designed to; a compositor may draw the
    // window whole, so there it must be transparent.
    if (PaintedTransparent()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), Qt::transparent);
    } else {
        painter.fillRect(event->rect(), KeyGreen);
    }
}

void SkinnedWindow::showEvent(QShowEvent* event) {
    if (centreOnFirstShow_ && !event->spontaneous()) {
        centreOnFirstShow_ = false;
        QRect desktop;
        for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
        move(desktop.left() + (desktop.width() - width()) / 2,
             desktop.top() + (desktop.height() - height()) / 2);
    }
    if (!event->spontaneous()) KeepOnScreen();
    QWidget::showEvent(event);
    if (shapeDirty_) BuildShape();
}

// The designed places assume a screen of 1024 x 768 or more at one device pixel per pixel; on a
// smaller or scaled screen the window still opens whole, as near its place as it fits.
void SkinnedWindow::KeepOnScreen() {
    const QScreen* onScreen = QGuiApplication::screenAt(geometry().center());
    if (!onScreen) onScreen = screen();
    if (!onScreen) return;
    const QPoint place = KeptInside(geometry(), onScreen->availableGeometry());
    if (place != pos()) move(place);
}

}  // namespace trevalo::ui
