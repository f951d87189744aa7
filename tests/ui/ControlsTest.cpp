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

TEST_F(AnsiLineEditTest, RefusesWhatWindows1251CannotHoldAndGivesItsBytes) {
    AnsiLineEdit field(-1, nullptr);
    TypeText(&field, QString::fromUtf8("Ёж€漢z"));
    EXPECT_EQ(field.text(), QString::fromUtf8("Ёж€z"));
    EXPECT_EQ(field.Bytes(), std::string("\xA8\xE6\x88z"));
    field.setText(QString::fromUtf8("a漢b"));  // pasted or set text keeps the rest
    QTest::keyClick(&field, Qt::Key_End);
    TypeText(&field, QStringLiteral("c"));
    EXPECT_EQ(field.text(), QStringLiteral("abc"));
}

}  // namespace
}  // namespace trevalo::test
