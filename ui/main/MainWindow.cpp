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
#include "ui/common/PictureButton.h"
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
    closePicture_ = PlacePictureButton(this, "Image2", {262, 342, 21, 22}, "close-program.svg",
                                       tr("Закрыть"), PictureButton::Action::OnRelease);
    titleLabel_ = PlaceLabel(this, "Label1", {200, 10, 181, 29}, QStringLiteral("Trevalo"));
    QFont title = UiFont(QStringLiteral("Candara"), 24);
    title.setBold(true);
    title.setItalic(true);
    titleLabel_->setFont(title);
    PlaceQuickLaunchButtons();
    indicatorPicture_ =
        PlacePictureButton(this, "Image4", {7, 22, 13, 13}, "connection.svg",
                           tr("Состояние соединения"), PictureButton::Action::OnRelease);
    statusStrip_ = PlacePicture(this, "slide", {32, 0, 129, 0}, "status-strip.svg");
    statusLabel_ = PlaceLabel(this, "Label2", {56, 2, 32, 13}, QStringLiteral("Label2"));
    statusLabel_->hide();
    new WindowDrag(*this, *skin_, "Timer2");

    ConnectHandler(closePicture_, &PictureButton::clicked, this, [this] { close(); });
    ConnectHandler(indicatorPicture_, &PictureButton::clicked, this,
                   &MainWindow::OnIndicatorClicked);
    SetTabOrder();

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

// Closing the main window ends the program, whatever else is open.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QCoreApplication::quit();
}

// ---- The keyboard.

// The open/close-list button, the list and the search field, the add picture, the seven buttons
// from top to bottom, the indicator and the close picture. Hidden and disabled controls are passed
// over by Qt itself.
void MainWindow::SetTabOrder() {
    std::vector<QWidget*> order = panel_->TabOrder();
    auto buttons = findChildren<FlatButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(buttons.begin(), buttons.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    order.insert(order.end(), buttons.begin(), buttons.end());
    order.push_back(indicatorPicture_);
    order.push_back(closePicture_);
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Qt's tab chain (SetTabOrder and the controls' focus policies), with two exceptions. The search
// field hands the focus back to the list, whichever way (as it did while the two were the
// window's only stops), also when the closing list disables it. From a control that is no stop
// (the closed list) or from none, the focus goes to the chain's first or last stop.
bool MainWindow::focusNextPrevChild(bool next) {
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    QWidget* const current = focusWidget();
    if (current && current == panel_->SearchTabStop()) {
        panel_->ListTabStop()->setFocus(reason);
        return true;
    }
    if (!current || !(current->focusPolicy() & Qt::TabFocus)) {
        (next ? panel_->FirstTabStop() : closePicture_)->setFocus(reason);
        return true;
    }
    return SkinnedWindow::focusNextPrevChild(next);
}

// ---- Quick launch and the connection indicator.

void MainWindow::PlaceQuickLaunchButtons() {
    for (const auto& [objectName, caption, geometry, target] : QuickLaunchButtons) {
        auto* button = Place<FlatButton>(this, objectName, geometry, tr(caption));
        ConnectHandler(button, &FlatButton::clicked, this,
                       [this, target] { shell_.OpenFixed(NativeWindowIdOf(*this), target); });
    }
}

void MainWindow::OnIndicatorClicked() {
    // Each release asks, and its answer toggles the strip, as the answers come in order; the
    // event loop goes on meanwhile.
    shell_.CheckConnection(*this, [this](bool connected) {
        RunHandler([&] {
            statusLabel_->setText(connected ? tr("Соединение.") : tr("Нет соединения."));
            statusLabel_->adjustSize();
            statusStrip_->resize(statusStrip_->width(),
                                 statusStrip_->height() == StripHeight ? 0 : StripHeight);
            statusLabel_->setVisible(statusStrip_->height() == StripHeight);
        });
    });
}

}  // namespace trevalo::ui
