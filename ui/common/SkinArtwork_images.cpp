// Skin artwork from images rendered at build time (for systems without Qt SVG). Each SVG
// ":/skins/<name>.svg" comes as ":/skins/<name>@<scale>.png" at the usual display scales; the
// image of exactly the wanted size is used as it is; any other size is scaled from the largest
// image, which, reduced, keeps finer detail than the next larger one would (small glyphs blur
// less).
#include "SkinArtwork.h"

#include <QDir>
#include <QImageReader>
#include <QStringList>

namespace trevalo::ui {
namespace {

qint64 Area(QSize size) {
    return qint64(size.width()) * size.height();
}

}  // namespace

QImage DrawSkinArtwork(const QString& resource, QSize device) {
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (device.isEmpty() || !resource.endsWith(QLatin1String(".svg"))) return image;

    const qsizetype slash = resource.lastIndexOf(QLatin1Char('/'));
    const QDir folder(resource.left(slash + 1));
    const QString stem = resource.mid(slash + 1).chopped(4);
    const QStringList names =
        folder.entryList({stem + QLatin1String("@*.png")}, QDir::Files, QDir::Name);

    QString best;
    QSize bestSize;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const QSize size = QImageReader(path).size();
        if (!size.isValid()) continue;
        if (best.isEmpty() || size == device || Area(size) > Area(bestSize)) {
            best = path;
            bestSize = size;
        }
        if (size == device) break;
    }
    if (best.isEmpty()) return image;

    // An exact image is returned as read, so that it keeps the colours the SVG renderer gave it.
    QImage art(best);
    if (art.isNull()) return image;
    if (art.size() != device)
        art = art.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                  .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return art;
}

}  // namespace trevalo::ui
