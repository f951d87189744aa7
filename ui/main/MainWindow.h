// The main window: the skinned frame that is dragged by its skin and closed by its close picture,
// the title, the quick-launch buttons and the connection indicator, with the link panel on it.
#pragma once

#include <memory>
#include <vector>

#include "platform/Shell.h"
#include "ui/common/SkinnedWindow.h"

class QLabel;

namespace trevalo::ui {

class LinkDrop;
class LinkPanel;
class Picture;
class PictureButton;

class MainWindow final : public SkinnedWindow {
    Q_OBJECT
public:
    // Makes sure the link file exists; a failure is reported and creation goes on.
    explicit MainWindow(platform::Shell& shell);
    ~MainWindow() override;

    LinkPanel& Panel() { return *panel_; }
    // Links and files dropped anywhere on the window.
    LinkDrop& Drop() { return *drop_; }

    // Collapses the link panel's list and reads it again.
    void OnActivatedFromOwnWindow() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab walk the pictures and buttons in their visible order (see SetTabOrder).
    bool focusNextPrevChild(bool next) override;

private:
    void OnIndicatorClicked();
    void PlaceQuickLaunchButtons();
    void SetTabOrder();

    platform::Shell& shell_;
    Picture* skin_;
    PictureButton* closePicture_;
    QLabel* titleLabel_;
    PictureButton* indicatorPicture_;
    Picture* statusStrip_;
    QLabel* statusLabel_;
    std::unique_ptr<LinkPanel> panel_;
    LinkDrop* drop_;
};

}  // namespace trevalo::ui
