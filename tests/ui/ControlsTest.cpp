// Controls shared by the windows: the Windows-1251 text field.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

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

}  // namespace
}  // namespace trevalo::test
