// A picture control: one skin image stretched over the control, with see-through corners and
// mouse events for its owner's handlers (the skins that drag their window). The picture buttons
// are PictureButtons.
#pragma once

#include <QEvent>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QWidget>

namespace trevalo::ui {

// A skin resource rendered at a widget's size and pixel ratio, again whenever either changes.
class SkinImage final {
public:
    explicit SkinImage(QString resource) : resource_(std::move(resource)) {}

    const QImage& For(const QWidget& widget) const;
    // The opaque part of the image in the widget's coordinates.
    const QRegion& OpaqueFor(const QWidget& widget) const;

    // Sent to a picture or picture button whenever its opaque part changes without a resize,
    // show or hide.
    static const QEvent::Type ShapeChanged;

private:
    QString resource_;
    mutable QImage image_;
    mutable QSize size_;
    mutable QRegion opaque_;
};

class Picture final : public QWidget {
    Q_OBJECT
public:
    Picture(QString resource, QWidget* parent);

    // The opaque part of the picture in its own coordinates.
    QRegion OpaqueArea() const;

signals:
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SkinImage skin_;
};

}  // namespace trevalo::ui
