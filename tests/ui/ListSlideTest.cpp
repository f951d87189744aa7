// The list's slide and clip on their own: a list on a bare skinned window, stepped tick by tick.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <vector>

#include "test_support/EventWait.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinnedWindow.h"
#include "ui/main/EntryListModel.h"
#include "ui/main/LinkListView.h"
#include "ui/main/ListSlide.h"

namespace trevalo::test {
namespace {

class ListSlideTest : public ::testing::Test {
protected:
    ListSlideTest() { list.setGeometry(191, 50, 205, 271); }

    QTimer& Timer() { return *window.findChild<QTimer*>(QStringLiteral("Timer1")); }

    // Widths after each step until the timer stops.
    std::vector<int> Steps() {
        std::vector<int> widths;
        for (int tick = 0; tick < 300 && Timer().isActive(); ++tick) {
            slide.Step();
            widths.push_back(list.width());
        }
        return widths;
    }

    static std::vector<int> Range(int from, int to, int step) {
        std::vector<int> values;
        for (int value = from; step > 0 ? value <= to : value >= to; value += step)
            values.push_back(value);
        return values;
    }

    ui::SkinnedWindow window{QSize(401, 377), QPoint(0, 0)};
    ui::EntryListModel model;
    ui::LinkListView list{model, &window};
    ui::ListSlide slide{list, window};
};

TEST_F(ListSlideTest, OpensAndClosesInTwoPixelStepsAndStopsAtEachEnd) {
    slide.SetWidth(0);
    slide.Open();
    EXPECT_TRUE(slide.Opening());
    EXPECT_EQ(Steps(), Range(2, 200, 2));
    EXPECT_FALSE(Timer().isActive());

    slide.Close();
    EXPECT_FALSE(slide.Opening());
    EXPECT_EQ(Steps(), Range(198, 0, -2));
    EXPECT_FALSE(Timer().isActive());
}

TEST_F(ListSlideTest, TheOtherDirectionTurnsTheSlideWhereItIs) {
    slide.SetWidth(0);
    slide.Open();
    for (int tick = 0; tick < 30; ++tick) slide.Step();
    ASSERT_EQ(slide.Width(), 60);
    slide.Close();
    EXPECT_EQ(Steps(), Range(58, 0, -2));
}

TEST_F(ListSlideTest, OpeningAnOpenListStopsOnTheFirstTick) {
    slide.SetWidth(ui::ListSlide::OpenWidth);
    slide.Open();
    EXPECT_EQ(Steps(), std::vector<int>{200});
}

TEST_F(ListSlideTest, TheTimerDrivesTheSlide) {
    slide.SetWidth(0);
    slide.Open();
    EXPECT_TRUE(WaitFor([this] { return !Timer().isActive(); }, 5000));
    EXPECT_EQ(slide.Width(), 200);
}

// The list has a sunken 2-pixel edge; the clip is laid from the control's top left corner, so the
// top and left edges show and the bottom one is cut off.
TEST_F(ListSlideTest, TheClipFollowsTheClientAreaAndGrowsWithANarrowerList) {
    ASSERT_EQ(list.frameWidth(), 2);
    slide.ClipToClientArea();
    EXPECT_EQ(list.mask(), ui::RoundedRegion(QSize(201, 267), 11));
    // A narrower list keeps the clip it had.
    slide.SetWidth(200);
    EXPECT_EQ(list.mask(), ui::RoundedRegion(QSize(201, 267), 11));

    slide.ClipBeyondOpenEdge();
    EXPECT_EQ(list.mask(), ui::RoundedRegion(QSize(211, 267), 11));

    // Collapsed, there is no client width to clip to: the clip then grows with the list as it
    // opens, instead of hiding it.
    slide.SetWidth(0);
    slide.ClipToClientArea();
    EXPECT_TRUE(list.mask().isEmpty());
    for (const int width : {2, 100, 200}) {
        slide.SetWidth(width);
        EXPECT_EQ(list.mask(), ui::RoundedRegion(QSize(width, 267), 11)) << width;
    }
}

}  // namespace
}  // namespace trevalo::test
