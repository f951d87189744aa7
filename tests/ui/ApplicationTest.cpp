// The application's error handler: wording of the box, and exceptions from handlers.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "ErrorMessages.h"
#include "UiFixture.h"

namespace trevalo::test {
namespace {

TEST(ErrorTextTest, AFullStopFollowsALastCharacterThatSortsAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"I/O error 103", "I/O error 103."},
        {"List index out of bounds (-1)", "List index out of bounds (-1)"},  // ")" sorts before
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"Why?", "Why?."},
        {"a/", "a/."},
        {"Нет доступа", "Нет доступа."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(app::ErrorText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

TEST(ErrorCaptionTest, TheProgramNameWithoutFolderAndExtensionInitialAsIs) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/local/bin/trevalo", "trevalo"},
        {"C:/Program Files/Trevalo/TREVALO.EXE", "Trevalo"},
        {"C:\\Tools\\MyLinks.Portable.exe", "Mylinks.portable"},
        {"Trevalo", "Trevalo"},
    };
    for (const auto& [path, caption] : cases)
        EXPECT_EQ(app::ErrorCaption(QString::fromUtf8(path)), QString::fromUtf8(caption)) << path;
}

class Thrower final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (++presses == 1) throw std::runtime_error("Cannot open file \"x\". Нет доступа");
    }
};

class ErrorHandlerTest : public UiTest {};

TEST_F(ErrorHandlerTest, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn) {
    Thrower widget;
    QTest::mouseClick(&widget, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QString::fromUtf8("Cannot open file \"x\". Нет доступа."));
    EXPECT_EQ(errors[0].caption, QStringLiteral("ui_tests"));

    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(errors.size(), 1u);

    // Also from a timer's handler, which runs outside any of the program's own calls.
    QTimer::singleShot(0, &widget, [] { throw std::logic_error("I/O error 103"); });
    EXPECT_TRUE(QTest::qWaitFor([this] { return errors.size() == 2; }, 2000));
    EXPECT_EQ(errors.back().text, QStringLiteral("I/O error 103."));
}

TEST_F(ErrorHandlerTest, TheShellsFailureReportsUseTheSameBox) {
    App().ReportFailuresOf(shell);
    shell.SimulateFailure("Не удалось открыть «/нет/такого»");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QString::fromUtf8("Не удалось открыть «/нет/такого»."));
    EXPECT_EQ(errors[0].caption, QStringLiteral("ui_tests"));
}

}  // namespace
}  // namespace trevalo::test
