// Activation order among the program's own windows.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/common/SkinnedWindow.h"
#include "ui/common/WindowStack.h"

namespace trevalo::test {
namespace {

using ui::SkinnedWindow;
using ui::WindowStack;

// Each notice of activation appends the window itself to a log shared by all the windows of a
// test, so one comparison checks who was told, how often and in what order.
class CountingWindow final : public SkinnedWindow {
public:
    explicit CountingWindow(std::vector<CountingWindow*>& log)
        : SkinnedWindow(QSize(50, 50), QPoint(0, 0)), log_(log) {}
    void OnActivatedFromOwnWindow() override { log_.push_back(this); }

private:
    std::vector<CountingWindow*>& log_;
};

class WindowStackTest : public UiTest {
protected:
    WindowStack& stack = WindowStack::Instance();
    // Declared before the windows, which keep a reference to it: members are destroyed in reverse
    // order, so the log outlives them.
    std::vector<CountingWindow*> log;
    CountingWindow a{log}, b{log}, c{log};
};

TEST_F(WindowStackTest, ShowingActivatesAndRepeatsDoNotCount) {
    stack.Show(&a);
    stack.Show(&a);
    stack.Activated(&a);
    EXPECT_EQ(log, std::vector<CountingWindow*>{&a});
    EXPECT_EQ(stack.Active(), &a);
}

TEST_F(WindowStackTest, HidingTheActiveWindowActivatesTheTopmostRemainingOneBeforeReturning) {
    stack.Show(&a);
    stack.Show(&b);
    stack.Show(&c);
    stack.Activated(&b);  // clicked: now above c
    log.clear();
    stack.Hide(&b);
    EXPECT_EQ(log, std::vector<CountingWindow*>{&c});
    EXPECT_EQ(stack.Active(), &c);

    // Disabled windows are passed over.
    c.setEnabled(false);
    // The order is now a, c, b from the bottom; with c disabled, hiding b has to reach past it to
    // a.
    stack.Show(&b);
    log.clear();
    stack.Hide(&b);
    EXPECT_EQ(log, std::vector<CountingWindow*>{&a});
}

TEST_F(WindowStackTest, HidingAnInactiveWindowMovesNoActivation) {
    stack.Show(&a);
    stack.Show(&b);
    stack.Activated(&a);
    log.clear();
    stack.Hide(&b);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stack.Active(), &a);
}

TEST_F(WindowStackTest, ADestroyedWindowIsForgotten) {
    {
        CountingWindow gone(log);
        stack.Show(&a);
        stack.Show(&gone);
    }
    // Unlike hiding, destroying the active window hands activation to no other, so showing a again
    // below counts as a new activation and is logged.
    EXPECT_EQ(stack.Active(), nullptr);
    EXPECT_EQ(stack.Topmost(), &a);
    log.clear();
    stack.Show(&a);
    EXPECT_EQ(log, std::vector<CountingWindow*>{&a});
}

// An activation the program asked for wins over the window system's other reports until it is a
// second old: a window manager may refuse it, and then the reports count again.
TEST_F(WindowStackTest, TheWindowSystemsOtherReportsCountOnceARequestIsASecondOld) {
    qint64 now = 0;
    stack.SetClock([&now] { return now; });
    // The stack is shared by the tests and its clock refers to the local `now`. Declared after
    // `now`, this guard is destroyed first and takes that clock away while `now` still exists.
    struct SteadyClockAgain {
        WindowStack& stack;
        ~SteadyClockAgain() { stack.SetClock({}); }
    } steadyAgain{stack};
    stack.Show(&a);
    stack.Show(&b);
    log.clear();

    now += 999;
    stack.FocusMovedTo(a.windowHandle());
    EXPECT_EQ(stack.Active(), &b);
    EXPECT_TRUE(log.empty());

    // The request for b is now exactly 1000 ms old, and the limit is inclusive: at 999 the same
    // report was ignored.
    now += 1;
    stack.FocusMovedTo(a.windowHandle());
    EXPECT_EQ(stack.Active(), &a);
    EXPECT_EQ(log, std::vector<CountingWindow*>{&a});
}

}  // namespace
}  // namespace trevalo::test
