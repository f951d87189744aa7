// Skin rendering and the pixel regions derived from it.
#include "Skin.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "PreparedSkin.h"
#include "SkinArtwork.h"

namespace trevalo::ui {

QImage KeyedSkin(QImage image) {
    // Drawn premultiplied; only the edge pixels kept need their colour back, so the image is not
    // converted as a whole (which would cost more than drawing it).
    const bool premultiplied = image.format() == QImage::Format_ARGB32_Premultiplied;
    if (!premultiplied) image.convertTo(QImage::Format_ARGB32);

    const QRgb key = KeyGreen.rgb() & RGB_MASK;
    const int width = image.width();
    for (int y = 0, height = image.height(); y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            const int alpha = qAlpha(pixel);
            if (alpha < 128) {
                line[x] = 0u;
                continue;
            }
            const QRgb colour = premultiplied && alpha != 255 ? qUnpremultiply(pixel) : pixel;
            line[x] = (colour & RGB_MASK) != key ? (colour | 0xff000000u) : 0u;
        }
    }
    // Every pixel is now either fully opaque or zero, the same in both formats. Premultiplied is
    // the one the raster engine blends as it is; any other it converts at every paint, a large
    // image on a pool of threads it starts for that.
    if (!premultiplied) image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QImage RenderSkin(const QString& resource, QSize logicalSize, qreal dpr) {
    const QSize device(static_cast<int>(std::ceil(logicalSize.width() * dpr)),
                       static_cast<int>(std::ceil(logicalSize.height() * dpr)));
    // Prepared at build time for the artwork's own size at the usual scales; drawn otherwise.
    QImage image = PreparedSkin(resource, dpr, device);
    if (image.isNull()) image = KeyedSkin(DrawSkinArtwork(resource, device));
    image.setDevicePixelRatio(dpr);
    return image;
}

namespace {

// The region of a `size` grid whose opaque cells `rowOpacity(y)` tells row by row (a callable
// taking x), from the runs of each row: a row with the same runs as the one above extends that
// row's band, so the rectangles come in the banded, coalesced form QRegion keeps itself.
template <typename RowOpacity>
QRegion RegionOfRuns(QSize size, RowOpacity rowOpacity) {
    using Run = std::pair<int, int>;  // [left, right)
    std::vector<QRect> rects;
    std::vector<Run> band;
    std::vector<Run> row;
    int bandTop = 0;
    const auto closeBand = [&](int bottom) {
        for (const auto& [left, right] : band)
            rects.emplace_back(left, bandTop, right - left, bottom - bandTop);
    };
    const int width = size.width();
    for (int y = 0; y < size.height(); ++y) {
        const auto opaque = rowOpacity(y);
        row.clear();
        for (int x = 0; x < width;) {
            while (x < width && !opaque(x)) ++x;
            if (x == width) break;
            const int left = x;
            while (x < width && opaque(x)) ++x;
            row.emplace_back(left, x);
        }
        if (row != band) {
            closeBand(y);
            band.swap(row);
            bandTop = y;
        }
    }
    closeBand(size.height());
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace

QRegion OpaqueRegion(const QImage& skin) {
    const qreal dpr = skin.devicePixelRatio();
    const QSize logical(static_cast<int>(std::floor(skin.width() / dpr + 1e-6)),
                        static_cast<int>(std::floor(skin.height() / dpr + 1e-6)));
    if (logical.isEmpty()) return {};
    // One pixel per logical pixel: the skin's own alpha (only 0 or 255 after RenderSkin) decides.
    if (skin.size() == logical) {
        return RegionOfRuns(logical, [&skin](int y) {
            const auto* line = reinterpret_cast<const QRgb*>(skin.constScanLine(y));
            return [line](int x) { return qAlpha(line[x]) == 255; };
        });
    }

    std::vector<char> opaqueRow(static_cast<std::size_t>(logical.width()));
    return RegionOfRuns(logical, [&](int y) {
        const int top = static_cast<int>(std::floor(y * dpr + 1e-6));
        const int bottom =
            std::min(skin.height(), static_cast<int>(std::ceil((y + 1) * dpr - 1e-6)));
        for (int x = 0; x < logical.width(); ++x) {
            const int left = static_cast<int>(std::floor(x * dpr + 1e-6));
            const int right =
                std::min(skin.width(), static_cast<int>(std::ceil((x + 1) * dpr - 1e-6)));
            bool opaque = left < right && top < bottom;
            for (int sy = top; opaque && sy < bottom; ++sy) {
                const auto* in = reinterpret_cast<const QRgb*>(skin.constScanLine(sy));
                for (int sx = left; opaque && sx < right; ++sx) opaque = qAlpha(in[sx]) == 255;
            }
            opaqueRow[static_cast<std::size_t>(x)] = opaque;
        }
        return [&opaqueRow](int x) { return opaqueRow[static_cast<std::size_t>(x)] != 0; };
    });
}

namespace {

// The rows `top` to `top + height` of the rounded rectangle over `size`, anti-aliased edge pixels
// counting when at least half covered, as a region in the rectangle's coordinates.
QRegion RoundedRows(QSize size, qreal radius, int top, int height) {
    QImage mask(size.width(), height, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.translate(0, -top);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    }
    return RegionOfRuns(mask.size(),
                        [&mask](int y) {
                            const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
                            return [line](int x) { return qAlpha(line[x]) >= 128; };
                        })
        .translated(0, top);
}

}  // namespace

QRegion RoundedRegion(QSize size, int cornerDiameter) {
    if (size.isEmpty()) return {};
    const qreal radius = cornerDiameter / 2.0;
    // Only the rows a corner reaches into differ from whole rows: those are drawn, the rows
    // between them are one rectangle (the list's clip is redrawn as it slides).
    const int band = static_cast<int>(std::ceil(radius)) + 1;
    if (size.height() <= 2 * band) return RoundedRows(size, radius, 0, size.height());
    return RoundedRows(size, radius, 0, band) +
           QRegion(0, band, size.width(), size.height() - 2 * band) +
           RoundedRows(size, radius, size.height() - band, band);
}

}  // namespace trevalo::ui
