#include "LinkPanelControls.h"

#include "EntryListModel.h"
#include "LinkListView.h"
#include "LinkPanel.h"
#include "ui/common/Cp1251LineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Fonts.h"
#include "ui/common/PictureButton.h"
#include "ui/common/Placement.h"
#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {

LinkPanelControls LinkPanelControls::PlaceOn(SkinnedWindow& window) {
    QWidget* on = &window;
    LinkPanelControls controls{};

    using Action = PictureButton::Action;
    controls.openListPicture =
        PlacePictureButton(on, "Rbutton", {152, 290, 31, 12}, "open-list.svg",
                           LinkPanel::tr("Открыть меню"), Action::OnClick);
    controls.closeListPicture =
        PlacePictureButton(on, "LButton", {152, 290, 31, 12}, "close-list.svg",
                           LinkPanel::tr("Закрыть меню"), Action::OnClick);
    controls.closeListPicture->hide();
    controls.addLinkPicture =
        PlacePictureButton(on, "Image3", {182, 342, 20, 20}, "add-link.svg",
                           LinkPanel::tr("Добавить ссылку"), Action::OnRelease);
    controls.deleteLinkButton =
        Place<FlatButton>(on, "SpeedButton5", {40, 168, 121, 17}, LinkPanel::tr("Удалить ссылку"));
    controls.editLinkButton =
        Place<FlatButton>(on, "SpeedButton6", {40, 192, 121, 17}, LinkPanel::tr("Править ссылку"));

    // The model lives as long as the list that shows it.
    controls.model = new EntryListModel(nullptr);
    LinkListView* list = Place<LinkListView>(on, "menu", {191, 50, 205, 271}, *controls.model);
    controls.model->setParent(list);
    QPalette listColours = list->palette();
    PaintAllGroups(listColours, QPalette::Base, QColor(86, 111, 175));
    PaintAllGroups(listColours, QPalette::Text, QColor(192, 192, 192));
    PaintAllGroups(listColours, QPalette::Highlight, QColor(10, 36, 106));
    PaintAllGroups(listColours, QPalette::HighlightedText, QColor(255, 255, 255));
    // The scroll bar in the skin's blue-grey.
    PaintAllGroups(listColours, QPalette::Window, QColor(212, 216, 232));
    PaintAllGroups(listColours, QPalette::Button, QColor(212, 216, 232));
    // The sunken edge: dark above and left, light below and right, each in two shades.
    PaintAllGroups(listColours, QPalette::Dark, QColor(128, 128, 128));
    PaintAllGroups(listColours, QPalette::Shadow, QColor(64, 64, 64));
    PaintAllGroups(listColours, QPalette::Light, QColor(255, 255, 255));
    PaintAllGroups(listColours, QPalette::Midlight, QColor(212, 208, 200));
    list->setPalette(listColours);
    list->setFont(BaseFont());
    list->setAccessibleName(LinkPanel::tr("Ссылки"));
    controls.list = list;

    Cp1251LineEdit* field = Place<Cp1251LineEdit>(on, "Edit", {40, 256, 121, 18}, 30);
    field->setToolTip(LinkPanel::tr("Поиск"));
    field->setAccessibleName(LinkPanel::tr("Поиск"));
    field->setFixedHeight(18);
    QPalette fieldColours = field->palette();
    PaintAllGroups(fieldColours, QPalette::Base, QColor(218, 222, 241));
    PaintAllGroups(fieldColours, QPalette::Window, QColor(218, 222, 241));
    field->setPalette(fieldColours);
    field->setFont(UiFont(QStringLiteral("MS Sans Serif"), 8));
    field->setEnabled(false);
    QWidget::setTabOrder(list, field);
    controls.searchField = field;
    // The list has the focus when the window first shows, as before the pictures joined the chain.
    list->setFocus(Qt::OtherFocusReason);
    return controls;
}

}  // namespace trevalo::ui
