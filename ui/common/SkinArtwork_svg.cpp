// Skin artwork drawn from its SVG at run time, by Qt SVG.
#include "SkinArtwork.h"

#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

namespace trevalo::ui {

QImage DrawSkinArtwork(const QString& resource, QSize device) {
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (device.isEmpty()) return image;
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    return image;
}

}  // namespace trevalo::ui
