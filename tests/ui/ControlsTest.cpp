// Controls shared by the windows: the Windows-1251 text field.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "UiFixture.h"
#include "platform/Cp1251.h"
#include "ui/common/Cp1251LineEdit.h"

namespace trevalo::test {
namespace {

using ui::Cp1251LineEdit;

// Checks the text field's two ways in and its way out: typed or pasted characters, which are
// filtered and limited in number, SetBytes, which loads stored bytes past that limit, and Bytes,
// which gives them back. It also covers what the field shows besides its text: the hint for
// refused characters, and the shortened read-only form of a very long text with its own tool tip.
// Each test makes its own field and drives it by key events, the clipboard or direct calls.
class Cp1251LineEditTest : public UiTest {};

TEST_F(Cp1251LineEditTest, TypingStopsAtTheLimitButASetTextMayBeLonger) {
    // The first argument is the typing limit: of the seven letters typed next, five stay.
    Cp1251LineEdit field(5, nullptr);
    TypeText(&field, QStringLiteral("абвгдеж"));
    EXPECT_EQ(field.text(), QStringLiteral("абвгд"));

    // Six characters with the space, one over the limit, and none is cut off.
    field.SetBytes(Cp("шесть "));
    EXPECT_EQ(field.text(), QStringLiteral("шесть "));
    TypeText(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("шесть ")) << "typing past the limit";
    // Two deletions bring six characters down to four, "шест", which leaves room for just the
    // first letter of "xyz".
    KeyDown(&field, Qt::Key_Backspace, QStringLiteral("\b"));
    KeyDown(&field, Qt::Key_Backspace, QStringLiteral("\b"));
    TypeText(&field, QStringLiteral("xyz"));
    EXPECT_EQ(field.text(), QStringLiteral("шестx"));
}

TEST_F(Cp1251LineEditTest, RefusesWhatAStoredLineCannotHoldAndGivesItsBytes) {
    // A limit of -1 stops none of this text, so whatever goes missing was refused for the
    // character itself.
    Cp1251LineEdit field(-1, nullptr);
    TypeText(&field, QString::fromUtf8("Ёж€漢z"));
    EXPECT_EQ(field.text(), QString::fromUtf8("Ёж€z"));
    // One byte for each character kept. The z after the refused character is there too, so a
    // refusal does not end the input.
    EXPECT_EQ(field.Bytes(), std::string("\xA8\xE6\x88z"));
    // Pasted text keeps what can be stored.
    for (const char16_t odd : {u'\r', u'\n', u'\0', u'漢'}) {
        // Carriage return, line feed and zero do have Windows-1251 codes, so having a code is not
        // enough to be accepted.
        field.clear();
        field.insert(QStringLiteral("a") + QChar(odd) + QStringLiteral("b"));
        EXPECT_EQ(field.text(), QStringLiteral("ab")) << int(odd);
    }
}

// Refused characters never vanish silently when typed or pasted; text set from the file (a hand-
// edited one may hold a zero character) raises no hint.
TEST_F(Cp1251LineEditTest, TypedOrPastedCharactersThatAreRefusedRaiseAHint) {
    Cp1251LineEdit field(-1, nullptr);
    field.show();
    // Another tool tip on the screen does not count; the text must be the refusal hint.
    auto hintShown = [] {
        return QToolTip::isVisible() && QToolTip::text() == Cp1251LineEdit::RefusedHint();
    };
    struct Case {
        const char* what;
        std::function<void()> input;
        // A null string, as in the row with a lone refused character, leaves the text unchecked.
        QString result;
        bool hint;
    };
    // "Über 日本" loses Ü and both ideographs but keeps its space. The last row passes the length 3
    // because a string_view made from the bare literal would end at the zero character.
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
        // hideText() may take effect with a delay, and a hint left from the previous case would be
        // taken for this one's.
        ASSERT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }, 2000));
        field.clear();
        input();
        if (!result.isNull()) {
            EXPECT_EQ(field.text(), result);
        }
        EXPECT_EQ(hintShown(), hint);
    }
}

// A set text up to the bound is shown whole and stays editable; a longer one shows its two ends
// read-only and still gives back every byte, until the program sets or clears the field again.
TEST_F(Cp1251LineEditTest, ATextTooLongToLayOutIsShownShortenedAndKeptWhole) {
    Cp1251LineEdit field(30, nullptr);
    field.setToolTip(QStringLiteral("Поиск"));
    std::string bytes;
    // Running up to and including LongestShown makes the text one byte too long. The remainder is
    // 0 to 221, so bytes run from 0x21 to 0xFE; for i = 1 it is 149, giving 0xB6. 7919 and 222
    // share no factor, so every value turns up before any repeats.
    for (std::size_t i = 0; i <= Cp1251LineEdit::LongestShown; ++i)
        bytes += static_cast<char>(0x21 + i * 7919 % 0xDE);  // every byte from 0x21 to 0xFE
    // Without its first byte the text is exactly LongestShown long. This is a view into bytes,
    // which must therefore stay unchanged while it is in use.
    const std::string_view atBound = std::string_view(bytes).substr(1);
    field.SetBytes(atBound);
    EXPECT_EQ(field.text().size(), static_cast<qsizetype>(atBound.size()));
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_FALSE(field.ShowsShortened());
    EXPECT_EQ(field.Bytes(), atBound);

    field.SetBytes(bytes);
    const std::u16string start = platform::DecodeCp1251(bytes.substr(0, Cp1251LineEdit::ShownEnd));
    const std::u16string end =
        platform::DecodeCp1251(bytes.substr(bytes.size() - Cp1251LineEdit::ShownEnd));
    const QString shortened =
        QString::fromStdU16String(start) + QChar(0x2026) + QString::fromStdU16String(end);
    EXPECT_EQ(field.text(), shortened);
    EXPECT_TRUE(field.isReadOnly());
    EXPECT_TRUE(field.ShowsShortened());
    EXPECT_EQ(field.toolTip(), Cp1251LineEdit::ShortenedHint(bytes.size()));
    // The number is written out, so this also pins LongestShown to 32768.
    EXPECT_TRUE(field.toolTip().contains(QStringLiteral("32769 символов")))
        << field.toolTip().toStdString();
    EXPECT_TRUE(field.Bytes() == bytes);

    // Clearing must drop the kept bytes along with the visible text, and bring back the tool tip
    // set at the start.
    field.clear();
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_TRUE(field.Bytes().empty());
    EXPECT_EQ(field.toolTip(), QStringLiteral("Поиск"));
    TypeText(&field, QStringLiteral("ab"));
    EXPECT_EQ(field.Bytes(), "ab");

    // Now with the typing limit in force again.
    field.SetBytes(bytes);
    EXPECT_EQ(field.text(), shortened);
    // Here a short text, not clear(), ends the shortened state.
    field.SetBytes("short");
    EXPECT_FALSE(field.isReadOnly());
    EXPECT_EQ(field.text(), QStringLiteral("short"));
}

TEST_F(Cp1251LineEditTest, TheShortenedHintCountsInRussian) {
    // The last two digits choose the word: 40001 and 31457321 end in 1 and take "символа", but
    // 40011 ends in 11 and takes "символов" like the rest.
    const struct {
        std::size_t length;
        const char* words;
    } cases[] = {{32769, "32769 символов"},
                 {40001, "40001 символа"},
                 {40011, "40011 символов"},
                 {31457321, "31457321 символа"},
                 {40002, "40002 символов"}};
    for (const auto& [length, words] : cases)
        EXPECT_TRUE(Cp1251LineEdit::ShortenedHint(length).contains(QString::fromUtf8(words)))
            << Cp1251LineEdit::ShortenedHint(length).toStdString();
}

}  // namespace
}  // namespace trevalo::test
