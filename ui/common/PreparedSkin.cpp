// The file format of skins prepared at build time, written by the build's renderer and read back
// when a window is shown.
#include "PreparedSkin.h"

#include <QResource>
#include <QSysInfo>
#include <QtEndian>

#include <cstring>

namespace trevalo::ui {
namespace {

constexpr char Magic[4] = {'T', 'S', 'K', '1'};
constexpr qsizetype HeaderSize = 16;

qsizetype FileSize(QSize device) {
    return HeaderSize + qsizetype(device.width()) * device.height() * 4;
}

}  // namespace

QString PreparedSkinResource(const QString& resource, qreal scale) {
    if (!resource.endsWith(QLatin1String(".svg"))) return {};
    return resource.chopped(4) + QLatin1Char('@') + QString::number(scale) +
           QLatin1String("x.keyed");
}

QByteArray PreparedSkinBytes(const QImage& skin) {
    const QImage pixels = skin.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes(HeaderSize, '\0');
    std::memcpy(bytes.data(), Magic, sizeof Magic);
    qToLittleEndian<quint32>(static_cast<quint32>(pixels.width()), bytes.data() + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(pixels.height()), bytes.data() + 8);
    bytes.reserve(HeaderSize + qsizetype(pixels.width()) * pixels.height() * 4);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            char word[4];
            qToLittleEndian<quint32>(line[x], word);
            bytes.append(word, sizeof word);
        }
    }
    return bytes;
}

QImage PreparedSkinImage(QByteArray bytes, QSize device) {
    // The pixels are used where they lie, as the program's own 32-bit words.
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) return {};
    if (bytes.size() < HeaderSize || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint32 height = qFromLittleEndian<quint32>(bytes.constData() + 8);
    if (device.isEmpty() || width != quint32(device.width()) ||
        height != quint32(device.height()) || bytes.size() != FileSize(device))
        return {};
    // The image keeps the bytes it shows, and gives them back with its last copy.
    auto* held = new QByteArray(std::move(bytes));
    return QImage(
        reinterpret_cast<uchar*>(held->data()) + HeaderSize, device.width(), device.height(),
        device.width() * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* kept) { delete static_cast<QByteArray*>(kept); }, held);
}

QImage PreparedSkin(const QString& resource, qreal scale, QSize device) {
    if (device.isEmpty()) return {};
    const QResource prepared(PreparedSkinResource(resource, scale));
    // A control shown at another size than the artwork's own (a strip as it grows) asks for sizes
    // no file has; the stored size tells without decompressing.
    if (!prepared.isValid() || prepared.uncompressedSize() != FileSize(device)) return {};
    return PreparedSkinImage(prepared.uncompressedData(), device);
}

}  // namespace trevalo::ui
