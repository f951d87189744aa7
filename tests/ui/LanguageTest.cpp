// The interface's language: Russian unless the user's languages ask for English, and then every
// window's words in English, with the editor still telling an update from an addition.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTranslator>

#include "UiFixture.h"
#include "app/Translation.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

// Each list is tried in order and the region is ignored, so "en-GB" counts as English. A language
// the interface lacks is skipped: {"de-DE", "en-GB"} gives "en", while {"ru-RU", "en-US"} stops at
// "ru" before English is looked at. When nothing matches, as with "C" or an empty list, the answer
// is "ru".
TEST(InterfaceLanguageTest, TheFirstLanguageTheInterfaceSpeaksWins) {
    const struct {
        QStringList uiLanguages;
        const char* chosen;
    } cases[] = {
        {{"en-US", "en"}, "en"},
        {{"en"}, "en"},
        {{"de-DE", "en-GB"}, "en"},  // no German: the next one asked for
        {{"ru-RU", "en-US"}, "ru"},
        {{"uk", "ru", "en"}, "ru"},
        {{"de-DE"}, "ru"},
        {{"C"}, "ru"},
        {{}, "ru"},
    };
    for (const auto& [languages, chosen] : cases)
        EXPECT_EQ(app::InterfaceLanguage(languages), QLatin1String(chosen))
            << languages.join(u',').toStdString();
}

// A window's control by object name, and its words.
struct Words {
    // Window() turns this key into a widget. A key it does not know falls through to the not-found
    // notice, so a misspelt one would be checked against the wrong window.
    const char* window;  // "main", "editor", "fillIn", "confirmation", "notFound"
    // Null stands for the window itself, which the title rows use.
    const char* name;
    const char* russian;
    const char* english;
    // Says which property holds the words. A row with only four values gets Text, so tooltips,
    // accessible names and titles have to be named in the row.
    enum { Text, ToolTip, AccessibleName, WindowTitle } what = Text;
};

// Object names repeat between windows (SpeedButton1 is in all five), so a row is found by window
// and name together. Rows with the same words twice, such as "Ok", check that the translation
// leaves them alone. A new control with words needs a row here to be covered in both languages.
const Words Table[] = {
    {"main", "SpeedButton1", "Текущий каталог", "Current folder"},
    {"main", "SpeedButton2", "Запустить Блокнот", "Start Notepad"},
    {"main", "SpeedButton3", "Системный диск", "System drive"},
    {"main", "SpeedButton4", "Папка Документы", "Documents folder"},
    {"main", "SpeedButton5", "Удалить ссылку", "Delete link"},
    {"main", "SpeedButton6", "Править ссылку", "Edit link"},
    {"main", "SpeedButton7", "Internet Explorer", "Internet Explorer"},
    {"main", "Rbutton", "Открыть меню", "Open the list", Words::ToolTip},
    {"main", "LButton", "Закрыть меню", "Close the list", Words::ToolTip},
    {"main", "Image2", "Закрыть", "Close", Words::ToolTip},
    {"main", "Image3", "Добавить ссылку", "Add link", Words::ToolTip},
    {"main", "Image4", "Состояние соединения", "Connection state", Words::ToolTip},
    {"main", "Edit", "Поиск", "Search", Words::ToolTip},
    {"main", "menu", "Ссылки", "Links", Words::AccessibleName},
    {"editor", nullptr, "Ссылка", "Link", Words::WindowTitle},
    {"editor", "SpeedButton1", "Добавить ссылку", "Add link"},
    {"editor", "SpeedButton2", "Закрыть", "Close", Words::ToolTip},
    {"editor", "Label1", "Имя ссылки", "Link name"},
    {"editor", "Label2", "Адрес ссылки", "Link address"},
    {"fillIn", nullptr, "Сообщение", "Message", Words::WindowTitle},
    {"fillIn", "Caption", "Information", "Information"},
    {"fillIn", "Message", "Введите имя закладки и адрес или нажмите кнопку закрыть",
     "Enter the link's name and address, or press the close button", Words::AccessibleName},
    {"fillIn", "SpeedButton1", "Ok", "Ok"},
    {"confirmation", nullptr, "Подтверждение", "Confirmation", Words::WindowTitle},
    {"confirmation", "Caption", "Information", "Information"},
    {"confirmation", "Message", "Вы действительно хотите удалить выделенную закладку",
     "Do you really want to delete the selected link", Words::AccessibleName},
    {"confirmation", "SpeedButton1", "Да", "Yes"},
    {"confirmation", "SpeedButton2", "Нет", "No"},
    {"notFound", nullptr, "Сообщение", "Message", Words::WindowTitle},
    {"notFound", "Caption", "Information", "Information"},
    {"notFound", "Message", "Запрос не соответствует", "No link matches the query",
     Words::AccessibleName},
    {"notFound", "SpeedButton1", "Ok", "Ok"},
};

class LanguageTest : public UiTest {
protected:
    // The translators are children of the application, not of a window, so closing the windows
    // would not remove them. One left behind would put English words into a later test on the same
    // application. With none installed the list is empty and nothing happens.
    void TearDown() override {
        UiTest::TearDown();
        // A translator removes itself when it goes.
        qDeleteAll(App().findChildren<QTranslator*>());
    }

    QWidget* Window(const char* name) const {
        const std::string window = name;
        if (window == "main") return mainWindow;
        if (window == "editor") return editor;
        if (window == "fillIn") return fillInNotice;
        if (window == "confirmation") return confirmation;
        return notFoundNotice;
    }

    // Reads each row's control from the live windows, so Start() has to come first. A missing
    // control ends the walk at that row, while wrong words are only recorded and the remaining
    // rows are still checked.
    void ExpectWords(bool english) const {
        for (const Words& words : Table) {
            SCOPED_TRACE(std::string(words.window) + "." + (words.name ? words.name : "title"));
            QWidget* window = Window(words.window);
            QWidget* control =
                words.name ? window->findChild<QWidget*>(QLatin1String(words.name)) : window;
            ASSERT_NE(control, nullptr);
            QString shown;
            switch (words.what) {
                case Words::Text:
                    // A Text row has to name a label or a button, since these are the two kinds
                    // whose text is read here.
                    if (const auto* label = qobject_cast<QLabel*>(control))
                        shown = label->text();
                    else
                        shown = qobject_cast<QAbstractButton*>(control)->text();
                    break;
                case Words::ToolTip:
                    shown = control->toolTip();
                    break;
                case Words::AccessibleName:
                    shown = control->accessibleName();
                    break;
                case Words::WindowTitle:
                    shown = control->windowTitle();
                    break;
            }
            EXPECT_EQ(shown, QString::fromUtf8(english ? words.english : words.russian));
        }
    }

    // "Править ссылку" on the first link, a new name typed and the editor's button clicked.
    void RenameFirstLink(const char* name) {
        // Works on the selected row, so the list must be open and hold at least one link.
        SelectRow(0);
        // Found by object name because the caption changes with the language.
        QTest::mouseClick(mainWindow->findChild<QWidget*>(QStringLiteral("SpeedButton6")),
                          Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
        auto* field = editor->findChild<QLineEdit*>(QStringLiteral("name"));
        // The editor opens with the link's present name in the field, and typing would add to it.
        // The address is left as it is, so the saved link must keep it.
        field->clear();
        TypeText(field, QString::fromUtf8(name));
        QTest::mouseClick(editor->findChild<QWidget*>(QStringLiteral("SpeedButton1")),
                          Qt::LeftButton);
    }
};

TEST_F(LanguageTest, WithoutATranslationEveryWindowSpeaksRussian) {
    // No translator is installed: the Russian words are the ones written in the program itself.
    Start();
    ExpectWords(false);
}

TEST_F(LanguageTest, AnEnglishSpeakingUserSeesEveryWindowInEnglish) {
    // Installed before Start(), so that the windows take their words with the translation already
    // in place.
    ASSERT_TRUE(app::InstallTranslation(App(), {QStringLiteral("en-GB")}));
    Start();
    ExpectWords(true);
}

// The editor knows an update by its mode, not by its button's caption, in either language.
TEST_F(LanguageTest, AnUpdateStaysAnUpdateInEnglish) {
    ASSERT_TRUE(app::InstallTranslation(App(), {QStringLiteral("en")}));
    WriteList({Entry("Mail", "https://mail.example/"), Entry("News", "https://news.example/")});
    Start();
    OpenList();
    RenameFirstLink("Post");
    // The same button reads "Add link" in the table above, so this caption shows that the editor
    // was opened to update.
    EXPECT_EQ(editor->findChild<QAbstractButton*>(QStringLiteral("SpeedButton1"))->text(),
              QStringLiteral("Update link"));
    EXPECT_FALSE(editor->isVisible());
    // The first line is replaced where it stood and keeps its address. Had the editor taken the
    // rename for an addition, "Mail" would still be here and "Post" would be a third line.
    EXPECT_EQ(ReadFile(), Entry("Post", "https://mail.example/") + "\r\n" +
                              Entry("News", "https://news.example/") + "\r\n");
}

TEST_F(LanguageTest, AnotherLanguageLeavesTheInterfaceRussian) {
    // False means that nothing was installed. German has no translation, and the Russian fallback
    // needs none, so no translator may be left on the application either.
    EXPECT_FALSE(app::InstallTranslation(App(), {QStringLiteral("de-DE")}));
    EXPECT_TRUE(App().findChildren<QTranslator*>().isEmpty());
}

}  // namespace
}  // namespace trevalo::test
