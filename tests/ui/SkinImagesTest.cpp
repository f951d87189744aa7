// The skins drawn from the images rendered at build time (the Windows build) against the same
// skins drawn from their SVG by Qt SVG: the same pixels at the rendered scales, nearly the same
// at any other.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "ui/common/SkinArtwork.h"

namespace trevalo::test {
namespace {

using ui::DrawSkinArtwork;

// Compares two ways of drawing the same resource at the same pixel size: DrawSkinArtwork(), which
// is under test, and FromSvg(), which renders the SVG directly as the reference. Scaled() turns a
// skin's natural size and a scale into the pixel size given to both. The results are compared
// exactly at the listed rendered scales and for the icon, and with tolerances at other scales.
// main() sets up the GUI application that the SVG text needs.
const char* const kSkins[] = {"main-window",         "link-editor",      "fill-in-notice",
                              "delete-confirmation", "not-found-notice", "open-list",
                              "close-list",          "close-program",    "add-link",
                              "connection",          "status-strip",     "close-editor"};

QString Resource(const char* skin) {
    return QStringLiteral(":/skins/") + QLatin1String(skin) + QLatin1String(".svg");
}

QImage FromSvg(const QString& resource, QSize device) {
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the renderer paints only where the SVG has content,
    // so the background must be cleared first.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    // A function that returns a value cannot use ASSERT, so a broken SVG is reported here and
    // drawing goes on.
    EXPECT_TRUE(renderer.isValid()) << resource.toStdString();
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
    return image;
}

// Rounds up so that no part of a pixel is lost: a side of 21 at scale 1.25 is 26.25 and becomes
// 27.
QSize Scaled(QSize natural, qreal scale) {
    return {static_cast<int>(std::ceil(natural.width() * scale)),
            static_cast<int>(std::ceil(natural.height() * scale))};
}

TEST(SkinImagesTest, AtTheRenderedScalesEveryPixelIsTheSvgRenderersOwn) {
    for (const char* skin : kSkins) {
        const QSize natural = QSvgRenderer(Resource(skin)).defaultSize();
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
            SCOPED_TRACE(std::string(skin) + " at " + std::to_string(scale));
            const QSize device = Scaled(natural, scale);
            const QImage images = DrawSkinArtwork(Resource(skin), device);
            ASSERT_EQ(images.size(), device);
            // QImage's comparison includes the pixel format, so both sides are brought to the same
            // one first.
            EXPECT_EQ(images.convertToFormat(QImage::Format_ARGB32),
                      FromSvg(Resource(skin), device).convertToFormat(QImage::Format_ARGB32));
        }
    }
}

// Between and beyond the rendered scales an image is scaled: where the skin is see-through (the
// colour-key model's half-coverage line) may move by an edge pixel, and colours hardly change.
TEST(SkinImagesTest, AtOtherScalesTheShapeAndColoursStayClose) {
    for (const char* skin : {"main-window", "link-editor", "add-link"}) {
        const QSize natural = QSvgRenderer(Resource(skin)).defaultSize();
        for (const qreal scale : {1.1, 1.6, 3.5}) {
            SCOPED_TRACE(std::string(skin) + " at " + std::to_string(scale));
            const QSize device = Scaled(natural, scale);
            const QImage images =
                DrawSkinArtwork(Resource(skin), device).convertToFormat(QImage::Format_ARGB32);
            const QImage svg =
                FromSvg(Resource(skin), device).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(images.size(), device);
            int shapeDiffers = 0;
            double colourDistance = 0;
            int bothOpaque = 0;
            for (int y = 0; y < device.height(); ++y) {
                for (int x = 0; x < device.width(); ++x) {
                    const QRgb a = images.pixel(x, y);
                    const QRgb b = svg.pixel(x, y);
                    // Alpha 128 divides see-through from solid. A pixel with 127 in one image and
                    // 128 in the other counts as a difference in shape, and its colour is not
                    // compared.
                    if ((qAlpha(a) >= 128) != (qAlpha(b) >= 128)) {
                        ++shapeDiffers;
                    } else if (qAlpha(a) >= 128) {
                        ++bothOpaque;
                        // Adds up the differences of the three channels, and only where both
                        // images are solid. Pixels that are see-through in both count for neither
                        // measure.
                        colourDistance += std::abs(qRed(a) - qRed(b)) +
                                          std::abs(qGreen(a) - qGreen(b)) +
                                          std::abs(qBlue(a) - qBlue(b));
                    }
                }
            }
            const int pixels = device.width() * device.height();
            // Less than one pixel in a hundred may change sides: fewer than 50 in an image of 100
            // by 50.
            EXPECT_LT(shapeDiffers, pixels / 100);
            // More than a quarter must be solid in both images. This keeps the division below away
            // from zero and stops a nearly empty picture from passing.
            ASSERT_GT(bothOpaque, pixels / 4);
            // The mean is over the sum of three channels, so 12 allows about 4 levels a channel.
            EXPECT_LT(colourDistance / bothOpaque, 12.0);
        }
    }
}

TEST(SkinImagesTest, TheIconComesAtTheSizesOfTheWindowIcon) {
    const QString icon = QStringLiteral(":/icons/trevalo.svg");
    for (const int side : {16, 32, 48}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(DrawSkinArtwork(icon, QSize(side, side)).convertToFormat(QImage::Format_ARGB32),
                  FromSvg(icon, QSize(side, side)).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(SkinImagesTest, AnUnknownSkinDrawsNothing) {
    // The cases are an unknown name, a known skin with the wrong extension, and a null string.
    for (const QString& resource : {QStringLiteral(":/skins/no-such.svg"),
                                    QStringLiteral(":/skins/main-window.png"), QString()}) {
        // An unknown resource still gives an image of the requested size, fully transparent, so a
        // caller can paint it without a special case.
        const QImage image = DrawSkinArtwork(resource, QSize(7, 5));
        ASSERT_EQ(image.size(), QSize(7, 5));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(qAlpha(image.pixel(x, y)), 0);
    }
    // With a side of zero there is nothing to allocate, and the result is a null image even for a
    // known skin.
    EXPECT_TRUE(DrawSkinArtwork(Resource("main-window"), QSize(0, 10)).isNull());
}

}  // namespace
}  // namespace trevalo::test

int main(int argc, char** argv) {
    // Three skins carry text: the SVG renderer needs a GUI application's fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor reads QT_QPA_PLATFORM, so the default above has to be set before it; a value
    // already in the environment is kept. The object must live until the tests have run.
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
