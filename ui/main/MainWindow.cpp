// The main window's pictures, title and quick-launch buttons placed on its skin, the close and
// the connection indicator, and the Tab order across them and the link panel.
#include "MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <algorithm>

#include "LinkDrop.h"
#include "LinkPanel.h"
#include "NativeWindow.h"
#include "ui/common/Dragging.h"
#include "ui/common/FlatButton.h"
#include "ui/common/Fonts.h"
#include "ui/common/Handlers.h"
#include "ui/common/Picture.h"
#include "ui/common/Placement.h"

namespace trevalo::ui {
namespace {

constexpr int StripHeight = 17;

struct QuickLaunchButton {
    const char* objectName;
    const char* caption;  // UTF-8, translated in MainWindow's context
    QRect geometry;
    platform::FixedTarget target;
};

constexpr QuickLaunchButton QuickLaunchButtons[] = {
    {"SpeedButton1",
     QT_TRANSLATE_NOOP("trevalo::ui::MainWindow", "Текущий каталог"),
     {40, 72, 121, 17},
     platform::FixedTarget::WorkingDirectory},
    {"SpeedButton2",
     QT_TRANSLATE_NOOP("trevalo::ui::MainWindow", "Запустить Блокнот"),
     {40, 96, 121, 17},
     platform::FixedTarget::TextEditor},
    {"SpeedButton3",
     QT_TRANSLATE_NOOP("trevalo::ui::MainWindow", "Системный диск"),
     {40, 120, 121, 17},
     platform::FixedTarget::SystemRoot},
    {"SpeedButton4",
     QT_TRANSLATE_NOOP("trevalo::ui::MainWindow", "Папка Документы"),
     {40, 144, 121, 17},
     platform::FixedTarget::Documents},
    {"SpeedButton7",
     QT_TRANSLATE_NOOP("trevalo::ui::MainWindow", "Internet Explorer"),
     {40, 216, 121, 17},
     platform::FixedTarget::WebBrowser},
};

}  // namespace

MainWindow::MainWindow(platform::Shell& shell)
    : SkinnedWindow(QSize(401, 377), QPoint(408, 196)), shell_(shell) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Trevalo"));

    // The skin first: everything else lies on it.
    skin_ = PlacePicture(this, "Image1", {0, 0, 400, 383}, "main-window.svg");
    panel_ = std::make_unique<LinkPanel>(*this, shell);
    drop_ = new LinkDrop(*this);
    closePicture_ =
        PlacePicture(this, "Image2", {262, 342, 21, 22}, "close-program.svg", tr("Закрыть"));
    titleLabel_ = PlaceLabel(this, "Label1", {200, 10, 181, 29}, QStringLiteral("Trevalo"));
    QFont title = UiFont(QStringLiteral("Candara"), 24);
    title.setBold(true);
    title.setItalic(true);
    titleLabel_->setFont(title);
    PlaceQuickLaunchButtons();
    indicatorPicture_ =
        PlacePicture(this, "Image4", {7, 22, 13, 13}, "connection.svg", tr("Состояние соединения"));
    statusStrip_ = PlacePicture(this, "slide", {32, 0, 129, 0}, "status-strip.svg");
    statusLabel_ = PlaceLabel(this, "Label2", {56, 2, 32, 13}, QStringLiteral("Label2"));
    statusLabel_->hide();
    new WindowDrag(*this, *skin_, "Timer2");

    connect(closePicture_, &Picture::MouseDown, this, Guarded(this, &MainWindow::OnClosePressed));
    connect(closePicture_, &Picture::MouseUp, this, Guarded(this, &MainWindow::OnCloseReleased));
    connect(indicatorPicture_, &Picture::MouseDown, this,
            Guarded(this, &MainWindow::OnIndicatorPressed));
    connect(indicatorPicture_, &Picture::MouseUp, this,
            Guarded(this, &MainWindow::OnIndicatorReleased));

    // The creation event: its failure is reported like any handler's, and creation goes on.
    RunHandler([this] { panel_->EnsureFileExists(); });
}

// The panel goes first: its controls' last signals (the list losing the focus while the window
// removes its children) must find no handler.
MainWindow::~MainWindow() {
    panel_.reset();
}

void MainWindow::OnActivatedFromOwnWindow() {
    panel_->CollapseAndReload();
}

// ---- Closing.

void MainWindow::OnClosePressed() {
    closePicture_->PressLook();
}

void MainWindow::OnCloseReleased(Qt::MouseButton button) {
    if (!closePicture_->ReleaseLook(button)) return;
    close();
}

// Closing the main window ends the program, whatever else is open.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

// ---- The keyboard.

// The pill, the list and the search field while the list is open, the add picture, the seven
// buttons from top to bottom, the indicator and the close picture.
std::vector<QWidget*> MainWindow::TabChain() const {
    std::vector<QWidget*> chain = panel_->ListTabStops();
    chain.push_back(panel_->AddTabStop());
    auto buttons = findChildren<FlatButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    chain.insert(chain.end(), buttons.begin(), buttons.end());
    chain.push_back(indicatorPicture_);
    chain.push_back(closePicture_);
    return chain;
}

// The search field hands the focus back to the list, whichever way (as it did while the two were
// the window's only stops), also when the closing list disables it. From anywhere else the focus
// goes to the next or previous stop of the chain; from a control outside it (the list of a closed
// list), to the chain's first or last stop.
bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* current = focusWidget();
    QWidget* target = nullptr;
    if (current && current == panel_->SearchTabStop()) {
        target = panel_->ListTabStop();
    } else {
        const std::vector<QWidget*> chain = TabChain();
        const auto at = std::find(chain.begin(), chain.end(), current);
        const auto size = static_cast<std::ptrdiff_t>(chain.size());
        std::ptrdiff_t index = next ? 0 : size - 1;
        if (at != chain.end()) index = ((at - chain.begin()) + (next ? 1 : size - 1)) % size;
        target = chain[static_cast<std::size_t>(index)];
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---- Quick launch and the connection indicator.

void MainWindow::PlaceQuickLaunchButtons() {
    for (const auto& [objectName, caption, geometry, target] : QuickLaunchButtons) {
        auto* button = Place<FlatButton>(this, objectName, geometry, tr(caption));
        connect(button, &FlatButton::clicked, this, [this, target] {
            RunHandler([&] { shell_.OpenFixed(NativeWindowIdOf(*this), target); });
        });
    }
}

void MainWindow::OnIndicatorPressed() {
    indicatorPicture_->PressLook();
}

void MainWindow::OnIndicatorReleased(Qt::MouseButton button) {
    if (!indicatorPicture_->ReleaseLook(button)) return;
    const bool connected = shell_.IsConnected();
    statusLabel_->setText(connected ? tr("Соединение.") : tr("Нет соединения."));
    statusLabel_->adjustSize();
    statusStrip_->resize(statusStrip_->width(),
                         statusStrip_->height() == StripHeight ? 0 : StripHeight);
    statusLabel_->setVisible(statusStrip_->height() == StripHeight);
}

}  // namespace trevalo::ui
