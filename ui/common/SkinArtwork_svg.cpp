// Skin artwork drawn from its SVG at run time, by Qt SVG.
#include "SkinArtwork.h"

#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

#include <memory>

namespace trevalo::ui {
namespace {

// Each artwork is parsed once: the program's icon is drawn at three sizes, and a window drawn again
// at another scale draws the same artwork again.
QSvgRenderer& RendererOf(const QString& resource) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> parsed;
    std::shared_ptr<QSvgRenderer>& renderer = parsed[resource];
    if (!renderer) renderer = std::make_shared<QSvgRenderer>(resource);
    return *renderer;
}

}  // namespace

QImage DrawSkinArtwork(const QString& resource, QSize device) {
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (device.isEmpty()) return image;
    QSvgRenderer& renderer = RendererOf(resource);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    }
    return image;
}

}  // namespace trevalo::ui
