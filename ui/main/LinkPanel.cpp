// The link panel.
#include "LinkPanel.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "EntryListModel.h"
#include "LinkListView.h"
#include "NativeWindow.h"
#include "store/Entry.h"
#include "store/Search.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Fonts.h"
#include "ui/common/Handlers.h"
#include "ui/common/Keys.h"
#include "ui/common/Picture.h"
#include "ui/common/Placement.h"
#include "ui/common/Skin.h"
#include "ui/common/SkinnedWindow.h"

namespace trevalo::ui {
namespace {

constexpr int SlideStep = 2;
constexpr int ListCornerDiameter = 11;

// The list and the search field as the name search sees them.
class PanelSearchList final : public store::SearchList {
public:
    explicit PanelSearchList(LinkPanel& panel) : panel_(panel) {}
    const store::EntryList& Entries() const override { return panel_.Entries(); }
    int Selected() const override { return panel_.SelectedIndex(); }
    void Select(int index) override { panel_.Select(index); }

private:
    LinkPanel& panel_;
};

class PanelSearchField final : public store::SearchField {
public:
    explicit PanelSearchField(AnsiLineEdit& field) : field_(field) {}
    std::string Text() const override { return field_.Bytes(); }
    void Clear() override { field_.clear(); }

private:
    AnsiLineEdit& field_;
};

}  // namespace

LinkPanel::LinkPanel(SkinnedWindow& window, platform::Shell& shell)
    : window_(window), shell_(shell) {
    QWidget* on = &window;

    openListPicture_ =
        PlacePicture(on, "Rbutton", {152, 290, 31, 12}, "open-list.svg", tr("Открыть меню"));
    // Exactly over the open-list picture, which it replaces while shown.
    closeListPicture_ =
        PlacePicture(on, "LButton", {152, 290, 31, 12}, "close-list.svg", tr("Закрыть меню"));
    closeListPicture_->hide();
    addLinkPicture_ =
        PlacePicture(on, "Image3", {182, 342, 20, 20}, "add-link.svg", tr("Добавить ссылку"));
    deleteLinkButton_ =
        Place<FlatButton>(on, "SpeedButton5", {40, 168, 121, 17}, tr("Удалить ссылку"));
    editLinkButton_ =
        Place<FlatButton>(on, "SpeedButton6", {40, 192, 121, 17}, tr("Править ссылку"));

    // The model lives as long as the list that shows it.
    model_ = new EntryListModel(nullptr);
    list_ = Place<LinkListView>(on, "menu", {191, 50, 205, 271}, *model_);
    model_->setParent(list_);
    QPalette listColours = list_->palette();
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
    list_->setPalette(listColours);
    list_->setFont(BaseFont());
    list_->setAccessibleName(tr("Ссылки"));

    searchField_ = Place<AnsiLineEdit>(on, "Edit", {40, 256, 121, 18}, 30);
    searchField_->setToolTip(tr("Поиск"));
    searchField_->setAccessibleName(tr("Поиск"));
    searchField_->setFixedHeight(18);
    QPalette fieldColours = searchField_->palette();
    PaintAllGroups(fieldColours, QPalette::Base, QColor(218, 222, 241));
    PaintAllGroups(fieldColours, QPalette::Window, QColor(218, 222, 241));
    searchField_->setPalette(fieldColours);
    searchField_->setFont(UiFont(QStringLiteral("MS Sans Serif"), 8));
    searchField_->setEnabled(false);
    QWidget::setTabOrder(list_, searchField_);
    // The list has the focus when the window first shows, as before the pictures joined the chain.
    list_->setFocus(Qt::OtherFocusReason);

    slideTimer_ = MakeFastTimer(on, "Timer1");

    connect(openListPicture_, &Picture::Click, this, Guarded(this, &LinkPanel::OnOpenListClicked));
    connect(closeListPicture_, &Picture::Click, this,
            Guarded(this, &LinkPanel::OnCloseListClicked));
    connect(slideTimer_, &QTimer::timeout, this, Guarded(this, &LinkPanel::OnSlideTick));
    connect(list_, &LinkListView::DoubleClicked, this,
            Guarded(this, &LinkPanel::OnListDoubleClicked));
    connect(list_, &LinkListView::KeyPressed, this, Guarded(this, &LinkPanel::OnListKeyPressed));
    connect(list_, &LinkListView::KeyReleased, this, Guarded(this, &LinkPanel::OnListKeyReleased));
    connect(list_, &LinkListView::FocusLeft, this, [this] { enterPrepared_ = false; });
    connect(deleteLinkButton_, &FlatButton::clicked, this,
            Guarded(this, &LinkPanel::OnDeleteLinkClicked));
    connect(editLinkButton_, &FlatButton::clicked, this,
            Guarded(this, &LinkPanel::OnEditLinkClicked));
    connect(addLinkPicture_, &Picture::MouseDown, this,
            Guarded(this, &LinkPanel::OnAddLinkPressed));
    connect(addLinkPicture_, &Picture::MouseUp, this, Guarded(this, &LinkPanel::OnAddLinkReleased));
    connect(searchField_, &QLineEdit::textChanged, this,
            Guarded(this, &LinkPanel::OnSearchChanged));
}

LinkPanel::~LinkPanel() = default;

// ---- The file.

void LinkPanel::EnsureFileExists() {
    file_.EnsureExists();
}

void LinkPanel::Reload() {
    RebuildListRegion();
    SetListWidth(0);
    // The collapsed list shows nothing: a window never yet on screen is painted first.
    const QWindow* shown = window_.windowHandle();
    if (!shown || !shown->isExposed()) {
        if (!loadPending_) qApp->installEventFilter(this);
        loadPending_ = true;
        return;
    }
    Load();
}

// Every change is saved as it is made, so a file that nobody else wrote since holds exactly the
// shown list: the views only start over, as after reading it, nothing selected.
void LinkPanel::Load() {
    if (loadPending_) {
        loadPending_ = false;
        qApp->removeEventFilter(this);
    }
    if (file_.Unchanged()) {
        model_->Refill([](store::EntryList&) {});
        return;
    }
    model_->Refill([this](store::EntryList& lines) { file_.Load(lines); });
}

void LinkPanel::LoadPending() {
    if (loadPending_) Load();
}

// While a load waits for the window's first paint: any input to the program is handled after the
// load, in its order; the load follows the first paint of the main window at once.
bool LinkPanel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::Drop:
            RunHandler([this] { LoadPending(); });
            break;
        case QEvent::Expose:
            if (watched == window_.windowHandle() && window_.windowHandle()->isExposed())
                QMetaObject::invokeMethod(this, Guarded(this, &LinkPanel::LoadPending),
                                          Qt::QueuedConnection);
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

// The change is saved without losing what another program wrote to the file since it was read.
// When the list comes back with that program's lines, the views start over as after a reload,
// nothing selected; otherwise what was selected stays so, unless `keepSelection` is false.
void LinkPanel::Commit(const store::Change& change, bool keepSelection) {
    LoadPending();
    const int selected = SelectedIndex();
    bool merged = false;
    model_->Refill([&](store::EntryList& lines) { merged = file_.Commit(lines, change); });
    Select(keepSelection && !merged ? selected : -1);
}

// ---- The list.

int LinkPanel::ListWidth() const {
    return list_->width();
}

void LinkPanel::SetListWidth(int width) {
    list_->resize(std::max(0, width), list_->height());
    // A clip built while the list was narrower than now (at an activation with the list collapsed
    // or half open) would hide or cut it off: it widens with the list, to the list's full width.
    if (list_->width() > ListRegion.boundingRect().width())
        ClipList(QSize(list_->width(), ClientHeight()));
}

int LinkPanel::ClientHeight() const {
    return list_->height() - 2 * list_->frameWidth();
}

// The client rectangle's size, from the control's own top left corner: the sunken edge shows
// above and left, while the bottom and (when the list is wider than at the activation) the right
// are cut off.
void LinkPanel::RebuildListRegion() {
    ClipList(QSize(std::max(0, list_->width() - 2 * list_->frameWidth()), ClientHeight()));
}

void LinkPanel::ClipList(QSize size) {
    ListRegion = RoundedRegion(size, ListCornerDiameter);
    if (ListRegion.isEmpty())
        list_->clearMask();
    else
        list_->setMask(ListRegion);
    list_->update();
    window_.UpdateShape();
}

int LinkPanel::SelectedIndex() const {
    return list_->SelectedIndex();
}

void LinkPanel::Select(int index) {
    list_->SelectIndex(index);
}

void LinkPanel::RestoreSelection() {
    Select(RestoreIndex);
}

const store::EntryList& LinkPanel::Entries() const {
    return model_->Entries();
}

void LinkPanel::AddEntry(std::string_view name, std::string_view target) {
    Commit(store::Change::Append(store::MakeEntry(name, target)), true);
}

void LinkPanel::ReplaceEditedEntry(std::string_view name, std::string_view target) {
    LoadPending();
    if (EditIndex < 0 || static_cast<std::size_t>(EditIndex) >= Entries().size()) return;
    Commit(
        store::Change::Replace(static_cast<std::size_t>(EditIndex), store::MakeEntry(name, target)),
        true);
}

void LinkPanel::DeleteSelected() {
    const int selected = SelectedIndex();
    Commit(selected >= 0 ? store::Change::Erase(static_cast<std::size_t>(selected))
                         : store::Change::None(),
           false);
}

void LinkPanel::HideCloseListPicture() {
    HandFocus(closeListPicture_, openListPicture_);
    closeListPicture_->hide();
}

std::vector<QWidget*> LinkPanel::ListTabStops() const {
    std::vector<QWidget*> stops{closeListPicture_->isVisibleTo(&window_) ? closeListPicture_
                                                                         : openListPicture_};
    // The search field is usable exactly while the list is open or opening.
    if (searchField_->isEnabled()) {
        stops.push_back(list_);
        stops.push_back(searchField_);
    }
    return stops;
}

QWidget* LinkPanel::AddTabStop() const {
    return addLinkPicture_;
}

QWidget* LinkPanel::ListTabStop() const {
    return list_;
}

QWidget* LinkPanel::SearchTabStop() const {
    return searchField_;
}

// The two pills take turns in one place: the focus goes with the one shown.
void LinkPanel::HandFocus(QWidget* from, QWidget* to) {
    if (from->hasFocus()) to->setFocus(Qt::TabFocusReason);
}

// ---- Sliding.

void LinkPanel::OnOpenListClicked() {
    searchField_->setEnabled(true);
    MenuOpening = 1;
    slideTimer_->start();
    closeListPicture_->show();
    HandFocus(openListPicture_, closeListPicture_);
}

void LinkPanel::OnCloseListClicked() {
    searchField_->setEnabled(false);
    MenuOpening = 0;
    slideTimer_->start();
    HandFocus(closeListPicture_, openListPicture_);
    closeListPicture_->hide();
}

void LinkPanel::OnSlideTick() {
    if (ListWidth() != OpenWidth && MenuOpening == 1) SetListWidth(ListWidth() + SlideStep);
    if (ListWidth() != 0 && MenuOpening == 0) SetListWidth(ListWidth() - SlideStep);
    if (ListWidth() == OpenWidth || ListWidth() == 0) slideTimer_->stop();
}

// ---- Launching and the list's keys.

void LinkPanel::TakeEntry(int index) {
    TargetText.clear();
    EditIndex = index;
    CurrentEntry = Entries()[static_cast<std::size_t>(index)];
}

// Nothing reads the entry after its launch, so a hand-edited line of megabytes is not kept.
void LinkPanel::Launch() {
    TargetText = store::TargetOf(CurrentEntry);
    shell_.ShellOpen(NativeWindowIdOf(window_), TargetText);
    std::string().swap(TargetText);
    std::string().swap(CurrentEntry);
}

void LinkPanel::OnListDoubleClicked() {
    const int selected = SelectedIndex();
    if (selected < 0) return;
    SetListWidth(OpenWidth);
    TakeEntry(selected);
    Launch();
}

void LinkPanel::OnListKeyPressed(int key) {
    if (!IsEnter(key)) return;
    const int selected = SelectedIndex();
    enterPrepared_ = selected >= 0;
    if (enterPrepared_) TakeEntry(selected);
}

void LinkPanel::OnListKeyReleased(int key) {
    if (key == Qt::Key_Delete) {
        DeleteSelected();
    } else if (key == Qt::Key_Insert) {
        RestoreIndex = SelectedIndex();
        emit AddRequested();
    } else if (IsEnter(key)) {
        if (!enterPrepared_) return;
        enterPrepared_ = false;
        Launch();
    }
}

// ---- The buttons and the add picture.

void LinkPanel::OnDeleteLinkClicked() {
    RestoreIndex = SelectedIndex();
    emit DeleteRequested();
}

void LinkPanel::OnEditLinkClicked() {
    const int selected = SelectedIndex();
    if (selected < 0) return;
    RestoreIndex = selected;
    // Read in place: nothing launches the edited entry, and a copy would keep a hand-edited line
    // of megabytes for as long as the program runs.
    EditIndex = selected;
    std::string().swap(TargetText);
    std::string().swap(CurrentEntry);
    const std::string_view entry = Entries()[static_cast<std::size_t>(selected)];
    emit EditRequested(store::EditableName(entry), store::EditableTarget(entry));
}

void LinkPanel::OnAddLinkPressed() {
    addLinkPicture_->PressLook();
}

void LinkPanel::OnAddLinkReleased(Qt::MouseButton button) {
    if (!addLinkPicture_->ReleaseLook(button)) return;
    emit AddRequested();
}

// ---- Search.

void LinkPanel::OnSearchChanged() {
    PanelSearchList list(*this);
    PanelSearchField field(*searchField_);
    store::RunSearch(list, field, [this] { emit NotFound(); });
}

}  // namespace trevalo::ui
