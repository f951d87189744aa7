// Skins prepared at build time: each ":/skins/<name>.svg" also comes as
// ":/skins/<name>@<scale>x.keyed" at the usual display scales, the image RenderSkin makes of the
// artwork at its own size and that scale, so that showing a window at those scales draws no SVG.
// A file holds a 16-byte header ("TSK1", the width and the height as 32-bit little-endian numbers,
// four zero bytes) and then the pixels in premultiplied ARGB32, row by row, each a 32-bit
// little-endian number.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace trevalo::ui {

// Where `resource` prepared at `scale` is kept, such as ":/skins/main-window@1.25x.keyed";
// empty for a resource that is no SVG.
QString PreparedSkinResource(const QString& resource, qreal scale);

// A prepared skin image (premultiplied ARGB32) as the bytes of such a file.
QByteArray PreparedSkinBytes(const QImage& skin);

// The image the bytes of such a file hold, when it is `device` pixels large; a null image for any
// other size or for bytes that are no such file.
QImage PreparedSkinImage(QByteArray bytes, QSize device);

// `resource` prepared at `scale` when the program has it at `device` pixels; a null image
// otherwise. A file of another size is not decompressed.
QImage PreparedSkin(const QString& resource, qreal scale, QSize device);

}  // namespace trevalo::ui
