// The application's error handler: wording of the box, and exceptions from handlers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "UiFixture.h"
#include "app/ErrorMessages.h"
#include "store/LinkFile.h"
#include "ui/common/Handlers.h"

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

// Without a place to break, a long run went on past the box's edge, cutting off the "…" of a
// shortened target. Only such runs change, and only by invisible break opportunities.
TEST(BreakableTest, LongRunsWithoutABreakGetInvisibleOnes) {
    const QChar zeroWidthSpace(0x200B);
    const QString longTarget = QStringLiteral("Не удалось открыть \"/") + QString(149, u'm') +
                               QChar(0x2026) + QString(48, u'm') +
                               QStringLiteral("z\": он длиннее.");
    const QString surrogates = QString(39, u'a') + QString::fromUtf8("𝐀𝐀𝐀") + QString(60, u'b');
    const QString cases[] = {
        QStringLiteral("Cannot open file \"/home/user/list.link\". Permission denied."),
        QString(40, u'x'),
        longTarget,
        surrogates,
    };
    for (const QString& text : cases) {
        const QString shown = app::Breakable(text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(QString(shown).remove(zeroWidthSpace), text);
        qsizetype run = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Letters (here also the mathematical 𝐀) never break among themselves.
            if (shown[i].isLowSurrogate()) continue;
            run = shown[i].isLetter() || shown[i].isHighSurrogate() ? run + 1 : 0;
            EXPECT_LE(run, app::LongestUnbroken) << "at " << i;
            if (shown[i] == zeroWidthSpace) {
                EXPECT_TRUE(i > 0 && !shown[i - 1].isHighSurrogate()) << "a pair split at " << i;
            }
        }
        if (text.size() <= 100) {
            EXPECT_EQ(shown, text) << "changed without need";
        }
    }
}

// A handler that fails the first time, run both ways the windows run theirs.
class Thrower final : public QPushButton {
public:
    Thrower() { connect(this, &QPushButton::clicked, this, ui::Guarded(this, &Thrower::Clicked)); }

    void Clicked(bool) { Fail(clicks); }

    int clicks = 0;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ui::RunHandler([this] { Fail(presses); });
        QPushButton::mousePressEvent(event);
    }

private:
    static void Fail(int& count) {
        if (++count == 1) throw std::runtime_error("Cannot open file \"x\". Нет доступа");
    }
};

class ErrorHandlerTest : public UiTest {};

TEST_F(ErrorHandlerTest, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn) {
    Thrower widget;
    QTest::mouseClick(&widget, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 2u);  // the press, then the click that followed it all the same
    for (const auto& error : errors) {
        EXPECT_EQ(error.text, QString::fromUtf8("Cannot open file \"x\". Нет доступа."));
        EXPECT_EQ(error.caption, QStringLiteral("ui_tests"));
    }

    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.presses, 2);
    EXPECT_EQ(widget.clicks, 2);
    EXPECT_EQ(errors.size(), 2u);

    // Also from a handler that is not one of the program's (here a timer's), which reaches the
    // application's notify.
    QTimer::singleShot(0, &widget, [] { throw std::logic_error("I/O error 103"); });
    EXPECT_TRUE(WaitFor([this] { return errors.size() == 3; }, 2000));
    EXPECT_EQ(errors.back().text, QStringLiteral("I/O error 103."));
}

TEST_F(ErrorHandlerTest, TheShellsFailureReportsUseTheSameBox) {
    App().ReportFailuresOf(shell);
    shell.SimulateFailure({platform::ShellFailure::Kind::NoSuchFile, "/нет/такого", {}, {}});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              QString::fromUtf8("Не удалось открыть \"/нет/такого\": такого файла или папки нет."));
    EXPECT_EQ(errors[0].caption, QStringLiteral("ui_tests"));
}

// Windows gives its own reason for what it refused; the box puts it after what failed, and a
// "%2" in the target is not taken for the reason's place.
TEST_F(ErrorHandlerTest, TheSystemsOwnReasonFollowsWhatFailed) {
    using Kind = platform::ShellFailure::Kind;
    App().ReportFailuresOf(shell);
    const struct {
        platform::ShellFailure failure;
        const char* shown;
    } cases[] = {
        {{Kind::OpenRefused, "C:\\100%2 готово", {}, "Access is denied"},
         "Не удалось открыть \"C:\\100%2 готово\". Access is denied."},
        {{Kind::StartRefused, {}, platform::FixedTarget::WebBrowser, "Отказано в доступе"},
         "Не удалось запустить веб-браузер. Отказано в доступе."},
    };
    for (const auto& c : cases) {
        errors.clear();
        shell.SimulateFailure(c.failure);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, QString::fromUtf8(c.shown));
    }
}

// The file errors keep the runtime's English wording, the same as their what(); the two that are
// the program's own are in the interface's language.
TEST_F(ErrorHandlerTest, FileErrorsAreWordedByTheirKind) {
    using Kind = store::LinkFileError::Kind;
    const struct {
        store::LinkFileError error;
        const char* shown;
    } cases[] = {
        {{Kind::CannotOpen, "/home/u/list.link", "Permission denied"},
         "Cannot open file \"/home/u/list.link\". Permission denied."},
        {{Kind::CannotCreate, "/home/u/%1 list.link", "File too large"},
         "Cannot create file \"/home/u/%1 list.link\". File too large."},
        {{Kind::IndexOutOfBounds, "7"}, "List index out of bounds (7)"},
        {{Kind::FolderRefused, "/home/u/Папка", "Permission denied"},
         "Список нельзя сохранить в папке \"/home/u/Папка\". Permission denied."},
        {store::ListChangedError(),
         "Файл списка изменён другой программой. Список перечитан, повторите действие."},
    };
    for (const auto& c : cases) {
        errors.clear();
        ui::RunHandler([&c] { throw c.error; });
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].text, QString::fromUtf8(c.shown));
        if (c.error.kind() != Kind::FolderRefused && c.error.kind() != Kind::ListChanged) {
            EXPECT_EQ(errors[0].text, app::ErrorText(QString::fromUtf8(c.error.what())));
        }
    }
}

TEST_F(ErrorHandlerTest, TheBoxShowsItsTextAsPlainText) {
    const QString text = QStringLiteral("Не удалось открыть \"<b>x</b><img src=\"/y.png\">\".");
    const auto box = app::StopBox(text, QStringLiteral("Trevalo"));
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), text);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Trevalo"));
}

}  // namespace
}  // namespace trevalo::test
