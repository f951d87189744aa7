// The main window.
#include "TForm1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include "EntryListModel.h"
#include "LinkListView.h"
#include "store/Entry.h"
#include "store/Search.h"
#include "ui/common/AnsiLineEdit.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Fonts.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/common/Skin.h"
#include "ui/common/WindowStack.h"
#include "ui/dialogs/TForm2.h"
#include "ui/dialogs/TForm4.h"
#include "ui/dialogs/TForm5.h"

namespace trevalo::ui {

// Null until a window is assigned to it. The constructor does not set it, so code that goes
// through this pointer must run after that assignment.
TForm1* Form1 = nullptr;

namespace {

constexpr int OpenWidth = 200;
// The slide ends on an exact match with 0 or OpenWidth, so OpenWidth must stay a multiple of this
// step and a slide must start from an even width between the two. From 0 to 200 it takes 100
// ticks.
constexpr int SlideStep = 2;
constexpr int StripHeight = 17;
constexpr int ListCornerDiameter = 11;

// Qt reports the main Return key and the keypad's Enter as two different keys; both count here.
bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The parent is passed after all other arguments, so a control used here needs a constructor that
// takes its parent last. The parent then owns the control, and the geometry is relative to it.
template <typename Control, typename... Args>
Control* Place(QWidget* parent, const char* name, QRect geometry, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// The skin is a file name within the program's embedded resources under /skins/. Without a hint
// the tooltip stays empty and Qt shows none.
Picture* PlacePicture(QWidget* parent, const char* name, QRect geometry, const char* skin,
                      const QString& hint = {}) {
    auto* picture =
        Place<Picture>(parent, name, geometry, QStringLiteral(":/skins/") + QLatin1String(skin));
    picture->setToolTip(hint);
    return picture;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, QRect geometry, const QString& caption) {
    auto* label = Place<QLabel>(parent, name, geometry, caption);
    // QLabel centres its text vertically by default, which would shift a caption down in a
    // rectangle taller than its text.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The timer is returned stopped and belongs to the parent. Whoever needs it starts it and must
// stop it again, as it repeats.
QTimer* MakeTimer(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setInterval(1);
    timer->setTimerType(Qt::PreciseTimer);
    return timer;
}

// Qt picks the colour group by the widget's state. With all three set alike, the list keeps its
// colours when the window is inactive, and so does the search field while it is disabled.
void PaintAllGroups(QPalette& colours, QPalette::ColorRole role, const QColor& colour) {
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, role, colour);
}

// The list and the search field as the name search sees them.
class MenuSearchList final : public store::SearchList {
public:
    // Holds only a reference, so the form must outlive this object. Reads and selections go
    // through the form's own methods, so a search moves the selection the user sees.
    explicit MenuSearchList(TForm1& form) : form_(form) {}
    const store::EntryList& Entries() const override { return form_.Entries(); }
    int Selected() const override { return form_.SelectedIndex(); }
    void Select(int index) override { form_.SelectIndex(index); }

private:
    TForm1& form_;
};

class EditSearchField final : public store::SearchField {
public:
    explicit EditSearchField(AnsiLineEdit& edit) : edit_(edit) {}
    std::string Text() const override { return edit_.Bytes(); }
    // QLineEdit emits textChanged when clearing really changes the text, and that signal is
    // connected to EditChange.
    void Clear() override { edit_.clear(); }

private:
    AnsiLineEdit& edit_;
};

}  // namespace

// The order matters: the model exists before the list that refers to it, the controls are placed
// before they are configured, and the signals are connected after that, so setting up the controls
// calls no handler. The link file is checked last.
TForm1::TForm1(platform::Shell& shell)
    : SkinnedWindow(QSize(401, 377), QPoint(408, 196)), shell_(shell) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Trevalo"));
    model_ = new EntryListModel(this);

    // The skin is the first child, so every control placed later lies above it and gets its own
    // mouse events.
    Image1 = PlacePicture(this, "Image1", {0, 0, 400, 383}, "main-window.svg");
    Rbutton = PlacePicture(this, "Rbutton", {152, 290, 31, 12}, "open-list.svg",
                           QStringLiteral("Открыть меню"));
    // Same rectangle as Rbutton and created after it, so it covers Rbutton whenever it is shown.
    // Showing and hiding this one picture is enough to switch between the two.
    LButton = PlacePicture(this, "LButton", {152, 290, 31, 12}, "close-list.svg",
                           QStringLiteral("Закрыть меню"));
    LButton->hide();
    Image2 = PlacePicture(this, "Image2", {262, 342, 21, 22}, "close-program.svg",
                          QStringLiteral("Закрыть"));
    Label1 = PlaceLabel(this, "Label1", {200, 10, 181, 29}, QStringLiteral("Trevalo"));
    QFont title = UiFont(QStringLiteral("Candara"), 24);
    title.setBold(true);
    title.setItalic(true);
    Label1->setFont(title);
    SpeedButton1 = Place<FlatButton>(this, "SpeedButton1", {40, 72, 121, 17},
                                     QStringLiteral("Текущий каталог"));
    SpeedButton2 = Place<FlatButton>(this, "SpeedButton2", {40, 96, 121, 17},
                                     QStringLiteral("Запустить Блокнот"));
    SpeedButton3 = Place<FlatButton>(this, "SpeedButton3", {40, 120, 121, 17},
                                     QStringLiteral("Системный диск"));
    SpeedButton4 = Place<FlatButton>(this, "SpeedButton4", {40, 144, 121, 17},
                                     QStringLiteral("Папка Документы"));
    Image3 = PlacePicture(this, "Image3", {182, 342, 20, 20}, "add-link.svg",
                          QStringLiteral("Добавить ссылку"));
    SpeedButton5 = Place<FlatButton>(this, "SpeedButton5", {40, 168, 121, 17},
                                     QStringLiteral("Удалить ссылку"));
    SpeedButton6 = Place<FlatButton>(this, "SpeedButton6", {40, 192, 121, 17},
                                     QStringLiteral("Править ссылку"));
    Image4 = PlacePicture(this, "Image4", {7, 22, 13, 13}, "connection.svg",
                          QStringLiteral("Состояние соединения"));
    // The height of 0 keeps the strip out of sight until the indicator is first used;
    // Image4MouseUp switches it between 0 and StripHeight.
    slide = PlacePicture(this, "slide", {32, 0, 129, 0}, "status-strip.svg");
    Label2 = PlaceLabel(this, "Label2", {56, 2, 32, 13}, QStringLiteral("Label2"));
    Label2->hide();
    SpeedButton7 = Place<FlatButton>(this, "SpeedButton7", {40, 216, 121, 17},
                                     QStringLiteral("Internet Explorer"));

    // The width of 205 is only a starting value: FormActivate collapses the list to 0, and the
    // slide opens it to OpenWidth.
    menu = Place<LinkListView>(this, "menu", {191, 50, 205, 271}, *model_);
    QPalette listColours = menu->palette();
    PaintAllGroups(listColours, QPalette::Base, QColor(86, 111, 175));
    PaintAllGroups(listColours, QPalette::Text, QColor(192, 192, 192));
    PaintAllGroups(listColours, QPalette::Highlight, QColor(10, 36, 106));
    PaintAllGroups(listColours, QPalette::HighlightedText, QColor(255, 255, 255));
    // The scroll bar in the skin's blue-grey.
    PaintAllGroups(listColours, QPalette::Window, QColor(212, 216, 232));
    PaintAllGroups(listColours, QPalette::Button, QColor(212, 216, 232));
    menu->setPalette(listColours);
    menu->setFont(BaseFont());

    Edit = Place<AnsiLineEdit>(this, "Edit", {40, 256, 121, 18}, 30);
    Edit->setToolTip(QStringLiteral("Поиск"));
    Edit->setFixedHeight(18);
    QPalette editColours = Edit->palette();
    PaintAllGroups(editColours, QPalette::Base, QColor(218, 222, 241));
    PaintAllGroups(editColours, QPalette::Window, QColor(218, 222, 241));
    Edit->setPalette(editColours);
    Edit->setFont(UiFont(QStringLiteral("MS Sans Serif"), 8));
    Edit->setEnabled(false);
    setTabOrder(menu, Edit);

    // Timer1 drives the list's slide and Timer2 the dragging of the window, so the two can run at
    // the same time.
    Timer1 = MakeTimer(this);
    Timer2 = MakeTimer(this);

    connect(Image1, &Picture::MouseDown, this, Guarded(this, &TForm1::Image1MouseDown));
    connect(Image1, &Picture::MouseUp, this, Guarded(this, &TForm1::Image1MouseUp));
    connect(Timer2, &QTimer::timeout, this, Guarded(this, &TForm1::Timer2Timer));
    connect(Image2, &Picture::MouseDown, this, Guarded(this, &TForm1::Image2MouseDown));
    connect(Image2, &Picture::MouseUp, this, Guarded(this, &TForm1::Image2MouseUp));
    connect(Rbutton, &Picture::Click, this, Guarded(this, &TForm1::RbuttonClick));
    connect(LButton, &Picture::Click, this, Guarded(this, &TForm1::LButtonClick));
    connect(Timer1, &QTimer::timeout, this, Guarded(this, &TForm1::Timer1Timer));
    connect(menu, &LinkListView::DblClick, this, Guarded(this, &TForm1::menuDblClick));
    connect(menu, &LinkListView::KeyDown, this, Guarded(this, &TForm1::menuKeyDown));
    connect(menu, &LinkListView::KeyUp, this, Guarded(this, &TForm1::menuKeyUp));
    // If the focus leaves the list between pressing and releasing Enter, the prepared entry is
    // dropped and a later release opens nothing.
    connect(menu, &LinkListView::FocusLeft, this, [this] { enterPrepared_ = false; });
    connect(SpeedButton1, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton1Click));
    connect(SpeedButton2, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton2Click));
    connect(SpeedButton3, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton3Click));
    connect(SpeedButton4, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton4Click));
    connect(SpeedButton5, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton5Click));
    connect(SpeedButton6, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton6Click));
    connect(SpeedButton7, &FlatButton::clicked, this, Guarded(this, &TForm1::SpeedButton7Click));
    connect(Image3, &Picture::MouseDown, this, Guarded(this, &TForm1::Image3MouseDown));
    connect(Image3, &Picture::MouseUp, this, Guarded(this, &TForm1::Image3MouseUp));
    connect(Image4, &Picture::MouseDown, this, Guarded(this, &TForm1::Image4MouseDown));
    connect(Image4, &Picture::MouseUp, this, Guarded(this, &TForm1::Image4MouseUp));
    connect(Edit, &QLineEdit::textChanged, this, Guarded(this, &TForm1::EditChange));

    // The creation event: its failure is reported like any handler's, and creation goes on.
    RunHandler([this] { FormCreate(); });
}

TForm1::~TForm1() {
    // The list loses the focus while QWidget's destructor removes the children, when this object
    // is no longer a TForm1: its signals must not reach the handlers then.
    menu->disconnect(this);
}

// Asking for winId() makes Qt create the native window if there is none yet, so this can be more
// than a plain read.
platform::NativeWindowId TForm1::Owner() {
    return static_cast<platform::NativeWindowId>(winId());
}

// ---- The list as the dialogs use it.

int TForm1::MenuWidth() const {
    return menu->width();
}

// The lower bound keeps a step past the end from asking for a negative width: from 1, a closing
// step asks for -1 and gets 0. The height is left alone.
void TForm1::SetMenuWidth(int width) {
    menu->resize(std::max(0, width), menu->height());
    // A clip built while the list was narrower than now would cut it off (after an activation
    // with the list collapsed): widen it with the list.
    if (menu->contentsRect().width() > ListRegion.boundingRect().width()) RebuildListRegion();
}

int TForm1::SelectedIndex() const {
    return menu->SelectedIndex();
}

void TForm1::SelectIndex(int index) {
    menu->SelectIndex(index);
}

const store::EntryList& TForm1::Entries() const {
    return model_->Entries();
}

void TForm1::AppendEntry(std::string_view entry) {
    model_->Append(entry);
}

bool TForm1::ReplaceEntry(int index, std::string_view entry) {
    return model_->Replace(index, entry);
}

// The selection is cleared only if the model reports a removal. Only the list in memory changes;
// the caller has to call SaveList to write it to the file.
void TForm1::DeleteSelected() {
    if (model_->Remove(SelectedIndex())) menu->SelectIndex(-1);
}

void TForm1::SaveList() {
    file_.Save(model_->Entries());
}

// ---- Frame.

void TForm1::FormCreate() {
    file_.EnsureExists();
}

// A drag spans three handlers: the press passes the two offsets and Timer2 to BeginDrag, each tick
// passes the same offsets to FollowCursor, and the release ends it through EndDrag. The offsets
// must not be changed in between.
void TForm1::Image1MouseDown() {
    BeginDrag(*this, DragOffsetX, DragOffsetY, *Timer2);
}

void TForm1::Timer2Timer() {
    FollowCursor(*this, DragOffsetX, DragOffsetY);
}

void TForm1::Image1MouseUp() {
    EndDrag(*Timer2);
}

void TForm1::Image2MouseDown() {
    Image2->PressLook();
}

void TForm1::Image2MouseUp(Qt::MouseButton button) {
    // The close waits for the release, and ReleaseLook decides from the button whether that
    // release counts. If it does not, the window stays open.
    if (!Image2->ReleaseLook(button)) return;
    close();
}

// Closing the main window ends the program, whatever else is open.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

// ---- Link panel.

void TForm1::RebuildListRegion() {
    // The region is measured on the contents rectangle, without the frame. With the list collapsed
    // it is empty, and the old mask is then removed rather than replaced. UpdateShape comes last,
    // when the new mask is in place.
    ListRegion = RoundedRegion(menu->contentsRect().size(), ListCornerDiameter);
    if (ListRegion.isEmpty())
        menu->clearMask();
    else
        menu->setMask(ListRegion);
    menu->update();
    UpdateShape();
}

// The region is built before the list collapses, so a list that was open leaves a mask wide enough
// for the next slide. If the list was already collapsed, the region is empty and SetMenuWidth
// rebuilds it as the list grows. Refilling from the file replaces the entries in memory, so
// changes not saved by then are lost.
void TForm1::FormActivate() {
    RebuildListRegion();
    SetMenuWidth(0);
    model_->Refill([this](store::EntryList& lines) { file_.Load(lines); });
}

// Only the direction and the timer are set here; Timer1Timer does the moving. A click during a
// closing slide therefore turns it round at its present width: from 120 the next tick gives 122.
void TForm1::RbuttonClick() {
    Edit->setEnabled(true);
    MenuOpening = 1;
    Timer1->start();
    LButton->show();
}

void TForm1::LButtonClick() {
    // A disabled widget cannot keep the focus, so if the user was typing in the search field, Qt
    // moves the focus elsewhere.
    Edit->setEnabled(false);
    MenuOpening = 0;
    Timer1->start();
    LButton->hide();
}

// The move must come before the end test. Opening from 0, the width is already 2 when tested and
// the slide goes on; tested first, it would stop at once. At the far end, 198 becomes 200 and the
// timer stops in the same tick.
void TForm1::Timer1Timer() {
    if (MenuWidth() != OpenWidth && MenuOpening == 1) SetMenuWidth(MenuWidth() + SlideStep);
    if (MenuWidth() != 0 && MenuOpening == 0) SetMenuWidth(MenuWidth() - SlideStep);
    if (MenuWidth() == OpenWidth || MenuWidth() == 0) Timer1->stop();
}

void TForm1::menuDblClick() {
    const int selected = SelectedIndex();
    // No selection is a negative index. Without this check the cast below would turn -1 into a
    // huge position far outside the list.
    if (selected < 0) return;
    SetMenuWidth(OpenWidth);
    TargetText.clear();
    EditIndex = selected;
    CurrentEntry = Entries()[static_cast<std::size_t>(selected)];
    TargetText = store::TargetOf(CurrentEntry);
    shell_.ShellOpen(Owner(), TargetText);
}

// Pressing Enter only remembers the selected entry; the release in menuKeyUp opens it. The entry
// opened is thus the one selected at the press. With nothing selected the flag goes down, and the
// release does nothing.
void TForm1::menuKeyDown(int key) {
    if (!IsEnter(key)) return;
    const int selected = SelectedIndex();
    enterPrepared_ = selected >= 0;
    if (!enterPrepared_) return;
    TargetText.clear();
    EditIndex = selected;
    CurrentEntry = Entries()[static_cast<std::size_t>(selected)];
}

void TForm1::menuKeyUp(int key) {
    if (key == Qt::Key_Delete) {
        DeleteSelected();
        // The list is written even when nothing was selected and nothing was removed.
        SaveList();
    } else if (key == Qt::Key_Insert) {
        RestoreIndex = SelectedIndex();
        ShowEditorForAdd();
    } else if (IsEnter(key)) {
        // A release whose press did not reach this list, such as an Enter pressed in another
        // window, opens nothing. The flag is cleared before the target is opened, so one press
        // opens it at most once.
        if (!enterPrepared_) return;
        enterPrepared_ = false;
        TargetText = store::TargetOf(CurrentEntry);
        shell_.ShellOpen(Owner(), TargetText);
    }
}

// Form2 serves both adding and editing. This path empties its fields and sets the add caption, so
// nothing from an earlier edit remains; SpeedButton6Click fills the same fields and sets the
// update caption. Form2 must exist by then.
void TForm1::ShowEditorForAdd() {
    WindowStack::Instance().Show(Form2);
    Form2->SpeedButton1->setText(TForm2::AddCaption());
    Form2->name->clear();
    Form2->url->clear();
}

// Removes nothing itself: it shows Form4 and keeps the selected index in RestoreIndex.
void TForm1::SpeedButton5Click() {
    WindowStack::Instance().Show(Form4);
    RestoreIndex = SelectedIndex();
}

// The editor receives the entry's name and target in place of whatever its fields held.
void TForm1::SpeedButton6Click() {
    const int selected = SelectedIndex();
    // With nothing selected there is no entry to edit, so the editor is not shown and the stored
    // indexes keep their values.
    if (selected < 0) return;
    RestoreIndex = selected;
    WindowStack::Instance().Show(Form2);
    TargetText.clear();
    EditIndex = selected;
    CurrentEntry = Entries()[static_cast<std::size_t>(selected)];
    Form2->name->SetBytes(store::EditableName(CurrentEntry));
    Form2->url->SetBytes(store::EditableTarget(CurrentEntry));
    Form2->SpeedButton1->setText(TForm2::UpdateCaption());
}

void TForm1::Image3MouseDown() {
    Image3->PressLook();
}

void TForm1::Image3MouseUp(Qt::MouseButton button) {
    if (!Image3->ReleaseLook(button)) return;
    ShowEditorForAdd();
}

// Runs on every change of the text, whether typed or set by code. The two adapters live only for
// this call, so the search must not keep references to them. The last argument lets it show Form5
// without knowing about windows.
void TForm1::EditChange() {
    MenuSearchList list(*this);
    EditSearchField field(*Edit);
    store::RunSearch(list, field, [] { WindowStack::Instance().Show(Form5); });
}

// ---- Quick launch and the connection indicator.

void TForm1::LaunchFixed(platform::FixedTarget target) {
    // The five quick-launch buttons all come through here and differ only in the target. The
    // window's handle goes along as the owner of whatever the shell shows.
    shell_.OpenFixed(Owner(), target);
}

void TForm1::SpeedButton1Click() {
    LaunchFixed(platform::FixedTarget::WorkingDirectory);
}
void TForm1::SpeedButton2Click() {
    LaunchFixed(platform::FixedTarget::TextEditor);
}
void TForm1::SpeedButton3Click() {
    LaunchFixed(platform::FixedTarget::SystemRoot);
}
void TForm1::SpeedButton4Click() {
    LaunchFixed(platform::FixedTarget::Documents);
}
void TForm1::SpeedButton7Click() {
    LaunchFixed(platform::FixedTarget::WebBrowser);
}

void TForm1::Image4MouseDown() {
    Image4->PressLook();
}

void TForm1::Image4MouseUp(Qt::MouseButton button) {
    if (!Image4->ReleaseLook(button)) return;
    // The connection is queried anew at each accepted release, also when that release hides the
    // strip.
    const bool connected = shell_.IsConnected();
    Label2->setText(connected ? QStringLiteral("Соединение.") : QStringLiteral("Нет соединения."));
    // The label was placed 32 pixels wide, so it has to grow to fit the new text.
    Label2->adjustSize();
    // Each accepted release toggles the strip: from 0 it grows to 17 and the label appears, from
    // 17 it goes back to 0 and the label hides. The height itself is the only record of the state,
    // so the label's visibility must be set after the resize.
    slide->resize(slide->width(), slide->height() == StripHeight ? 0 : StripHeight);
    Label2->setVisible(slide->height() == StripHeight);
}

}  // namespace trevalo::ui
