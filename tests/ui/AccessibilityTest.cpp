// What a screen reader is told: every window and every control a person sees, with its role, a
// real name and, for what acts as a button, the press action that does what a click does.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <map>

#include "UiFixture.h"
#include "ui/common/PictureButton.h"
#include "ui/dialogs/DeleteConfirmation.h"
#include "ui/dialogs/LinkEditor.h"
#include "ui/dialogs/Notice.h"
#include "ui/main/LinkListView.h"
#include "ui/main/LinkPanel.h"
#include "ui/main/MainWindow.h"

namespace trevalo::test {
namespace {

// Compares what Qt's accessibility tree reports for the fixture's windows with tables of expected
// controls. ExpectWindow checks the window's own interface, has Children collect the exposed
// controls by object name, then compares the set of names and each control's role, name and press
// action with the Exposed rows. The other tests walk the tree themselves, or press buttons through
// the accessibility action and read the result from the widgets. All of them start from the state
// the fixture leaves: the link list open, with three links in it.
struct Exposed {
    // Looks the control up, so it has to be unique within one window; different windows reuse
    // names such as SpeedButton1.
    const char* objectName;
    QAccessible::Role role;
    const char* name;  // UTF-8
    // Checked both ways: false also demands that the control offers no press action, so a label
    // that became pressable would fail.
    bool presses;
};

class AccessibilityTest : public ThreeLinksTest {
protected:
    // The window's exposed controls as object name -> interface, checking each is listed once.
    static std::map<QString, QAccessibleInterface*> Children(QWidget* window) {
        // The result is used without a null check, so the caller must know the window has an
        // interface; ExpectWindow asserts that before it calls.
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
        std::map<QString, QAccessibleInterface*> children;
        for (int i = 0; i < frame->childCount(); ++i) {
            QAccessibleInterface* child = frame->child(i);
            // child() and indexOfChild() must be inverses. A control exposed at positions 2 and 5
            // has one index to return, so one of the two positions fails.
            EXPECT_EQ(frame->indexOfChild(child), i);
            EXPECT_EQ(child->parent(), frame);
            // The accessible name would not do as the key: in the editor, a label and its field
            // are both read as "Имя ссылки". The interfaces belong to Qt, so the map only borrows
            // them and nobody deletes them.
            children[child->object()->objectName()] = child;
        }
        return children;
    }

    static void ExpectWindow(QWidget* window, QAccessible::Role role, const char* name,
                             const std::vector<Exposed>& controls) {
        // Several windows pass through the same checks, and a failure's line alone would not tell
        // which one was meant.
        SCOPED_TRACE(window->objectName().toStdString());
        QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
        // A failed assertion returns from this helper only, so the calling test goes on to its
        // next window.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->role(), role);
        EXPECT_EQ(frame->text(QAccessible::Name), QString::fromUtf8(name));
        const auto children = Children(window);
        // Comes out sorted, because a std::map is walked in key order.
        std::vector<QString> listed;
        for (const auto& [objectName, child] : children) listed.push_back(objectName);
        std::vector<QString> expected;
        for (const auto& control : controls) expected.push_back(QLatin1String(control.objectName));
        // Sorting by the same QString order lets the tables list controls in any order. Comparing
        // the whole lists then catches an extra control as well as a missing one.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
        for (const auto& [objectName, role, controlName, presses] : controls) {
            SCOPED_TRACE(objectName);
            const auto found = children.find(QLatin1String(objectName));
            // The list comparison has already reported a missing control; skipping it here avoids
            // reading past the map's end and still checks the rest.
            if (found == children.end()) continue;
            QAccessibleInterface* child = found->second;
            EXPECT_EQ(child->role(), role);
            EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(controlName));
            // Null when a control has no actions at all, which counts as not pressable.
            QAccessibleActionInterface* actions = child->actionInterface();
            const bool canPress = actions && actions->actionNames().contains(
                                                 QAccessibleActionInterface::pressAction());
            EXPECT_EQ(canPress, presses);
        }
    }
};

TEST_F(AccessibilityTest, EveryWindowAndControlHasARoleARussianNameAndItsAction) {
    using R = QAccessible::Role;
    ExpectWindow(mainWindow, R::Window, "Trevalo",
                 {{"LButton", R::Button, "Закрыть меню", true},
                  {"Image2", R::Button, "Закрыть", true},
                  {"Label1", R::StaticText, "Trevalo", false},
                  {"SpeedButton1", R::Button, "Текущий каталог", true},
                  {"SpeedButton2", R::Button, "Запустить Блокнот", true},
                  {"SpeedButton3", R::Button, "Системный диск", true},
                  {"SpeedButton4", R::Button, "Папка Документы", true},
                  {"Image3", R::Button, "Добавить ссылку", true},
                  {"SpeedButton5", R::Button, "Удалить ссылку", true},
                  {"SpeedButton6", R::Button, "Править ссылку", true},
                  {"Image4", R::Button, "Состояние соединения", true},
                  {"SpeedButton7", R::Button, "Internet Explorer", true},
                  {"menu", R::List, "Ссылки", false},
                  {"Edit", R::EditableText, "Поиск", false}});
    // The open-list button lies under the close-list button while the list is open: neither seen
    // nor listed.
    ExpectWindow(editor, R::Dialog, "Ссылка",
                 {{"SpeedButton1", R::Button, "Добавить ссылку", true},
                  {"SpeedButton2", R::Button, "Закрыть", true},
                  {"Label1", R::StaticText, "Имя ссылки", false},
                  {"Label2", R::StaticText, "Адрес ссылки", false},
                  {"name", R::EditableText, "Имя ссылки", false},
                  {"url", R::EditableText, "Адрес ссылки", false}});
    ExpectWindow(fillInNotice, R::Dialog, "Сообщение",
                 {{"Caption", R::StaticText, "Information", false},
                  {"Message", R::StaticText,
                   "Введите имя закладки и адрес или нажмите кнопку закрыть", false},
                  {"SpeedButton1", R::Button, "Ok", true}});
    ExpectWindow(
        confirmation, R::Dialog, "Подтверждение",
        {{"Caption", R::StaticText, "Information", false},
         {"Message", R::StaticText, "Вы действительно хотите удалить выделенную закладку", false},
         {"SpeedButton1", R::Button, "Да", true},
         {"SpeedButton2", R::Button, "Нет", true}});
    // Differs from fillInNotice only in its message, so that row is what tells the two notices
    // apart.
    ExpectWindow(notFoundNotice, R::Dialog, "Сообщение",
                 {{"Caption", R::StaticText, "Information", false},
                  {"Message", R::StaticText, "Запрос не соответствует", false},
                  {"SpeedButton1", R::Button, "Ok", true}});
}

// With the list closed, the open-list button is the one a person sees, and the one listed.
TEST_F(AccessibilityTest, OnlyTheListButtonOnTopIsListed) {
    // The fixture's list is open, so this click closes it and swaps the two buttons.
    QTest::mouseClick(Panel().CloseListPicture(), Qt::LeftButton);
    ASSERT_FALSE(Panel().CloseListPicture()->isVisible());
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(mainWindow);
    QStringList listButtons;
    for (int i = 0; i < frame->childCount(); ++i) {
        const QString name = frame->child(i)->object()->objectName();
        if (name == u"Rbutton" || name == u"LButton") listButtons << name;
    }
    // Comparing the whole list fails when both buttons are exposed, when neither is, and when the
    // wrong one is.
    EXPECT_EQ(listButtons, QStringList{QStringLiteral("Rbutton")});
}

// The list reads its links by name, without the spaces and the target stored after it.
TEST_F(AccessibilityTest, ListItemsAreReadByNameAlone) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Panel().List());
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        // Children with another role are passed over, so only links are compared.
        if (item->role() == QAccessible::ListItem) names << item->text(QAccessible::Name);
    }
    // The order counts too: the names must come in the order of the list's rows.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Почта"), QStringLiteral("Новости"),
                                  QStringLiteral("Банк")}));
}

// The picture buttons' press action is Qt's: the button goes down at once, and comes up a moment
// later doing what a click does.
TEST_F(AccessibilityTest, PressingAPictureButtonDoesWhatAClickDoes) {
    // Goes through the accessibility interface alone, with no mouse event. It returns while the
    // button is still down, so each effect below has to be waited for.
    auto press = [](QWidget* widget) {
        QAccessible::queryAccessibleInterface(widget)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    };
    press(Panel().CloseListPicture());
    ASSERT_TRUE(WaitFor([&] { return !Panel().CloseListPicture()->isVisible(); }));
    Slide();
    // A hidden button is not enough: the list itself must have narrowed to nothing.
    EXPECT_EQ(Panel().ListWidth(), 0);
    press(Main().IndicatorPicture());
    // These two checks must directly follow the press, before WaitFor lets events run and the
    // button comes up. They show that the status label appears on release and not on the press
    // itself.
    EXPECT_FALSE(Main().IndicatorPicture()->IsShown());
    EXPECT_FALSE(Main().StatusLabel()->isVisible());
    ASSERT_TRUE(WaitFor([&] { return Main().StatusLabel()->isVisible(); }));
    EXPECT_TRUE(Main().IndicatorPicture()->IsShown());
    press(Panel().AddLinkPicture());
    // The picture is away while the button is down; once the editor has opened it must be back.
    EXPECT_FALSE(Panel().AddLinkPicture()->IsShown());
    ASSERT_TRUE(WaitFor([&] { return editor->isVisible(); }));
    EXPECT_TRUE(Panel().AddLinkPicture()->IsShown());
}

}  // namespace
}  // namespace trevalo::test
