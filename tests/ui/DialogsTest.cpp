// The editor's submit, keys and close button, and the three notices' buttons.
#include <QTest>

#include "UiFixture.h"
#include "store/Entry.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Picture.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/TForm2.h"
#include "ui/dialogs/TForm3.h"
#include "ui/dialogs/TForm4.h"
#include "ui/dialogs/TForm5.h"
#include "ui/main/LinkListView.h"
#include "ui/main/TForm1.h"

namespace trevalo::test {
namespace {

using ui::Form1;
using ui::Form2;

class DialogsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        entries = {Entry("Почта", "https://mail.example"), Entry("Новости", "https://news.example"),
                   Entry("Банк", "https://bank.example")};
        WriteList(entries);
        Start();
        OpenList();
    }

    void OpenEditorToAdd() {
        KeyDown(Form1->menu, Qt::Key_Insert);
        KeyUp(Form1->menu, Qt::Key_Insert);
        ASSERT_TRUE(Form2->isVisible());
    }

    void OpenEditorOn(int row) {
        SelectRow(row);
        QTest::mouseClick(Form1->SpeedButton6, Qt::LeftButton);
        ASSERT_TRUE(Form2->isVisible());
    }

    static void Fill(const QString& name, const QString& url) {
        Form2->name->setText(name);
        Form2->url->setText(url);
    }

    static void EnterIn(QWidget* field) {
        KeyDown(field, Qt::Key_Return, QStringLiteral("\r"));
        KeyUp(field, Qt::Key_Return, QStringLiteral("\r"));
    }

    std::vector<std::string> entries;
};

TEST_F(DialogsTest, AddingAppendsToTheReloadedFileSavesAndLeavesTheListOpen) {
    const std::function<void()> submits[] = {
        [] { EnterIn(Form2->url); },
        [] { EnterIn(Form2->name); },
        [] { QTest::mouseClick(Form2->SpeedButton1, Qt::LeftButton); },
    };
    int added = 0;
    for (const auto& submit : submits) {
        OpenEditorToAdd();
        // Someone else changed the file meanwhile: the reload on hiding picks it up first.
        entries.push_back(Entry("Из файла", "https://file.example"));
        WriteList(entries);
        const std::string name = "Ссылка " + std::to_string(++added);
        Fill(QString::fromStdString(name),
             QStringLiteral("https://пример.рф/") + QString::number(added));
        submit();
        entries.push_back(store::MakeEntry(
            Cp(name.c_str()), Cp(("https://пример.рф/" + std::to_string(added)).c_str())));
        EXPECT_FALSE(Form2->isVisible());
        EXPECT_EQ(Form1->Entries(), entries);
        EXPECT_EQ(ReadFile(), Joined(entries));
        EXPECT_EQ(Form1->MenuWidth(), 200);
        EXPECT_TRUE(Form2->name->text().isEmpty());
        EXPECT_TRUE(Form2->url->text().isEmpty());
        EXPECT_EQ(Form2->SpeedButton1->text(), ui::TForm2::AddCaption());
    }
}

TEST_F(DialogsTest, UpdatingReplacesTheEditedEntryInPlace) {
    OpenEditorOn(1);
    EXPECT_EQ(Form2->name->text(), QStringLiteral("Новости "));
    Form2->url->setText(QStringLiteral("https://news.example/ru"));
    EnterIn(Form2->url);
    // The name kept its trailing space: one more before the separator.
    entries[1] = Cp("Новости ") + std::string(store::LinkSeparator) + "https://news.example/ru";
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(ReadFile(), Joined(entries));
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

TEST_F(DialogsTest, EmptyFieldsNeverReachTheList) {
    struct Case {
        const char* what;
        bool update;
        QString name;
        QString url;
        bool notice;
    };
    const Case cases[] = {
        {"add, both empty", false, {}, {}, true},
        {"add, no address", false, QStringLiteral("Имя"), {}, false},
        {"add, no name", false, {}, QStringLiteral("https://x.example"), false},
        {"update, both empty", true, {}, {}, true},
        {"update, no address", true, QStringLiteral("Имя"), {}, false},
        {"update, no name", true, {}, QStringLiteral("https://x.example"), false},
    };
    for (const auto& [what, update, name, url, notice] : cases) {
        SCOPED_TRACE(what);
        if (update)
            OpenEditorOn(0);
        else
            OpenEditorToAdd();
        Fill(name, url);
        EnterIn(Form2->url);
        EXPECT_EQ(ui::Form3->isVisible(), notice);
        EXPECT_TRUE(Form2->isVisible());
        EXPECT_EQ(Form2->name->text(), name);
        EXPECT_EQ(Form1->Entries(), entries);
        EXPECT_EQ(ReadFile(), Joined(entries));
        if (notice) QTest::mouseClick(ui::Form3->SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
    }
}

TEST_F(DialogsTest, AnUpdateOfAnEntryThatIsGoneChangesNothing) {
    OpenEditorOn(2);
    Form1->EditIndex = 7;
    Fill(QStringLiteral("Другое"), QStringLiteral("https://other.example"));
    QTest::mouseClick(Form2->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(ReadFile(), Joined(entries));
}

TEST_F(DialogsTest, TheFormsOkHidesItOverTheEditorWithoutReloading) {
    OpenEditorToAdd();
    EnterIn(Form2->url);
    ASSERT_TRUE(ui::Form3->isVisible());
    entries.push_back(Entry("Из файла", "https://file.example"));
    WriteList(entries);
    QTest::mouseClick(ui::Form3->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(ui::Form3->isVisible());
    EXPECT_EQ(ui::WindowStack::Instance().Active(), Form2);
    EXPECT_EQ(Form1->Entries().size(), entries.size() - 1);
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

TEST_F(DialogsTest, HInTheEmptyAddressStartsAWebAddressAndTypingGoesOnAtTheEnd) {
    OpenEditorToAdd();
    const std::pair<const char*, const char*> cases[] = {
        {"hexample.org", "http://www.example.org"},
        {"Hexample.org", "Http://www.example.org"},
        {"ahh", "ahh"},  // only into an empty field
    };
    for (const auto& [typed, result] : cases) {
        Form2->url->clear();
        TypeText(Form2->url, QString::fromUtf8(typed));
        EXPECT_EQ(Form2->url->text(), QString::fromUtf8(result)) << typed;
    }
    Form2->url->clear();
    TypeText(Form2->name, QStringLiteral("h"));
    EXPECT_EQ(Form2->name->text(), QStringLiteral("h"));
}

TEST_F(DialogsTest, EnterNeverGoesIntoAField) {
    OpenEditorToAdd();
    Fill(QStringLiteral("Имя"), {});
    for (QWidget* field : {static_cast<QWidget*>(Form2->name), static_cast<QWidget*>(Form2->url)})
        KeyDown(field, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Form2->name->text(), QStringLiteral("Имя"));
    EXPECT_TRUE(Form2->url->text().isEmpty());
}

TEST_F(DialogsTest, TheEditorsCloseButtonRestoresTheSelectionAndClearsTheFields) {
    SelectRow(2);
    OpenEditorToAdd();
    Form2->SpeedButton1->setText(ui::TForm2::UpdateCaption());
    Fill(QStringLiteral("Имя"), QStringLiteral("https://x.example"));
    QTest::mouseClick(Form2->SpeedButton2, Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(Form1->SelectedIndex(), 2);
    EXPECT_EQ(Form1->MenuWidth(), 200);
    EXPECT_TRUE(Form2->name->text().isEmpty());
    EXPECT_TRUE(Form2->url->text().isEmpty());
    EXPECT_EQ(Form2->SpeedButton1->text(), ui::TForm2::UpdateCaption());
    EXPECT_EQ(Form1->Entries(), entries);
}

TEST_F(DialogsTest, TheConfirmationsYesDeletesAndSavesAndItsNoRestoresTheSelection) {
    SelectRow(1);
    QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(ui::Form4->SpeedButton2, Qt::LeftButton);  // "Нет"
    EXPECT_FALSE(ui::Form4->isVisible());
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(Form1->SelectedIndex(), 1);
    EXPECT_EQ(Form1->MenuWidth(), 200);

    QTest::mouseClick(Form1->SpeedButton5, Qt::LeftButton);
    QTest::mouseClick(ui::Form4->SpeedButton1, Qt::LeftButton);  // "Да"
    entries.erase(entries.begin() + 1);
    EXPECT_FALSE(ui::Form4->isVisible());
    EXPECT_EQ(Form1->Entries(), entries);
    EXPECT_EQ(ReadFile(), Joined(entries));
    EXPECT_TRUE(Form1->LButton->isHidden());
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

TEST_F(DialogsTest, TheNotFoundNoticesOkSelectsTheFirstLink) {
    TypeText(Form1->Edit, QStringLiteral("Щ"));
    ASSERT_TRUE(ui::Form5->isVisible());
    QTest::mouseClick(ui::Form5->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(ui::Form5->isVisible());
    EXPECT_EQ(Form1->SelectedIndex(), 0);
    EXPECT_EQ(Form1->MenuWidth(), 200);
}

}  // namespace
}  // namespace trevalo::test
