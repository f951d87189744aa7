// A picture button: a skin image stretched over the button with see-through corners, and a dotted
// focus frame inside its opaque part. Screen readers see it as Qt's own push button, named by its
// tool tip.
#pragma once

#include <QRegion>
#include <QString>

#include "Button.h"
#include "Picture.h"

namespace trevalo::ui {

class PictureButton final : public Button {
    Q_OBJECT
public:
    enum class Action {
        // Clicked as Qt's buttons are: a left press and release on the button, once per double
        // click; its picture stays as it is.
        OnClick,
        // Held down by any mouse button, its picture hidden meanwhile (the skin under it shows);
        // clicked by the release of the left one wherever the pointer is, and by both halves of a
        // double click.
        OnRelease,
    };

    PictureButton(QString resource, const QString& name, Action action, QWidget* parent);

    // False while the picture is hidden for the press.
    bool IsShown() const;

    // The opaque part of the picture in its own coordinates; empty while hidden.
    QRegion OpaqueArea() const;

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Tells the window when the picture hides or shows again, so that its shape follows.
    void FollowDown();

    SkinImage skin_;
    Action action_;
    bool shown_ = true;
    // Mouse buttons held on the button: the focus leaving meanwhile cancels no mouse press.
    Qt::MouseButtons held_;
};

}  // namespace trevalo::ui
