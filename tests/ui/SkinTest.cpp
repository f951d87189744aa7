// Skin rendering to the colour-key model and the regions taken from it.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QFile>
#include <QPainter>
#include <QResource>

#include <cmath>
#include <cstdlib>
#include <string>

#include "test_support/TempDir.h"
#include "ui/common/PreparedSkin.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinArtwork.h"

namespace trevalo::test {
namespace {

using ui::OpaqueRegion;
using ui::RenderSkin;
using ui::RoundedRegion;

class SkinTest : public ::testing::Test {
protected:
    // A 4×1 picture: a 60 % covered orange pixel, a 40 % covered one, one in the key green, and
    // one left empty.
    QString WriteSvg() {
        const QString path = QString::fromStdString((dir_.path() / "test.svg").string());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="1" viewBox="0 0 4 1">
            <rect x="0" y="0" width="1" height="1" fill="#c86432" fill-opacity="0.6"/>
            <rect x="1" y="0" width="1" height="1" fill="#c86432" fill-opacity="0.4"/>
            <rect x="2" y="0" width="1" height="1" fill="#008000"/>
        </svg>)");
        return path;
    }

    TempDir dir_;
};

TEST_F(SkinTest, PixelsBecomeOpaqueInTheirOwnColourOrFullyTransparent) {
    const QString svg = WriteSvg();
    for (const qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = RenderSkin(svg, QSize(4, 1), dpr);
        ASSERT_EQ(image.size(), QSize(4, 1) * dpr);
        EXPECT_EQ(image.devicePixelRatio(), dpr);
        const auto at = [&](int x) { return image.pixel(static_cast<int>(x * dpr), 0); };
        // Not darkened by the partial coverage (premultiplied it would be about 60 %), so edges
        // get no dark fringe; one step of rounding is all that differs.
        EXPECT_EQ(qAlpha(at(0)), 255);
        EXPECT_NEAR(qRed(at(0)), 0xc8, 1);
        EXPECT_NEAR(qGreen(at(0)), 0x64, 1);
        EXPECT_NEAR(qBlue(at(0)), 0x32, 1);
        EXPECT_EQ(qAlpha(at(1)), 0);
        EXPECT_EQ(qAlpha(at(2)), 0);  // the key colour itself is see-through
        EXPECT_EQ(qAlpha(at(3)), 0);
        EXPECT_EQ(OpaqueRegion(image), QRegion(0, 0, 1, 1));
    }
}

// The image is drawn premultiplied and only the pixels kept get their colour back: the same pixels
// as taking the whole drawing un-premultiplied by Qt's conversion first, each colour within the
// one step the two ways of rounding may differ by.
TEST_F(SkinTest, TheProgramsSkinsKeepTheirArtworksColours) {
    const QRgb key = ui::KeyGreen.rgb() & RGB_MASK;
    for (const char* name : {"main-window", "link-editor", "not-found-notice", "open-list",
                             "connection", "add-link", "close-program", "status-strip"}) {
        const QString resource = QStringLiteral(":/skins/%1.svg").arg(QLatin1String(name));
        for (const qreal dpr : {1.0, 1.25, 1.5, 2.0}) {
            const QImage image = RenderSkin(resource, QSize(40, 30), dpr);
            const QImage drawn =
                ui::DrawSkinArtwork(resource, image.size()).convertToFormat(QImage::Format_ARGB32);
            // Premultiplied, which the raster engine draws without converting it at each paint.
            ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            int wrong = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb want = drawn.pixel(x, y);
                    const QRgb got = image.pixel(x, y);
                    const bool kept = qAlpha(want) >= 128 && (want & RGB_MASK) != key;
                    const bool right = kept ? qAlpha(got) == 255 &&
                                                  std::abs(qRed(got) - qRed(want)) <= 1 &&
                                                  std::abs(qGreen(got) - qGreen(want)) <= 1 &&
                                                  std::abs(qBlue(got) - qBlue(want)) <= 1
                                            : got == 0u;
                    wrong += right ? 0 : 1;
                }
            }
            EXPECT_EQ(wrong, 0) << name << " at " << dpr;
        }
    }
}

TEST_F(SkinTest, AnUnknownResourceRendersNothing) {
    const QImage image = RenderSkin(QStringLiteral(":/no/such.svg"), QSize(5, 5), 1.0);
    EXPECT_EQ(image.size(), QSize(5, 5));
    EXPECT_TRUE(OpaqueRegion(image).isEmpty());
}

TEST_F(SkinTest, ALogicalPixelIsOpaqueOnlyWhenAllItsDevicePixelsAre) {
    // Three logical pixels with a hole in device pixel 2, which only logical pixel 1 covers (at
    // 1.5 logical pixel 1 spans device pixels 1 and 2, sharing 1 with logical pixel 0).
    const std::pair<qreal, QSize> cases[] = {{2.0, {6, 2}}, {1.5, {5, 2}}};
    for (const auto& [dpr, device] : cases) {
        SCOPED_TRACE(dpr);
        QImage image(device, QImage::Format_ARGB32);
        image.fill(0xff102030u);
        image.setPixel(2, 0, 0u);
        image.setDevicePixelRatio(dpr);
        EXPECT_EQ(OpaqueRegion(image), QRegion(0, 0, 1, 1) + QRegion(2, 0, 1, 1));
    }
}

// The region is built from each row's runs of opaque pixels; Qt's own region of a bitmap is the
// reference, on the program's skins, whose shapes have many bands. Qt keeps rows of the same runs
// apart where ours are merged, so the two are compared as areas.
TEST_F(SkinTest, TheOpaqueRegionIsQtsRegionOfTheOpaquePixels) {
    for (const char* name : {"main-window", "link-editor", "delete-confirmation", "open-list",
                             "connection", "close-program"}) {
        const QString resource = QStringLiteral(":/skins/%1.svg").arg(QLatin1String(name));
        for (const qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(dpr));
            const QSize logical(157, 93);
            const QImage image = RenderSkin(resource, logical, dpr);
            QImage opaque(logical, QImage::Format_ARGB32);
            opaque.fill(Qt::transparent);
            for (int y = 0; y < logical.height(); ++y) {
                for (int x = 0; x < logical.width(); ++x) {
                    bool all = true;
                    for (int d = 0; d < dpr * dpr; ++d)
                        all = all && qAlpha(image.pixel(x * int(dpr) + d % int(dpr),
                                                        y * int(dpr) + d / int(dpr))) == 255;
                    if (all) opaque.setPixel(x, y, 0xff000000u);
                }
            }
            const QRegion expected(QBitmap::fromImage(opaque.createAlphaMask()));
            ASSERT_GT(expected.rectCount(), 1);
            const QRegion region = OpaqueRegion(image);
            EXPECT_EQ((region ^ expected).rectCount(), 0);
        }
    }
}

// The pixels of two images of one size whose alpha differs, or a colour by more than the one step
// in which converting to straight alpha may round differently (a build without Qt SVG draws its
// artwork from PNG images, stored in straight alpha).
int PixelsApart(const QImage& one, const QImage& other) {
    if (one.size() != other.size()) return -1;
    int apart = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            const bool near = qAlpha(a) == qAlpha(b) && std::abs(qRed(a) - qRed(b)) <= 1 &&
                              std::abs(qGreen(a) - qGreen(b)) <= 1 &&
                              std::abs(qBlue(a) - qBlue(b)) <= 1;
            apart += near ? 0 : 1;
        }
    }
    return apart;
}

// Every skin at every scale the build finishes it at (assets/CMakeLists.txt) comes from the
// prepared image, and that image is what drawing the artwork and keying it gives.
TEST(PreparedSkinTest, APreparedSkinIsTheArtworkDrawnAndKeyed) {
    const std::pair<const char*, QSize> skins[] = {
        {"main-window", {400, 383}},      {"link-editor", {299, 188}},
        {"fill-in-notice", {227, 129}},   {"delete-confirmation", {240, 129}},
        {"not-found-notice", {209, 129}}, {"open-list", {31, 12}},
        {"close-list", {31, 12}},         {"close-program", {21, 22}},
        {"add-link", {20, 20}},           {"connection", {13, 13}},
        {"status-strip", {129, 17}},      {"close-editor", {18, 18}},
    };
    for (const auto& [name, size] : skins) {
        const QString resource = QStringLiteral(":/skins/%1.svg").arg(QLatin1String(name));
        for (const qreal dpr : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(dpr));
            const QResource prepared(ui::PreparedSkinResource(resource, dpr));
            ASSERT_TRUE(prepared.isValid()) << prepared.fileName().toStdString();
            const QSize device(static_cast<int>(std::ceil(size.width() * dpr)),
                               static_cast<int>(std::ceil(size.height() * dpr)));
            const QImage finished = ui::PreparedSkinImage(prepared.uncompressedData(), device);
            ASSERT_FALSE(finished.isNull());
            EXPECT_EQ(PixelsApart(finished, ui::KeyedSkin(ui::DrawSkinArtwork(resource, device))),
                      0);

            const QImage skin = RenderSkin(resource, size, dpr);
            EXPECT_EQ(skin.devicePixelRatio(), dpr);
            EXPECT_TRUE(skin == finished);
        }
    }
}

TEST(PreparedSkinTest, OnlyAFileOfTheSizeAskedForIsTaken) {
    QImage skin(3, 2, QImage::Format_ARGB32_Premultiplied);
    skin.fill(0xff204080u);
    skin.setPixel(1, 1, 0u);
    const QByteArray bytes = ui::PreparedSkinBytes(skin);
    ASSERT_EQ(bytes.size(), 16 + 3 * 2 * 4);

    EXPECT_TRUE(ui::PreparedSkinImage(bytes, QSize(3, 2)) == skin);
    QByteArray otherMagic = bytes;
    otherMagic[0] = 'X';
    const std::pair<QByteArray, QSize> refused[] = {
        {bytes, QSize(2, 3)},       {bytes, QSize(3, 3)},      {bytes.left(39), QSize(3, 2)},
        {bytes + "x", QSize(3, 2)}, {otherMagic, QSize(3, 2)}, {QByteArray(), QSize(3, 2)},
    };
    for (const auto& [data, size] : refused)
        EXPECT_TRUE(ui::PreparedSkinImage(data, size).isNull()) << data.size();

    // The status strip grows from nothing to its own height: only that height has a file.
    const QString strip = QStringLiteral(":/skins/status-strip.svg");
    EXPECT_FALSE(ui::PreparedSkin(strip, 1.0, QSize(129, 17)).isNull());
    for (const QSize size : {QSize(129, 5), QSize(129, 16), QSize(17, 129), QSize(0, 17)})
        EXPECT_TRUE(ui::PreparedSkin(strip, 1.0, size).isNull()) << size.height();
}

TEST(RoundedRegionTest, CornersAreCutByElevenPixelEllipses) {
    const QRegion region = RoundedRegion(QSize(205, 271), 11);
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 205, 271));
    struct Point {
        QPoint at;
        bool inside;
    };
    for (const auto& [at, inside] :
         {Point{{0, 0}, false}, Point{{1, 1}, false}, Point{{204, 0}, false},
          Point{{0, 270}, false}, Point{{203, 269}, false}, Point{{2, 2}, true},
          Point{{6, 0}, true}, Point{{0, 6}, true}, Point{{100, 135}, true},
          Point{{204, 135}, true}}) {
        EXPECT_EQ(region.contains(at), inside) << at.x() << "," << at.y();
    }
    EXPECT_TRUE(RoundedRegion(QSize(0, 271), 11).isEmpty());
}

// The region is built from the corners' rows only; it must be the whole shape drawn at once.
TEST(RoundedRegionTest, IsTheWholeRoundedRectangleDrawnAtOnce) {
    const auto drawnWhole = [](QSize size, int diameter) {
        QImage mask(size, QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), diameter / 2.0,
                                diameter / 2.0);
        painter.end();
        QRegion region;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (qAlpha(mask.pixel(x, y)) >= 128) region += QRect(x, y, 1, 1);
        return region;
    };
    for (const QSize size : {QSize(201, 267), QSize(211, 267), QSize(2, 267), QSize(205, 13),
                             QSize(205, 14), QSize(205, 15), QSize(7, 5), QSize(1, 1)}) {
        for (const int diameter : {11, 4}) {
            EXPECT_EQ(RoundedRegion(size, diameter), drawnWhole(size, diameter))
                << size.width() << "x" << size.height() << ", corner " << diameter;
        }
    }
}

}  // namespace
}  // namespace trevalo::test
