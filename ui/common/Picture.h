// A picture control: one skin image stretched over the control, with see-through corners, mouse
// events for its owner's handlers, and the pressed look of the picture buttons.
#pragma once

#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

namespace trevalo::ui {

class Picture final : public QWidget {
    Q_OBJECT
public:
    Picture(QString resource, QWidget* parent);

    // The pressed look: a hidden picture paints nothing, so the skin under it shows, but it stays
    // in place and keeps receiving the mouse, so the release still reaches it.
    void SetShown(bool shown);
    bool IsShown() const { return shown_; }

    // Button down: hide.
    void PressLook();
    // Button up: show again; true when the release is of the left button, the one that acts.
    bool ReleaseLook(Qt::MouseButton button);

    // The opaque part of the picture in its own coordinates; empty while hidden.
    QRegion OpaqueArea() const;

    // Sent to the picture itself whenever OpaqueArea changes without a resize, show or hide.
    static const QEvent::Type ShapeChanged;

signals:
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);
    // A left press and release both on the picture; not for the second press of a double click.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const QImage& Image() const;

    QString resource_;
    bool shown_ = true;
    bool leftPressed_ = false;
    mutable QImage image_;
    mutable QSize imageSize_;
    mutable QRegion opaque_;
};

}  // namespace trevalo::ui
