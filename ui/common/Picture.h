// A picture control: one skin image stretched over the control, with see-through corners, mouse
// events for its owner's handlers, and the pressed look of the picture buttons. A picture made a
// button also takes the focus by Tab, shows it with a dotted frame inside its opaque part, and
// turns Space and Enter into the same press, release and click a left click gives.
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

    // Makes the picture a button named `name` (for screen readers) that the keyboard can reach.
    void MakeButton(const QString& name);
    bool IsButton() const { return button_; }
    // What a left click does, from a key or a screen reader: press, release and click at once.
    void Press();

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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    const QImage& Image() const;

    QString resource_;
    bool shown_ = true;
    bool leftPressed_ = false;
    bool button_ = false;
    // Space or Enter went down on the picture, so its release clicks.
    bool keyPressed_ = false;
    mutable QImage image_;
    mutable QSize imageSize_;
    mutable QRegion opaque_;
};

}  // namespace trevalo::ui
