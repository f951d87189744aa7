// Build tool: draws skin artwork into PNG images for builds without Qt SVG, and into prepared
// skins for every build, with the same drawing code the program uses where Qt SVG is there, and
// the program's icon into a Windows .ico file.
//   trevalo_render_skins png ART.svg OUT_STEM SIZE...   SIZE "1.25x" (the SVG's own size times
//                                                       1.25, rounded up) or "48px" (48 by 48);
//                                                       writes OUT_STEM@SIZE.png for each
//   trevalo_render_skins keyed ART.svg OUT_STEM SCALE... SCALE "1.25x"; writes the prepared skin
//                                                       OUT_STEM@SCALE.keyed (PreparedSkin.h)
//   trevalo_render_skins ico ART.svg OUT.ico SIDE...    one square PNG entry per side (<= 256)
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "ui/common/PreparedSkin.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinArtwork.h"

namespace {

bool Fail(const QString& message) {
    std::fprintf(stderr, "trevalo_render_skins: %s\n", qPrintable(message));
    return false;
}

// The pixel size a SIZE asks for, or an invalid size.
QSize SizeFor(const QString& sizeName, QSize natural) {
    bool read = false;
    if (sizeName.endsWith(QLatin1String("px"))) {
        const int side = sizeName.chopped(2).toInt(&read);
        return read && side > 0 ? QSize(side, side) : QSize();
    }
    if (sizeName.endsWith(QLatin1Char('x'))) {
        const double scale = sizeName.chopped(1).toDouble(&read);
        if (!read || scale <= 0) return {};
        return {static_cast<int>(std::ceil(natural.width() * scale)),
                static_cast<int>(std::ceil(natural.height() * scale))};
    }
    return {};
}

// Draws `svg` at each size into OUT_STEM@SIZE.<extension>, written by `write` (false: not written).
template <typename Write>
bool WriteEach(const QString& svg, const QString& stem, const QStringList& sizes,
               const char* extension, Write write) {
    const QSize natural = QSvgRenderer(svg).defaultSize();
    if (natural.isEmpty()) return Fail(QStringLiteral("cannot read ") + svg);
    for (const QString& sizeName : sizes) {
        const QSize size = SizeFor(sizeName, natural);
        if (size.isEmpty()) return Fail(QStringLiteral("bad size ") + sizeName);
        const QString out =
            stem + QLatin1Char('@') + sizeName + QLatin1Char('.') + QLatin1String(extension);
        if (!write(trevalo::ui::DrawSkinArtwork(svg, size), out))
            return Fail(QStringLiteral("cannot write ") + out);
    }
    return true;
}

bool WritePngs(const QString& svg, const QString& stem, const QStringList& sizes) {
    return WriteEach(svg, stem, sizes, "png", [](const QImage& drawn, const QString& out) {
        return drawn.save(out, "PNG");
    });
}

bool WriteKeyed(const QString& svg, const QString& stem, const QStringList& scales) {
    for (const QString& scaleName : scales)
        if (!scaleName.endsWith(QLatin1Char('x')))
            return Fail(QStringLiteral("bad scale ") + scaleName);
    return WriteEach(svg, stem, scales, "keyed", [](QImage drawn, const QString& out) {
        const QByteArray bytes =
            trevalo::ui::PreparedSkinBytes(trevalo::ui::KeyedSkin(std::move(drawn)));
        QFile file(out);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    });
}

void PutLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

// An .ico of PNG-compressed entries, which Windows reads since Vista.
bool WriteIco(const QString& svg, const QString& out, const QStringList& sides) {
    std::vector<QByteArray> pngs;
    std::vector<int> sizes;
    for (const QString& text : sides) {
        bool read = false;
        const int side = text.toInt(&read);
        if (!read || side <= 0 || side > 256) return Fail(QStringLiteral("bad side ") + text);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!trevalo::ui::DrawSkinArtwork(svg, QSize(side, side)).save(&buffer, "PNG"))
            return Fail(QStringLiteral("cannot draw ") + svg);
        pngs.push_back(png);
        sizes.push_back(side);
    }
    QByteArray ico;
    PutLe(ico, 0, 2);  // reserved
    PutLe(ico, 1, 2);  // type: icon
    PutLe(ico, static_cast<quint32>(pngs.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(pngs.size());
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        PutLe(ico, sizes[i] & 0xff, 1);  // 0 stands for 256
        PutLe(ico, sizes[i] & 0xff, 1);
        PutLe(ico, 0, 1);   // no palette
        PutLe(ico, 0, 1);   // reserved
        PutLe(ico, 1, 2);   // colour planes
        PutLe(ico, 32, 2);  // bits per pixel
        PutLe(ico, static_cast<quint32>(pngs[i].size()), 4);
        PutLe(ico, offset, 4);
        offset += static_cast<quint32>(pngs[i].size());
    }
    for (const QByteArray& png : pngs) ico.append(png);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size())
        return Fail(QStringLiteral("cannot write ") + out);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Images and SVG are drawn without a window system: no GUI application, so that no platform
    // plugin or theme is loaded (and none asks the session bus, which warns without a
    // XDG_RUNTIME_DIR).
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);
    if (args.size() < 5 || (mode != QLatin1String("png") && mode != QLatin1String("keyed") &&
                            mode != QLatin1String("ico"))) {
        std::fprintf(stderr,
                     "usage: %s png ART.svg OUT_STEM SIZE... | keyed ART.svg OUT_STEM SCALE... | "
                     "ico ART.svg OUT.ico SIDE...\n",
                     argv[0]);
        return 2;
    }
    bool done = false;
    if (mode == QLatin1String("png"))
        done = WritePngs(args[2], args[3], args.mid(4));
    else if (mode == QLatin1String("keyed"))
        done = WriteKeyed(args[2], args[3], args.mid(4));
    else
        done = WriteIco(args[2], args[3], args.mid(4));
    return done ? 0 : 1;
}
