// Skin pictures: artwork rendered at the screen's pixel density and reduced to the colour-key
// model, where every pixel is either fully opaque or see-through.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

namespace trevalo::ui {

// The transparency key of every window: what stays this colour is see-through and click-through.
inline const QColor KeyGreen{0, 128, 0};

// Renders `resource` stretched to `logicalSize` at `dpr` device pixels per logical pixel. Pixels
// under half coverage, and any painted in the key colour itself, become fully transparent; the
// rest are drawn fully opaque in their own (un-premultiplied) colour, so edges carry no key-green
// fringe. The image, premultiplied ARGB32, carries `dpr` as its device pixel ratio. An unknown
// resource renders nothing. A skin prepared at build time for that size (PreparedSkin.h) is
// taken as it is.
QImage RenderSkin(const QString& resource, QSize logicalSize, qreal dpr);

// The reduction to the colour-key model that RenderSkin applies to artwork drawn at device size,
// premultiplied or not (`image` is changed in place); the result is premultiplied ARGB32.
QImage KeyedSkin(QImage image);

// The logical pixels of a RenderSkin image that are opaque in every device pixel they cover, so a
// window shape built from them never uncovers a see-through device pixel.
QRegion OpaqueRegion(const QImage& skin);

// The rectangle (0, 0) to `size` with corners rounded by ellipses `cornerDiameter` pixels across,
// as a pixel region.
QRegion RoundedRegion(QSize size, int cornerDiameter);

}  // namespace trevalo::ui
