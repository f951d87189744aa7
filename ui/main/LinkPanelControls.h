// The link panel's controls as they lie on the main window: the list and its open and close
// buttons, the search field, the add picture and the edit and delete buttons, with their names,
// places and colours.
#pragma once

namespace trevalo::ui {

class Cp1251LineEdit;
class EntryListModel;
class FlatButton;
class LinkListView;
class PictureButton;
class SkinnedWindow;

struct LinkPanelControls final {
    // Places them on `window`, which owns them (and the list's model).
    static LinkPanelControls PlaceOn(SkinnedWindow& window);

    PictureButton* openListPicture;
    // Exactly over the open-list picture, which it replaces while shown.
    PictureButton* closeListPicture;
    PictureButton* addLinkPicture;
    FlatButton* deleteLinkButton;
    FlatButton* editLinkButton;
    EntryListModel* model;
    LinkListView* list;
    Cp1251LineEdit* searchField;
};

}  // namespace trevalo::ui
