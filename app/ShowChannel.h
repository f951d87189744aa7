// `trevalo --show`: the running instance on the list in the current folder is asked to bring its
// main window to the front with the list open and the search field focused; every instance
// listens for that request once its main window is on screen.
#pragma once

#include <memory>

namespace trevalo::platform {
class InstanceListener;
}
namespace trevalo::ui {
class WindowSet;
}

namespace trevalo::app {

// True when an instance on this list has shown its window; false when none answered.
bool ShowRunningInstance();

class ShowChannel final {
public:
    explicit ShowChannel(ui::WindowSet& windows);
    ~ShowChannel();

    // From now on requests are answered (unless another instance on the list answers them).
    void Listen();

private:
    ui::WindowSet& windows_;
    std::unique_ptr<platform::InstanceListener> listener_;
};

}  // namespace trevalo::app
