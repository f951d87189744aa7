// Controls shared by the windows: the Windows-1251 text field.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "UiFixture.h"
#include "ui/common/AnsiLineEdit.h"

namespace trevalo::test {
namespace {

using ui::AnsiLineEdit;

class AnsiLineEditTest : public UiTest {};

TEST_F(AnsiLineEditTest, TypingStopsAtTheLimitButASetTextMayBeLonger) {
    AnsiLineEdit field(5, nullptr);
    TypeText(&field, QStringLiteral("абвгдеж"));
    EXPECT_EQ(field.text(), QStringLiteral("абвгд"));

    field.SetBytes(Cp("шесть "));
    EXPECT_EQ(field.text(), QStringLiteral("шесть "));
    TypeText(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("шесть ")) << "typing past the limit";
    KeyDown(&field, Qt::Key_Backspace, QStringLiteral("\b"));
    KeyDown(&field, Qt::Key_Backspace, QStringLiteral("\b"));
    TypeText(&field, QStringLiteral("xyz"));
    EXPECT_EQ(field.text(), QStringLiteral("шестx"));
}

TEST_F(AnsiLineEditTest, RefusesWhatAStoredLineCannotHoldAndGivesItsBytes) {
    AnsiLineEdit field(-1, nullptr);
    TypeText(&field, QString::fromUtf8("Ёж€漢z"));
    EXPECT_EQ(field.text(), QString::fromUtf8("Ёж€z"));
    EXPECT_EQ(field.Bytes(), std::string("\xA8\xE6\x88z"));
    // Pasted text keeps what can be stored.
    for (const char16_t odd : {u'\r', u'\n', u'\0', u'漢'}) {
        field.clear();
        field.insert(QStringLiteral("a") + QChar(odd) + QStringLiteral("b"));
        EXPECT_EQ(field.text(), QStringLiteral("ab")) << int(odd);
    }
}

// Refused characters never vanish silently when typed or pasted; text set from the file (a hand-
// edited one may hold a zero character) raises no hint.
TEST_F(AnsiLineEditTest, TypedOrPastedCharactersThatAreRefusedRaiseAHint) {
    AnsiLineEdit field(-1, nullptr);
    field.show();
    auto hintShown = [] {
        return QToolTip::isVisible() && QToolTip::text() == AnsiLineEdit::RefusedHint;
    };
    struct Case {
        const char* what;
        std::function<void()> input;
        QString result;
        bool hint;
    };
    const Case cases[] = {
        {"typed, all storable", [&] { TypeText(&field, QString::fromUtf8("Ёж€z")); },
         QString::fromUtf8("Ёж€z"), false},
        {"typed, one refused", [&] { TypeText(&field, QString::fromUtf8("Über 日本")); },
         QStringLiteral("ber "), true},
        {"typed, a refused character alone", [&] { TypeText(&field, QString::fromUtf8("日")); },
         QString(), true},
        {"pasted line breaks",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("a\r\nb"));
             field.paste();
         },
         QStringLiteral("ab"), true},
        {"pasted zero character",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("a") + QChar(u'\0') +
                                                   QStringLiteral("b"));
             field.paste();
         },
         QStringLiteral("ab"), true},
        {"set from the file", [&] { field.SetBytes(std::string_view("a\0b", 3)); },
         QStringLiteral("ab"), false},
    };
    for (const auto& [what, input, result, hint] : cases) {
        SCOPED_TRACE(what);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        field.clear();
        input();
        if (!result.isNull()) {
            EXPECT_EQ(field.text(), result);
        }
        EXPECT_EQ(hintShown(), hint);
    }
}

}  // namespace
}  // namespace trevalo::test
