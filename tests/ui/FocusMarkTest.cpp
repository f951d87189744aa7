// The focus mark of every control that Tab reaches, measured on the window as it is drawn: the
// pixels it changes, and how far they stand out from the same pixels without the focus (the
// contrast ratio of their luminances, as accessibility guidelines measure a focus indicator).
#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "UiFixture.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

double Luminance(QRgb pixel) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Mark {
    int changed = 0;   // pixels the mark changes
    int standing = 0;  // of them, those of a contrast of 3:1 or more
};

class FocusMarkTest : public ThreeLinksTest {
protected:
    QImage Window() const {
        return mainWindow->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    Mark MarkOf(QWidget* control) {
        mainWindow->setFocus(Qt::OtherFocusReason);
        const QImage without = Window();
        control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(control->hasFocus());
        const QImage with = Window();
        Mark mark;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QRgb before = without.pixel(x, y), after = with.pixel(x, y);
                if (before == after) continue;
                ++mark.changed;
                if (Contrast(before, after) >= 3.0) ++mark.standing;
            }
        return mark;
    }
};

// A mark a person can find on the skin: at least the frame of a 5 x 5 square (16 pixels) that
// stands out from what was there at 3:1, whatever the skin's colour under it.
TEST_F(FocusMarkTest, EveryControlsMarkStandsOutFromItsSkin) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow));
    const char* controls[] = {"Rbutton",      "Image3",       "SpeedButton1", "SpeedButton2",
                              "SpeedButton3", "SpeedButton4", "SpeedButton5", "SpeedButton6",
                              "SpeedButton7", "Image4",       "Image2",       "LButton"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        auto* control = mainWindow->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr);
        // Of two controls at one place, the one on top is reached.
        if (mainWindow->childAt(control->geometry().center()) != control) continue;
        const Mark mark = MarkOf(control);
        std::printf("focus mark of %-12s %3d pixels, %3d of them at 3:1 or more\n", name,
                    mark.changed, mark.standing);
        EXPECT_GE(mark.standing, 16);
    }
}

}  // namespace
}  // namespace trevalo::test
